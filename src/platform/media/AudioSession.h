#pragma once

#include "platform/media/MediaError.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <mutex>

namespace platform::media {

// Posted on platform::NotificationCenter::defaultCenter() with the session as object, on the
// thread that changed the route: user info "reason" (an int of AudioSession::RouteChangeReason),
// "reasonName" (its name) and "previousRoute" (QStringList of the previous outputs' names).
inline constexpr const char* audioSessionRouteChangeNotification = "AudioSessionRouteChange";
// Posted the same way when the media services were lost; no user info.
inline constexpr const char* audioSessionMediaServicesLostNotification = "AudioSessionMediaServicesLost";

// The process's audio session: what kind of audio the app makes, whether its session is active,
// and where the sound (and, for an external output, the video) goes. There is no audio routing
// of our own to drive on this platform, so the session records what the app asks and keeps a
// current route that tests, the command line or a future system bridge change. Any thread.
class AudioSession {
public:
    enum class Category { SoloAmbient, Ambient, Playback, Record, PlayAndRecord };
    enum class PortType { Speaker, Headphones, External };
    enum class RouteChangeReason { Unknown, NewDeviceAvailable, OldDeviceUnavailable, CategoryChange, Override };

    struct Port {
        PortType type = PortType::Speaker;
        QString name;
        bool operator==(const Port& other) const = default;
    };

    struct Route {
        QList<Port> outputs;
        // The first output is an external (AirPlay-like) one.
        bool isExternal() const { return !outputs.isEmpty() && outputs.first().type == PortType::External; }
        bool operator==(const Route& other) const = default;
    };

    static AudioSession& shared();

    // Recorded; the options are kept as given. Always succeeds.
    bool setCategory(Category category, int options = 0, Error* error = nullptr);
    Category category() const;
    int categoryOptions() const;

    bool setActive(bool active, Error* error = nullptr);
    bool isActive() const;

    // What the app asked, oldest first: "category Playback 0", "active 1", "active 0".
    QStringList requests() const;

    Route currentRoute() const;
    // The device's own loudspeaker: the route at start.
    static Route speakerRoute();

    // Makes `route` current and posts the route change, unless it is current already.
    void setRoute(const Route& route, RouteChangeReason reason);
    // An external output called `name` takes over (reason NewDeviceAvailable).
    void connectExternalRoute(const QString& name);
    // Back to the speaker after an external output or headphones went away (OldDeviceUnavailable).
    void disconnectRoute();

    // The outputs a route picker offers: the device's own speaker, then the external output that
    // is known (announced, or current), if any.
    QList<Port> availableOutputs() const;
    // An external output called `name` can be chosen (empty: none is known any longer). It does
    // not become current by this.
    void setExternalOutputAvailable(const QString& name);
    // The user chose `output` in a route picker: it becomes the route (reason Override).
    void selectOutput(const Port& output);
    // The media services were lost: posts the notification and makes the session inactive.
    void loseMediaServices();

    // Back to the state at start: no requests, speaker route, no known external output, inactive,
    // SoloAmbient.
    void reset();

    static QString reasonName(RouteChangeReason reason);
    static QString categoryName(Category category);

    AudioSession(const AudioSession&) = delete;
    AudioSession& operator=(const AudioSession&) = delete;

private:
    AudioSession();

    mutable std::mutex mutex_;
    Category category_ = Category::SoloAmbient;
    int options_ = 0;
    bool active_ = false;
    QStringList requests_;
    Route route_;
    QString knownExternalOutput_;
};

} // namespace platform::media
