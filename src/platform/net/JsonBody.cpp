/*
 * Reads Content-Type header values and JSON bodies for the HTTP client. mediaTypeOf and charsetOf
 * split the header at semicolons. parseJsonBody turns a body into one QJsonValue and reports any
 * failure as a QJsonParseError.
 */
#include "platform/net/JsonBody.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace platform::net {

QSet<QByteArray> defaultJsonContentTypes()
{
    return { "application/json", "text/json", "text/javascript" };
}

QByteArray mediaTypeOf(const QByteArray& contentTypeHeader)
{
    const qsizetype semicolon = contentTypeHeader.indexOf(';');
    // With no semicolon the whole header is used; "Text/JSON ; q=1" gives "text/json".
    return contentTypeHeader.left(semicolon < 0 ? contentTypeHeader.size() : semicolon).trimmed().toLower();
}

QByteArray charsetOf(const QByteArray& contentTypeHeader)
{
    const QList<QByteArray> parts = contentTypeHeader.split(';');
    // Part 0 is the media type, so the parameters start at 1. The first charset parameter wins,
    // and a quoted value loses its quotes: charset="utf-8" gives utf-8.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts[i].trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parameter.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

JsonBodyResult parseJsonBody(const QByteArray& body)
{
    JsonBodyResult result;
    QByteArray text = body;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    text = text.trimmed();
    // An empty or blank body leaves the value Undefined with no error, which callers treat as a
    // successful empty answer.
    if (text.isEmpty())
        return result;

    const char first = text.front();
    if (first == '{' || first == '[') {
        const QJsonDocument document = QJsonDocument::fromJson(text, &result.error);
        if (result.ok())
            result.value = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
        return result;
    }

    // QJsonDocument only takes an object or an array at the top, so a bare value is parsed as
    // the one element of an array. Anything that makes more than one element ("1, 2") is not a
    // single JSON value and is refused.
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + text + "]", &result.error);
    if (!result.ok()) {
        // Offsets in the wrapped text are one past those in the trimmed text because of the added
        // "[", so one is taken off, with 0 as the floor.
        result.error.offset = qMax(0, result.error.offset - 1);
        return result;
    }
    const QJsonArray elements = wrapped.array();
    if (elements.size() != 1) {
        // "1, 2" parses as a two-element array and is reported as GarbageAtEnd at offset 0.
        result.error = { 0, QJsonParseError::GarbageAtEnd };
        return result;
    }
    result.value = elements.first();
    return result;
}

} // namespace platform::net
