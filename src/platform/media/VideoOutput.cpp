/*
 * Keeps one latest picture, a frame or an image, never both, under a mutex so decoder threads can
 * present while the main thread reads. Each present() counts the picture and asks for a
 * notification. At most one call is posted to the main loop until notifyObservers() runs.
 */
#include "platform/media/VideoOutput.h"

#include "platform/core/MainLoop.h"

#include <vector>

namespace platform::media {

std::shared_ptr<VideoOutput> VideoOutput::make()
{
    // The constructor is private and notifications need weak_from_this(), so every instance comes
    // from here, owned by a shared_ptr.
    return std::shared_ptr<VideoOutput>(new VideoOutput());
}

QVideoFrame VideoOutput::latestFrame() const
{
    std::lock_guard lock(mutex_);
    return frame_;
}

QImage VideoOutput::latestImage() const
{
    std::lock_guard lock(mutex_);
    if (!image_.isNull())
        return image_;
    if (!frame_.isValid())
        return {};
    // Converted under the lock on every call; the result is not stored.
    return frame_.toImage();
}

QSize VideoOutput::frameSize() const
{
    std::lock_guard lock(mutex_);
    return image_.isNull() ? frame_.size() : image_.size();
}

std::uint64_t VideoOutput::frameCount() const
{
    std::lock_guard lock(mutex_);
    return frameCount_;
}

VideoOutput::ObserverId VideoOutput::addFrameObserver(FrameObserver observer)
{
    std::lock_guard lock(mutex_);
    const ObserverId id = nextId_++;
    observers_.emplace(id, std::make_shared<FrameObserver>(std::move(observer)));
    return id;
}

void VideoOutput::removeFrameObserver(ObserverId id)
{
    std::lock_guard lock(mutex_);
    observers_.erase(id);
}

void VideoOutput::present(const QVideoFrame& frame)
{
    if (!frame.isValid())
        return;
    {
        std::lock_guard lock(mutex_);
        frame_ = frame;
        image_ = {};
        ++frameCount_;
    }
    scheduleNotification();
}

void VideoOutput::present(const QImage& image)
{
    if (image.isNull())
        return;
    {
        std::lock_guard lock(mutex_);
        frame_ = {};
        image_ = image;
        ++frameCount_;
    }
    scheduleNotification();
}

void VideoOutput::clear()
{
    std::lock_guard lock(mutex_);
    frame_ = {};
    image_ = {};
}

void VideoOutput::scheduleNotification()
{
    {
        std::lock_guard lock(mutex_);
        if (notificationPending_)
            return;
        notificationPending_ = true;
    }
    std::weak_ptr<VideoOutput> weak = weak_from_this();
    MainLoop::post([weak] {
        if (const auto self = weak.lock())
            self->notifyObservers();
    });
}

void VideoOutput::notifyObservers()
{
    std::vector<std::shared_ptr<FrameObserver>> targets;
    {
        std::lock_guard lock(mutex_);
        // Cleared before copying, so a frame presented while observers run posts a fresh
        // notification.
        notificationPending_ = false;
        for (const auto& [id, observer] : observers_)
            targets.push_back(observer);
    }
    // Called outside the lock, so an observer may add or remove observers or read the frame; the
    // shared_ptr copies keep a removed observer alive for this round.
    for (const auto& observer : targets)
        (*observer)();
}

} // namespace platform::media
