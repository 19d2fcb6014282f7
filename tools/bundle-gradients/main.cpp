// Draws the programme page's background gradients as PNG files into the folder given: clear at
// the top, the page's dark background at the bottom, so the title and the row of tiles stay
// readable over any programme picture. One picture per device kind, at its landscape screen size.

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTextStream>

#include <cmath>

namespace {

// The page's dark background.
const QColor kDark(0, 0, 0);

QImage gradient(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QLinearGradient ramp(0, 0, 0, size.height());
    // A smooth ease from clear to dark over the lower two thirds; many stops so no band shows.
    constexpr int steps = 32;
    for (int i = 0; i <= steps; ++i) {
        const double at = double(i) / steps;
        const double t = std::clamp((at - 0.3) / 0.62, 0.0, 1.0);
        const double eased = t * t * (3 - 2 * t);
        QColor color = kDark;
        color.setAlphaF(float(eased * 0.92 + (at > 0.92 ? (at - 0.92) / 0.08 * 0.08 : 0)));
        ramp.setColorAt(at, color);
    }
    QPainter painter(&image);
    painter.fillRect(image.rect(), ramp);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: pobbo-bundle-gradients <output folder>\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.exists()) {
        err << "no such folder: " << folder.path() << "\n";
        return 1;
    }
    const struct {
        const char* name;
        QSize size;
    } pictures[] = {{"ProgramInfoGradientPhone.png", QSize(736, 414)}, {"ProgramInfoGradientPad.png", QSize(1024, 768)}};
    for (const auto& picture : pictures) {
        const QString path = folder.filePath(QString::fromLatin1(picture.name));
        if (!gradient(picture.size).save(path, "PNG")) {
            err << "cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}
