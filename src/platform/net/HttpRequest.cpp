/*
 * Keeps a request's headers as an ordered list of name and value pairs, looked up by a linear scan
 * that ignores case.
 */
#include "platform/net/HttpRequest.h"

namespace platform::net {

namespace {
bool sameHeaderName(const QByteArray& a, const QByteArray& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

void HttpRequest::setHeader(const QByteArray& name, const QByteArray& value)
{
    for (auto& header : headers) {
        if (sameHeaderName(header.first, name)) {
            // The name keeps its first spelling and place: setting "content-type" after
            // "Content-Type" changes only the value.
            header.second = value;
            return;
        }
    }
    headers.append({ name, value });
}

QByteArray HttpRequest::header(const QByteArray& name) const
{
    for (const auto& header : headers) {
        if (sameHeaderName(header.first, name))
            return header.second;
    }
    return {};
}

void HttpRequest::setBody(const QByteArray& data)
{
    body = data;
    // An empty array still marks the request as having a body.
    hasBody = true;
}

} // namespace platform::net
