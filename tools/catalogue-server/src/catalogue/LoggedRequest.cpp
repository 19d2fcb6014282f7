/*
 * Lookups on a logged request: headers are scanned in order and compared without regard to case,
 * and the query and the body are parsed again on each call, with nothing cached.
 */
#include "catalogue/LoggedRequest.h"

#include <QUrlQuery>

namespace catalogue {

QByteArray LoggedRequest::header(const QByteArray& name) const
{
    for (const auto& [headerName, value] : headers) {
        if (headerName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool LoggedRequest::hasHeader(const QByteArray& name) const
{
    for (const auto& entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString LoggedRequest::queryItem(const QString& key) const
{
    // When a key appears more than once, QUrlQuery returns the value of the first occurrence.
    return QUrlQuery(query).queryItemValue(key, QUrl::FullyDecoded);
}

bool LoggedRequest::hasQueryItem(const QString& key) const
{
    return QUrlQuery(query).hasQueryItem(key);
}

QJsonDocument LoggedRequest::jsonBody() const
{
    return QJsonDocument::fromJson(body);
}

}  // namespace catalogue
