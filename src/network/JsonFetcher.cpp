#include "network/JsonFetcher.h"

#include "platform/core/Settings.h"

#include <QUrl>

JsonFetcher& JsonFetcher::sharedFetcher()
{
    static JsonFetcher instance;
    return instance;
}

QUrl JsonFetcher::catalogueURL(const QString& path)
{
    return QUrl(platform::Settings::instance().catalogueBaseURL() + path);
}

void JsonFetcher::checkIpAddress(SuccessBlock success, FailureBlock failure)
{
    jsonHelper_.getJSONFromURL(
        catalogueURL(QStringLiteral("system/isAddressNorwegian")), {},
        [success = std::move(success), failure](const QJsonValue& json) {
            if (json.isUndefined()) {
                if (failure)
                    failure(FetchError::notFound(QStringLiteral("isAddressNorwegian not found")));
                return;
            }
            success(json);
        },
        failure);
}
