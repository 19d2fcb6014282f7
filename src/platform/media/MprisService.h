#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <cstdint>

namespace platform::media {

class MprisPublisher;

// The media player on the bus: its own connection to the session bus, the name it holds and the
// object both interfaces answer on. Made and dropped by MprisPublisher; main thread.
class MprisService : public QObject {
    Q_OBJECT
public:
    explicit MprisService(MprisPublisher& publisher);
    ~MprisService() override;

    // Whether the bus answered and the name is held.
    bool isPublished() const { return !name_.isEmpty(); }
    QString name() const { return name_; }
    MprisPublisher& publisher() const { return publisher_; }

    // The Player interface's values, read from the now-playing centre.
    QVariantMap metadata() const;
    QString playbackStatus() const;
    // Microseconds: the play head as the now-playing information last placed it, moved on by
    // the clock while playing, never past the programme's length.
    qlonglong position() const;
    // The Can* properties by name ("CanPlay", ...): whether the command each stands for would act.
    QVariantMap commandAvailability() const;
    // Announces, on the next turn of the loop, the Can* properties whose answers changed. Never
    // at once: the answers come from the app, which may be in the middle of making the very
    // object whose remote-control request made this service.
    void commandAvailabilityChanged();

private:
    void informationChanged();
    void followPlayHead();
    double playHeadSeconds() const;
    void saveArtwork();

    MprisPublisher& publisher_;
    QString connectionName_;
    QDBusConnection connection_;
    QString name_;
    std::uint64_t observer_ = 0;
    // The artwork as a PNG file in the app's caches, and which picture it holds.
    qint64 artworkKey_ = 0;
    QString artworkFile_;
    int artworkFiles_ = 0;
    // A new title is a new track.
    QString trackTitle_;
    int trackNumber_ = 0;
    // The play head: where it was at a moment of the clock, and whether it moves from there.
    double anchorSeconds_ = 0;
    double anchorTime_ = 0;
    bool anchorPlaying_ = false;
    QVariant lastElapsed_;
    void announceCommandAvailability();
    // The Can* answers last announced, and whether a look at them is due.
    QVariantMap announcedAvailability_;
    bool availabilityCheckDue_ = false;
};

// "org.mpris.MediaPlayer2": who the player is. It cannot be raised or quit from outside.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ no)
    Q_PROPERTY(bool CanRaise READ no)
    Q_PROPERTY(bool HasTrackList READ no)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QStringList SupportedUriSchemes READ none)
    Q_PROPERTY(QStringList SupportedMimeTypes READ none)
public:
    explicit MprisRootAdaptor(MprisService* service) : QDBusAbstractAdaptor(service) { }
    bool no() const { return false; }
    QString identity() const;
    QStringList none() const { return {}; }

public slots:
    void Raise() { }
    void Quit() { }
};

// "org.mpris.MediaPlayer2.Player": what plays, and the controls, which become the app's
// remote-control events.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ one)
    Q_PROPERTY(double MinimumRate READ one)
    Q_PROPERTY(double MaximumRate READ one)
    Q_PROPERTY(double Volume READ one)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ yes)
public:
    explicit MprisPlayerAdaptor(MprisService* service) : QDBusAbstractAdaptor(service), service_(service) { }
    QString playbackStatus() const { return service_->playbackStatus(); }
    QVariantMap metadata() const { return service_->metadata(); }
    qlonglong position() const { return service_->position(); }
    double one() const { return 1.0; }
    bool yes() const { return true; }
    bool canGoNext() const { return can(QStringLiteral("CanGoNext")); }
    bool canGoPrevious() const { return can(QStringLiteral("CanGoPrevious")); }
    bool canPlay() const { return can(QStringLiteral("CanPlay")); }
    bool canPause() const { return can(QStringLiteral("CanPause")); }
    bool canSeek() const { return can(QStringLiteral("CanSeek")); }

public slots:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    // A jump back (negative offset) or forward, in microseconds: the begin and end of a seek.
    void Seek(qlonglong offset);
    // Not offered: the app places the play head itself.
    void SetPosition(const QDBusObjectPath& trackId, qlonglong position);
    void OpenUri(const QString& uri);

signals:
    void Seeked(qlonglong position);

private:
    bool can(const QString& property) const { return service_->commandAvailability().value(property).toBool(); }

    MprisService* service_;
};

} // namespace platform::media
