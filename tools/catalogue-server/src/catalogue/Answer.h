#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

namespace catalogue {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// One HTTP answer: what a route produces and what a test cans. The server adds Content-Type
// (unless empty) and Content-Length; a header of the same name in `headers` replaces the
// automatic one, so a test can send a lying Content-Length on purpose.
struct Answer {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    HeaderList headers;
    // How long the server holds the answer before writing it; it answers other requests
    // meanwhile.
    int delayMs = 0;

    // Any JSON value, scalars and null included, as compact UTF-8 text.
    static Answer json(const QJsonValue& value, int status = 200);
    static Answer text(const QByteArray& body, const QByteArray& contentType = "text/plain; charset=utf-8",
                       int status = 200);
    // The server's answer to a path nobody serves: 404 with a small JSON body.
    static Answer notFound(const QString& path);
};

// An answer set by a test for one method and path.
using CannedAnswer = Answer;

QByteArray jsonText(const QJsonValue& value);

}  // namespace catalogue
