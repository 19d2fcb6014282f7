#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

namespace platform::net {

// The domain of every error the HTTP client reports.
inline constexpr const char* httpErrorDomain = "platform.net.http";

// Codes of the HTTP client's errors (domain "platform.net.http"). Each kind of failure has its
// own code, so callers can tell a refused connection from a bad status or a broken body.
enum HttpErrorCode : int {
    Cancelled = -999,               // the request was abandoned before an answer came
    TimedOut = -1001,               // no data moved for the request's timeout
    UnsupportedUrl = -1002,         // not a URL the client can fetch (empty, unknown scheme)
    CannotFindHost = -1003,         // host name lookup failed
    CannotConnect = -1004,          // connection refused or unreachable
    NetworkFailure = -1005,         // any other transport failure (closed, TLS, proxy, ...)
    BadServerResponse = -1011,      // an HTTP status outside 200..299
    UnacceptableContentType = -1016, // the body's content type is not one the caller accepts
    CannotParseResponse = -1017,    // the body is not valid JSON
};

// Keys of an error's user info. Every error carries "url" (QString, credentials removed) and
// "description"; the others appear where they apply.
namespace userInfoKey {
inline constexpr const char* url = "url";
inline constexpr const char* description = "description";
inline constexpr const char* statusCode = "statusCode";       // int, whenever a status came back
inline constexpr const char* contentType = "contentType";     // QString, the answer's media type
inline constexpr const char* networkError = "networkError";   // int, QNetworkReply::NetworkError
inline constexpr const char* parseError = "parseError";       // QString, what the JSON parser said
inline constexpr const char* parseOffset = "parseOffset";     // int, where the JSON parser stopped
} // namespace userInfoKey

struct Error {
    QString domain;
    int code = 0;
    QVariantMap userInfo;

    // A readable one-line account of the error, for logs and diagnostics. It never includes
    // the URL's query or credentials, which may hold keys.
    QString description() const;
    // The HTTP status in the user info, or 0 when no answer came.
    int statusCode() const;

    // An error of the HTTP client's domain with a URL and a description already in its user info.
    static Error http(int code, const QUrl& url, const QString& description);
};

} // namespace platform::net
