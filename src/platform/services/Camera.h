#pragma once

#include "platform/core/ImageOrientation.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace platform::media {
class VideoOutput;
}

namespace platform::services {

// Which way a camera looks. A camera that does not say (a webcam) counts as facing the user.
enum class CaptureDevicePosition { Unspecified, Back, Front };

struct CaptureDevice {
    QString uniqueId;
    QString name;
    CaptureDevicePosition position = CaptureDevicePosition::Unspecified;
};

// One opened camera: live frames while started, and single pictures on request. Frames are the
// camera's own view (not mirrored, upright as the sensor sees); they may come on any thread.
class CameraStream {
public:
    virtual ~CameraStream() = default;
    virtual void start(std::function<void(const QImage&)> frameHandler) = 0;
    virtual void stop() = 0;
    // The next picture, on the main thread; a null image and a reason when none could be taken.
    virtual void takePicture(std::function<void(const QImage&, const QString&)> done) = 0;
};

// Where cameras come from: the machine's (Qt Multimedia) or a scripted one in tests.
class CameraBackend {
public:
    virtual ~CameraBackend() = default;
    virtual std::vector<CaptureDevice> devices() = 0;
    // Null when the camera cannot be opened (no access, gone, busy).
    virtual std::unique_ptr<CameraStream> open(const CaptureDevice& device, const QSize& preferredSize) = 0;
};

// The process's camera backend: the machine's cameras unless one was set (tests).
class Camera {
public:
    static CameraBackend& backend();
    static void setBackend(std::shared_ptr<CameraBackend> backend);
    static void resetBackend();
    // The cameras there are, each with the way it looks (a camera of unknown position as front).
    static std::vector<CaptureDevice> devices();
};

// An input made from a camera for a session: make() opens the camera (asking it for the Medium
// size) and is null, with a reason, when it cannot be opened.
class CaptureDeviceInput {
public:
    static std::shared_ptr<CaptureDeviceInput> make(const CaptureDevice& device, QString* error = nullptr);
    const CaptureDevice& device() const { return device_; }

private:
    friend class CaptureSession;
    friend class StillImageOutput;
    CaptureDeviceInput(CaptureDevice device, std::unique_ptr<CameraStream> stream)
        : device_(std::move(device)), stream_(std::move(stream))
    {
    }
    CaptureDevice device_;
    std::unique_ptr<CameraStream> stream_;
};

// How the pictures of a connection are turned, by the values the platform has always used.
enum class CaptureVideoOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };

// The link between a session's camera and a still output: video, with the orientation its
// pictures come in.
class CaptureConnection {
public:
    static QString mediaTypeVideo() { return QStringLiteral("vide"); }
    // The media types of its input ports.
    std::vector<QString> inputPortMediaTypes() const { return {mediaTypeVideo()}; }
    CaptureVideoOrientation videoOrientation() const { return orientation_; }
    void setVideoOrientation(CaptureVideoOrientation orientation) { orientation_ = orientation; }

private:
    CaptureVideoOrientation orientation_ = CaptureVideoOrientation::LandscapeRight;
};

// A JPEG still and how its pixels must be turned to stand upright.
struct StillImage {
    QByteArray jpegData;
    ImageOrientation orientation = ImageOrientation::Up;
};

class CaptureSession;

// JPEG stills of a session. The picture is turned by the connection's orientation: landscape
// right as the camera sees it, landscape left half round, portrait a quarter clockwise, portrait
// upside down a quarter anticlockwise.
class StillImageOutput {
public:
    static std::shared_ptr<StillImageOutput> make() { return std::shared_ptr<StillImageOutput>(new StillImageOutput); }
    // The session's video connection once the output is in a running or ready session; none
    // before.
    const std::vector<std::shared_ptr<CaptureConnection>>& connections() const { return connections_; }
    // Takes a still. The handler runs on a worker thread with the JPEG, or with empty data and a
    // reason. Throws std::logic_error when the connection is not this output's or its session
    // does not run.
    void captureStillImageAsynchronously(const std::shared_ptr<CaptureConnection>& connection,
                                         std::function<void(const StillImage&, const QString&)> handler);

private:
    friend class CaptureSession;
    StillImageOutput() = default;
    std::weak_ptr<CaptureSession> session_;
    std::vector<std::shared_ptr<CaptureConnection>> connections_;
};

// A camera at work: one input, a still output, and the live picture for a preview layer.
// The live frames are handed on mirrored and
// turned a quarter clockwise, so a preview layer turned a quarter back (the interface's
// landscape right) shows the user upright, as in a mirror. Main thread only.
class CaptureSession : public std::enable_shared_from_this<CaptureSession> {
public:
    enum class Preset { Low, Medium, High };
    static std::shared_ptr<CaptureSession> make();
    ~CaptureSession();

    Preset sessionPreset() const { return preset_; }
    void setSessionPreset(Preset preset) { preset_ = preset; }
    // The picture size a preset stands for; Medium is about 480x360.
    static QSize presetSize(Preset preset);

    bool canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const;
    void addInput(const std::shared_ptr<CaptureDeviceInput>& input);
    void addOutput(const std::shared_ptr<StillImageOutput>& output);
    void startRunning();
    void stopRunning();
    bool isRunning() const { return running_; }

    // The live picture for a preview layer to follow.
    const std::shared_ptr<media::VideoOutput>& previewOutput() const { return preview_; }

private:
    friend class StillImageOutput;
    CaptureSession();

    Preset preset_ = Preset::High;
    std::shared_ptr<CaptureDeviceInput> input_;
    std::shared_ptr<StillImageOutput> output_;
    std::shared_ptr<media::VideoOutput> preview_;
    bool running_ = false;
};

} // namespace platform::services
