/*
 * Adapts Qt Multimedia cameras to the CameraBackend and CameraStream interfaces. devices lists
 * Qt's video inputs, and open finds the one with the wanted id, refuses it when it cannot be used,
 * and builds a QtCameraStream that joins camera, image capture and video sink in one capture
 * session. Frames from the sink go to the handler given to start, until stop clears it. Each still
 * from takePicture is matched to its callback by the capture id when imageCaptured or
 * errorOccurred arrives; a still refused before capture is reported through MainLoop::post, so the
 * callback does not run inside takePicture.
 */
#include "platform/services/QtCamera.h"

#include "platform/core/MainLoop.h"
#include "platform/media/QtMedia.h"

#include <QCamera>
#include <QCameraDevice>
#include <QFileInfo>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QVideoFrame>
#include <QVideoSink>

#include <cmath>
#include <limits>
#include <memory>

namespace platform::services {

namespace {

CaptureDevicePosition positionOf(const QCameraDevice& device)
{
    // Qt positions other than front and back, such as an unspecified one, map to Unspecified.
    switch (device.position()) {
    case QCameraDevice::FrontFace:
        return CaptureDevicePosition::Front;
    case QCameraDevice::BackFace:
        return CaptureDevicePosition::Back;
    default:
        return CaptureDevicePosition::Unspecified;
    }
}

// The format whose resolution lies nearest the wanted one.
QCameraFormat nearestFormat(const QCameraDevice& device, const QSize& wanted)
{
    // A device with no video formats yields a null format, which the stream constructor checks
    // for. The strict comparison keeps the first of equally near formats. Example: wanting
    // 1280x720, 1920x1080 lies about 734 away and 640x480 about 683, so 640x480 is chosen.
    QCameraFormat best;
    double bestDistance = std::numeric_limits<double>::max();
    for (const QCameraFormat& format : device.videoFormats()) {
        const QSize size = format.resolution();
        const double distance = std::hypot(size.width() - wanted.width(), size.height() - wanted.height());
        if (distance < bestDistance) {
            bestDistance = distance;
            best = format;
        }
    }
    return best;
}

class QtCameraStream : public CameraStream {
public:
    QtCameraStream(const QCameraDevice& device, const QSize& preferredSize)
        : camera_(media::QtMedia::make<QCamera>(device)),
          session_(media::QtMedia::make<QMediaCaptureSession>()),
          capture_(media::QtMedia::make<QImageCapture>()),
          sink_(media::QtMedia::make<QVideoSink>())
    {
        // With no format found, the camera keeps its own default format.
        if (const QCameraFormat format = nearestFormat(device, preferredSize); !format.isNull())
            camera_->setCameraFormat(format);
        session_->setCamera(camera_.get());
        session_->setImageCapture(capture_.get());
        session_->setVideoSink(sink_.get());
        // Each connection's context object is a member of this stream, so the connections end with
        // it. A frame is converted to a QImage only while a handler is set.
        QObject::connect(sink_.get(), &QVideoSink::videoFrameChanged, sink_.get(), [this](const QVideoFrame& frame) {
            if (frameHandler_)
                frameHandler_(frame.toImage());
        });
        // Success and failure both end in finishPicture, which hands the result to the waiting
        // callback.
        QObject::connect(capture_.get(), &QImageCapture::imageCaptured, capture_.get(), [this](int id, const QImage& image) {
            finishPicture(id, image, QString());
        });
        QObject::connect(capture_.get(), &QImageCapture::errorOccurred, capture_.get(),
                         [this](int id, QImageCapture::Error, const QString& reason) {
                             finishPicture(id, QImage(), reason);
                         });
    }

    // The camera is stopped before the members are destroyed.
    ~QtCameraStream() override { camera_->stop(); }

    // open discards a stream that fails this check.
    bool isUsable() const { return camera_->isAvailable() && camera_->error() == QCamera::NoError; }

    void start(std::function<void(const QImage&)> frameHandler) override
    {
        frameHandler_ = std::move(frameHandler);
        camera_->start();
    }

    void stop() override
    {
        // Clearing the handler drops any frame still arriving after stop.
        frameHandler_ = nullptr;
        camera_->stop();
    }

    void takePicture(std::function<void(const QImage&, const QString&)> done) override
    {
        if (!capture_->isReadyForCapture()) {
            // The callback is copied into the posted task, so the caller hears back on a later
            // turn of the main loop.
            MainLoop::post([done] { done(QImage(), QStringLiteral("The camera is not ready")); });
            return;
        }
        const int id = capture_->capture();
        // A negative id means the capture was not started, and no signal will follow for it.
        if (id < 0) {
            MainLoop::post([done] { done(QImage(), QStringLiteral("The camera took no picture")); });
            return;
        }
        // Each pending still pairs its capture id with the callback that waits for it.
        pending_.emplace_back(id, std::move(done));
    }

private:
    // An id with no pending entry, such as one reported twice, is ignored. The entry is erased
    // before the callback runs, and the loop returns straight after, so a callback that calls
    // takePicture again does not disturb the iteration.
    void finishPicture(int id, const QImage& image, const QString& reason)
    {
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            if (it->first != id)
                continue;
            auto done = std::move(it->second);
            pending_.erase(it);
            done(image, reason);
            return;
        }
    }

    std::unique_ptr<QCamera> camera_;
    std::unique_ptr<QMediaCaptureSession> session_;
    std::unique_ptr<QImageCapture> capture_;
    std::unique_ptr<QVideoSink> sink_;
    std::function<void(const QImage&)> frameHandler_;
    std::vector<std::pair<int, std::function<void(const QImage&, const QString&)>>> pending_;
};

} // namespace

std::vector<CaptureDevice> QtCameraBackend::devices()
{
    std::vector<CaptureDevice> devices;
    // The id bytes are read as UTF-8, the same conversion open uses to match uniqueId.
    for (const QCameraDevice& device : media::QtMedia::videoInputs())
        devices.push_back({QString::fromUtf8(device.id()), device.description(), positionOf(device)});
    return devices;
}

std::unique_ptr<CameraStream> QtCameraBackend::open(const CaptureDevice& wanted, const QSize& preferredSize)
{
    for (const QCameraDevice& device : media::QtMedia::videoInputs()) {
        if (QString::fromUtf8(device.id()) != wanted.uniqueId)
            continue;
        // A device file we may not read is a camera we have no access to.
        const QFileInfo file(wanted.uniqueId);
        // Only an id that starts with '/' is treated as a file path to check; other ids skip the
        // check.
        if (wanted.uniqueId.startsWith(QLatin1Char('/')) && !(file.exists() && file.isReadable()))
            return nullptr;
        auto stream = std::make_unique<QtCameraStream>(device, preferredSize);
        if (!stream->isUsable())
            return nullptr;
        return stream;
    }
    // No video input has the wanted id.
    return nullptr;
}

} // namespace platform::services
