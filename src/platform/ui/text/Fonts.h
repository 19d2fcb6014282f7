#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace platform::ui {

// The app bundle's fonts. Its font names are mapped to the faces of the Inter family as Debian's
// fonts-inter installs them:
//
//   "LFTEtica-Light"       Inter Light
//   "LFTEtica-Book"        Inter Regular
//   "LFTEtica-Regular"     Inter Medium
//   "LFTEtica-SemiBold"    Inter SemiBold
//   "LFTEtica-Bold"        Inter Bold
//   "LFTEticaDisplay-Thin" Inter Display Thin
//
// The files are loaded on first use. Sizes are in points, which are the renderer's pixels before
// the screen scale: fonts get whole pixel sizes and no hinting, so a text measures the same on
// every machine.
class Fonts {
public:
    // The bundle font of that name; an unknown name gives the system font, with a warning.
    static QFont font(const QString& name, double size);
    // The face the platform uses where a screen asks for no particular font.
    static QFont systemFont(double size);
    static QFont boldSystemFont(double size);

    static QStringList bundleFontNames();
    // The bundle name of a font made here, or an empty text.
    static QString nameOf(const QFont& font);

    // Loads the font files; false when some are missing (their texts then fall back to a font
    // the machine has, and measure differently). Called by the calls above.
    static bool ensureLoaded();
    // Where the files are looked for: POBBO_FONTS_DIR, else Debian's folder of fonts-inter.
    static QString fontsFolder();
};

} // namespace platform::ui
