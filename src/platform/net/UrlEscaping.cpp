#include "platform/net/UrlEscaping.h"

#include <QByteArray>

namespace platform::net {

namespace {
// QByteArray::toPercentEncoding always keeps letters, digits and - . _ ~ ; `keep` adds to that
// set and `encode` takes out of it.
QString encode(const QString& text, const QByteArray& keep, const QByteArray& alsoEncode = {})
{
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(keep, alsoEncode));
}
} // namespace

QString percentEncodeUnreserved(const QString& text)
{
    return encode(text, {}, ".");
}

QString percentEncodePathSegment(const QString& text)
{
    return encode(text, "!$&'()*+,;=:@");
}

QString percentEncodeQueryValue(const QString& text)
{
    return encode(text, "!$'()*,;:@/?");
}

} // namespace platform::net
