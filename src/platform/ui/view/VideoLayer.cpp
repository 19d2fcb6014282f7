/*
 * Keeps a video picture for a layer and draws it scaled by gravity. Frames come either directly
 * through setCurrentFrame or from a followed FrameSource. A followed source only raises
 * frameWaiting_ through frameArrived, and the picture is pulled lazily by takeArrivedFrame when it
 * is read, measured or painted.
 */
#include "platform/ui/view/VideoLayer.h"

#include "platform/ui/view/ContentPlacement.h"

#include <QPainter>

namespace platform::ui {

VideoLayer::VideoLayer(const VideoLayer& other, bool presentationCopy)
    : Layer(other, presentationCopy), gravity_(other.gravity_)
{
    // Pulls any pending frame into the original first, so the copy shows the newest picture; the
    // copy gets no source of its own.
    other.takeArrivedFrame();
    frame_ = other.frame_;
}

VideoLayer::~VideoLayer()
{
    // A presentation copy has an empty source, so this does nothing for it.
    stopFollowing();
}

std::shared_ptr<Layer> VideoLayer::makePresentationCopy() const
{
    return std::shared_ptr<Layer>(new VideoLayer(*this, true));
}

void VideoLayer::setCurrentFrame(const QImage& frame)
{
    // Clearing the source also clears frameWaiting_, so a frame announced earlier cannot replace
    // this one at the next paint.
    stopFollowing();
    frame_ = frame;
    setNeedsDisplay();
}

QImage VideoLayer::currentFrame() const
{
    takeArrivedFrame();
    return frame_;
}

void VideoLayer::setVideoGravity(Gravity gravity)
{
    gravity_ = gravity;
    setNeedsDisplay();
}

void VideoLayer::follow(FrameSource source)
{
    stopFollowing();
    source_ = std::move(source);
}

void VideoLayer::frameArrived()
{
    if (!isFollowing())
        return;
    frameWaiting_ = true;
    setNeedsDisplay();
}

void VideoLayer::stopFollowing()
{
    // Taken out first: stopping may reach back into the layer.
    FrameSource ended = std::move(source_);
    // A moved-from std::function is left valid but unspecified, so it is emptied explicitly;
    // isFollowing then reads false before the callback runs.
    source_ = {};
    frameWaiting_ = false;
    if (ended.stopFollowing)
        ended.stopFollowing();
}

void VideoLayer::takeArrivedFrame() const
{
    // Only one pull happens per announcement, however many reads or paints follow it.
    if (!frameWaiting_ || !source_.latestFrame)
        return;
    frameWaiting_ = false;
    frame_ = source_.latestFrame();
}

QRectF VideoLayer::placeIn(const QRectF& bounds) const
{
    if (frame_.isNull())
        return {};
    const ContentMode mode = gravity_ == Gravity::Resize ? ContentMode::ScaleToFill
        : gravity_ == Gravity::ResizeAspectFill ? ContentMode::ScaleAspectFill : ContentMode::ScaleAspectFit;
    return placeContent(mode, QSizeF(frame_.size()), bounds);
}

QRectF VideoLayer::videoRect() const
{
    takeArrivedFrame();
    return placeIn(bounds());
}

void VideoLayer::drawContents(QPainter& painter, const Layer& presentation) const
{
    Layer::drawContents(painter, presentation);
    takeArrivedFrame();
    if (frame_.isNull())
        return;
    painter.save();
    // Aspect fill places the picture larger than the bounds, so the overflow is clipped away.
    if (gravity_ == Gravity::ResizeAspectFill)
        painter.setClipRect(presentation.bounds(), Qt::IntersectClip);
    painter.drawImage(placeIn(presentation.bounds()), frame_);
    painter.restore();
}

} // namespace platform::ui
