#pragma once

#include <QString>

#include <QtGlobal>

namespace platform::reporting {

// What the streaming meter reports about the player that shows a measured stream.
struct StreamingPlayerMetadata {
    QString playerName;
    QString playerVersion;
    // The main screen, in whole points.
    int screenWidth = 0;
    int screenHeight = 0;
};

// The app's side of a measured stream: the meter reads it when the stream starts, at every
// sample while it runs and when it stops. Answers are whole seconds and whole points.
class StreamingAdapter {
public:
    virtual ~StreamingAdapter() = default;

    virtual const StreamingPlayerMetadata& getMeta() const = 0;
    virtual qint64 getPosition() const = 0;
    virtual qint64 getDuration() const = 0;
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
};

} // namespace platform::reporting
