#pragma once

#include "network/FetchError.h"
#include "network/JSONHelper.h"

#include <QJsonValue>
#include <QString>

#include <functional>

// The app's single client of the catalogue API. Every operation takes a success block and an
// optional failure block (a missing one makes failures silent) and reports back on the main
// thread. Used on the main thread.
class JsonFetcher {
public:
    using SuccessBlock = std::function<void(const QJsonValue& json)>;
    using FailureBlock = std::function<void(const FetchError& error)>;

    // The shared instance, made on first use.
    static JsonFetcher& sharedFetcher();

    // Asks the catalogue whether the device's address is Norwegian. Success gets the answer as
    // parsed ({"norwegianAddress": boolean}); an empty answer is the failure
    // "isAddressNorwegian not found", 404.
    void checkIpAddress(SuccessBlock success, FailureBlock failure = nullptr);

    const JSONHelper& jsonHelper() const { return jsonHelper_; }

    JsonFetcher(const JsonFetcher&) = delete;
    JsonFetcher& operator=(const JsonFetcher&) = delete;

private:
    JsonFetcher() = default;

    // The catalogue API's base URL (ends in "/") followed by `path`.
    static QUrl catalogueURL(const QString& path);

    JSONHelper jsonHelper_;
};
