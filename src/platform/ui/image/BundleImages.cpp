/*
 * Finds pictures in the main bundle by name. Every result, failures included, is kept in one cache
 * keyed by bundle folder, name and screen scale. named checks the cache; otherwise load picks the
 * formats to try from the name's extension and hands them to loadBitmap or loadSvg. The cache
 * empties on clearCache and whenever a memory warning is posted.
 */
#include "platform/ui/image/BundleImages.h"

#include "platform/core/Bundle.h"
#include "platform/core/Device.h"
#include "platform/core/MemoryWarnings.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/image/SvgDocument.h"
#include "platform/ui/window/UiLog.h"

#include <QFileInfo>
#include <QHash>

#include <cmath>

namespace platform::ui {

namespace {

QHash<QString, Image>& cache()
{
    static QHash<QString, Image> images;
    // Bundle pictures are read again when next named: a memory warning lets them go.
    static const bool followingWarnings = [] {
        NotificationCenter::defaultCenter().addObserver(&images, MemoryWarnings::notificationName(), nullptr,
                                                        [](const Notification&) { images.clear(); });
        return true;
    }();
    Q_UNUSED(followingWarnings);
    return images;
}

Image loadBitmap(const QString& baseName, const QString& extension, double screenScale)
{
    const Bundle& bundle = Bundle::main();
    // Sharper forms first, down to the plain one, whose pixels are points.
    const int wanted = std::max(1, int(std::lround(screenScale)));
    for (int scale = std::min(wanted, 3); scale >= 1; --scale) {
        const QString name = scale == 1 ? baseName : QStringLiteral("%1@%2x").arg(baseName).arg(scale);
        const QString path = bundle.pathForResource(name, extension);
        if (path.isEmpty())
            continue;
        // The scale that was found is passed on, so an 88-pixel "@2x" picture measures 44 points.
        Image image = Image::fromFile(path, scale);
        if (image.isNull())
            qCWarning(lcUi).noquote() << QStringLiteral("bundle picture \"%1\" is damaged").arg(path);
        // The first file found ends the search; if it does not decode, the null image is returned
        // after the warning.
        return image;
    }
    return {};
}

Image loadSvg(const QString& baseName, double screenScale)
{
    const QString path = Bundle::main().pathForResource(baseName, QStringLiteral("svg"));
    if (path.isEmpty())
        return {};
    SvgDocument document;
    QString error;
    if (!document.load(path, &error)) {
        qCWarning(lcUi).noquote() << QStringLiteral("bundle picture \"%1\": %2").arg(path, error);
        return {};
    }
    // Drawn at the screen's scale and tagged with that scale.
    return Image(document.render(screenScale), screenScale);
}

Image load(const QString& name, double screenScale)
{
    const QFileInfo info(name);
    const QString extension = info.suffix().toLower();
    // A name ending in .svg is looked up only as a drawing.
    if (extension == QLatin1String("svg"))
        return loadSvg(info.completeBaseName(), screenScale);
    if (extension == QLatin1String("png") || extension == QLatin1String("jpg") || extension == QLatin1String("jpeg")) {
        // Callers may name a bitmap ("mysprite.png") that the bundle holds as a drawing.
        if (Image bitmap = loadBitmap(info.completeBaseName(), info.suffix(), screenScale); !bitmap.isNull())
            return bitmap;
        return loadSvg(info.completeBaseName(), screenScale);
    }
    // Without a known extension the whole name serves as the base name, tried as PNG, SVG, JPG,
    // then JPEG. A name like "icon.gif" is looked for as "icon.gif.png", and so on.
    if (Image png = loadBitmap(name, QStringLiteral("png"), screenScale); !png.isNull())
        return png;
    if (Image svg = loadSvg(name, screenScale); !svg.isNull())
        return svg;
    if (Image jpeg = loadBitmap(name, QStringLiteral("jpg"), screenScale); !jpeg.isNull())
        return jpeg;
    return loadBitmap(name, QStringLiteral("jpeg"), screenScale);
}

} // namespace

Image BundleImages::named(const QString& name)
{
    // A blank name returns a null image with no warning and no cache entry.
    if (name.trimmed().isEmpty())
        return {};
    const double screenScale = Device::current().scale();
    // The bundle folder and the scale are part of the key, so a different folder or screen scale
    // loads afresh instead of reusing older pictures.
    const QString key = QStringLiteral("%1|%2|%3").arg(Bundle::main().resourcesPath(), name).arg(screenScale);
    auto found = cache().constFind(key);
    if (found != cache().constEnd())
        return *found;
    Image image = load(name, screenScale);
    if (image.isNull())
        qCWarning(lcUi).noquote() << QStringLiteral("the bundle has no picture \"%1\"").arg(name);
    // A null result is cached too, so a missing picture warns once per key until the cache is
    // cleared.
    cache().insert(key, image);
    return image;
}

void BundleImages::clearCache()
{
    cache().clear();
}

} // namespace platform::ui
