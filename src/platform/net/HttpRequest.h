#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

namespace platform::net {

// A request as the caller prepares it. Headers go out in the order they were set; the client
// never answers from a local cache and stores nothing in one.
struct HttpRequest {
    QUrl url;
    QByteArray method = "GET";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool hasBody = false;
    // Time without any data moving after which the request fails with a timeout; 0 or less
    // means no limit.
    int timeoutMs = 60000;

    HttpRequest() = default;
    explicit HttpRequest(const QUrl& requestUrl) : url(requestUrl) { }

    // Sets a header. A header of the same name (compared without regard to case) is replaced
    // where it stands, so the order of the others is kept; a new name goes to the end.
    void setHeader(const QByteArray& name, const QByteArray& value);
    // The value of a header, or a null array when it is not set.
    QByteArray header(const QByteArray& name) const;
    void setBody(const QByteArray& data);
};

} // namespace platform::net
