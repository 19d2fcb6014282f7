/*
 * Parses a master playlist into its variant streams and rejects damaged input with a reason that
 * names the line. parseMasterPlaylist walks the text line by line. parseAttributeList splits each
 * EXT-X-STREAM-INF tag, parseStreamInf checks and converts its attributes, and the variant then
 * waits for the next non-tag line, whose URI is resolved against the playlist's own URL. Other
 * tags, and URI lines that follow no stream-inf tag, are skipped. variantsByBandwidth returns a
 * sorted copy and leaves the parsed order untouched.
 */
#include "platform/media/HlsPlaylist.h"

#include <algorithm>
#include <limits>

namespace platform::media {

namespace {

const QByteArray byteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray headerTag = QByteArrayLiteral("#EXTM3U");
const QByteArray streamInfTag = QByteArrayLiteral("#EXT-X-STREAM-INF");

// One NAME=VALUE pair of a tag's attribute list; `value` is without its quotes.
struct Attribute {
    QByteArray name;
    QByteArray value;
};

// Only space and tab count; any other whitespace becomes part of a name or value.
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Splits an attribute list at the commas that lie outside quoted strings. The first of two
// attributes with one name wins. Blanks around names and unquoted values are tolerated, and so
// is a trailing comma.
bool parseAttributeList(const QByteArray& list, QList<Attribute>* attributes, QString* why)
{
    const qsizetype size = list.size();
    qsizetype pos = 0;
    auto skipBlanks = [&] {
        while (pos < size && isBlank(list[pos]))
            ++pos;
    };
    while (true) {
        skipBlanks();
        // The input ends after a comma or blanks: this is how a trailing comma and an empty list
        // succeed.
        if (pos >= size)
            return true;
        const qsizetype nameStart = pos;
        // The name runs to the first '=' or comma, whichever comes first.
        while (pos < size && list[pos] != '=' && list[pos] != ',')
            ++pos;
        const QByteArray name = list.mid(nameStart, pos - nameStart).trimmed();
        // No '=' before the end or a comma: "BANDWIDTH" alone and "A,B=1" both fail, naming the
        // attribute.
        if (pos >= size || list[pos] == ',') {
            *why = QStringLiteral("attribute \"%1\" has no value").arg(QString::fromUtf8(name));
            return false;
        }
        // "=1" reaches here with an empty name.
        if (name.isEmpty()) {
            *why = QStringLiteral("an attribute has no name");
            return false;
        }
        ++pos; // '='
        skipBlanks();
        QByteArray value;
        // Example: BANDWIDTH=800000,CODECS="a,b" gives BANDWIDTH 800000 and CODECS a,b, because
        // the comma inside the quotes does not split.
        if (pos < size && list[pos] == '"') {
            // There is no escape: the value ends at the next quote.
            const qsizetype closing = list.indexOf('"', pos + 1);
            if (closing < 0) {
                *why = QStringLiteral("the quoted value of %1 is not closed").arg(QString::fromUtf8(name));
                return false;
            }
            value = list.mid(pos + 1, closing - pos - 1);
            pos = closing + 1;
            skipBlanks();
            // After the closing quote only blanks may come before the comma, so CODECS="a"b fails.
            if (pos < size && list[pos] != ',') {
                *why = QStringLiteral("unexpected text after the quoted value of %1").arg(QString::fromUtf8(name));
                return false;
            }
        } else {
            // An unquoted value runs to the next comma and may be empty: "A=" gives A with an
            // empty value.
            const qsizetype comma = list.indexOf(',', pos);
            const qsizetype end = comma < 0 ? size : comma;
            value = list.mid(pos, end - pos).trimmed();
            pos = end;
        }
        if (pos < size)
            ++pos; // ','
        // A repeated name is dropped without an error, keeping the first value.
        const bool seen = std::any_of(attributes->cbegin(), attributes->cend(),
                                      [&](const Attribute& a) { return a.name == name; });
        if (!seen)
            attributes->append({name, value});
    }
}

const Attribute* findAttribute(const QList<Attribute>& attributes, const char* name)
{
    for (const auto& attribute : attributes) {
        // Names compare exactly, case included.
        if (attribute.name == name)
            return &attribute;
    }
    return nullptr;
}

bool isDecimalDigits(const QByteArray& text)
{
    // Rejects empty text, signs and blanks, so "+5" and " 5" fail; leading zeros pass.
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal-integer of the playlist format: digits only, no sign, within qint64.
std::optional<qint64> decimalInteger(const QByteArray& text)
{
    if (!isDecimalDigits(text))
        return std::nullopt;
    bool ok = false;
    // Digits alone can still overflow qint64, e.g. twenty nines; toLongLong then reports failure.
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// "1280x720": two positive decimal integers that fit an int.
std::optional<QSize> decimalResolution(const QByteArray& text)
{
    // Either x or X splits the text; when both occur, the later one is used.
    const qsizetype cross = std::max(text.indexOf('x'), text.indexOf('X'));
    if (cross < 0)
        return std::nullopt;
    const auto width = decimalInteger(text.left(cross));
    const auto height = decimalInteger(text.mid(cross + 1));
    constexpr qint64 largest = std::numeric_limits<int>::max();
    // Example: "1280x720" gives 1280 by 720; "0x720", "1280x" and sides above the int maximum are
    // rejected.
    if (!width || !height || *width <= 0 || *height <= 0 || *width > largest || *height > largest)
        return std::nullopt;
    return QSize(int(*width), int(*height));
}

QStringList codecList(const QByteArray& text)
{
    QStringList codecs;
    // Empty parts are dropped: "a, ,b" gives a and b.
    for (const QByteArray& part : text.split(',')) {
        const QByteArray codec = part.trimmed();
        if (!codec.isEmpty())
            codecs.append(QString::fromUtf8(codec));
    }
    return codecs;
}

// The attributes of one EXT-X-STREAM-INF tag; the URI comes from the next line.
bool parseStreamInf(const QByteArray& attributeList, HlsVariant* variant, QString* why)
{
    QList<Attribute> attributes;
    if (!parseAttributeList(attributeList, &attributes, why))
        return false;

    const Attribute* bandwidth = findAttribute(attributes, "BANDWIDTH");
    // BANDWIDTH is the only required attribute. AVERAGE-BANDWIDTH and RESOLUTION must be valid
    // when present, CODECS is never rejected, and any other attribute is ignored.
    if (!bandwidth) {
        *why = QStringLiteral("the stream-inf tag has no BANDWIDTH");
        return false;
    }
    const auto peak = decimalInteger(bandwidth->value);
    if (!peak) {
        *why = QStringLiteral("BANDWIDTH \"%1\" is not a whole number of bits per second")
                   .arg(QString::fromUtf8(bandwidth->value));
        return false;
    }
    variant->bandwidth = *peak;

    if (const Attribute* average = findAttribute(attributes, "AVERAGE-BANDWIDTH")) {
        const auto value = decimalInteger(average->value);
        if (!value) {
            *why = QStringLiteral("AVERAGE-BANDWIDTH \"%1\" is not a whole number of bits per second")
                       .arg(QString::fromUtf8(average->value));
            return false;
        }
        variant->averageBandwidth = *value;
    }

    if (const Attribute* codecs = findAttribute(attributes, "CODECS"))
        variant->codecs = codecList(codecs->value);

    if (const Attribute* resolution = findAttribute(attributes, "RESOLUTION")) {
        const auto size = decimalResolution(resolution->value);
        if (!size) {
            *why = QStringLiteral("RESOLUTION \"%1\" is not WIDTHxHEIGHT").arg(QString::fromUtf8(resolution->value));
            return false;
        }
        variant->resolution = *size;
    }
    return true;
}

// The attribute list of a stream-inf line, or nullopt when the line is another tag.
std::optional<QByteArray> streamInfAttributes(const QByteArray& line)
{
    if (!line.startsWith(streamInfTag))
        return std::nullopt;
    const QByteArray rest = line.mid(streamInfTag.size());
    // A bare tag without ':' gives an empty list, which then fails for lacking BANDWIDTH.
    if (rest.isEmpty())
        return QByteArray();
    // Text right after the tag name, such as a longer tag name, means another tag.
    if (rest.front() != ':')
        return std::nullopt;
    return rest.mid(1);
}

} // namespace

QList<HlsVariant> HlsMasterPlaylist::variantsByBandwidth() const
{
    // Sorts ascending by peak BANDWIDTH; the sort is stable, so equal bandwidths keep playlist
    // order.
    QList<HlsVariant> sorted = variants;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const HlsVariant& a, const HlsVariant& b) { return a.bandwidth < b.bandwidth; });
    return sorted;
}

std::optional<HlsMasterPlaylist> parseMasterPlaylist(const QByteArray& text, const QUrl& playlistUrl, QString* error)
{
    // Stays 0 until the first line is read, and fail then leaves out the line number.
    int lineNumber = 0;
    auto fail = [&](const QString& why) -> std::optional<HlsMasterPlaylist> {
        if (error)
            *error = lineNumber > 0 ? QStringLiteral("HLS playlist, line %1: %2").arg(lineNumber).arg(why)
                                    : QStringLiteral("HLS playlist: %1").arg(why);
        return std::nullopt;
    };

    // The size limit is checked before any scanning.
    if (text.size() > maximumHlsPlaylistSize)
        return fail(QStringLiteral("%1 bytes is more than a master playlist can be").arg(text.size()));

    HlsMasterPlaylist playlist;
    std::optional<HlsVariant> awaitingUri;
    int awaitingUriLine = 0;

    qsizetype pos = text.startsWith(byteOrderMark) ? byteOrderMark.size() : 0;
    while (pos < text.size()) {
        qsizetype end = text.indexOf('\n', pos);
        if (end < 0)
            end = text.size();
        // trimmed() also drops the '\r' of a CRLF line end.
        const QByteArray line = text.mid(pos, end - pos).trimmed();
        // For a last line without a newline, pos moves past the end and the loop stops.
        pos = end + 1;
        ++lineNumber;

        // The first line must be exactly the header once trimmed, so a blank line before it fails.
        if (lineNumber == 1) {
            if (line != headerTag)
                return fail(QStringLiteral("the first line is not #EXTM3U"));
            continue;
        }
        // Blank lines are skipped but still counted in lineNumber.
        if (line.isEmpty())
            continue;

        if (line.front() == '#') {
            const auto attributes = streamInfAttributes(line);
            if (!attributes)
                continue; // another tag, or a comment
            // With two stream-inf tags in a row, the error names the first tag's line, not the
            // current one.
            if (awaitingUri) {
                lineNumber = awaitingUriLine;
                return fail(QStringLiteral("the stream-inf tag has no URI line"));
            }
            HlsVariant variant;
            QString why;
            // why names the failing attribute; the line is the tag's own.
            if (!parseStreamInf(*attributes, &variant, &why))
                return fail(why);
            awaitingUri = std::move(variant);
            awaitingUriLine = lineNumber;
            continue;
        }

        // A URI line: a variant's when a stream-inf tag waits for one (a media playlist's
        // segments are not of interest here).
        if (!awaitingUri)
            continue;
        const QUrl uri(QString::fromUtf8(line));
        if (!uri.isValid())
            return fail(QStringLiteral("\"%1\" is not a valid URI").arg(QString::fromUtf8(line)));
        // Resolving can still fail: "https:/..//x" leaves a path that starts with "//" but has
        // no host.
        const QUrl resolved = playlistUrl.resolved(uri);
        if (!resolved.isValid())
            return fail(QStringLiteral("\"%1\" does not resolve to a valid URI").arg(QString::fromUtf8(line)));
        awaitingUri->uri = resolved;
        playlist.variants.append(std::move(*awaitingUri));
        awaitingUri.reset();
    }

    // No line was read: the text was empty or held only a byte order mark.
    if (lineNumber == 0)
        return fail(QStringLiteral("the text is empty, without the #EXTM3U header"));
    // The text ended while a stream-inf tag still waited for its URI, and the error names that
    // tag's line.
    if (awaitingUri) {
        lineNumber = awaitingUriLine;
        return fail(QStringLiteral("the stream-inf tag has no URI line"));
    }
    return playlist;
}

} // namespace platform::media
