/*
 * Converts between XML property lists and QVariant trees, and reads or writes them as files
 * through Files. A Reader walks a QXmlStreamReader by recursive descent: readDocument finds the
 * root, readValue dispatches on the tag, and dict and array recurse with a depth count bounded by
 * PropertyList::maximumDepth. The Reader keeps the first failure's message, prefixed with its line
 * and column. A Writer emits the plist header and recurses over maps, hashes, lists and scalars,
 * naming the first value it cannot write. parse refuses empty and binary input before any XML is
 * read, and readFile puts the path in front of parse errors.
 */
#include "platform/core/PropertyList.h"

#include "platform/core/Files.h"
#include "platform/core/FilesDetail.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

namespace platform {

using detail::setError;

namespace {

// ----------------------------------------------------------------------------------------------
// Reading

class Reader {
public:
    explicit Reader(const QByteArray& document) : xml_(document) { }

    // Returns the value or nullopt; when a step failed without recording a message, a generic one
    // is reported instead.
    std::optional<QVariant> run(QString* error)
    {
        std::optional<QVariant> value = readDocument();
        if (!value) {
            setError(error, error_.isEmpty() ? QStringLiteral("Unreadable property list") : error_);
            return std::nullopt;
        }
        return value;
    }

private:
    // Start and End mean the reader stands on a start or end tag; Failed means a message has
    // already been recorded.
    enum class Token { Start, End, Failed };

    // Accepts either a <plist> root wrapping exactly one value, or a bare value as the root;
    // either way, the rest of the document must still read as XML.
    std::optional<QVariant> readDocument()
    {
        if (!skipToRootElement())
            return std::nullopt;
        std::optional<QVariant> value;
        // Only a root named plist is unwrapped; its attributes, version among them, are not looked
        // at.
        if (xml_.name() == u"plist") {
            const Token token = next();
            if (token == Token::Failed)
                return std::nullopt;
            // An empty <plist></plist> is an error rather than an empty value.
            if (token == Token::End)
                return fail(QStringLiteral("the property list holds no value"));
            value = readValue(1);
            if (!value)
                return std::nullopt;
            // After the value, the next tag must be </plist>; a second start tag means the plist
            // holds two values.
            const Token after = next();
            if (after == Token::Failed)
                return std::nullopt;
            if (after == Token::Start)
                return fail(QStringLiteral("more than one value in <plist>"));
        } else {
            // A bare value as the document element is read as well.
            value = readValue(1);
            if (!value)
                return std::nullopt;
        }
        // Reading on past the root makes malformed trailing XML fail as well.
        if (!readToEndOfDocument())
            return std::nullopt;
        return value;
    }

    // Skips the prolog: the declaration, DOCTYPE, comments and whitespace all pass, but any other
    // text before the root fails.
    bool skipToRootElement()
    {
        while (!xml_.atEnd()) {
            switch (xml_.readNext()) {
            case QXmlStreamReader::StartElement:
                return true;
            case QXmlStreamReader::Characters:
                if (!xml_.isWhitespace())
                    return failed(QStringLiteral("text outside the document element"));
                break;
            case QXmlStreamReader::Invalid:
                return failedXml();
            default:
                break; // declaration, DOCTYPE, comments, processing instructions
            }
        }
        // Reached when the stream ends without a single element, for example a document that is
        // only a declaration.
        return failedXml(QStringLiteral("the document is empty"));
    }

    bool readToEndOfDocument()
    {
        while (!xml_.atEnd()) {
            if (xml_.readNext() == QXmlStreamReader::Invalid)
                return failedXml();
        }
        // A stream error still pending at the end, such as a premature end, is recorded through
        // failedXml, which returns false.
        return !xml_.hasError() || failedXml();
    }

    // Moves to the next start or end tag, skipping whitespace, comments and processing
    // instructions. Stray text is an error.
    Token next()
    {
        // Loops past tokens that carry no structure. Each return leaves the reader on a start or
        // end tag, or with an error recorded.
        while (true) {
            switch (xml_.readNext()) {
            case QXmlStreamReader::StartElement:
                return Token::Start;
            case QXmlStreamReader::EndElement:
                return Token::End;
            case QXmlStreamReader::Characters:
                if (!xml_.isWhitespace()) {
                    failed(QStringLiteral("unexpected text \"%1\"").arg(xml_.text().left(40)));
                    return Token::Failed;
                }
                break;
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
                break;
            // Meeting the end of the document while a value is still open means its tags were
            // never closed.
            case QXmlStreamReader::EndDocument:
                failed(QStringLiteral("the document ends too early"));
                return Token::Failed;
            case QXmlStreamReader::Invalid:
                failedXml();
                return Token::Failed;
            // Anything else, an unresolved entity reference for one, is refused inside the value
            // tree.
            default:
                failed(QStringLiteral("unexpected XML content"));
                return Token::Failed;
            }
        }
    }

    // The current token is the start tag of a value.
    std::optional<QVariant> readValue(int depth)
    {
        // The root value has depth 1, and each dict or array level adds one, so a limit of N
        // allows exactly N nested levels.
        if (depth > PropertyList::maximumDepth)
            return fail(QStringLiteral("values nested deeper than %1 levels").arg(PropertyList::maximumDepth));
        const QString tag = xml_.name().toString();
        if (tag == u"dict")
            return readDict(depth);
        if (tag == u"array")
            return readArray(depth);
        // A <key> is valid only directly inside a dict, where readDict reads it itself.
        if (tag == u"key")
            return fail(QStringLiteral("<key> outside a <dict>"));

        // Reading the text leaves the reader on the element's end tag, so the next call to next()
        // moves past it.
        std::optional<QString> text = elementText(tag);
        if (!text)
            return std::nullopt;
        // String text is kept exactly as written, spaces included; the integer, real, boolean and
        // date forms are trimmed first.
        if (tag == u"string")
            return QVariant(*text);
        if (tag == u"integer")
            return readInteger(text->trimmed());
        if (tag == u"real")
            return readReal(text->trimmed());
        // <true/> and <false/> may hold whitespace, but nothing else.
        if (tag == u"true" || tag == u"false") {
            if (!text->trimmed().isEmpty())
                return fail(QStringLiteral("<%1> must be empty").arg(tag));
            return QVariant(tag == u"true");
        }
        if (tag == u"date")
            return readDate(text->trimmed());
        // Data text is passed untrimmed because readData strips whitespace throughout, not only at
        // the ends.
        if (tag == u"data")
            return readData(*text);
        return fail(QStringLiteral("unknown element <%1>").arg(tag));
    }

    std::optional<QString> elementText(const QString& tag)
    {
        // Tags whose content is plain text; any other tag fails here, before its content is read.
        static const QStringList textTags { QStringLiteral("string"), QStringLiteral("integer"),
                                            QStringLiteral("real"),   QStringLiteral("true"),
                                            QStringLiteral("false"),  QStringLiteral("date"),
                                            QStringLiteral("data"),   QStringLiteral("key") };
        if (!textTags.contains(tag)) {
            fail(QStringLiteral("unknown element <%1>").arg(tag));
            return std::nullopt;
        }
        // ErrorOnUnexpectedElement turns a child element inside a leaf, such as
        // <string><b/></string>, into a stream error instead of skipping it.
        QString text = xml_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (xml_.hasError()) {
            failedXml();
            return std::nullopt;
        }
        return text;
    }

    // Reads alternating <key> and value elements until </dict>. An empty <dict/> yields an empty
    // map, because the first next() already meets the end tag. QVariantMap sorts its keys, so the
    // order of the document is not kept.
    std::optional<QVariant> readDict(int depth)
    {
        QVariantMap map;
        while (true) {
            const Token token = next();
            if (token == Token::Failed)
                return std::nullopt;
            if (token == Token::End)
                return QVariant(map);
            if (xml_.name() != u"key")
                return fail(QStringLiteral("expected <key> in <dict>, found <%1>").arg(xml_.name()));
            const std::optional<QString> key = elementText(QStringLiteral("key"));
            if (!key)
                return std::nullopt;
            const Token valueToken = next();
            if (valueToken == Token::Failed)
                return std::nullopt;
            // A key followed directly by </dict>, or by another <key>, has no value.
            if (valueToken == Token::End)
                return fail(QStringLiteral("the key \"%1\" has no value").arg(*key));
            if (xml_.name() == u"key")
                return fail(QStringLiteral("the key \"%1\" has no value").arg(*key));
            std::optional<QVariant> value = readValue(depth + 1);
            if (!value)
                return std::nullopt;
            map.insert(*key, *value); // a repeated key keeps its last value
        }
    }

    // Items keep the order of the document; an empty <array/> yields an empty list.
    std::optional<QVariant> readArray(int depth)
    {
        QVariantList list;
        while (true) {
            const Token token = next();
            if (token == Token::Failed)
                return std::nullopt;
            if (token == Token::End)
                return QVariant(list);
            std::optional<QVariant> value = readValue(depth + 1);
            if (!value)
                return std::nullopt;
            list.append(*value);
        }
    }

    // Only an optional sign followed by decimal digits passes, so hex, fractions and inner spaces
    // fail before any conversion.
    std::optional<QVariant> readInteger(const QString& text)
    {
        static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
        if (!digits.match(text).hasMatch())
            return fail(QStringLiteral("\"%1\" is not an integer").arg(text.left(40)));
        bool ok = false;
        // A value within the qlonglong range, from -9223372036854775808 to 9223372036854775807,
        // becomes a signed variant.
        const qlonglong value = text.toLongLong(&ok, 10);
        if (ok)
            return QVariant(value);
        // Above the signed range: unsigned 64-bit integers are valid property-list integers too.
        if (!text.startsWith(QLatin1Char('-'))) {
            // For example, 18446744073709551615 fits in qulonglong and is kept unsigned; anything
            // larger, or any negative value below the signed minimum, ends in the range error.
            const qulonglong big = text.toULongLong(&ok, 10);
            if (ok)
                return QVariant(big);
        }
        return fail(QStringLiteral("the integer %1 is out of range").arg(text));
    }

    std::optional<QVariant> readReal(const QString& text)
    {
        // The special values are matched without regard to case, so "NaN", "INF" and "-Infinity"
        // are all read.
        const QString lower = text.toLower();
        if (lower == u"nan")
            return QVariant(std::nan(""));
        if (lower == u"+infinity" || lower == u"infinity" || lower == u"inf" || lower == u"+inf")
            return QVariant(HUGE_VAL);
        if (lower == u"-infinity" || lower == u"-inf")
            return QVariant(-HUGE_VAL);
        static const QRegularExpression number(
            QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
        bool ok = false;
        // ok stays false when the pattern does not match, so that case and a failed conversion end
        // in the same error.
        const double value = number.match(text).hasMatch() ? text.toDouble(&ok) : 0.0;
        if (!ok)
            return fail(QStringLiteral("\"%1\" is not a real number").arg(text.left(40)));
        return QVariant(value);
    }

    std::optional<QVariant> readDate(const QString& text)
    {
        // The text must end in Z or in a numeric offset, with or without a colon, such as +02:00
        // or +0200.
        static const QRegularExpression zoned(QStringLiteral("(Z|[+-][0-9]{2}:?[0-9]{2})$"));
        // A T between the date and the time is also required, so a text without a time part fails
        // even if the ISO parse accepted it.
        const QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!date.isValid() || !text.contains(QLatin1Char('T')))
            return fail(QStringLiteral("\"%1\" is not a date").arg(text.left(40)));
        if (!zoned.match(text).hasMatch())
            return fail(QStringLiteral("the date \"%1\" has no time zone").arg(text));
        // Dates are stored in UTC: 12:00+02:00 becomes 10:00Z.
        return QVariant(date.toUTC());
    }

    // Strips spaces, tabs and line breaks, which wrap long data, then decodes strictly, so any
    // other stray character fails.
    std::optional<QVariant> readData(const QString& text)
    {
        QByteArray base64 = text.toLatin1();
        base64.erase(std::remove_if(base64.begin(), base64.end(),
                                    [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }),
                     base64.end());
        auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return fail(QStringLiteral("<data> is not valid base64"));
        return QVariant(decoded.decoded);
    }

    std::optional<QVariant> fail(const QString& message)
    {
        failed(message);
        return std::nullopt;
    }

    // Only the first message is kept, together with the position where the reader stood, so the
    // reported error is the earliest one.
    bool failed(const QString& message)
    {
        if (error_.isEmpty())
            error_ = QStringLiteral("line %1, column %2: %3")
                         .arg(xml_.lineNumber())
                         .arg(xml_.columnNumber())
                         .arg(message);
        return false;
    }

    // Prefers the stream's own error text and falls back to the caller's. A premature end is
    // wrapped in a "document ends too early" message.
    bool failedXml(const QString& fallback = QString())
    {
        QString message = xml_.hasError() ? xml_.errorString() : fallback;
        if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            message = QStringLiteral("the document ends too early (%1)").arg(message);
        return failed(message.isEmpty() ? QStringLiteral("malformed XML") : message);
    }

    QXmlStreamReader xml_;
    QString error_;
};

// ----------------------------------------------------------------------------------------------
// Writing

bool isXmlCharacter(char32_t c)
{
    // The characters XML 1.0 allows: tab, line feed, carriage return and the listed ranges. Other
    // control characters, lone surrogate values, U+FFFE and U+FFFF are left out.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// Walks UTF-16 units. A high surrogate must be followed by a low one, and the pair is then
// accepted as a whole; a lone surrogate, or any unit outside the XML characters, fails.
bool isWritableText(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return false;
            ++i;
            continue;
        }
        if (c.isLowSurrogate() || !isXmlCharacter(c.unicode()))
            return false;
    }
    return true;
}

// NaN and the infinities are written as nan, +infinity and -infinity, which readReal reads back.
// Finite values use the shortest text that reads back to the same double, so 0.1 is written as
// 0.1.
QString realText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("+infinity") : QStringLiteral("-infinity");
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Writes the time in UTC with a Z suffix, and with milliseconds only when they are nonzero, as in
// 10:00:00.250Z or 10:00:00Z. Years outside 1 to 9999 have no four-digit form and are refused.
std::optional<QString> dateText(const QDateTime& date)
{
    if (!date.isValid())
        return std::nullopt;
    const QDateTime utc = date.toUTC();
    const int year = utc.date().year();
    if (year < 1 || year > 9999)
        return std::nullopt;
    const bool hasMilliseconds = utc.time().msec() != 0;
    return utc.toString(hasMilliseconds ? QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")
                                        : QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
        + QLatin1Char('Z');
}

class Writer {
public:
    explicit Writer(QByteArray* out) : xml_(out)
    {
        xml_.setAutoFormatting(true);
        xml_.setAutoFormattingIndent(-1); // one tab per level
    }

    // The header, DOCTYPE and plist version attribute go out before the value. On failure the
    // partial output stays in the buffer, and serialize discards it.
    bool run(const QVariant& value, QString* error)
    {
        xml_.writeStartDocument();
        xml_.writeDTD(QStringLiteral("<!DOCTYPE plist>"));
        xml_.writeStartElement(QStringLiteral("plist"));
        xml_.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
        if (!writeValue(value, QStringLiteral("the value"))) {
            setError(error, error_);
            return false;
        }
        xml_.writeEndElement();
        xml_.writeEndDocument();
        // Checked once the document is closed, so any failure of the stream itself is turned into
        // one generic error.
        if (xml_.hasError()) {
            setError(error, QStringLiteral("The property list could not be written"));
            return false;
        }
        return true;
    }

private:
    // Dispatches on the stored type id, not on what the variant could convert to, so a type
    // outside these cases fails even if it would convert to a string.
    bool writeValue(const QVariant& value, const QString& where)
    {
        const int type = value.typeId();
        switch (type) {
        case QMetaType::QVariantMap:
            return writeDict(value.toMap(), where);
        // The order of a hash varies, so its entries are first copied into a sorted map; equal
        // hashes then give the same output.
        case QMetaType::QVariantHash: {
            const QVariantHash hash = value.toHash();
            QVariantMap sorted;
            for (auto it = hash.begin(); it != hash.end(); ++it)
                sorted.insert(it.key(), it.value());
            return writeDict(sorted, where);
        }
        case QMetaType::QVariantList:
        // A string list goes through toList and is written as an array of strings.
        case QMetaType::QStringList:
            return writeArray(value.toList(), where);
        case QMetaType::QString:
            return writeText(QStringLiteral("string"), value.toString(), where);
        case QMetaType::Bool:
            xml_.writeEmptyElement(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
            return true;
        // A float is widened to double, and realText then writes the shortest text for that
        // double.
        case QMetaType::Double:
        case QMetaType::Float:
            xml_.writeTextElement(QStringLiteral("real"), realText(value.toDouble()));
            return true;
        case QMetaType::QDateTime: {
            const std::optional<QString> text = dateText(value.toDateTime());
            if (!text)
                return failed(QStringLiteral("%1 is a date that cannot be written").arg(where));
            xml_.writeTextElement(QStringLiteral("date"), *text);
            return true;
        }
        case QMetaType::QByteArray:
            // Bytes are written as base64 on a single line; readData also accepts text that is
            // wrapped.
            xml_.writeTextElement(QStringLiteral("data"), QString::fromLatin1(value.toByteArray().toBase64()));
            return true;
        default:
            break;
        }
        // Integer types are handled after the switch. Unsigned ones go through toULongLong, so a
        // value above the signed range, such as 2^64-1, is not written as a negative number.
        if (PropertyList::isIntegerType(type)) {
            const bool isUnsigned = type == QMetaType::ULongLong || type == QMetaType::ULong
                || type == QMetaType::UInt || type == QMetaType::UShort || type == QMetaType::UChar;
            xml_.writeTextElement(QStringLiteral("integer"),
                                  isUnsigned ? QString::number(value.toULongLong())
                                             : QString::number(value.toLongLong()));
            return true;
        }
        if (!value.isValid())
            return failed(QStringLiteral("%1 is empty; a property list has no null").arg(where));
        return failed(QStringLiteral("%1 has the type %2, which a property list cannot hold")
                          .arg(where, QString::fromLatin1(value.typeName())));
    }

    // Keys are written in map order, that is sorted. Each value is labelled by its own key, as in
    // the value of "size", while a bad key is reported as a key in the enclosing label.
    bool writeDict(const QVariantMap& map, const QString& where)
    {
        xml_.writeStartElement(QStringLiteral("dict"));
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            const QString inner = QStringLiteral("the value of \"%1\"").arg(it.key());
            if (!writeText(QStringLiteral("key"), it.key(), QStringLiteral("a key in %1").arg(where))
                || !writeValue(it.value(), inner))
                return false;
        }
        xml_.writeEndElement();
        return true;
    }

    bool writeArray(const QVariantList& list, const QString& where)
    {
        xml_.writeStartElement(QStringLiteral("array"));
        for (qsizetype i = 0; i < list.size(); ++i) {
            // Items are labelled by their index and their parent, as in item 2 of the value of
            // "files".
            if (!writeValue(list.at(i), QStringLiteral("item %1 of %2").arg(i).arg(where)))
                return false;
        }
        xml_.writeEndElement();
        return true;
    }

    // Text goes out as it is, except carriage returns: a reader would fold a literal one into
    // a line feed, so they are written as character references.
    bool writeText(const QString& tag, const QString& text, const QString& where)
    {
        // Checked before anything of this element is written.
        if (!isWritableText(text))
            return failed(QStringLiteral("%1 holds characters XML cannot carry").arg(where));
        xml_.writeStartElement(tag);
        qsizetype start = 0;
        while (true) {
            // For a\rb this writes a, then &#13;, then b, with start moved past each carriage
            // return in turn.
            const qsizetype cr = text.indexOf(QLatin1Char('\r'), start);
            if (cr < 0) {
                xml_.writeCharacters(text.mid(start));
                break;
            }
            xml_.writeCharacters(text.mid(start, cr - start));
            xml_.writeEntityReference(QStringLiteral("#13"));
            start = cr + 1;
        }
        xml_.writeEndElement();
        return true;
    }

    // Keeps the first failure, which names the innermost bad value; the enclosing calls then only
    // return false.
    bool failed(const QString& message)
    {
        if (error_.isEmpty())
            error_ = message;
        return false;
    }

    QXmlStreamWriter xml_;
    QString error_;
};

} // namespace

std::optional<QVariant> PropertyList::parse(const QByteArray& document, QString* error)
{
    // Trimming first makes a file of only whitespace count as empty.
    if (document.trimmed().isEmpty()) {
        setError(error, QStringLiteral("The property list is empty"));
        return std::nullopt;
    }
    // The bplist prefix marks a binary property list, which this reader does not handle.
    if (document.startsWith("bplist")) {
        setError(error, QStringLiteral("Binary property lists are not supported"));
        return std::nullopt;
    }
    return Reader(document).run(error);
}

std::optional<QByteArray> PropertyList::serialize(const QVariant& value, QString* error)
{
    QByteArray out;
    if (!Writer(&out).run(value, error))
        return std::nullopt;
    return out;
}

// File errors pass through from Files::readFile unchanged; only parse errors get the path put in
// front.
std::optional<QVariant> PropertyList::readFile(const QString& path, QString* error)
{
    const std::optional<QByteArray> data = Files::readFile(path, error);
    if (!data)
        return std::nullopt;
    QString parseError;
    std::optional<QVariant> value = parse(*data, &parseError);
    if (!value)
        setError(error, QStringLiteral("%1: %2").arg(path, parseError));
    return value;
}

// A serialization error stops the call before the file is touched.
bool PropertyList::writeFile(const QString& path, const QVariant& value, QString* error)
{
    const std::optional<QByteArray> document = serialize(value, error);
    return document && Files::writeFile(path, *document, error);
}

// Follows the same type cases as writeValue, including the date range check. Strings and
// dictionary keys are not checked for characters XML cannot carry, so true here does not guarantee
// that serialize succeeds; canHoldText covers text.
bool PropertyList::isPropertyListValue(const QVariant& value)
{
    const int type = value.typeId();
    switch (type) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        return std::all_of(map.begin(), map.end(), [](const QVariant& v) { return isPropertyListValue(v); });
    }
    case QMetaType::QVariantHash: {
        const QVariantHash hash = value.toHash();
        return std::all_of(hash.begin(), hash.end(), [](const QVariant& v) { return isPropertyListValue(v); });
    }
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        return std::all_of(list.begin(), list.end(), [](const QVariant& v) { return isPropertyListValue(v); });
    }
    case QMetaType::QStringList:
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QByteArray:
        return true;
    case QMetaType::QDateTime:
        return dateText(value.toDateTime()).has_value();
    default:
        return isIntegerType(type);
    }
}

bool PropertyList::canHoldText(const QString& text)
{
    return isWritableText(text);
}

// The metatypes that writeValue writes as <integer>; plain Char is not among them.
bool PropertyList::isIntegerType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

} // namespace platform
