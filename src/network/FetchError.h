#pragma once

#include <QString>
#include <QVariantMap>

namespace platform::net {
struct Error;
}

// The error every failure block of the request layer, the catalogue client and the image client
// receives. It is one of four kinds:
//   - the HTTP client's own error (network failure, status outside 200..299, unacceptable content
//     type, unparsable JSON), domain, code and user info exactly as the client made them;
//   - the forced update: domain "MustUpdate", code 412, user info {"MustUpdate": "true"};
//   - nothing or an empty answer: the readable message as domain, code 404, no user info;
//   - an unusable answer: the readable message as domain, code 503, no user info.
// The readable message is the domain itself: screens that show an error show its domain.
struct FetchError {
    QString domain;
    int code = 0;
    QVariantMap userInfo;

    static constexpr int mustUpdateCode = 412;
    static constexpr int notFoundCode = 404;
    static constexpr int unusableAnswerCode = 503;
    // A request this app could not put together (a POST body that is not JSON); never sent.
    static constexpr int unsendableRequestCode = 400;

    static QString mustUpdateDomain() { return QStringLiteral("MustUpdate"); }

    // The HTTP client's error, unchanged.
    static FetchError fromHttpClient(const platform::net::Error& error);
    // The answer of the API that tells this version of the app to update.
    static FetchError mustUpdate();
    // Nothing or an empty answer, e.g. notFound("Programfeed not found").
    static FetchError notFound(const QString& message);
    // An answer that came but cannot be used.
    static FetchError unusableAnswer(const QString& message);
    // A POST body that cannot be written as JSON; the request is not sent.
    static FetchError unserialisableBody();
    // Any other request this app cannot put together, e.g. a picture of no width; not sent.
    static FetchError unsendableRequest(const QString& message);

    bool isMustUpdate() const { return domain == mustUpdateDomain() && code == mustUpdateCode; }

    // The text screens show: the domain.
    QString readableMessage() const { return domain; }

    friend bool operator==(const FetchError&, const FetchError&) = default;
};
