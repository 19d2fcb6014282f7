#pragma once

#include "platform/ui/screen/Screen.h"

#include <QRectF>
#include <QSizeF>

#include <memory>

namespace platform::ui {

class Popover;

class PopoverDelegate {
public:
    virtual ~PopoverDelegate() = default;
    // The person closed the popover by tapping outside it (not told for dismiss in code).
    virtual void popoverControllerDidDismissPopover(Popover& popover) { Q_UNUSED(popover); }
};

// A pad's floating panel holding a screen, next to the rectangle it was opened from (below it
// when there is room, else above, else beside). A tap anywhere outside closes it. The owner
// keeps it; it takes its views out of the window when it goes.
class Popover : public std::enable_shared_from_this<Popover> {
public:
    static std::shared_ptr<Popover> make(std::shared_ptr<Screen> content);
    ~Popover();

    const std::shared_ptr<Screen>& contentViewController() const { return content_; }
    QSizeF contentSize() const { return contentSize_; }
    void setContentSize(const QSizeF& size) { contentSize_ = size; }
    std::shared_ptr<PopoverDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PopoverDelegate> delegate) { delegate_ = std::move(delegate); }

    // Opens next to `rect` (in `view`'s coordinates) in the view's window; does nothing when the
    // view is in no window or the popover is open.
    void presentFromRect(const QRectF& rect, View& view, bool animated);
    void dismiss(bool animated);
    bool isPopoverVisible() const { return bool(container_); }
    // The panel (for tests and layout): its frame in the window.
    std::shared_ptr<View> containerView() const { return container_; }

    // The open popover showing `screen`, if any.
    static std::shared_ptr<Popover> containing(const Screen& screen);

    static constexpr double fadeDuration = 0.2;
    static constexpr double margin = 10;

private:
    explicit Popover(std::shared_ptr<Screen> content) : content_(std::move(content)) { }
    void close(bool animated, bool tellDelegate);

    std::shared_ptr<Screen> content_;
    QSizeF contentSize_ {320, 480};
    std::weak_ptr<PopoverDelegate> delegate_;
    std::shared_ptr<View> backdrop_;
    std::shared_ptr<View> container_;
};

} // namespace platform::ui
