#pragma once

#include "platform/media/HlsPlaylist.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The video quality the parents chose in the settings, and the stream URL that holds the player
// to it. For the lowest or the highest quality the master playlist is read and the URL gets the
// bitrate range of its lowest or highest H.264 variant ("b=<kbit/s>-<kbit/s>&__a__=off"); the
// media server then serves that variant only. Automatic quality leaves the URL as it is.
class StreamQuality {
public:
    // The values of the user default "defaultVideoQuality"; any other value counts as highest.
    enum Quality : qlonglong { Automatic = 0, Lowest = 1, Highest = 2 };

    static inline const QString defaultsKey = QStringLiteral("defaultVideoQuality");
    // How long a load waits for the master playlist before it plays the stream unpinned.
    static constexpr double defaultPlaylistFetchTimeoutSeconds = 3.0;

    // The quality stored in the user defaults now (absent reads as automatic).
    static qlonglong defaultVideoQuality();

    // The URL to load for `url` at `quality`. Automatic: `url` itself, with no network access.
    // Otherwise the master playlist at `url` is fetched, blocking the calling thread for at most
    // playlistFetchTimeout() (plus a moment to wind down); the fetch runs on a background
    // thread with an event loop of its own, so the main thread's loop is never run from here.
    // When the playlist cannot be fetched or parsed, or has no variant with "avc1" in its
    // codecs, `url` comes back unchanged. The fetch's start is logged ("reading the master
    // playlist of a pinned quality at monotonic N ms", category pobbo.player.quality).
    static QUrl assetURLForQuality(qlonglong quality, const QUrl& url);
    // The same, fetching on the calling thread with an event loop of its own: for a background
    // thread, never the main one (the wait would stall it).
    static QUrl assetURLForQualityOnThisThread(qlonglong quality, const QUrl& url);
    // The same at the quality stored in the user defaults, read afresh on every call.
    static QUrl assetURLForDefaultQuality(const QUrl& url) { return assetURLForQuality(defaultVideoQuality(), url); }

    // What the player engine knows of the item it plays, for the comparison below.
    struct PlayingItem {
        QUrl assetUrl;
        bool externalPlaybackActive = false;
        bool invalidDuration = false;
    };
    // Whether the programme at `url` is the one still playing on the external screen: the
    // playing item's URL, cut before its first "&b=" (so a pinning appended to a query is
    // ignored), equals `url` exactly, external playback is active and the item's duration is
    // valid. False without an item.
    static bool isContinuingSameProgramOnExternalScreen(const QString& url, const std::optional<PlayingItem>& item);

    // --- The steps, for the engine's diagnostics and for tests ----------------------------------
    // The bandwidth of the lowest (quality Lowest) or highest (any other quality) variant that
    // has a URI and "avc1" in its codecs; none when no variant qualifies.
    static std::optional<qint64> chosenBandwidth(qlonglong quality, const QList<platform::media::HlsVariant>& variants);
    // `url` without its pinning components ("b", "__b__", "__a__", by name) and fragment, with
    // "b=<k>-<k>&__a__=off" appended as the last query components.
    static QUrl pinnedURL(const QUrl& url, qint64 kilobitsPerSecond);
    // The body of a 2xx answer to a GET of an http or https `url`, fetched as described above;
    // none on any failure or when it takes longer than `timeoutSeconds`.
    static std::optional<QByteArray> fetchPlaylistText(const QUrl& url, double timeoutSeconds);

    static double playlistFetchTimeout();
    // `url` pinned to the variant `quality` picks from the playlist `text`; `url` itself without
    // a text, a parsable playlist or a qualifying variant.
    static QUrl pinnedURLFromPlaylist(qlonglong quality, const QUrl& url, const std::optional<QByteArray>& text);
    // Tests shorten the wait; 0 or less restores the default.
    static void setPlaylistFetchTimeoutForTests(double seconds);
};
