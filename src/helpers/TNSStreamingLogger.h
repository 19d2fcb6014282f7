#pragma once

#include "platform/reporting/StreamingMeter.h"
#include "platform/reporting/StreamingMeterAdapter.h"
#include "platform/reporting/StreamingMeterStream.h"

#include <QString>
#include <QVariantMap>

#include <memory>

class Program;

namespace platform::ui {
class View;
}

// What the streaming meter reads of the player engine while a stream is measured.
class StreamingPlaybackTimes {
public:
    virtual ~StreamingPlaybackTimes() = default;
    // Seconds into the stream; not a number when the engine has no player.
    virtual double currentTime() const = 0;
    // Seconds.
    virtual double currentDuration() const = 0;
};

// The streaming meter's side of the app: one shared instance measures the stream that plays,
// and is at the same time the adapter through which the meter reads the player's position,
// duration and view size. Used on the main thread; the shared instance may be made from any.
class TNSStreamingLogger final : public platform::reporting::StreamingPlayerMetadata,
                                 public platform::reporting::StreamingAdapter {
public:
    static TNSStreamingLogger& sharedTNSStreamingLogger();

    // Names the app to the meter ("zul-tv/ios", or "zul-<name>/ios" with the information
    // dictionary's "TNSStreaming app name").
    void setAppName();
    // Takes the app's meter for its site id and the app name, with its debug mode on.
    void initLogger();

    // Prepares the stream attributes of a programme and keeps the view that shows its video.
    // True when the programme is to be measured (its statistics name a "springStreamStream").
    bool setupStreamingLogger(const Program* program, std::shared_ptr<platform::ui::View> videoView);
    // Starts measuring with the prepared attributes.
    void startLogging();
    // Stops the measurement in progress.
    void stopLogger();
    // Unloads the meter at the end of the process.
    void playingSessionFinished();

    bool isLogging() const { return isLogging_; }
    std::shared_ptr<platform::reporting::StreamingMeter> logger() const { return logger_; }
    QString appName() const { return appName_; }
    // Empty after a stop.
    QVariantMap attributes() const { return attributes_; }
    // The last handle the meter gave; kept after a stop until the next preparation.
    std::shared_ptr<platform::reporting::StreamingMeterStream> stream() const { return stream_; }
    std::shared_ptr<platform::ui::View> videoView() const { return videoView_; }

    // Where position and duration come from: the player engine. Without one both read 0.
    void setPlaybackTimes(const StreamingPlaybackTimes* times) { playbackTimes_ = times; }

    // The adapter the meter reads.
    const platform::reporting::StreamingPlayerMetadata& getMeta() const override { return *this; }
    qint64 getPosition() const override;
    qint64 getDuration() const override;
    int getWidth() const override;
    int getHeight() const override;

    // How often the meter was unloaded; for tests.
    int sessionsFinished() const { return sessionsFinished_; }
    // Back to a fresh shared instance with a new meter (tests).
    void resetForTests();

    TNSStreamingLogger(const TNSStreamingLogger&) = delete;
    TNSStreamingLogger& operator=(const TNSStreamingLogger&) = delete;

private:
    // Player metadata from the device and its main screen.
    TNSStreamingLogger();

    std::shared_ptr<platform::reporting::StreamingMeter> logger_;
    QString appName_;
    bool isLogging_ = false;
    QVariantMap attributes_;
    std::shared_ptr<platform::reporting::StreamingMeterStream> stream_;
    std::shared_ptr<platform::ui::View> videoView_;
    const StreamingPlaybackTimes* playbackTimes_ = nullptr;
    int sessionsFinished_ = 0;
};
