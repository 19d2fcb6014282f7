#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace platform::media {

class MprisService;

// Publishes the now-playing information on the session bus as an MPRIS media player, as desktop
// shells and media keys expect, and turns the calls of its Player interface into the
// application's remote-control events:
//   name      "org.mpris.MediaPlayer2.pobbo" ("…pobbo.instance<pid>" when that is taken)
//   object    "/org/mpris/MediaPlayer2"
//   "org.mpris.MediaPlayer2"         Identity "Pobbo", no raise, no quit, no track list
//   "org.mpris.MediaPlayer2.Player"  Metadata, Position, PlaybackStatus, the Can* properties, and
//                                    PropertiesChanged on each change of the now-playing
//                                    information or of what the commands would do
// Position follows the play head: the elapsed time of the now-playing information, moved on by
// the clock while the app's players play.
// The artwork travels as a PNG file in the app's caches ("mpris:artUrl").
//
// The name is held while the application asks for remote-control events (setActive) and the
// session bus is allowed (the app allows it at start; tests use a private bus). Without a
// session bus nothing is published and nothing fails: the now-playing centre keeps its
// dictionary all the same. Main thread.
class MprisPublisher {
public:
    // The remote-control event numbers the calls become.
    enum Command : int {
        Play = 100,
        Pause = 101,
        Stop = 102,
        PlayPause = 103,
        Next = 104,
        Previous = 105,
        BeginSeekingBackward = 106,
        EndSeekingBackward = 107,
        BeginSeekingForward = 108,
        EndSeekingForward = 109,
    };
    using CommandHandler = std::function<void(Command command)>;

    static inline const QString serviceName = QStringLiteral("org.mpris.MediaPlayer2.pobbo");
    static inline const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
    static inline const QString identity = QStringLiteral("Pobbo");

    static MprisPublisher& shared();

    // Whether the session bus may be used at all.
    void setSessionBusAllowed(bool allowed);
    bool isSessionBusAllowed() const { return busAllowed_; }
    // Holds the name and publishes (true), or lets go of the bus (false).
    void setActive(bool active);
    bool isActive() const { return active_; }
    // The name held on the bus; empty while nothing is published.
    QString publishedName() const;

    // Receives the commands, on the main thread.
    void setCommandHandler(CommandHandler handler) { handler_ = std::move(handler); }
    void deliver(Command command) const;
    // Whether `command` would act now; asked for the Can* properties. Without a handler nothing
    // acts; without a query every command does.
    using AvailabilityQuery = std::function<bool(Command command)>;
    void setCommandAvailability(AvailabilityQuery query);
    bool wouldAct(Command command) const;
    // Tells the bus again what the commands would do; the owner of the query calls it when its
    // answers may have changed (the publisher itself also asks on every now-playing change and
    // audio-route change).
    void commandAvailabilityChanged();

    MprisPublisher(const MprisPublisher&) = delete;
    MprisPublisher& operator=(const MprisPublisher&) = delete;

private:
    MprisPublisher() = default;
    ~MprisPublisher() = default;
    void update();

    bool busAllowed_ = false;
    bool active_ = false;
    // The bus did not answer: not tried again until it is allowed anew.
    bool busFailed_ = false;
    CommandHandler handler_;
    AvailabilityQuery availability_;
    std::shared_ptr<MprisService> service_;
};

} // namespace platform::media
