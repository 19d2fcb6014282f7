#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace platform {

// Date texts from the Unicode (CLDR) date patterns the app's screens are written with, such as
// "HH:mm", "dd. MMM", "kk:mm:ss", "EEEE" or "d. MMMM". Qt's own pattern language uses some of
// the same letters with other meanings ("ddd" is a weekday name in Qt, "k" does not exist), so
// patterns are either rendered here field by field or converted to Qt's language first.
class DateFormat {
public:
    // The locale the app formats its dates with: "no_NO" (Norwegian Bokmål, Norway).
    static QLocale norwegianLocale();

    // Renders `time`, seen in `zone`, with a Unicode pattern. Fields: y u Y (year), Q q (quarter),
    // M L (month), w (week), d, D (day of year), E e c (weekday), a (am/pm), h H k K, m, s,
    // S (fraction), z Z O x X (zone). Quoted text ('...', '' for a quote) and other characters
    // are copied; the letters of other fields (e.g. G) too. An invalid time gives the empty text.
    static QString format(const QDateTime& time, const QString& unicodePattern, const QTimeZone& zone,
                          const QLocale& locale = norwegianLocale());

    // The nearest Qt pattern for a Unicode pattern, for code that hands patterns to Qt itself.
    // Exact for y/yy/yyyy, M to MMMM, L, d/dd, E to EEEE, H, h with a, m, s, SSS and quoted
    // text. Approximations, as Qt's language has no equivalent: "k" (1-24) becomes "H" (0-23),
    // "K" (0-11) becomes "h", "h" without an am/pm field gives 0-23 in Qt, "a" becomes Qt's
    // lower-case "ap", narrow names become short ones, other fraction widths become "zzz" and
    // every zone field becomes Qt's abbreviation "t". Fields Qt lacks (Q, w, D, numeric e/c)
    // are left out. Use format() where the exact text matters.
    static QString toQtPattern(const QString& unicodePattern);

    // Reads a date text written with a Unicode pattern as a wall-clock time in `zone`; nullopt
    // when the text does not match.
    static std::optional<QDateTime> parse(const QString& text, const QString& unicodePattern,
                                          const QTimeZone& zone, const QLocale& locale = norwegianLocale());
};

} // namespace platform
