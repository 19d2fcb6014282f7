#pragma once

#include <QString>

namespace catalogue::demo {

// What an answer depends on besides the catalogue: the moment it is made (availability flags,
// today's schedule) and where the server can be reached (stream and configuration URLs).
struct RenderContext {
    qint64 nowMs = 0;
    QString baseUrl;  // "http://127.0.0.1:PORT/"; empty: URLs are written server-relative

    // `path` (without a leading "/") on this server.
    QString url(const QString& path) const { return (baseUrl.isEmpty() ? QString("/") : baseUrl) + path; }
};

}  // namespace catalogue::demo
