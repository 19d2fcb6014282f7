// Small text operations: the episode number line, URL escaping, letter folding, filter names.

#include "helpers/CommonTools.h"

#include "platform/core/LocalizedStrings.h"

#include <algorithm>
#include <utility>

namespace {

// The characters the plain percent-escaping leaves as they are, besides letters, digits and
// "-" "." "_" "~": those that may stand in a URL.
const QByteArray urlCharactersKept = QByteArrayLiteral("!*'();/?:@&=+$,#");

QString percentEscape(const QString& text)
{
    // Encoded as UTF-8 first, so "æ" becomes "%C3%A6" and a space becomes "%20".
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(urlCharactersKept));
}

bool isAllDigits(const QString& text)
{
    // An empty text passes, because all_of over nothing is true. QChar::isDigit also accepts
    // non-ASCII digits.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

} // namespace

QString CommonTools::formatEpisodeNumber(const QString& episodeNumberOrDate)
{
    // "3", "3:2" and "" are episode numbers; a date such as "12. mars" is shown as it is.
    if (episodeNumberOrDate.contains(u':') || isAllDigits(episodeNumberOrDate))
        return QStringLiteral("%1 %2").arg(platform::localizedString(QStringLiteral("Episode")), episodeNumberOrDate);
    return episodeNumberOrDate;
}

QString CommonTools::urlEncodeString(const QString& text)
{
    static const std::pair<const char*, const char*> replacements[] = {
        { "/", "%2F" }, { ".", "%2E" }, { ":", "%3A" }, { ",", "%2C" },
        { "?", "%3F" }, { "=", "%3D" }, { "&", "%26" },
    };
    // After the plain escape, seven of the kept characters are escaped anyway, and "!*'();@+$#"
    // stay literal: "a/b.c" becomes "a%2Fb%2Ec". No replacement text holds a character that
    // another replacement looks for, so their order does not change the result.
    QString escaped = percentEscape(text);
    for (const auto& [from, to] : replacements)
        escaped.replace(QLatin1String(from), QLatin1String(to));
    return escaped;
}

QString CommonTools::urlEncodeStringWithSpecialHandlingForSlash(const QString& text)
{
    // The percent of each %2F is escaped once more: "a/b" becomes "a%252Fb". A "%2F" already in
    // the text became "%252F" in the plain escape and is not matched again.
    return urlEncodeString(text).replace(QLatin1String("%2F"), QLatin1String("%252F"));
}

QString CommonTools::stringByReplacingLatin1SupplementWithURLEncoding(const QString& text)
{
    return percentEscape(text);
}

QString CommonTools::stripCombiningMarksFromString(const QString& text)
{
    if (text.isEmpty())
        return {};
    // Only the first character is looked at and returned. Upper-case Latin-1 letters in the ranges
    // fold, so "Éva" gives "E". Ä, Å and Ö lie outside the ranges and, like any other character,
    // come back unchanged.
    const char16_t c = text.at(0).unicode();
    const auto in = [c](char16_t first, char16_t last) { return c >= first && c <= last; };
    char16_t folded = c;
    if (in(u'À', u'Ã'))
        folded = u'A';
    else if (c == u'Ç')
        folded = u'C';
    else if (in(u'È', u'Ë'))
        folded = u'E';
    else if (in(u'Ì', u'Ï'))
        folded = u'I';
    else if (c == u'Ð')
        folded = u'D';
    else if (c == u'Ñ')
        folded = u'N';
    else if (in(u'Ò', u'Õ'))
        folded = u'O';
    else if (in(u'Ù', u'Ü'))
        folded = u'U';
    else if (c == u'Ý')
        folded = u'Y';
    return QString(QChar(folded));
}

QString CommonTools::stringForFilter(const QString& filter)
{
    if (filter == u"programs")
        return QStringLiteral("Aktuelt");
    if (filter == u"recentlysentprograms")
        return QStringLiteral("Sist sendt");
    if (filter == u"popularprograms")
        return QStringLiteral("Mest sett");
    // Any other filter, the empty one included, gets "A-Å".
    return QStringLiteral("A-Å");
}
