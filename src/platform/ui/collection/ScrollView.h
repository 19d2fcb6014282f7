#pragma once

#include "platform/core/MainLoop.h"
#include "platform/ui/view/View.h"

#include <QMarginsF>
#include <QPointF>
#include <QSizeF>

#include <memory>

namespace platform::ui {

class GestureRecognizer;
class PanGestureRecognizer;
class ScrollView;

// What a scroll view tells about its scrolling. Velocities are in points per second.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;

    // After every change of the content offset, whatever moved it.
    virtual void scrollViewDidScroll(ScrollView& scrollView) { (void) scrollView; }
    virtual void scrollViewWillBeginDragging(ScrollView& scrollView) { (void) scrollView; }
    // The finger lifts; the delegate may move the offset the scrolling will come to rest at.
    virtual void scrollViewWillEndDragging(ScrollView& scrollView, const QPointF& velocity, QPointF& targetContentOffset)
    {
        (void) scrollView;
        (void) velocity;
        (void) targetContentOffset;
    }
    virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate)
    {
        (void) scrollView;
        (void) willDecelerate;
    }
    virtual void scrollViewWillBeginDecelerating(ScrollView& scrollView) { (void) scrollView; }
    // The scrolling that followed a drag came to rest.
    virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) { (void) scrollView; }
    // An animated setContentOffset (or scroll to a rectangle or an item) came to its end.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) { (void) scrollView; }
};

// A view that shows a part of a larger content: its bounds' origin is the content offset, so its
// subviews, placed in content coordinates, move as it scrolls. A finger drags the content (with
// a rubber band past the edges when it bounces); when it lifts, the content glides on and slows
// down on the main loop's clock, springs back inside the edges, or settles on a page. Scrolling
// runs from a 60 Hz tick, moving the model offset itself, so everything placed from the offset
// (the visible cells of a collection view) follows frame by frame.
class ScrollView : public View {
public:
    ScrollView();
    explicit ScrollView(const QRectF& frame);
    ~ScrollView() override;

    QSizeF contentSize() const { return contentSize_; }
    void setContentSize(const QSizeF& size);
    QPointF contentOffset() const { return bounds().topLeft(); }
    // Moves the content at once, or animated (a short ease-out, then
    // scrollViewDidEndScrollingAnimation). Either way any scrolling under way stops first.
    void setContentOffset(const QPointF& offset, bool animated = false);
    // Extra room around the content.
    QMarginsF contentInset() const { return contentInset_; }
    void setContentInset(const QMarginsF& inset);
    // The range the content offset rests within.
    QPointF minimumContentOffset() const;
    QPointF maximumContentOffset() const;
    // The nearest offset within that range.
    QPointF clampedContentOffset(const QPointF& offset) const;

    // Scrolls as little as needed to show `rect` (content coordinates) whole.
    void scrollRectToVisible(const QRectF& rect, bool animated);
    // Stops a glide or an animated scroll where it is.
    void stopScrolling();

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    // Bounce along an axis even when the content fits.
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool bounce) { alwaysBounceHorizontal_ = bounce; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool bounce) { alwaysBounceVertical_ = bounce; }
    // The content comes to rest at whole multiples of the bounds' size.
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool paging) { pagingEnabled_ = paging; }
    // Accepted for callers; no indicators are drawn.
    bool showsHorizontalScrollIndicator() const { return showsHorizontalIndicator_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontalIndicator_ = shows; }
    bool showsVerticalScrollIndicator() const { return showsVerticalIndicator_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVerticalIndicator_ = shows; }

    // The fraction of its speed a gliding content keeps each millisecond.
    static constexpr double decelerationRateNormal = 0.998;
    static constexpr double decelerationRateFast = 0.99;
    double decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(double rate);

    // A finger is on the content / moves it / the content glides on after a drag.
    bool isTracking() const;
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }

    const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return pan_; }

    std::shared_ptr<ScrollViewDelegate> delegate() const { return scrollDelegate_.lock(); }
    // Held weakly.
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { scrollDelegate_ = std::move(delegate); }

    // Seconds an animated setContentOffset takes.
    static constexpr double scrollAnimationDuration = 0.3;

    // A finger coming down on gliding content stops it there.
    void touchesBegan(const TouchList& touches) override;

protected:
    // Stops a glide or an animated scroll for a finger that came down; true when something was
    // moving (the touch only caught the content, it is no tap).
    bool catchMovingContent();
    // Around every change of the content offset, before the delegate hears of it.
    virtual void contentOffsetWillChange(const QPointF& from, const QPointF& to);
    virtual void contentOffsetDidChange() { }

private:
    enum class Motion { None, Gliding, Animating };
    struct Axis {
        enum class Mode { Idle, Glide, Spring };
        Mode mode = Mode::Idle;
        double velocity = 0;
        double edge = 0;  // the spring's rest position
    };

    void setUp();
    void handlePan(GestureRecognizer& recognizer);
    void endDrag(const QPointF& velocity);
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;
    // Moves the content offset, telling the subclass and the delegate.
    void applyOffset(const QPointF& offset);
    QPointF rubberBanded(const QPointF& raw) const;
    QPointF pageAlignedTarget(const QPointF& offset, const QPointF& velocity) const;
    void startGlide(const QPointF& velocity);
    void startAnimation(const QPointF& target, double duration, bool endsDeceleration);
    void startTicking();
    void tick();
    void step(double dt);
    double stepAxis(Axis& axis, double position, double minimum, double maximum, double dt);
    void finishMotion();

    QSizeF contentSize_;
    QMarginsF contentInset_;
    bool scrollEnabled_ = true;
    bool bounces_ = true;
    bool alwaysBounceHorizontal_ = false;
    bool alwaysBounceVertical_ = false;
    bool pagingEnabled_ = false;
    bool showsHorizontalIndicator_ = true;
    bool showsVerticalIndicator_ = true;
    double decelerationRate_ = decelerationRateNormal;

    std::shared_ptr<PanGestureRecognizer> pan_;
    std::weak_ptr<ScrollViewDelegate> scrollDelegate_;
    bool dragging_ = false;
    bool decelerating_ = false;
    QPointF dragStartOffset_;

    Motion motion_ = Motion::None;
    Axis axisX_;
    Axis axisY_;
    // An animated scroll: from, to, start time and length on the clock.
    QPointF animationFrom_;
    QPointF animationTo_;
    double animationStart_ = 0;
    double animationDuration_ = 0;
    bool animationEndsDeceleration_ = false;
    double lastTick_ = 0;
    std::shared_ptr<Timer> ticker_;
};

} // namespace platform::ui
