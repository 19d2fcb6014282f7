/*
 * Turns a programme's stream URL and the quality chosen in the settings into the URL the player
 * loads, pinned to one bitrate when the quality is Lowest or Highest. Both public entry points
 * read the master playlist, then pass it through pinnedURLFromPlaylist, which parses it, has
 * chosenBandwidth pick the lowest or highest H.264 bandwidth and has pinnedURL rewrite the query.
 * assetURLForQuality blocks its caller while fetchPlaylistText runs the fetch on a background
 * queue; assetURLForQualityOnThisThread fetches in place. The fetch limit lives in one atomic
 * shared by every thread, and only the test setter changes it.
 */
#include "player/StreamQuality.h"

#include "platform/core/MainLoop.h"
#include "platform/core/MonotonicClock.h"
#include "platform/core/UserDefaults.h"

#include <QEventLoop>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

using platform::media::HlsVariant;

namespace {

Q_LOGGING_CATEGORY(lcQuality, "pobbo.player.quality")

// The query components an earlier pinning left in a URL, by name.
const QStringList pinningNames { QStringLiteral("b"), QStringLiteral("__b__"), QStringLiteral("__a__") };

// How long the caller waits beyond the fetch's own limit for the worker to report back.
constexpr int windDownMs = 500;

// Atomic because the test setter and background fetches may touch it from different threads; every
// fetch reads it afresh.
std::atomic<double> fetchTimeoutSeconds { StreamQuality::defaultPlaylistFetchTimeoutSeconds };

bool isPinningComponent(const QString& component)
{
    // Only the text before the first '=' is compared, so "b=900-900" and a bare "b" are both
    // dropped while "bx=1" is kept.
    return pinningNames.contains(component.section(QLatin1Char('='), 0, 0));
}

bool isFetchable(const QUrl& url)
{
    // Lowercased so "HTTPS" counts too; a file URL or one without a host gets no network request
    // at all.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Runs on a background thread: a network manager and an event loop of its own, so nothing
// of the main thread is touched. The deadline covers the whole exchange, not only silences.
std::optional<QByteArray> fetchOnThisThread(const QUrl& url, int timeoutMs)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // The cache is bypassed for reading and for writing, so each pinning sees the playlist the
    // server serves now.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(timeoutMs);

    // Only a pinned quality reads the master playlist: the bench times a quit during this read
    // from here.
    qCInfo(lcQuality).noquote() << QStringLiteral("reading the master playlist of a pinned quality at monotonic %1 ms")
                                       .arg(platform::monotonicMsText());
    // Declared after the manager, so the reply is destroyed first when the function returns.
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QNetworkReply* const replyPtr = reply.get();
    QEventLoop loop;
    // abort() also ends in finished, so the size guard and the deadline both end this wait.
    QObject::connect(replyPtr, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Anything far larger than a master playlist is not one: stop reading it.
    QObject::connect(replyPtr, &QNetworkReply::downloadProgress, replyPtr, [replyPtr](qint64 received, qint64) {
        if (received > platform::media::maximumHlsPlaylistSize)
            replyPtr->abort();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, replyPtr, &QNetworkReply::abort);
    deadline.start(timeoutMs);
    // A reply that finished already would never emit finished again, and exec() would then wait
    // forever.
    if (!reply->isFinished())
        loop.exec();

    // A missing status reads as 0 and fails the range check, as do 304 or 404.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299)
        return std::nullopt;
    return reply->readAll();
}

} // namespace

qlonglong StreamQuality::defaultVideoQuality()
{
    return platform::UserDefaults::standard().integerForKey(defaultsKey);
}

QUrl StreamQuality::assetURLForQuality(qlonglong quality, const QUrl& url)
{
    if (quality == Automatic)
        return url;
    // fetchPlaylistText checks for an http or https URL itself and answers none otherwise.
    return pinnedURLFromPlaylist(quality, url, fetchPlaylistText(url, playlistFetchTimeout()));
}

QUrl StreamQuality::assetURLForQualityOnThisThread(qlonglong quality, const QUrl& url)
{
    if (quality == Automatic)
        return url;
    // Seconds to milliseconds, at least 1: 3.0 gives 3000, and 0.0004 gives 0, which becomes 1.
    const int timeoutMs = qMax(1, int(playlistFetchTimeout() * 1000.0));
    return pinnedURLFromPlaylist(quality, url, isFetchable(url) ? fetchOnThisThread(url, timeoutMs) : std::nullopt);
}

QUrl StreamQuality::pinnedURLFromPlaylist(qlonglong quality, const QUrl& url, const std::optional<QByteArray>& text)
{
    if (!text)
        return url;
    const auto playlist = platform::media::parseMasterPlaylist(*text, url);
    if (!playlist)
        return url;
    const std::optional<qint64> bandwidth = chosenBandwidth(quality, playlist->variantsByBandwidth());
    if (!bandwidth)
        return url;
    // HLS gives bandwidth in bits per second; the division truncates, so 1 499 999 becomes 1499
    // kbit/s.
    return pinnedURL(url, *bandwidth / 1000);
}

std::optional<qint64> StreamQuality::chosenBandwidth(qlonglong quality, const QList<HlsVariant>& variants)
{
    // Both extremes are tracked in one pass; with no qualifying variant both stay empty and the
    // caller keeps the URL unpinned.
    std::optional<qint64> lowest;
    std::optional<qint64> highest;
    for (const HlsVariant& variant : variants) {
        // A substring match, so "avc1.64001f,mp4a.40.2" qualifies.
        if (variant.uri.isEmpty() || !variant.codecsText().contains(QLatin1String("avc1")))
            continue;
        if (!lowest || variant.bandwidth < *lowest)
            lowest = variant.bandwidth;
        if (!highest || variant.bandwidth > *highest)
            highest = variant.bandwidth;
    }
    // Any value other than Lowest, Automatic and unknown values included, picks the highest.
    return quality == Lowest ? lowest : highest;
}

QUrl StreamQuality::pinnedURL(const QUrl& url, qint64 kilobitsPerSecond)
{
    // Worked on the encoded text, so every kept component goes out exactly as it came.
    const QString whole = url.adjusted(QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
    QString text = whole.section(QLatin1Char('?'), 0, 0) + QLatin1Char('?');
    if (url.hasQuery()) {
        // Each kept component is followed by '&', so the appended pinning always joins with
        // exactly one separator.
        const QStringList components = url.query(QUrl::FullyEncoded).split(QLatin1Char('&'));
        for (const QString& component : components) {
            if (!isPinningComponent(component))
                text += component + QLatin1Char('&');
        }
    }
    // %1 appears twice, so both ends of the range get the same value.
    text += QStringLiteral("b=%1-%1&__a__=off").arg(kilobitsPerSecond);
    return QUrl(text);
}

bool StreamQuality::isContinuingSameProgramOnExternalScreen(const QString& url, const std::optional<PlayingItem>& item)
{
    if (!item)
        return false;
    QString playing = item->assetUrl.toString(QUrl::FullyEncoded);
    if (const qsizetype pinning = playing.indexOf(QLatin1String("&b=")); pinning >= 0)
        playing.truncate(pinning);
    return url == playing && item->externalPlaybackActive && !item->invalidDuration;
}

std::optional<QByteArray> StreamQuality::fetchPlaylistText(const QUrl& url, double timeoutSeconds)
{
    if (!isFetchable(url))
        return std::nullopt;

    // Shared with the worker, which may finish after the caller has given up.
    struct Outcome {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        std::optional<QByteArray> text;
    };
    // Held by both sides, so the worker can still write its result after the caller has returned
    // on timeout.
    const auto outcome = std::make_shared<Outcome>();
    const int timeoutMs = qMax(1, int(timeoutSeconds * 1000.0));

    platform::BackgroundQueue::run([outcome, url, timeoutMs] {
        std::optional<QByteArray> text = fetchOnThisThread(url, timeoutMs);
        // Written under the lock so the waiting predicate sees done and text together.
        const std::lock_guard lock(outcome->mutex);
        outcome->text = std::move(text);
        outcome->done = true;
        outcome->finished.notify_all();
    });

    std::unique_lock lock(outcome->mutex);
    // The predicate also absorbs spurious wakeups. At 3000 ms the caller waits up to 3500 ms; a
    // later result is stored but never read.
    if (!outcome->finished.wait_for(lock, std::chrono::milliseconds(timeoutMs + windDownMs), [&] { return outcome->done; }))
        return std::nullopt;
    // Copied out while the lock is still held.
    return outcome->text;
}

double StreamQuality::playlistFetchTimeout()
{
    return fetchTimeoutSeconds;
}

void StreamQuality::setPlaylistFetchTimeoutForTests(double seconds)
{
    // Zero or a negative value restores 3.0 seconds.
    fetchTimeoutSeconds = seconds > 0 ? seconds : defaultPlaylistFetchTimeoutSeconds;
}
