#include "network/ImageFetcherState.h"

#include "network/NetworkActivityIndicatorHandler.h"
#include "platform/core/BackgroundQueue.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/net/UrlEscaping.h"

#include <QUrl>

using platform::BackgroundQueue;
using platform::MainLoop;

namespace {

// "<imageServiceBaseURL>?glimmerId=<id>&width=<w>", the id percent-encoded as a query value so
// that an id holding "&", "#" or spaces still reaches the service whole.
QUrl imageURL(const QString& imageId, int width)
{
    const QString base = platform::Settings::instance().imageServiceBaseURL();
    return QUrl(base + QStringLiteral("?glimmerId=") + platform::net::percentEncodeQueryValue(imageId)
                + QStringLiteral("&width=") + QString::number(width));
}

} // namespace

void ImageFetcher::State::download(const std::shared_ptr<State>& state, const QString& imageId, int width,
                                   SuccessBlock success, FailureBlock failure)
{
    if (imageId.isEmpty()) {
        if (failure)
            failure(FetchError::notFound(QStringLiteral("Id is empty!")));
        return;
    }
    // A view asked before it was laid out has no width yet: the service cannot scale to that.
    if (width <= 0) {
        if (failure)
            failure(FetchError::unsendableRequest(QStringLiteral("Image %1 cannot be fetched at width %2").arg(imageId).arg(width)));
        return;
    }

    platform::net::HttpRequest request(imageURL(imageId, width));
    request.timeoutMs = requestTimeoutMs;

    // Counted before sending: a completion on the main thread must never see the count before
    // this thread has raised it.
    NetworkActivityIndicatorHandler::defaultIndicator().addActivity();
    // The service's error pages are told by their body, whatever their status: every answer is
    // judged by its size and whether it decodes. Only a request that got no answer fails with
    // the client's error.
    platform::net::HttpClient::shared().sendData(
        request,
        [state, imageId, width, success, failure](int, const QByteArray& body, const QByteArray&) {
            NetworkActivityIndicatorHandler::defaultIndicator().removeActivity();
            if (body.size() < minimumImageBytes) {
                if (failure)
                    failure(FetchError::unusableAnswer(QStringLiteral("Image %1 gave server error").arg(imageId)));
                return;
            }
            BackgroundQueue::run([state, imageId, width, body, success, failure] {
                decodeDownloaded(state, imageId, width, body, success, failure);
            });
        },
        [failure](const platform::net::Error& error) {
            NetworkActivityIndicatorHandler::defaultIndicator().removeActivity();
            if (failure)
                failure(FetchError::fromHttpClient(error));
        },
        platform::net::HttpClient::DataAnswers::AnyStatus);
}

// Decoding and writing run off the main thread, each on its own queue (a quit waits for the
// file, not for the decoding); the caller hears of the outcome on the main thread.
void ImageFetcher::State::decodeDownloaded(const std::shared_ptr<State>& state, const QString& imageId, int width,
                                           const QByteArray& data, const SuccessBlock& success,
                                           const FailureBlock& failure)
{
    QImage image = QImage::fromData(data);
    if (image.isNull()) {
        MainLoop::post([state, imageId, failure] {
            if (failure)
                failure(FetchError::unusableAnswer(QStringLiteral("Image %1 returned nil").arg(imageId)));
            state->bufferCallsToCacheHandling();
        });
        return;
    }
    BackgroundQueue::write(QStringLiteral("image cache picture %1 at width %2").arg(imageId, QString::number(width)),
                           [state, imageId, width, data, image = std::move(image), success] {
                               storeDecoded(state, imageId, width, data, image, success);
                           });
}

void ImageFetcher::State::storeDecoded(const std::shared_ptr<State>& state, const QString& imageId, int width,
                                       const QByteArray& data, const QImage& image, const SuccessBlock& success)
{
    // A picture whose file cannot be written is still shown; it just is not cached.
    state->storeDownloaded(imageId, width, data, image);
    MainLoop::post([state, image, success] {
        if (success)
            success(image);
        state->bufferCallsToCacheHandling();
    });
}
