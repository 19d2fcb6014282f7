#pragma once

#include "platform/services/Camera.h"

#include <QByteArray>

namespace platform::services {

// A camera for tests: the cameras it lists, whether they may be opened, the picture (JPEG) each
// frame and still shows, or a failure for the next stills. Stills arrive on the next turn of the
// main loop. Made with std::make_shared; install it with Camera::setBackend.
class ScriptedCamera : public CameraBackend, public std::enable_shared_from_this<ScriptedCamera> {
public:
    void setDevices(std::vector<CaptureDevice> devices) { devices_ = std::move(devices); }
    void setAccessGranted(bool granted) { accessGranted_ = granted; }
    void setPictureJpeg(const QByteArray& jpeg) { jpeg_ = jpeg; }
    // A non-empty reason makes stills fail with it.
    void setFailure(const QString& reason) { failure_ = reason; }

    // What happened so far.
    int openCount() const { return openCount_; }
    int startCount() const { return startCount_; }
    int stopCount() const { return stopCount_; }
    int pictureCount() const { return pictureCount_; }
    QSize lastPreferredSize() const { return lastPreferredSize_; }
    bool isStreaming() const { return streaming_ > 0; }

    std::vector<CaptureDevice> devices() override { return devices_; }
    std::unique_ptr<CameraStream> open(const CaptureDevice& device, const QSize& preferredSize) override;

private:
    friend class ScriptedCameraStream;
    std::vector<CaptureDevice> devices_;
    bool accessGranted_ = true;
    QByteArray jpeg_;
    QString failure_;
    int openCount_ = 0;
    int startCount_ = 0;
    int stopCount_ = 0;
    int pictureCount_ = 0;
    int streaming_ = 0;
    QSize lastPreferredSize_;
};

} // namespace platform::services
