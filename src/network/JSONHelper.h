#pragma once

#include "model/RecoverableJsonObject.h"
#include "network/FetchError.h"
#include "network/JSONHelperDelegate.h"
#include "platform/net/HttpRequest.h"

#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

// Sends the app's JSON requests with the common headers (the build-number header and
// "User-Agent") and turns each outcome into exactly one call of the success or the failure
// block, on the main thread. An API answer that asks for an update becomes the "MustUpdate"
// error. Also maps a JSON dictionary to a model object by class name.
//
// A JSONHelper holds no request state: every request's callbacks carry what they need, so the
// helper may be destroyed while its requests are still in flight.
class JSONHelper {
public:
    // Header name to value, sent in this order.
    using HeaderDictionary = QList<QPair<QString, QString>>;
    // The parsed answer; undefined when the answer was empty.
    using SuccessBlock = std::function<void(const QJsonValue& json)>;
    using FailureBlock = std::function<void(const FetchError& error)>;
    using CompletionBlock = std::function<void()>;

    // The name of the Info value that names the build-number header.
    static QString buildNumberHeaderInfoKey() { return QStringLiteral("Proxy server application id"); }

    // GET `url` with `headers`. A missing failure block makes failures silent.
    void getJSONFromURL(const QUrl& url, const HeaderDictionary& headers, SuccessBlock success,
                        FailureBlock failure = nullptr) const;

    // POST `body` (an array or an object) to `url` as indented JSON with "Content-Type"
    // "application/json". A body that cannot be written as JSON (a bare value, a number that is
    // not finite) is not sent: the failure block gets FetchError::unserialisableBody().
    void postJSONFromURL(const QUrl& url, const QJsonValue& body, SuccessBlock success,
                         FailureBlock failure = nullptr) const;

    // The path every request ends in: adds the common headers to `request`, counts it as network
    // activity while it runs and reports its outcome.
    void getJsonFromRequest(platform::net::HttpRequest request, SuccessBlock success,
                            FailureBlock failure = nullptr) const;

    // A model object of the named class ("Program", "Series", "Channel") built from `json`, or
    // nullptr when `json` is not an object or no model class has that name. For "Program" and
    // "Series" a non-null "description" is renamed "programDescription" / "seriesDescription".
    std::shared_ptr<RecoverableJsonObject> fromJSON(const QJsonValue& json, const QString& className) const;

    // --- The delegate variants. Nothing in the app calls them; they run the same GET and report
    // --- to the delegate the request was sent with.
    std::shared_ptr<JSONHelperDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<JSONHelperDelegate> delegate) { delegate_ = std::move(delegate); }

    // gotJSON with the answer, or gotJSONError with the error.
    void getJSONFromURL(const QUrl& url) const;
    void getJSONFromURL(const QUrl& url, const HeaderDictionary& headers) const;
    // As above; after gotJSON (never after an error) the completion runs.
    void getJSONFromURLWithCompletion(const QUrl& url, CompletionBlock completion) const;
    void getJSONFromURLWithCompletion(const QUrl& url, const HeaderDictionary& headers,
                                      CompletionBlock completion) const;

    // --- Tests
    // The User-Agent of requests is built on the first request of the process and kept; this
    // makes the next request build it afresh.
    static void forgetUserAgentForTesting();

private:
    std::shared_ptr<JSONHelperDelegate> delegate_;
};
