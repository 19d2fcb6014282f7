/*
 * Builds the four kinds of FetchError; the message-taking kinds put the text in the domain and
 * leave user info empty.
 */
#include "network/FetchError.h"

#include "platform/net/HttpError.h"

FetchError FetchError::fromHttpClient(const platform::net::Error& error)
{
    // Domain, code and user info are carried over field for field.
    return FetchError { error.domain, error.code, error.userInfo };
}

FetchError FetchError::mustUpdate()
{
    return FetchError { mustUpdateDomain(), mustUpdateCode,
                        QVariantMap { { QStringLiteral("MustUpdate"), QStringLiteral("true") } } };
}

FetchError FetchError::notFound(const QString& message)
{
    return FetchError { message, notFoundCode, {} };
}

FetchError FetchError::unusableAnswer(const QString& message)
{
    return FetchError { message, unusableAnswerCode, {} };
}

FetchError FetchError::unserialisableBody()
{
    // Shares code 400 with unsendableRequest; only the message is fixed.
    return unsendableRequest(QStringLiteral("The request body cannot be written as JSON"));
}

FetchError FetchError::unsendableRequest(const QString& message)
{
    return FetchError { message, unsendableRequestCode, {} };
}
