/*
 * Describes a stream along one of two paths, and both end in finish, which hands the result to the
 * stored completion once. An http(s) URL is fetched. A body that starts like a playlist is read as
 * a media playlist, or as a master playlist whose first variant is then fetched. A non-playlist
 * body with a media content type, like a local file, goes to a silent QMediaPlayer that reports
 * the duration. Every asynchronous callback holds a weak copy of alive_, which the destructor
 * resets first, so a callback arriving after the loader is gone does nothing.
 */
#include "platform/media/HlsAssetLoader.h"

#include "platform/core/MainLoop.h"
#include "platform/media/HlsMediaPlaylist.h"
#include "platform/media/HlsPlaylist.h"
#include "platform/media/QtMedia.h"
#include "platform/net/HttpClient.h"

#include <QMediaPlayer>

namespace platform::media {

namespace {

bool looksLikePlaylist(const QByteArray& body)
{
    // Only the first 16 bytes are looked at, trimmed, so whitespace before the header is accepted,
    // as is a leading byte order mark.
    const QByteArray start = body.left(16).trimmed();
    return start.startsWith("#EXTM3U") || start.startsWith("\xEF\xBB\xBF#EXTM3U");
}

bool isMediaType(const QByteArray& contentType)
{
    // A prefix match on the lowercased type, so a type such as "Video/MP4" followed by parameters
    // still counts.
    const QByteArray type = contentType.toLower();
    return type.startsWith("video/") || type.startsWith("audio/") || type.startsWith("application/octet-stream");
}

AssetDescription describe(const HlsMediaPlaylist& playlist, const QList<MediaOption>& subtitles)
{
    AssetDescription description;
    description.legibleOptions = subtitles;
    // Example: segments of 10, 10 and 6 s with EXT-X-ENDLIST give a 26 s duration; without it they
    // give an indefinite duration and a 26 s live window. An ended playlist with no segments is
    // unplayable, while a live one is playable even when empty.
    if (playlist.ended) {
        description.duration = Time::seconds(playlist.totalSeconds());
        description.playable = !playlist.segmentDurations.isEmpty();
    } else {
        description.duration = Time::indefinite();
        description.liveWindow = Time::seconds(playlist.totalSeconds());
        description.playable = true;
    }
    return description;
}

} // namespace

HlsAssetLoader::HlsAssetLoader() : alive_(std::make_shared<char>()) { }

HlsAssetLoader::~HlsAssetLoader()
{
    // Reset before anything else, so any callback that still arrives finds its weak copy expired.
    alive_.reset();
    if (prober_) {
        // Cutting all of the player's connections keeps its status and error lambdas, which
        // capture this, from running.
        QObject::disconnect(prober_, nullptr, nullptr, nullptr);
        prober_->stop();
        prober_->deleteLater();
    }
}

void HlsAssetLoader::start(const QUrl& url, Done done)
{
    done_ = std::move(done);
    // done_ is stored first because every path ends through finish, including the scheme error
    // below, which finishes before start returns.
    if (url.isLocalFile()) {
        probe(url);
        return;
    }
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
        finish(std::nullopt, mediaError(NotAStream, url, QStringLiteral("Not a stream address")));
        return;
    }
    fetch(url, [this, url](const QByteArray& body, const QByteArray& contentType) {
        describePlaylist(url, body, contentType);
    });
}

void HlsAssetLoader::fetch(const QUrl& url, Body next)
{
    net::HttpRequest request(url);
    // 15 s for each request; the master fetch and the variant fetch each get their own.
    request.timeoutMs = 15000;
    const std::weak_ptr<char> alive = alive_;
    net::HttpClient::shared().sendData(
        request,
        [this, alive, next = std::move(next)](int, const QByteArray& body, const QByteArray& contentType) {
            // The status code is not looked at: whatever body arrives goes on to next, and
            // describePlaylist judges it by its content.
            if (!alive.expired())
                next(body, contentType);
        },
        [this, alive](const net::Error& error) {
            // A transport failure ends the load with that net error.
            if (!alive.expired())
                finish(std::nullopt, error);
        });
}

void HlsAssetLoader::describePlaylist(const QUrl& url, const QByteArray& body, const QByteArray& contentType)
{
    // A body without the header may still be media served directly, e.g. an MP4; the prober then
    // opens it again from the same URL.
    if (!looksLikePlaylist(body)) {
        if (isMediaType(contentType))
            probe(url);
        else
            finish(std::nullopt, mediaError(NotAStream, url, QStringLiteral("The answer is not a stream")));
        return;
    }
    // Checked before media parsing, because a master playlist would otherwise parse successfully
    // as a live playlist without segments.
    if (isMasterPlaylist(body)) {
        describeVariant(url, body);
        return;
    }
    QString reason;
    const auto playlist = parseMediaPlaylist(body, &reason);
    if (!playlist) {
        finish(std::nullopt, mediaError(NotAStream, url, QStringLiteral("Damaged playlist, %1").arg(reason)));
        return;
    }
    // A media playlist reached directly has no renditions, so there are no subtitle options.
    finish(describe(*playlist, {}), {});
}

void HlsAssetLoader::describeVariant(const QUrl& masterUrl, const QByteArray& masterBody)
{
    QString reason;
    const auto master = parseMasterPlaylist(masterBody, masterUrl, &reason);
    if (!master || master->variants.isEmpty()) {
        finish(std::nullopt, mediaError(NotAStream, masterUrl,
                                        master ? QStringLiteral("The playlist lists no streams")
                                               : QStringLiteral("Damaged playlist, %1").arg(reason)));
        return;
    }
    // The first variant in playlist order is taken, not one chosen by bandwidth; its URI is
    // already resolved against masterUrl.
    const QUrl variantUrl = master->variants.first().uri;
    // Subtitles come from the master text, because renditions are listed only there.
    const QList<MediaOption> subtitles = subtitleRenditions(masterBody);
    fetch(variantUrl, [this, variantUrl, subtitles](const QByteArray& body, const QByteArray&) {
        QString reason;
        // The variant's content type is not checked; a body without the header fails with an empty
        // reason.
        const auto playlist = looksLikePlaylist(body) ? parseMediaPlaylist(body, &reason) : std::nullopt;
        if (!playlist) {
            finish(std::nullopt,
                   mediaError(NotAStream, variantUrl, QStringLiteral("Damaged variant playlist %1").arg(reason)));
            return;
        }
        finish(describe(*playlist, subtitles), {});
    });
}

void HlsAssetLoader::probe(const QUrl& url)
{
    // Deleted later by the loader's destructor.
    prober_ = QtMedia::make<QMediaPlayer>().release();
    const std::weak_ptr<char> alive = alive_;
    // With prober_ as the context object, both connections end with the player; the lambdas still
    // check alive because they capture this.
    QObject::connect(prober_, &QMediaPlayer::mediaStatusChanged, prober_,
                     [this, alive](QMediaPlayer::MediaStatus status) {
                         if (alive.expired())
                             return;
                         if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia) {
                             // duration() is in milliseconds, so 90500 gives 90.5 s; 0 or less, as
                             // for an unknown length, gives an indefinite duration.
                             const qint64 ms = prober_->duration();
                             AssetDescription description;
                             description.duration = ms > 0 ? Time::seconds(ms / 1000.0) : Time::indefinite();
                             description.playable = true;
                             finish(description, {});
                         } else if (status == QMediaPlayer::InvalidMedia) {
                             finish(std::nullopt, mediaError(NotAStream, prober_->source(), prober_->errorString()));
                         }
                     });
    QObject::connect(prober_, &QMediaPlayer::errorOccurred, prober_,
                     [this, alive](QMediaPlayer::Error, const QString& text) {
                         if (!alive.expired())
                             finish(std::nullopt, mediaError(NotAStream, prober_->source(), text));
                     });
    // The timeout fires after probeTimeoutSeconds no matter what happened before; once a result
    // was given, finish finds done_ empty and ignores it.
    DelayedCall::after(probeTimeoutSeconds, [this, alive, url] {
        if (!alive.expired())
            finish(std::nullopt, net::Error::http(net::TimedOut, url, QStringLiteral("The stream did not open")));
    });
    // The source is set last, after every handler is connected, so no status change is missed.
    prober_->setSource(url);
}

void HlsAssetLoader::finish(const std::optional<AssetDescription>& description, const Error& error)
{
    if (!done_)
        return;
    // Once: later signals of the prober and the timeout find nothing to call.
    Done done = std::exchange(done_, nullptr);
    // done_ is already empty while done runs, so a finish reached again from inside it also does
    // nothing.
    done(description, error);
}

} // namespace platform::media
