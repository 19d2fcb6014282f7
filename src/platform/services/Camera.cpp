/*
 * Holds the process-wide camera backend and builds capture sessions on it. An input opens a camera
 * stream, the session passes that stream's live frames to its preview output, and a still output
 * asks the same stream for single pictures. Stills are turned by their connection's orientation
 * and JPEG-encoded on a background queue before the handler sees them. startRunning() does nothing
 * until the session has an input, and a still request needs its output added to a running session.
 */
#include "platform/services/Camera.h"

#include "platform/core/MainLoop.h"
#include "platform/media/VideoOutput.h"
#include "platform/services/QtCamera.h"

#include <QBuffer>
#include <QTransform>

#include <algorithm>
#include <stdexcept>

namespace platform::services {

namespace {

std::shared_ptr<CameraBackend>& installedBackend()
{
    // Empty until backend() or setBackend() fills it; replacing or resetting it may destroy a
    // backend that a caller of backend() still refers to.
    static std::shared_ptr<CameraBackend> backend;  // main thread only
    return backend;
}

// A still taken through a connection of this orientation: how its pixels are turned, and the
// orientation that turns them upright again.
QImage turnForConnection(const QImage& frame, CaptureVideoOrientation orientation, ImageOrientation* upright)
{
    // For example, a 640x480 frame taken through a Portrait connection is turned a quarter to
    // 480x640 and reported with orientation Left.
    QTransform turn;
    switch (orientation) {
    case CaptureVideoOrientation::LandscapeRight:
        *upright = ImageOrientation::Up;
        return frame;
    case CaptureVideoOrientation::LandscapeLeft:
        turn.rotate(180);
        *upright = ImageOrientation::Down;
        break;
    case CaptureVideoOrientation::Portrait:
        turn.rotate(90);
        *upright = ImageOrientation::Left;
        break;
    case CaptureVideoOrientation::PortraitUpsideDown:
        turn.rotate(-90);
        *upright = ImageOrientation::Right;
        break;
    }
    return frame.transformed(turn);
}

QByteArray jpegOf(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // Quality 90; an empty array tells the caller that encoding failed.
    if (!image.save(&buffer, "JPEG", 90))
        return {};
    return data;
}

} // namespace

CameraBackend& Camera::backend()
{
    auto& backend = installedBackend();
    // Created lazily, so a test can install its own backend before first use; after resetBackend()
    // the next call makes a new Qt backend.
    if (!backend)
        backend = std::make_shared<QtCameraBackend>();
    return *backend;
}

void Camera::setBackend(std::shared_ptr<CameraBackend> backend)
{
    installedBackend() = std::move(backend);
}

void Camera::resetBackend()
{
    installedBackend().reset();
}

std::vector<CaptureDevice> Camera::devices()
{
    auto devices = backend().devices();
    // Only the position is rewritten; ids and names pass through as the backend gives them.
    for (auto& device : devices)
        if (device.position == CaptureDevicePosition::Unspecified)
            device.position = CaptureDevicePosition::Front;
    return devices;
}

std::shared_ptr<CaptureDeviceInput> CaptureDeviceInput::make(const CaptureDevice& device, QString* error)
{
    // Always the Medium size (480x360), whatever preset the session it joins is given.
    auto stream = Camera::backend().open(device, CaptureSession::presetSize(CaptureSession::Preset::Medium));
    if (!stream) {
        if (error)
            *error = QStringLiteral("The camera \"%1\" cannot be opened.").arg(device.name);
        return nullptr;
    }
    return std::shared_ptr<CaptureDeviceInput>(new CaptureDeviceInput(device, std::move(stream)));
}

void StillImageOutput::captureStillImageAsynchronously(const std::shared_ptr<CaptureConnection>& connection,
                                                       std::function<void(const StillImage&, const QString&)> handler)
{
    const auto session = session_.lock();
    // Compares pointer identity, so another output's connection fails here even with the same
    // orientation; a null connection is never in the list.
    const bool ours = std::find(connections_.begin(), connections_.end(), connection) != connections_.end();
    if (!connection || !ours)
        throw std::logic_error("still image request on a connection the output does not have");
    if (!session || !session->isRunning() || !session->input_)
        throw std::logic_error("still image request while the session does not run");
    // Read now, so changing the connection's orientation after the request does not affect this
    // picture.
    const CaptureVideoOrientation orientation = connection->videoOrientation();
    session->input_->stream_->takePicture([handler, orientation](const QImage& frame, const QString& reason) {
        // The picture arrives on the main thread; turning and encoding are moved off it, so the
        // handler runs on a worker thread.
        BackgroundQueue::run([handler, orientation, frame, reason] {
            if (frame.isNull()) {
                handler(StillImage(), reason.isEmpty() ? QStringLiteral("No picture") : reason);
                return;
            }
            StillImage still;
            still.jpegData = jpegOf(turnForConnection(frame, orientation, &still.orientation));
            // An empty JPEG comes with a reason, so the handler never gets empty data without one.
            handler(still, still.jpegData.isEmpty() ? QStringLiteral("The picture could not be encoded") : QString());
        });
    });
}

std::shared_ptr<CaptureSession> CaptureSession::make()
{
    return std::shared_ptr<CaptureSession>(new CaptureSession);
}

CaptureSession::CaptureSession()
    : preview_(media::VideoOutput::make())
{
}

CaptureSession::~CaptureSession()
{
    // Stops the camera stream if the session was running, before the input and preview are
    // released.
    stopRunning();
}

QSize CaptureSession::presetSize(Preset preset)
{
    switch (preset) {
    case Preset::Low:
        return QSize(192, 144);
    case Preset::Medium:
        return QSize(480, 360);
    case Preset::High:
        break;
    }
    // High, and any value the switch does not list, ends up here.
    return QSize(1280, 720);
}

bool CaptureSession::canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const
{
    // Once an input is set, every later one is refused.
    return input && !input_;
}

void CaptureSession::addInput(const std::shared_ptr<CaptureDeviceInput>& input)
{
    if (canAddInput(input))
        input_ = input;
}

void CaptureSession::addOutput(const std::shared_ptr<StillImageOutput>& output)
{
    if (!output || output_)
        return;
    // Set once as well; the output links back to this session only weakly, so it never keeps the
    // session alive, and gets one new connection in the default LandscapeRight orientation.
    output_ = output;
    output->session_ = weak_from_this();
    output->connections_ = {std::make_shared<CaptureConnection>()};
}

void CaptureSession::startRunning()
{
    // Without an input there is no stream, and running_ stays false, so a call after addInput()
    // can still start.
    if (running_ || !input_)
        return;
    running_ = true;
    // Held weakly because frames may arrive on any thread and after the session is gone; a frame
    // that finds the preview destroyed is dropped.
    std::weak_ptr<media::VideoOutput> weakPreview = preview_;
    input_->stream_->start([weakPreview](const QImage& frame) {
        const auto preview = weakPreview.lock();
        if (!preview || frame.isNull())
            return;
        // Mirrored, and a quarter turn clockwise for the layer that turns it back.
        QTransform quarter;
        quarter.rotate(90);
        // A 640x480 camera frame is flipped left to right, then turned to 480x640.
        preview->present(frame.mirrored(true, false).transformed(quarter));
    });
}

void CaptureSession::stopRunning()
{
    if (!running_)
        return;
    running_ = false;
    if (input_)
        input_->stream_->stop();
}

} // namespace platform::services
