/*
 * Puts the media player on the session bus and keeps it in step with the now-playing centre. Each
 * service opens its own named connection, exports the root and Player adaptors on one object, and
 * takes a bus name. Changes from the centre arrive in informationChanged, which numbers the track,
 * re-anchors the play head, starts saving new artwork and emits PropertiesChanged for Metadata and
 * PlaybackStatus. Can* changes are gathered onto the next loop turn, and only the ones that differ
 * are sent. Position is worked out when it is read, from an anchor and the clock.
 */
#include "platform/media/MprisService.h"

#include "platform/core/BackgroundQueue.h"
#include "platform/core/Files.h"
#include "platform/core/MainLoop.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/SessionBus.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MprisPublisher.h"
#include "platform/media/NowPlayingInfoCenter.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QLoggingCategory>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <cmath>

#include <atomic>

Q_LOGGING_CATEGORY(lcMpris, "platform.media.mpris")

namespace platform::media {

namespace {

const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString noTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

QString nextConnectionName()
{
    // An atomic counter gives each service a distinct connection name, so it gets its own
    // connection rather than one registered under an earlier name; the first call yields suffix 1.
    static std::atomic<int> connections {0};
    return QStringLiteral("pobbo-mpris-%1").arg(++connections);
}

// The app's caches, where the artwork files go.
QString cachesFolder()
{
    // Returns empty, so that no artwork file is written, when there is no library path, no Caches
    // path in it, or the folder cannot be made.
    const QString library = Files::libraryPath();
    if (library.isEmpty())
        return {};
    const std::optional<QString> caches = Files::pathIn(library, QStringLiteral("Caches"));
    return caches && Files::createFolder(*caches) ? *caches : QString();
}

} // namespace

MprisService::MprisService(MprisPublisher& publisher)
    : publisher_(publisher)
    , connectionName_(nextConnectionName())
    , connection_(connectToSessionBus(connectionName_))
{
    // Each early return leaves name_ empty, so isPublished is false and the publisher drops this
    // service.
    if (!connection_.isConnected()) {
        qCInfo(lcMpris).noquote() << "no session bus; the media controls are not published:"
                                  << connection_.lastError().message();
        return;
    }
    // The adaptors are parented to this object, so they go with it; they must exist before
    // registerObject with ExportAdaptors.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
    if (!connection_.registerObject(MprisPublisher::objectPath, this, QDBusConnection::ExportAdaptors)) {
        qCWarning(lcMpris) << "the media-player object could not be registered";
        return;
    }
    // A second copy of the app (or anything else holding the name) leaves us a name of our own.
    for (const QString& name : {MprisPublisher::serviceName,
                                QStringLiteral("%1.instance%2").arg(MprisPublisher::serviceName).arg(QCoreApplication::applicationPid())}) {
        // The shared name is tried first, then the one with the process id appended; the first
        // that registers is kept.
        if (connection_.registerService(name)) {
            name_ = name;
            break;
        }
    }
    if (name_.isEmpty()) {
        qCWarning(lcMpris) << "no media-player name could be taken on the session bus";
        return;
    }
    // Observers are added only once a name is held, so an unpublished service neither listens nor
    // emits.
    observer_ = NowPlayingInfoCenter::defaultCenter().addObserver([this] { informationChanged(); });
    // A new route (an external screen coming or going) changes which commands the app takes.
    const QPointer<MprisService> service(this);
    // The QPointer guards the posted call: a service destroyed between the notification and the
    // loop turn is skipped.
    NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(audioSessionRouteChangeNotification), nullptr, [service](const Notification&) {
            MainLoop::post([service] {
                if (service)
                    service->commandAvailabilityChanged();
            });
        });
    // The first informationChanged places the play head from the centre and announces everything
    // once.
    anchorTime_ = MainLoop::nowSeconds();
    informationChanged();
}

// Undoes only as much of the constructor as succeeded, and deletes any artwork file this service
// wrote.
MprisService::~MprisService()
{
    if (observer_)
        NowPlayingInfoCenter::defaultCenter().removeObserver(observer_);
    NotificationCenter::defaultCenter().removeObserver(this);
    if (connection_.isConnected()) {
        if (!name_.isEmpty())
            connection_.unregisterService(name_);
        connection_.unregisterObject(MprisPublisher::objectPath);
    }
    QDBusConnection::disconnectFromBus(connectionName_);
    if (!artworkFile_.isEmpty())
        Files::removeFile(artworkFile_);
}

QVariantMap MprisService::metadata() const
{
    const QVariantMap info = NowPlayingInfoCenter::defaultCenter().nowPlayingInfo();
    // An empty dictionary reports only the no-track id; otherwise the id carries trackNumber_, so
    // a new title gives a new id.
    if (info.isEmpty())
        return {{QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(noTrack))}};
    QVariantMap metadata {
        {QStringLiteral("mpris:trackid"),
         QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/pobbo/track%1").arg(trackNumber_)))},
    };
    if (info.contains(NowPlayingKey::title))
        metadata.insert(QStringLiteral("xesam:title"), info.value(NowPlayingKey::title).toString());
    if (info.contains(NowPlayingKey::artist))
        metadata.insert(QStringLiteral("xesam:artist"), QStringList {info.value(NowPlayingKey::artist).toString()});
    if (info.contains(NowPlayingKey::playbackDuration)) {
        const double seconds = info.value(NowPlayingKey::playbackDuration).toDouble();
        // The length is sent as whole microseconds: 2.5 s becomes 2500000. Negative, NaN or
        // infinite durations are left out.
        if (seconds >= 0 && std::isfinite(seconds))
            metadata.insert(QStringLiteral("mpris:length"), qlonglong(seconds * 1e6));
    }
    if (!artworkFile_.isEmpty())
        metadata.insert(QStringLiteral("mpris:artUrl"), QUrl::fromLocalFile(artworkFile_).toString());
    return metadata;
}

QString MprisService::playbackStatus() const
{
    const auto& centre = NowPlayingInfoCenter::defaultCenter();
    // Stopped means the dictionary is empty; otherwise Playing or Paused comes from the players'
    // state, not from the dictionary.
    if (centre.nowPlayingInfo().isEmpty())
        return QStringLiteral("Stopped");
    return centre.isPlaying() ? QStringLiteral("Playing") : QStringLiteral("Paused");
}

qlonglong MprisService::position() const
{
    const double seconds = playHeadSeconds();
    // Zero, negative or non-finite values report 0; 1.25 s becomes 1250000.
    return seconds > 0 && std::isfinite(seconds) ? qlonglong(seconds * 1e6) : 0;
}

double MprisService::playHeadSeconds() const
{
    double seconds = anchorSeconds_;
    // Example: anchored at 30 s while playing, 4 s later gives 34 s, which a 32 s duration caps to
    // 32 s. A paused anchor does not move, and the max with 0 keeps a clock reading earlier than
    // the anchor from moving it back.
    if (anchorPlaying_)
        seconds += std::max(0.0, MainLoop::nowSeconds() - anchorTime_);
    const QVariant length = NowPlayingInfoCenter::defaultCenter().nowPlayingInfo().value(NowPlayingKey::playbackDuration);
    if (length.isValid() && length.toDouble() > 0)
        seconds = std::min(seconds, length.toDouble());
    return seconds;
}

// The information is written now and then (a load, a play, a seek); in between the play head
// moves on with the clock while the app plays, as a desktop's widget expects of Position.
void MprisService::followPlayHead()
{
    const auto& centre = NowPlayingInfoCenter::defaultCenter();
    const QVariant elapsed = centre.nowPlayingInfo().value(NowPlayingKey::elapsedPlaybackTime);
    const double now = MainLoop::nowSeconds();
    const bool playing = centre.isPlaying();
    // A new elapsed value from the app wins: the play head is put there and the clock restarts
    // from now.
    if (elapsed != lastElapsed_) {
        lastElapsed_ = elapsed;
        const double placed = elapsed.toDouble();
        anchorSeconds_ = std::isfinite(placed) && placed > 0 ? placed : 0;
        anchorTime_ = now;
    } else if (playing != anchorPlaying_) {
        // Only the play state flipped: the position is frozen using the old anchorPlaying_, which
        // is still set until after this, so pausing at 34 s stays at 34 s.
        anchorSeconds_ = playHeadSeconds();
        anchorTime_ = now;
    }
    anchorPlaying_ = playing;
}

QVariantMap MprisService::commandAvailability() const
{
    const auto can = [&](MprisPublisher::Command command) { return publisher_.wouldAct(command); };
    return {
        {QStringLiteral("CanPlay"), can(MprisPublisher::Play)},
        {QStringLiteral("CanPause"), can(MprisPublisher::Pause)},
        {QStringLiteral("CanGoNext"), can(MprisPublisher::Next)},
        {QStringLiteral("CanGoPrevious"), can(MprisPublisher::Previous)},
        {QStringLiteral("CanSeek"), can(MprisPublisher::BeginSeekingForward) || can(MprisPublisher::BeginSeekingBackward)},
    };
}

void MprisService::commandAvailabilityChanged()
{
    // Several calls before the next loop turn collapse into one announcement.
    if (availabilityCheckDue_)
        return;
    availabilityCheckDue_ = true;
    const QPointer<MprisService> service(this);
    MainLoop::post([service] {
        if (service)
            service->announceCommandAvailability();
    });
}

void MprisService::announceCommandAvailability()
{
    availabilityCheckDue_ = false;
    const QVariantMap now = commandAvailability();
    QVariantMap changed;
    // Only entries that differ from the last announcement are sent, though the stored map is
    // replaced either way.
    for (auto it = now.begin(); it != now.end(); ++it)
        if (announcedAvailability_.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    announcedAvailability_ = now;
    if (changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(MprisPublisher::objectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The empty list is the invalidated-properties argument; the values travel inline.
    signal << playerInterface << changed << QStringList();
    connection_.send(signal);
}

void MprisService::informationChanged()
{
    const QVariantMap info = NowPlayingInfoCenter::defaultCenter().nowPlayingInfo();
    const QString title = info.value(NowPlayingKey::title).toString();
    // A change of title counts as a new track and bumps the number in the track id; other changes
    // under the same title keep it.
    if (title != trackTitle_) {
        trackTitle_ = title;
        ++trackNumber_;
    }
    followPlayHead();
    // Runs before the signal, so a replaced picture's file is already gone from Metadata; the new
    // file appears when its save finishes and calls this again.
    saveArtwork();
    QDBusMessage signal = QDBusMessage::createSignal(MprisPublisher::objectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    signal << playerInterface
           << QVariantMap {{QStringLiteral("Metadata"), metadata()}, {QStringLiteral("PlaybackStatus"), playbackStatus()}}
           << QStringList();
    connection_.send(signal);
    // What the commands would do may follow what plays, so it is checked again after every change.
    commandAvailabilityChanged();
}

// A new picture is written to a new file off the main thread; the metadata names it once it is
// there. The file of an earlier picture goes.
void MprisService::saveArtwork()
{
    const NowPlayingArtwork artwork = NowPlayingInfoCenter::defaultCenter().nowPlayingInfo().value(NowPlayingKey::artwork).value<NowPlayingArtwork>();
    const qint64 key = artwork.isNull() ? 0 : artwork.cacheKey();
    // The image's cache key tells pictures apart, and 0 stands for no picture, so the same picture
    // or no picture again does nothing.
    if (key == artworkKey_)
        return;
    artworkKey_ = key;
    if (!artworkFile_.isEmpty()) {
        Files::removeFile(artworkFile_);
        artworkFile_.clear();
    }
    if (!key)
        return;
    const QString folder = cachesFolder();
    if (folder.isEmpty())
        return;
    // The process id and a running count keep two processes, or two successive pictures, from
    // writing the same file.
    const QString path = QStringLiteral("%1/NowPlayingArtwork-%2-%3.png").arg(folder).arg(QCoreApplication::applicationPid()).arg(++artworkFiles_);
    const QPointer<MprisService> service(this);
    BackgroundQueue::write(QStringLiteral("now-playing artwork %1").arg(path), [service, artwork, path, key] {
        const bool saved = artwork.image().save(path, "PNG");
        MainLoop::post([service, path, key, saved] {
            // If the service is gone or a later picture has replaced this one, the file just
            // written is deleted instead of used.
            if (!service || service->artworkKey_ != key) {
                if (saved)
                    Files::removeFile(path);
                return;
            }
            if (!saved) {
                qCWarning(lcMpris).noquote() << "the artwork could not be saved to" << path;
                return;
            }
            service->artworkFile_ = path;
            // Re-sends Metadata, now with the artUrl; saveArtwork then finds the same key and
            // returns.
            service->informationChanged();
        });
    });
}

QString MprisRootAdaptor::identity() const
{
    return MprisPublisher::identity;
}

// Each control call only forwards a command; the publisher drops it when no handler is set.
void MprisPlayerAdaptor::Next() { service_->publisher().deliver(MprisPublisher::Next); }
void MprisPlayerAdaptor::Previous() { service_->publisher().deliver(MprisPublisher::Previous); }
void MprisPlayerAdaptor::Pause() { service_->publisher().deliver(MprisPublisher::Pause); }
void MprisPlayerAdaptor::PlayPause() { service_->publisher().deliver(MprisPublisher::PlayPause); }
void MprisPlayerAdaptor::Stop() { service_->publisher().deliver(MprisPublisher::Stop); }
void MprisPlayerAdaptor::Play() { service_->publisher().deliver(MprisPublisher::Play); }

void MprisPlayerAdaptor::Seek(qlonglong offset)
{
    auto& publisher = service_->publisher();
    // Only the sign of the offset counts: a seek of any size becomes a begin and end pair in that
    // direction, and 0 does nothing.
    if (offset < 0) {
        publisher.deliver(MprisPublisher::BeginSeekingBackward);
        publisher.deliver(MprisPublisher::EndSeekingBackward);
    } else if (offset > 0) {
        publisher.deliver(MprisPublisher::BeginSeekingForward);
        publisher.deliver(MprisPublisher::EndSeekingForward);
    }
}

// SetPosition and OpenUri accept the call and do nothing.
void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath&, qlonglong) { }

void MprisPlayerAdaptor::OpenUri(const QString&) { }

} // namespace platform::media
