#include "network/JSONHelper.h"

#include "helpers/ProgramValues.h"
#include "network/NetworkActivityIndicatorHandler.h"
#include "network/UserAgentHelper.h"
#include "platform/core/Bundle.h"
#include "platform/core/MainLoop.h"
#include "platform/net/HttpClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include <cmath>
#include <mutex>
#include <optional>

namespace {

Q_LOGGING_CATEGORY(lcJson, "pobbo.network.json")

// The User-Agent of requests: built on the first request and kept for the process.
std::mutex userAgentLock;
std::optional<QString> requestUserAgent;

QString userAgentForRequests()
{
    std::lock_guard guard(userAgentLock);
    if (!requestUserAgent)
        requestUserAgent = UserAgentHelper::getUserAgent();
    return *requestUserAgent;
}

// A header line break or NUL would let a value start a header of its own; such headers are
// left out rather than sent.
bool isSafeHeaderText(const QString& text)
{
    for (const QChar c : text) {
        if (c == u'\r' || c == u'\n' || c == QChar(0))
            return false;
    }
    return true;
}

void setHeader(platform::net::HttpRequest& request, const QString& name, const QString& value)
{
    if (name.trimmed().isEmpty() || !isSafeHeaderText(name) || !isSafeHeaderText(value)) {
        qCWarning(lcJson) << "header left out of the request: its name is empty or it holds a line break";
        return;
    }
    request.setHeader(name.toUtf8(), value.toUtf8());
}

platform::net::HttpRequest requestFor(const QUrl& url)
{
    // The platform request never answers from a local cache; GET and a 60 s timeout by default.
    return platform::net::HttpRequest(url);
}

bool holdsOnlyFiniteNumbers(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        return std::isfinite(value.toDouble());
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        for (const QJsonValue& item : array) {
            if (!holdsOnlyFiniteNumbers(item))
                return false;
        }
        return true;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!holdsOnlyFiniteNumbers(it.value()))
                return false;
        }
        return true;
    }
    default:
        return true;
    }
}

// The body as indented JSON, or nothing when it is not an array or object or holds a number
// JSON cannot express.
std::optional<QByteArray> serialisedBody(const QJsonValue& body)
{
    if (!holdsOnlyFiniteNumbers(body))
        return std::nullopt;
    if (body.isArray())
        return QJsonDocument(body.toArray()).toJson(QJsonDocument::Indented);
    if (body.isObject())
        return QJsonDocument(body.toObject()).toJson(QJsonDocument::Indented);
    return std::nullopt;
}

// The error the caller sees: the forced-update error when the answer's body is a JSON object
// whose "errorCode" reads as the integer 1 (1, 1.0, "1", " 1"), else the HTTP client's own.
FetchError errorFor(const platform::net::Error& clientError, const QString& responseText)
{
    if (!responseText.isNull() && responseText.contains(QLatin1String("errorCode"))) {
        const QJsonDocument document = QJsonDocument::fromJson(responseText.toUtf8());
        const QJsonValue errorCode = document.object().value(QLatin1String("errorCode"));
        if (document.isObject() && ProgramValues::integerOrZero(errorCode) == 1)
            return FetchError::mustUpdate();
    }
    return FetchError::fromHttpClient(clientError);
}

QSet<QByteArray> acceptableContentTypes()
{
    // On top of the parser's own JSON types: the API answers some requests as text or HTML.
    return { "text/html", "text/plain", "application/json" };
}

} // namespace

void JSONHelper::getJSONFromURL(const QUrl& url, const HeaderDictionary& headers, SuccessBlock success,
                                FailureBlock failure) const
{
    platform::net::HttpRequest request = requestFor(url);
    for (const auto& [name, value] : headers)
        setHeader(request, name, value);
    getJsonFromRequest(std::move(request), std::move(success), std::move(failure));
}

void JSONHelper::postJSONFromURL(const QUrl& url, const QJsonValue& body, SuccessBlock success,
                                 FailureBlock failure) const
{
    const std::optional<QByteArray> data = serialisedBody(body);
    if (!data) {
        // Sending the request without its body would only make the server guess; the caller
        // hears of it like any failure, on a later turn of the main loop.
        qCWarning(lcJson) << "POST not sent: the body is not a JSON array or object";
        if (failure)
            platform::MainLoop::post([failure = std::move(failure)] { failure(FetchError::unserialisableBody()); });
        return;
    }
    platform::net::HttpRequest request = requestFor(url);
    request.method = "POST";
    request.setHeader("Content-Type", "application/json");
    request.setBody(*data);
    getJsonFromRequest(std::move(request), std::move(success), std::move(failure));
}

void JSONHelper::getJsonFromRequest(platform::net::HttpRequest request, SuccessBlock success,
                                    FailureBlock failure) const
{
    const platform::Bundle& bundle = platform::Bundle::main();
    const QString buildNumberHeader = bundle.objectForInfoDictionaryKey(buildNumberHeaderInfoKey()).toString();
    const QString bundleVersion = bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion")).toString();
    if (!buildNumberHeader.isEmpty())
        setHeader(request, buildNumberHeader, bundleVersion);
    setHeader(request, QStringLiteral("User-Agent"), userAgentForRequests());

    NetworkActivityIndicatorHandler::defaultIndicator().addActivity();
    platform::net::HttpClient::shared().sendJson(
        request, acceptableContentTypes(),
        [success = std::move(success)](const QJsonValue& json) {
            NetworkActivityIndicatorHandler::defaultIndicator().removeActivity();
            if (success)
                success(json);
        },
        [failure = std::move(failure)](const platform::net::Error& error, const QString& responseText) {
            NetworkActivityIndicatorHandler::defaultIndicator().removeActivity();
            if (failure)
                failure(errorFor(error, responseText));
        });
}

std::shared_ptr<RecoverableJsonObject> JSONHelper::fromJSON(const QJsonValue& json, const QString& className) const
{
    if (!json.isObject() || !RecoverableJsonObject::isRecoverableClass(className))
        return nullptr;
    QJsonObject dictionary = json.toObject();
    const QString descriptionKey = QStringLiteral("description");
    const bool renamesDescription = className == QLatin1String("Program") || className == QLatin1String("Series");
    if (renamesDescription && dictionary.contains(descriptionKey) && !dictionary.value(descriptionKey).isNull()) {
        // The model keeps the API's "description" under its own name ("programDescription",
        // "seriesDescription").
        dictionary.insert(className.toLower() + QStringLiteral("Description"), dictionary.take(descriptionKey));
    }
    return RecoverableJsonObject::create(className, dictionary);
}

void JSONHelper::getJSONFromURL(const QUrl& url) const
{
    getJSONFromURLWithCompletion(url, HeaderDictionary(), nullptr);
}

void JSONHelper::getJSONFromURL(const QUrl& url, const HeaderDictionary& headers) const
{
    getJSONFromURLWithCompletion(url, headers, nullptr);
}

void JSONHelper::getJSONFromURLWithCompletion(const QUrl& url, CompletionBlock completion) const
{
    getJSONFromURLWithCompletion(url, HeaderDictionary(), std::move(completion));
}

void JSONHelper::getJSONFromURLWithCompletion(const QUrl& url, const HeaderDictionary& headers,
                                              CompletionBlock completion) const
{
    // The delegate of the moment goes with the request, so the helper itself may be gone by
    // the time the answer comes.
    const std::shared_ptr<JSONHelperDelegate> delegate = delegate_;
    getJSONFromURL(
        url, headers,
        [delegate, completion = std::move(completion)](const QJsonValue& json) {
            if (delegate)
                delegate->gotJSON(json);
            if (completion)
                completion();
        },
        [delegate](const FetchError& error) {
            if (delegate)
                delegate->gotJSONError(error);
        });
}

void JSONHelper::forgetUserAgentForTesting()
{
    std::lock_guard guard(userAgentLock);
    requestUserAgent.reset();
}
