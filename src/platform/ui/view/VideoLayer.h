#pragma once

#include "platform/ui/view/Layer.h"

#include <QImage>

#include <functional>
#include <memory>

namespace platform::ui {

// Shows the frames of a video, fitted into its bounds (the rest stays clear) unless told to fill
// or stretch. The frames either are handed over one by one (setCurrentFrame) or come from a
// source the layer follows: a player's video output tells it on the main thread that a new frame
// is there, and the layer takes the latest one when it is next painted, so frames that come
// faster than the screen paints are never converted.
class VideoLayer : public Layer {
public:
    enum class Gravity { ResizeAspect, ResizeAspectFill, Resize };

    // Where followed frames come from: the latest picture on demand, and how to stop being told
    // about new ones.
    struct FrameSource {
        std::function<QImage()> latestFrame;
        std::function<void()> stopFollowing;
    };

    VideoLayer() = default;
    ~VideoLayer() override;
    static std::shared_ptr<VideoLayer> make() { return std::make_shared<VideoLayer>(); }

    // Shows this picture (a null one clears it) and stops following any source.
    void setCurrentFrame(const QImage& frame);
    // The picture shown (the source's latest when it has told of a new one).
    QImage currentFrame() const;
    Gravity videoGravity() const { return gravity_; }
    void setVideoGravity(Gravity gravity);
    // Where the picture goes in the current bounds (empty without a frame).
    QRectF videoRect() const;

    // Follows `source` in place of any earlier one; the source calls frameArrived on news.
    void follow(FrameSource source);
    void frameArrived();
    void stopFollowing();
    bool isFollowing() const { return bool(source_.latestFrame); }

    // Follows a player's video output (platform::media::VideoOutput, or anything with its
    // addFrameObserver, removeFrameObserver, frameCount and latestImage), showing its latest
    // frame at once when it has one. A null output stops following. The layer holds the output
    // weakly and stops observing it when it follows something else or goes away.
    template <typename Output>
    void followVideoOutput(const std::shared_ptr<Output>& output);

    void drawContents(QPainter& painter, const Layer& presentation) const override;
    bool changesOften() const override { return true; }

protected:
    VideoLayer(const VideoLayer& other, bool presentationCopy);
    std::shared_ptr<Layer> makePresentationCopy() const override;

private:
    QRectF placeIn(const QRectF& bounds) const;
    // Takes the source's latest frame when it told of one since.
    void takeArrivedFrame() const;

    mutable QImage frame_;
    mutable bool frameWaiting_ = false;
    Gravity gravity_ = Gravity::ResizeAspect;
    FrameSource source_;  // never copied into presentation copies
};

template <typename Output>
void VideoLayer::followVideoOutput(const std::shared_ptr<Output>& output)
{
    if (!output) {
        stopFollowing();
        return;
    }
    const std::weak_ptr<Layer> weakLayer = weak_from_this();
    const std::weak_ptr<Output> weakOutput = output;
    const auto observer = output->addFrameObserver([weakLayer] {
        if (const auto layer = weakLayer.lock())
            static_cast<VideoLayer*>(layer.get())->frameArrived();
    });
    follow({[weakOutput] {
                const auto frames = weakOutput.lock();
                return frames ? frames->latestImage() : QImage();
            },
            [weakOutput, observer] {
                if (const auto frames = weakOutput.lock())
                    frames->removeFrameObserver(observer);
            }});
    if (output->frameCount() > 0)
        frameArrived();
}

} // namespace platform::ui
