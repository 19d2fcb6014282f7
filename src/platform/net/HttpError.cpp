/*
 * Builds and reads the HTTP client's Error values: Error::http fills in the domain, the code, the
 * URL and a description, and description() and statusCode() read them back from the user info.
 */
#include "platform/net/HttpError.h"

namespace platform::net {

QString Error::description() const
{
    const QString text = userInfo.value(userInfoKey::description).toString();
    if (!text.isEmpty())
        return text;
    // Without a stored description the text falls back to domain and code, for example
    // "platform.net.http error -1004".
    return QStringLiteral("%1 error %2").arg(domain).arg(code);
}

int Error::statusCode() const
{
    // A missing key converts to 0, the value that stands for no answer.
    return userInfo.value(userInfoKey::statusCode).toInt();
}

Error Error::http(int code, const QUrl& url, const QString& description)
{
    Error error;
    error.domain = QString::fromLatin1(httpErrorDomain);
    error.code = code;
    // The stored URL keeps its query and fragment; only the credentials are dropped.
    error.userInfo.insert(userInfoKey::url, url.toString(QUrl::RemoveUserInfo));
    // Only the scheme, host and path go into the text: queries may carry API keys.
    const QString where = url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    error.userInfo.insert(userInfoKey::description,
                          where.isEmpty() ? description : QStringLiteral("%1 (%2)").arg(description, where));
    return error;
}

} // namespace platform::net
