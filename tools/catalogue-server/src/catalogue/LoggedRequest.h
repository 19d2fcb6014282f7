#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>

namespace catalogue {

// One request as the server received it.
struct LoggedRequest {
    QByteArray method;  // "GET", "POST", ...
    QString path;       // percent-decoded: "/v1/search/autocomplete/a b.c"
    QString query;      // without "?", values as sent except that %-escapes of plain
                        // characters are decoded: "viewerAgeLimit=6&q=a%26b"
    QByteArray target;  // path and query still encoded, as the client wrote them (Qt decodes
                        // escapes of unreserved characters such as %2E): "/v1/x/a%20b.c?k=v"
    QList<QPair<QByteArray, QByteArray>> headers;  // in order, names as sent
    QByteArray body;

    // The first header of that name, compared without regard to case; empty when absent.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    // The fully decoded value of a query item; empty when absent.
    QString queryItem(const QString& key) const;
    bool hasQueryItem(const QString& key) const;
    // The body parsed as JSON; a null document when it is not JSON.
    QJsonDocument jsonBody() const;
};

}  // namespace catalogue

Q_DECLARE_METATYPE(catalogue::LoggedRequest)
