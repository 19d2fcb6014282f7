/*
 * Maps the bundle's font names to faces of an installed family through one fixed table,
 * registering the table's files with Qt's font database once, on first use, from a folder an
 * environment variable can override. Each font is built by make, which gives it a whole pixel
 * size, no hinting, kerning and antialiasing, so text measures alike across machines; nameOf maps
 * back by family and weight.
 */
#include "platform/ui/text/Fonts.h"

#include "platform/ui/window/UiLog.h"

#include <QDir>
#include <QFontDatabase>
#include <QHash>

#include <cmath>

namespace platform::ui {

namespace {

struct Face {
    const char* bundleName;
    const char* file;
    const char* family;
    QFont::Weight weight;
};

// Each row: the name screens ask for, the file to register, and the family and weight a QFont is
// built with.
constexpr Face faces[] = {
    {"LFTEtica-Light", "Inter-Light.otf", "Inter", QFont::Light},
    {"LFTEtica-Book", "Inter-Regular.otf", "Inter", QFont::Normal},
    {"LFTEtica-Regular", "Inter-Medium.otf", "Inter", QFont::Medium},
    {"LFTEtica-SemiBold", "Inter-SemiBold.otf", "Inter", QFont::DemiBold},
    {"LFTEtica-Bold", "Inter-Bold.otf", "Inter", QFont::Bold},
    {"LFTEticaDisplay-Thin", "InterDisplay-Thin.otf", "Inter Display", QFont::Thin},
};

const Face* faceNamed(const QString& name)
{
    for (const Face& face : faces) {
        // Exact, case-sensitive match; nullptr for a name not in the table.
        if (name == QLatin1String(face.bundleName))
            return &face;
    }
    return nullptr;
}

QFont make(const Face& face, double size)
{
    Fonts::ensureLoaded();
    QFont font(QString::fromLatin1(face.family));
    font.setWeight(face.weight);
    font.setStyle(QFont::StyleNormal);
    // Rounds to the nearest whole pixel, at least 1: 16.6 gives 17, 0.3 gives 1.
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

} // namespace

QString Fonts::fontsFolder()
{
    const QString configured = qEnvironmentVariable("POBBO_FONTS_DIR");
    return configured.isEmpty() ? QStringLiteral("/usr/share/fonts/opentype/inter") : configured;
}

bool Fonts::ensureLoaded()
{
    // A function-local static, so registration runs once per process and its result is kept even
    // if files appear later.
    static const bool loaded = [] {
        bool all = true;
        const QDir folder(fontsFolder());
        for (const Face& face : faces) {
            const QString path = folder.filePath(QString::fromLatin1(face.file));
            if (QFontDatabase::addApplicationFont(path) < 0) {
                qCWarning(lcUi).noquote() << QStringLiteral("font file \"%1\" could not be loaded; \"%2\" falls back")
                                                 .arg(path, QString::fromLatin1(face.bundleName));
                all = false;
            }
        }
        return all;
    }();
    return loaded;
}

QFont Fonts::font(const QString& name, double size)
{
    if (const Face* face = faceNamed(name))
        return make(*face, size);
    // Warns on every call with an unknown name, not only the first.
    qCWarning(lcUi).noquote() << QStringLiteral("no bundle font \"%1\"; the system font stands in").arg(name);
    return systemFont(size);
}

QFont Fonts::systemFont(double size)
{
    // Both names used here are in the table, so the lookup cannot give nullptr.
    return make(*faceNamed(QStringLiteral("LFTEtica-Book")), size);
}

QFont Fonts::boldSystemFont(double size)
{
    return make(*faceNamed(QStringLiteral("LFTEtica-Bold")), size);
}

QStringList Fonts::bundleFontNames()
{
    QStringList names;
    for (const Face& face : faces)
        names << QString::fromLatin1(face.bundleName);
    return names;
}

QString Fonts::nameOf(const QFont& font)
{
    for (const Face& face : faces) {
        // A font of the table's family and weight matches even if not made here; the first
        // matching row wins.
        if (font.family() == QLatin1String(face.family) && font.weight() == face.weight)
            return QString::fromLatin1(face.bundleName);
    }
    return {};
}

} // namespace platform::ui
