// pobbo-demo-profiles --data-root=DIR [--no-photo] NAME [[--no-photo] NAME]...
//
// Adds a profile for each NAME to the store under DIR, in order, each with a drawn photo unless
// "--no-photo" comes before it. A store holding only the built-in default user has that user
// filled by the first name, as the app itself does.

#include "platform/core/Files.h"
#include "store/DataHandler.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

namespace {

QImage drawnPhoto(int index)
{
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((200 + index * 70) % 360, 90, 235));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv((20 + index * 40) % 360, 120, 200));
    painter.drawEllipse(QPointF(200, 420), 170, 130);  // shoulders
    painter.setBrush(QColor(250, 214, 180));
    painter.drawEllipse(QPointF(200, 190), 105, 120);  // face
    painter.setBrush(QColor::fromHsv((30 + index * 25) % 360, 160, 110));
    painter.drawChord(QRectF(90, 60, 220, 180), 0, 180 * 16);  // hair
    painter.setBrush(QColor(60, 45, 40));
    painter.drawEllipse(QPointF(160, 190), 11, 14);
    painter.drawEllipse(QPointF(240, 190), 11, 14);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(170, 70, 70), 8, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(QRectF(160, 210, 80, 50), 200 * 16, 140 * 16);  // smile
    return image;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QString dataRoot;
    QList<QPair<QString, bool>> profiles;
    bool withPhoto = true;
    for (const QString& argument : app.arguments().mid(1)) {
        if (argument.startsWith(QLatin1String("--data-root="))) {
            dataRoot = argument.mid(int(qstrlen("--data-root=")));
        } else if (argument == QLatin1String("--no-photo")) {
            withPhoto = false;
        } else if (!argument.startsWith(QLatin1String("--")) && !argument.isEmpty()) {
            profiles.append({argument, withPhoto});
            withPhoto = true;
        } else {
            err << "unknown option " << argument << "\n";
            return 2;
        }
    }
    if (dataRoot.isEmpty() || profiles.isEmpty()) {
        err << "usage: pobbo-demo-profiles --data-root=DIR [--no-photo] NAME [[--no-photo] NAME]...\n";
        return 2;
    }
    platform::Files::setDataRoot(dataRoot);
    DataHandler& store = DataHandler::sharedDataHandler();
    for (int i = 0; i < profiles.size(); ++i) {
        const auto& [name, photo] = profiles[i];
        store.saveNewUserProfileWithImage(photo ? drawnPhoto(i) : QImage(), name, -1, -1, std::nullopt, std::nullopt);
    }
    QTextStream(stdout) << store.getNumberOfUserProfiles() << " profiles in " << store.storeFilePath() << "\n";
    return store.storeFilePath().isEmpty() ? 1 : 0;
}
