/*
 * Draws a deterministic placeholder JPEG for an image id at a requested width. answer() filters
 * the route, validates glimmerId and width, and takes the title from the lookup. picture() paints
 * a gradient in colourForId's colour, adds shapes placed by an xorshift sequence seeded from the
 * id's FNV-1a hash, and writes the title when text can be drawn. jpegData then encodes the picture
 * and pads small results. demoCatalogueTitles builds the lookup from the demo catalogue, and
 * addImageRoutes installs it.
 */
#include "catalogue/routes/ImageRoutes.h"

#include "catalogue/CatalogueServer.h"

#include <QBuffer>
#include <QJsonObject>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QImageWriter>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>

#include <algorithm>
#include <cstdint>

namespace catalogue {

namespace {

// The path is compared exactly. Any other path falls through, because answer returns nullopt.
const QString imagesPath = QStringLiteral("/images");

Answer badRequest(const QString& message)
{
    return Answer::json(QJsonObject{{"error", message}}, 400);
}

// FNV-1a over the id's UTF-8 bytes: unlike qHash it is not seeded per process, so a picture
// looks the same on every run.
std::uint32_t stableHash(const QString& text)
{
    // The standard 32-bit FNV-1a offset basis. Each byte is XORed in and then multiplied by the
    // FNV prime, wrapping modulo 2^32.
    std::uint32_t hash = 2166136261u;
    for (const char byte : text.toUtf8()) {
        hash ^= std::uint8_t(byte);
        hash *= 16777619u;
    }
    return hash;
}

// The next value of a small deterministic sequence started from the id's hash.
std::uint32_t nextRandom(std::uint32_t& state)
{
    // An xorshift step maps zero to zero, so a zero state would repeat forever. The caller
    // therefore seeds with an odd value.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

void drawShapes(QPainter& painter, const QString& imageId, int width, int height)
{
    // Setting the low bit keeps the seed nonzero even for an id whose hash is 0.
    std::uint32_t random = stableHash(imageId) | 1u;
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        // The diameter is 30% to 79% of the height, because the modulo gives 0..49, and at least
        // 4. For example, a height of 9 gives 2.7, which is raised to 4.
        const int diameter = int(std::max(4.0, height * (0.3 + (nextRandom(random) % 50) / 100.0)));
        // Shapes may hang off the edges. With width 160 and diameter 40, the modulo gives 0..199,
        // so x runs from -20 to 179.
        const int x = int(nextRandom(random) % std::uint32_t(width + diameter)) - diameter / 2;
        const int y = int(nextRandom(random) % std::uint32_t(height + diameter)) - diameter / 2;
        // An alpha of 30..69 keeps the shapes faint over the gradient.
        painter.setBrush(QColor(255, 255, 255, 30 + int(nextRandom(random) % 40)));
        painter.drawEllipse(x, y, diameter, diameter);
    }
}

void drawTitle(QPainter& painter, const QString& title, int width, int height)
{
    QFont font;
    font.setBold(true);
    // The text area is inset by one twelfth on each side. At 1280x720 it is 1067x600, starting at
    // (106, 60).
    const QRect area(width / 12, height / 12, width - width / 6, height - height / 6);
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    // A long word would run off the picture: the font shrinks until the title fits.
    for (int size = std::max(6, height / 7); size >= 6; --size) {
        font.setPixelSize(size);
        if (area.contains(QFontMetrics(font).boundingRect(area, flags, title)))
            break;
    }
    painter.setFont(font);
    // The shadow offset is one pixel per 120 of height, at least 1, so a height of 720 gives 6.
    const int shadow = std::max(1, height / 120);
    painter.setPen(QColor(0, 0, 0, 140));
    painter.drawText(area.translated(shadow, shadow), flags, title);
    painter.setPen(Qt::white);
    painter.drawText(area, flags, title);
}

// The JPEG is written into `data` through the buffer, with the description stored as a text
// comment. A failed write gives nullopt.
std::optional<QByteArray> encodeJpeg(const QImage& image, const QString& description)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(ImageRoutes::jpegQuality);
    writer.setText(QStringLiteral("Description"), description);
    if (!writer.write(image))
        return std::nullopt;
    return data;
}

// The JPEG with a comment naming the picture. A picture never comes out shorter than
// minimumPictureBytes: the app takes shorter answers for error pages, so a tiny picture's
// comment is padded up to that size (with dots: the writer drops trailing spaces).
std::optional<QByteArray> jpegData(const QImage& image, const QString& imageId, const QString& title)
{
    const QString description = QStringLiteral("%1 (%2)").arg(title, imageId);
    std::optional<QByteArray> data = encodeJpeg(image, description);
    // Only one retry is made, padded by the shortfall. For example, a first encoding of 700 bytes
    // gets a space and 324 dots.
    if (data && data->size() < ImageRoutes::minimumPictureBytes)
        data = encodeJpeg(image, description + QLatin1Char(' ')
                                     + QString(ImageRoutes::minimumPictureBytes - data->size(), QLatin1Char('.')));
    return data;
}

}  // namespace

ImageRoutes::ImageRoutes(TitleLookup titleForId) : titleForId_(std::move(titleForId)) {}

std::optional<Answer> ImageRoutes::answer(const LoggedRequest& request)
{
    // A request with another method or path returns nullopt, so another route can take it.
    if (request.method != "GET" || request.path != imagesPath)
        return std::nullopt;

    const QString imageId = request.queryItem(QStringLiteral("glimmerId"));
    if (imageId.isEmpty())
        return badRequest(QStringLiteral("glimmerId is missing"));
    bool isNumber = false;
    // A missing or empty width, "abc" or "12.5" fail toInt, and so do 0, negatives and 4097 by
    // range. All of these answer 400.
    const int width = request.queryItem(QStringLiteral("width")).toInt(&isNumber);
    if (!isNumber || width < 1 || width > maximumWidth)
        return badRequest(QStringLiteral("width must be a whole number from 1 to %1").arg(maximumWidth));

    QString title = imageId;
    // Only a null title means unknown. An empty but non-null title passes, and picture then draws
    // no text.
    if (titleForId_) {
        title = titleForId_(imageId);
        if (title.isNull())
            return Answer::json(QJsonObject{{"error", QStringLiteral("Unknown image id")}}, 404);
    }

    const std::optional<QByteArray> jpeg = jpegData(picture(imageId, title, width), imageId, title);
    if (!jpeg)
        return Answer::json(QJsonObject{{"error", QStringLiteral("The picture could not be encoded")}}, 500);
    return Answer{200, "image/jpeg", *jpeg, {}};
}

int ImageRoutes::heightForWidth(int width)
{
    // The height is rounded to the nearest pixel. Width 1280 gives 720, width 100 gives 908/16 =
    // 56, and width 1 gives 1.
    return std::max(1, (width * 9 + 8) / 16);
}

QColor ImageRoutes::colourForId(const QString& imageId)
{
    const std::uint32_t hash = stableHash(imageId);
    // Different bits of the hash choose the hue (0..359), saturation (140..219) and value
    // (170..229).
    return QColor::fromHsv(int(hash % 360), 140 + int((hash >> 9) % 80), 170 + int((hash >> 17) % 60));
}

// canDrawText is also false in a GUI application whose font database lists no families.
bool ImageRoutes::canDrawText()
{
    // Fonts need the GUI application; a plain core application cannot lay out text.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr
        && !QFontDatabase::families().isEmpty();
}

QImage ImageRoutes::picture(const QString& imageId, const QString& title, int width)
{
    const int height = heightForWidth(width);
    QImage image(width, height, QImage::Format_RGB32);
    const QColor colour = colourForId(imageId);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient runs diagonally, from the lighter colour at the top left to the darker colour
    // at the bottom right.
    QLinearGradient background(0, 0, width, height);
    background.setColorAt(0, colour.lighter(125));
    background.setColorAt(1, colour.darker(135));
    painter.fillRect(image.rect(), background);
    drawShapes(painter, imageId, width, height);
    // Below a height of 12 there is no title. Width 20 gives height 11 and no text, while width 21
    // gives 12.
    if (!title.isEmpty() && height >= 12 && canDrawText())
        drawTitle(painter, title, width, height);
    // The painter is ended so that it releases the image before the image is returned.
    painter.end();
    return image;
}

ImageRoutes::TitleLookup demoCatalogueTitles(const CatalogueServer& server)
{
    // The server is captured by reference, so it must outlive the route.
    return [&server](const QString& imageId) -> QString {
        const auto catalogue = server.demo().catalogue();
        // Series are searched before programmes, and the first match wins. An unmatched id returns
        // itself and is never null, so with this lookup no id answers 404.
        for (const demo::DemoSeries& series : catalogue->allSeries()) {
            if (series.imageId == imageId || series.plugImageId == imageId)
                return series.title;
        }
        for (const demo::DemoProgram& program : catalogue->programs()) {
            if (program.imageId == imageId)
                return program.title;
        }
        return imageId;
    };
}

void addImageRoutes(CatalogueServer& server, ImageRoutes::TitleLookup titleForId)
{
    // An empty lookup is replaced by the catalogue's titles, so through this function every route
    // gets a lookup.
    if (!titleForId)
        titleForId = demoCatalogueTitles(server);
    server.routes().add(std::make_unique<ImageRoutes>(std::move(titleForId)));
}

}  // namespace catalogue
