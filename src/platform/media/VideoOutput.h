#pragma once

#include <QImage>
#include <QSize>
#include <QVideoFrame>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace platform::media {

// The pictures of a player, for the view layer to draw: it keeps the latest frame and tells its
// observers, on the main thread, that a new one is there. Frames may be presented from any
// thread (a decoder's); several frames presented between two turns of the main loop make one
// call to each observer.
class VideoOutput : public std::enable_shared_from_this<VideoOutput> {
public:
    using FrameObserver = std::function<void()>;
    using ObserverId = std::uint64_t;

    static std::shared_ptr<VideoOutput> make();

    QVideoFrame latestFrame() const;
    // The latest frame as an image (converted on each call); a null image before the first.
    QImage latestImage() const;
    QSize frameSize() const;
    // Frames presented so far.
    std::uint64_t frameCount() const;

    ObserverId addFrameObserver(FrameObserver observer);
    void removeFrameObserver(ObserverId id);

    void present(const QVideoFrame& frame);
    // A still picture (tests, the scripted backend).
    void present(const QImage& image);
    // Forgets the latest frame (the item was replaced or removed).
    void clear();

private:
    VideoOutput() = default;
    void scheduleNotification();
    void notifyObservers();

    mutable std::mutex mutex_;
    QVideoFrame frame_;
    QImage image_;
    std::uint64_t frameCount_ = 0;
    bool notificationPending_ = false;
    std::map<ObserverId, std::shared_ptr<FrameObserver>> observers_;
    ObserverId nextId_ = 1;
};

} // namespace platform::media
