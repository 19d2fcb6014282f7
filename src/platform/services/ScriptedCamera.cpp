/*
 * Test camera streams that record every start, stop and still on the ScriptedCamera that opened
 * them and answer with its scripted JPEG or failure.
 */
#include "platform/services/ScriptedCamera.h"

#include "platform/core/MainLoop.h"

#include <QImage>

namespace platform::services {

class ScriptedCameraStream : public CameraStream {
public:
    // keep_ shares ownership of the script, so the camera_ reference stays valid for the stream's
    // whole life.
    explicit ScriptedCameraStream(std::shared_ptr<ScriptedCamera> camera) : keep_(std::move(camera)), camera_(*keep_) { }
    // Stopping here keeps the script's count of streaming streams balanced when a running stream
    // is dropped.
    ~ScriptedCameraStream() override { stop(); }

    void start(std::function<void(const QImage&)> frameHandler) override
    {
        // A second start on a running stream changes no count and delivers no frame.
        if (running_)
            return;
        running_ = true;
        ++camera_.startCount_;
        ++camera_.streaming_;
        // One frame is delivered, synchronously, at start; a JPEG that does not decode delivers
        // none.
        const QImage frame = QImage::fromData(camera_.jpeg_);
        if (frameHandler && !frame.isNull())
            frameHandler(frame);
    }

    void stop() override
    {
        if (!running_)
            return;
        running_ = false;
        ++camera_.stopCount_;
        --camera_.streaming_;
    }

    void takePicture(std::function<void(const QImage&, const QString&)> done) override
    {
        ++camera_.pictureCount_;
        // The failure and picture are taken when the still is asked for; a later setFailure does
        // not change a result already posted.
        const QString failure = camera_.failure_;
        const QImage picture = failure.isEmpty() ? QImage::fromData(camera_.jpeg_) : QImage();
        MainLoop::post([done, picture, failure] { done(picture, failure); });
    }

private:
    std::shared_ptr<ScriptedCamera> keep_;  // the script outlives its streams
    ScriptedCamera& camera_;
    bool running_ = false;
};

std::unique_ptr<CameraStream> ScriptedCamera::open(const CaptureDevice& device, const QSize& preferredSize)
{
    Q_UNUSED(device);
    ++openCount_;
    lastPreferredSize_ = preferredSize;
    // The open is counted and the size recorded even when access is refused.
    if (!accessGranted_)
        return nullptr;
    // shared_from_this needs the script to be owned by a shared_ptr, hence std::make_shared.
    return std::make_unique<ScriptedCameraStream>(shared_from_this());
}

} // namespace platform::services
