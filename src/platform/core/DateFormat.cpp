/*
 * Formats date-times with Unicode (CLDR) date patterns, converts those patterns to Qt's pattern
 * language, and parses texts written with them. tokenize splits a pattern into runs of one letter
 * and literal pieces. format converts the time into the requested zone, or UTC when the zone is
 * invalid, and renders each letter token through fieldText, which hands zone letters to zoneText.
 * toQtPattern maps the same tokens through qtField and qtLiteral. parse reads text with QLocale
 * using that converted pattern and rebuilds the wall-clock fields in the zone through Calendar; no
 * state is shared between calls.
 */
#include "platform/core/DateFormat.h"

#include "platform/core/Calendar.h"

#include <QList>

#include <cstdlib>

namespace platform {

namespace {

// One piece of a Unicode date pattern: a run of one pattern letter, or literal text.
struct Token {
    // A null letter marks a literal token; for those, count stays 0 and text holds the characters
    // to copy.
    QChar letter; // null for literal text
    int count = 0;
    QString text;
};

// Only ASCII letters count as fields, so accented or other non-ASCII letters are always copied as
// literal text.
bool isPatternLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Example: "dd. MMM" gives the tokens d×2, the literal ". " and M×3.
QList<Token> tokenize(const QString& pattern)
{
    QList<Token> tokens;
    // Neighbouring literal pieces merge into one token, so qtLiteral later quotes a whole run once
    // rather than piece by piece.
    auto appendLiteral = [&](const QString& text) {
        if (!tokens.isEmpty() && tokens.last().letter.isNull())
            tokens.last().text += text;
        else
            tokens.append(Token { QChar(), 0, text });
    };

    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (c == u'\'') {
            // A doubled quote outside quoted text stands for one quote character.
            if (i + 1 < pattern.size() && pattern.at(i + 1) == u'\'') {
                appendLiteral(QStringLiteral("'"));
                i += 2;
                continue;
            }
            // Quoted text up to the closing quote ('' inside stands for a quote); an unclosed
            // quote runs to the end.
            QString text;
            ++i;
            while (i < pattern.size()) {
                if (pattern.at(i) == u'\'') {
                    if (i + 1 < pattern.size() && pattern.at(i + 1) == u'\'') {
                        text += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += pattern.at(i++);
            }
            appendLiteral(text);
        } else if (isPatternLetter(c)) {
            // A run ends at the first different character, so "HHH" is one token of count 3 while
            // "Hh" gives two tokens.
            qsizetype end = i;
            while (end < pattern.size() && pattern.at(end) == c)
                ++end;
            tokens.append(Token { c, int(end - i), QString() });
            i = end;
        } else {
            appendLiteral(QString(c));
            ++i;
        }
    }
    return tokens;
}

// The width is a minimum and longer values are never cut: padded(2024, 2) gives "2024". A negative
// value keeps its sign before the zeros: padded(-5, 3) gives "-005".
QString padded(qint64 value, int width)
{
    const QString digits = QString::number(std::llabs(value)).rightJustified(width, u'0');
    return value < 0 ? QStringLiteral("-") + digits : digits;
}

// Four letters give long names, five give narrow ones; every other count, including six or more,
// gives short names.
QLocale::FormatType nameWidth(int count)
{
    if (count == 4)
        return QLocale::LongFormat;
    if (count == 5)
        return QLocale::NarrowFormat;
    return QLocale::ShortFormat;
}

// Weekday counted from the locale's first day of the week (Monday in Norway), 1-based.
int localWeekday(const QDate& date, const QLocale& locale)
{
    // Example with Monday first (1): Monday gives (1-1+7)%7+1 = 1 and Sunday (7) gives 7; with
    // Sunday first (7), Monday gives (1-7+7)%7+1 = 2.
    return (date.dayOfWeek() - int(locale.firstDayOfWeek()) + 7) % 7 + 1;
}

// "+01", "+0100", "+01:00" and friends. Minutes are shown when `alwaysMinutes` or when the
// offset has them.
QString offsetText(int offsetSeconds, bool alwaysMinutes, bool colon)
{
    // Leftover seconds are dropped. Example: -5400 s gives 90 minutes, so "-01" and then "30",
    // which makes "-01:30" with a colon.
    const int minutesTotal = std::abs(offsetSeconds) / 60;
    QString text = (offsetSeconds < 0 ? QStringLiteral("-") : QStringLiteral("+")) + padded(minutesTotal / 60, 2);
    if (alwaysMinutes || minutesTotal % 60 != 0) {
        if (colon)
            text += u':';
        text += padded(minutesTotal % 60, 2);
    }
    return text;
}

// Localized GMT form: "GMT+1" (short) or "GMT+01:00" (long); "GMT" alone for offset zero.
QString gmtText(int offsetSeconds, bool longForm)
{
    if (offsetSeconds == 0)
        return QStringLiteral("GMT");
    if (longForm)
        return QStringLiteral("GMT") + offsetText(offsetSeconds, true, true);
    // The short form leaves the hour unpadded: 3600 s gives "GMT+1" and 19800 s (330 minutes)
    // gives "GMT+5:30".
    const int minutesTotal = std::abs(offsetSeconds) / 60;
    QString text = QStringLiteral("GMT") + (offsetSeconds < 0 ? u'-' : u'+') + QString::number(minutesTotal / 60);
    if (minutesTotal % 60 != 0)
        text += u':' + padded(minutesTotal % 60, 2);
    return text;
}

QString zoneText(QChar letter, int count, const QDateTime& local, const QTimeZone& zone, const QLocale& locale)
{
    // The offset is taken from the converted local time, so it is the one in force at that moment,
    // daylight saving included.
    const int offset = local.offsetFromUtc();
    switch (letter.unicode()) {
    case u'z':
        if (count >= 4)
            return zone.displayName(local, QTimeZone::LongName, locale);
        return zone.abbreviation(local);
    case u'Z':
        // Z to ZZZ give "+0100"; ZZZZ gives "GMT+01:00"; ZZZZZ gives "Z" at zero and "+01:00"
        // otherwise.
        if (count == 4)
            return gmtText(offset, true);
        if (count >= 5)
            return offset == 0 ? QStringLiteral("Z") : offsetText(offset, true, true);
        return offsetText(offset, true, false);
    case u'O':
        return gmtText(offset, count >= 4);
    case u'x':
    case u'X':
        // Only X turns a zero offset into "Z"; x prints "+00" and its longer variants.
        if (letter == u'X' && offset == 0)
            return QStringLiteral("Z");
        // x/X: +01 (minutes only when present), xx: +0100, xxx: +01:00, xxxx: +0100, xxxxx: +01:00.
        return offsetText(offset, count >= 2, count == 3 || count == 5);
    default:
        return QString();
    }
}

QString fieldText(const Token& token, const QDateTime& local, const QTimeZone& zone, const QLocale& locale)
{
    const QDate date = local.date();
    const QTime time = local.time();
    const int n = token.count;
    switch (token.letter.unicode()) {
    case u'y':
    case u'u':
        // yy keeps the last two digits, so 2024 gives "24"; other counts pad the full year to n,
        // so y gives "2024".
        if (n == 2)
            return padded(date.year() % 100, 2);
        return padded(date.year(), n);
    case u'Y': {
        // weekNumber writes the ISO week-based year into weekYear; for example 2024-12-30 lies in
        // week 1 of 2025, so Y gives 2025.
        int weekYear = date.year();
        date.weekNumber(&weekYear);
        return n == 2 ? padded(weekYear % 100, 2) : padded(weekYear, n);
    }
    case u'Q':
    case u'q':
        // Quarter from the month: May gives (5-1)/3+1 = 2. QQQ and longer still print the number,
        // with one digit.
        return padded((date.month() - 1) / 3 + 1, n <= 2 ? n : 1);
    case u'M':
        // M and MM are numeric; MMM and longer are names of the width nameWidth picks. L does the
        // same with standalone names.
        if (n <= 2)
            return padded(date.month(), n);
        return locale.monthName(date.month(), nameWidth(n));
    case u'L':
        if (n <= 2)
            return padded(date.month(), n);
        return locale.standaloneMonthName(date.month(), nameWidth(n));
    case u'w':
        return padded(date.weekNumber(), n);
    case u'd':
        return padded(date.day(), n);
    case u'D':
        return padded(date.dayOfYear(), n);
    case u'E':
        // Counts of six or more are treated as three, so they give short names like E to EEE.
        return locale.dayName(date.dayOfWeek(), nameWidth(n >= 6 ? 3 : n));
    case u'e':
        if (n <= 2)
            return padded(localWeekday(date, locale), n);
        return locale.dayName(date.dayOfWeek(), nameWidth(n >= 6 ? 3 : n));
    case u'c':
        if (n <= 2)
            return padded(localWeekday(date, locale), 1);
        return locale.standaloneDayName(date.dayOfWeek(), nameWidth(n >= 6 ? 3 : n));
    case u'a':
        return time.hour() < 12 ? locale.amText() : locale.pmText();
    case u'H':
        return padded(time.hour(), n);
    case u'h':
        // Hour 0 gives 12 and hour 13 gives 1, so h runs 1-12 while K below runs 0-11.
        return padded(time.hour() % 12 == 0 ? 12 : time.hour() % 12, n);
    case u'K':
        return padded(time.hour() % 12, n);
    case u'k':
        // k runs 1-24: midnight prints as 24.
        return padded(time.hour() == 0 ? 24 : time.hour(), n);
    case u'm':
        return padded(time.minute(), n);
    case u's':
        return padded(time.second(), n);
    case u'S': {
        // Fraction of the second: truncated to n digits, zeros added beyond milliseconds.
        const QString millis = padded(time.msec(), 3);
        return n <= 3 ? millis.left(n) : millis + QString(n - 3, u'0');
    }
    case u'z':
    case u'Z':
    case u'O':
    case u'x':
    case u'X':
        return zoneText(token.letter, n, local, zone, locale);
    default:
        // Any other letter, such as G, repeats itself count times.
        return QString(n, token.letter);
    }
}

// Returns the closest Qt field for a token; an empty result drops the field from the Qt pattern.
QString qtField(const Token& token)
{
    const int n = token.count;
    switch (token.letter.unicode()) {
    case u'y':
    case u'u':
    case u'Y':
        // Every year count other than two becomes a four-digit Qt year.
        return n == 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
    case u'M':
    case u'L':
        // M to MMMM keep their count; MMMMM (narrow) becomes MMM, and six or more are capped at
        // four.
        return QString(n == 5 ? 3 : std::min(n, 4), u'M');
    case u'd':
        return n == 1 ? QStringLiteral("d") : QStringLiteral("dd");
    case u'E':
        return n == 4 ? QStringLiteral("dddd") : QStringLiteral("ddd");
    case u'e':
    case u'c':
        if (n <= 2)
            return QString();
        return n == 4 ? QStringLiteral("dddd") : QStringLiteral("ddd");
    case u'a':
        return QStringLiteral("ap");
    case u'H':
    case u'k':
        return n == 1 ? QStringLiteral("H") : QStringLiteral("HH");
    case u'h':
    case u'K':
        return n == 1 ? QStringLiteral("h") : QStringLiteral("hh");
    case u'm':
        return n == 1 ? QStringLiteral("m") : QStringLiteral("mm");
    case u's':
        return n == 1 ? QStringLiteral("s") : QStringLiteral("ss");
    case u'S':
        return QStringLiteral("zzz");
    case u'z':
    case u'Z':
    case u'O':
    case u'x':
    case u'X':
    case u'v':
    case u'V':
        return QStringLiteral("t");
    default:
        return QString();
    }
}

// Quotes literal text only when it holds an ASCII letter or a quote, since only those have meaning
// in a Qt pattern: "kl. " becomes "'kl. '" and "it's" becomes "'it''s'".
QString qtLiteral(const QString& text)
{
    bool needsQuotes = false;
    for (QChar c : text)
        needsQuotes = needsQuotes || isPatternLetter(c) || c == u'\'';
    if (!needsQuotes)
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("'"), QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

} // namespace

QLocale DateFormat::norwegianLocale()
{
    return QLocale(QLocale::NorwegianBokmal, QLocale::Norway);
}

QString DateFormat::format(const QDateTime& time, const QString& unicodePattern, const QTimeZone& zone,
                           const QLocale& locale)
{
    if (!time.isValid())
        return QString();
    // An invalid zone means UTC, both for the converted time and for the zone fields.
    const QDateTime local = zone.isValid() ? time.toTimeZone(zone) : time.toUTC();
    const QTimeZone shownZone = zone.isValid() ? zone : QTimeZone::utc();
    QString text;
    for (const Token& token : tokenize(unicodePattern))
        text += token.letter.isNull() ? token.text : fieldText(token, local, shownZone, locale);
    return text;
}

QString DateFormat::toQtPattern(const QString& unicodePattern)
{
    QString pattern;
    for (const Token& token : tokenize(unicodePattern))
        pattern += token.letter.isNull() ? qtLiteral(token.text) : qtField(token);
    return pattern;
}

std::optional<QDateTime> DateFormat::parse(const QString& text, const QString& unicodePattern,
                                           const QTimeZone& zone, const QLocale& locale)
{
    // Parsing goes through toQtPattern, so its approximations apply: "k" is read as "H", and
    // fields it drops (Q, w, D, numeric e/c) are missing from the Qt pattern.
    const QDateTime read = locale.toDateTime(text, toQtPattern(unicodePattern));
    if (!read.isValid())
        return std::nullopt;
    // Only the wall-clock fields Qt read are kept; Calendar rebuilds them as a time in `zone`, and
    // the milliseconds are added afterwards because the field list stops at seconds.
    const QDate date = read.date();
    const QTime time = read.time();
    return Calendar(zone).date({ .year = date.year(), .month = date.month(), .day = date.day(),
                                 .hour = time.hour(), .minute = time.minute(), .second = time.second() })
        .addMSecs(time.msec());
}

} // namespace platform
