#pragma once

#include <QByteArray>
#include <QJsonParseError>
#include <QJsonValue>
#include <QSet>

namespace platform::net {

// The media types a JSON answer always may have; callers accept more on top of these.
QSet<QByteArray> defaultJsonContentTypes();

// The media type of a Content-Type header value, lower-cased and without parameters:
// "Application/JSON; charset=utf-8" gives "application/json".
QByteArray mediaTypeOf(const QByteArray& contentTypeHeader);

// The charset parameter of a Content-Type header value, or an empty array.
QByteArray charsetOf(const QByteArray& contentTypeHeader);

struct JsonBodyResult {
    // Undefined when the body is empty (or only white space): an answer with no value.
    QJsonValue value = QJsonValue(QJsonValue::Undefined);
    QJsonParseError error { 0, QJsonParseError::NoError };
    bool ok() const { return error.error == QJsonParseError::NoError; }
};

// Parses an answer's body as any JSON value: an object, an array or a bare string, number,
// true, false or null. A leading UTF-8 byte-order mark is skipped.
JsonBodyResult parseJsonBody(const QByteArray& body);

} // namespace platform::net
