/*
 * Scrolls content by moving the view's bounds origin (the content offset) within limits set by the
 * content size and insets. A pan recogniser drives dragging and lets the offset pass an edge only
 * by a rubber-band amount. On lift, endDrag either settles on a page or a delegate-chosen target
 * with an eased animation, glides with exponential slowing and springs back from edges, or stops.
 * A repeating timer drives both kinds of motion through tick, and motion_, the per-axis states,
 * dragging_ and decelerating_ carry the state between calls.
 */
#include "platform/ui/collection/ScrollView.h"

#include "platform/ui/input/PanGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

// Sixty ticks a second; the real time between ticks is measured, not assumed.
constexpr double kTickInterval = 1.0 / 60.0;
constexpr double kLongestStep = 1.0 / 120.0;  // longer ticks are split for a steady spring
constexpr double kStopSpeed = 8;               // points per second: a glide slower than this has ended
constexpr double kGlideStartSpeed = 20;        // a lift slower than this does not glide
constexpr double kSpringFrequency = 14;        // radians per second of the critically damped bounce-back
// Used only by rubberBand; a larger value shows the content further past the edge for the same
// pull.
constexpr double kRubberBandStiffness = 0.55;
// Points per second; a faster lift while paging goes to the page boundary ahead instead of the
// nearest one.
constexpr double kPagingFlickSpeed = 300;
constexpr double kSettleDuration = 0.3;  // to a page, or to an offset the delegate chose

// Cubic ease-out: fast start, slow finish; t = 0.5 gives 0.875 of the way.
double easeOut(double t)
{
    return 1 - std::pow(1 - t, 3);
}

// How far past an edge the content shows when the finger has pulled it `overshoot` beyond.
double rubberBand(double overshoot, double dimension)
{
    // A zero or negative view extent shows no overshoot. The shown distance grows with the pull
    // but stays below `dimension`: pulling 100 past in a 500-point view shows about 49.5, and
    // pulling 500 shows about 177.
    if (dimension <= 0)
        return 0;
    return (1.0 - 1.0 / (overshoot * kRubberBandStiffness / dimension + 1.0)) * dimension;
}

// Inside the limits the raw offset stands; outside, the result is the edge plus the banded
// overshoot, or just the edge when bouncing is off.
double bandAxis(double raw, double minimum, double maximum, double dimension, bool bounces)
{
    if (raw < minimum)
        return bounces ? minimum - rubberBand(minimum - raw, dimension) : minimum;
    if (raw > maximum)
        return bounces ? maximum + rubberBand(raw - maximum, dimension) : maximum;
    return raw;
}

} // namespace

ScrollView::ScrollView()
{
    setUp();
}

ScrollView::ScrollView(const QRectF& frame) : View(frame)
{
    setUp();
}

// Stops the timer, whose callback captures a raw this.
ScrollView::~ScrollView()
{
    if (ticker_)
        ticker_->invalidate();
}

void ScrollView::setUp()
{
    setClipsToBounds(true);
    // The recogniser belongs to this view, so it never outlives it.
    pan_ = std::make_shared<PanGestureRecognizer>([this](GestureRecognizer& recognizer) { handlePan(recognizer); });
    // The pan begins only when scrolling is on and some axis can scroll.
    pan_->setShouldBegin([this](GestureRecognizer&) {
        return scrollEnabled_ && (scrollsHorizontally() || scrollsVertically());
    });
    addGestureRecognizer(pan_);
}

// Only stores the value; the current offset is not brought back inside the new limits here.
void ScrollView::setContentSize(const QSizeF& size)
{
    contentSize_ = size;
}

void ScrollView::setContentInset(const QMarginsF& inset)
{
    contentInset_ = inset;
}

void ScrollView::setDecelerationRate(double rate)
{
    // Speed left per millisecond of gliding. Example: 0.998 leaves about 13.5% of the speed after
    // one second.
    decelerationRate_ = std::clamp(rate, 0.5, 0.9999);
}

QPointF ScrollView::minimumContentOffset() const
{
    // Insets let the offset go negative: a 20-point top inset allows y down to -20.
    return QPointF(-contentInset_.left(), -contentInset_.top());
}

QPointF ScrollView::maximumContentOffset() const
{
    const QPointF minimum = minimumContentOffset();
    const QSizeF size = bounds().size();
    // Never below the minimum, so short content cannot scroll. Content 1000 high in a 600-point
    // view with no insets gives 400; content 300 high gives 0.
    return QPointF(std::max(minimum.x(), contentSize_.width() + contentInset_.right() - size.width()),
                   std::max(minimum.y(), contentSize_.height() + contentInset_.bottom() - size.height()));
}

QPointF ScrollView::clampedContentOffset(const QPointF& offset) const
{
    const QPointF minimum = minimumContentOffset();
    const QPointF maximum = maximumContentOffset();
    return QPointF(std::clamp(offset.x(), minimum.x(), maximum.x()), std::clamp(offset.y(), minimum.y(), maximum.y()));
}

bool ScrollView::scrollsHorizontally() const
{
    // The half-point tolerance keeps rounding from making exactly fitting content scrollable;
    // alwaysBounce makes the axis scroll anyway.
    return alwaysBounceHorizontal_
        || contentSize_.width() + contentInset_.left() + contentInset_.right() > bounds().width() + 0.5;
}

bool ScrollView::scrollsVertically() const
{
    return alwaysBounceVertical_
        || contentSize_.height() + contentInset_.top() + contentInset_.bottom() > bounds().height() + 0.5;
}

bool ScrollView::isTracking() const
{
    return pan_->numberOfTouches() > 0;
}

// Does nothing here; applyOffset calls it with the old and new offsets just before the bounds
// move.
void ScrollView::contentOffsetWillChange(const QPointF& from, const QPointF& to)
{
    Q_UNUSED(from);
    Q_UNUSED(to);
}

void ScrollView::applyOffset(const QPointF& offset)
{
    const QPointF current = contentOffset();
    // An unchanged offset sends no callbacks.
    if (offset == current)
        return;
    auto keep = weak_from_this().lock();  // a delegate may let the view go
    contentOffsetWillChange(current, offset);
    // The model offset places the content (and a collection view's cells): never an animation.
    View::performWithoutAnimation([&] { setBounds(QRectF(offset, bounds().size())); });
    contentOffsetDidChange();
    if (auto listener = delegate())
        listener->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(const QPointF& offset, bool animated)
{
    // Any glide or animation stops first, without end callbacks.
    stopScrolling();
    if (!animated) {
        applyOffset(offset);
        return;
    }
    // endsDeceleration is false, so finishMotion reports scrollViewDidEndScrollingAnimation rather
    // than the end of a deceleration.
    if (offset != contentOffset())
        startAnimation(offset, scrollAnimationDuration, false);
}

void ScrollView::scrollRectToVisible(const QRectF& rect, bool animated)
{
    const QRectF visible = bounds();
    QPointF offset = visible.topLeft();
    // Per axis, a rect as large as the view or starting before it aligns its leading edge, a rect
    // ending past the view aligns its trailing edge, and otherwise the axis stays. Example:
    // visible y 0 to 600 and rect y 550 to 650 give offset y 50.
    if (rect.width() >= visible.width() || rect.left() < visible.left())
        offset.setX(rect.left());
    else if (rect.right() > visible.right())
        offset.setX(rect.right() - visible.width());
    if (rect.height() >= visible.height() || rect.top() < visible.top())
        offset.setY(rect.top());
    else if (rect.bottom() > visible.bottom())
        offset.setY(rect.bottom() - visible.height());
    setContentOffset(clampedContentOffset(offset), animated);
}

void ScrollView::stopScrolling()
{
    // Resets without telling the delegate; clearing decelerating_ also keeps a later finishMotion
    // from reporting the end of a deceleration.
    motion_ = Motion::None;
    axisX_ = Axis();
    axisY_ = Axis();
    decelerating_ = false;
    if (ticker_) {
        ticker_->invalidate();
        ticker_.reset();
    }
}

bool ScrollView::catchMovingContent()
{
    if (motion_ == Motion::None)
        return false;
    stopScrolling();
    return true;
}

void ScrollView::touchesBegan(const TouchList& touches)
{
    // A touch down stops moving content at once, before the touches are passed on.
    catchMovingContent();
    View::touchesBegan(touches);
}

QPointF ScrollView::rubberBanded(const QPointF& raw) const
{
    const QPointF minimum = minimumContentOffset();
    const QPointF maximum = maximumContentOffset();
    return QPointF(bandAxis(raw.x(), minimum.x(), maximum.x(), bounds().width(), bounces_),
                   bandAxis(raw.y(), minimum.y(), maximum.y(), bounds().height(), bounces_));
}

void ScrollView::handlePan(GestureRecognizer& recognizer)
{
    // Delegate calls below may drop the last owner of this view.
    auto keep = weak_from_this().lock();
    switch (recognizer.state()) {
    case GestureState::Began:
        stopScrolling();  // a finger catches a gliding content
        dragging_ = true;
        dragStartOffset_ = contentOffset();
        if (auto listener = delegate())
            listener->scrollViewWillBeginDragging(*this);
        // Falls through so the first reported position is applied at once.
        [[fallthrough]];
    case GestureState::Changed: {
        if (!dragging_)
            return;
        const QPointF translation = pan_->translationInView(this);
        // Moving the finger down by 30 points lowers the offset by 30, showing content above; axes
        // that cannot scroll stay where the drag began.
        QPointF raw = dragStartOffset_ - translation;
        if (!scrollsHorizontally())
            raw.setX(dragStartOffset_.x());
        if (!scrollsVertically())
            raw.setY(dragStartOffset_.y());
        applyOffset(rubberBanded(raw));
        break;
    }
    case GestureState::Ended:
        if (dragging_)
            endDrag(-pan_->velocityInView(this));
        break;
    case GestureState::Cancelled:
    case GestureState::Failed:
        // A cancelled drag gets no velocity, so it only springs back inside the limits or stops.
        if (dragging_)
            endDrag(QPointF());
        break;
    case GestureState::Possible:
        break;
    }
}

QPointF ScrollView::pageAlignedTarget(const QPointF& offset, const QPointF& velocity) const
{
    const QPointF minimum = minimumContentOffset();
    const QPointF maximum = maximumContentOffset();
    // The page size is the view's size along that axis. Without a flick the nearest page wins; a
    // flick goes to the boundary ahead. Example: with 320-point pages, an offset 400 past the
    // minimum is 1.25 pages and rounds to 320, or goes to 640 when the speed is over 300, clamped
    // to the maximum.
    auto alignAxis = [](double position, double speed, double low, double high, double page) {
        // A zero-size view means no paging on this axis.
        if (page <= 0)
            return position;
        const double pages = (position - low) / page;
        double chosen = std::round(pages);
        if (speed > kPagingFlickSpeed)
            chosen = std::ceil(pages);
        else if (speed < -kPagingFlickSpeed)
            chosen = std::floor(pages);
        return std::clamp(low + chosen * page, low, high);
    };
    return QPointF(alignAxis(offset.x(), velocity.x(), minimum.x(), maximum.x(), bounds().width()),
                   alignAxis(offset.y(), velocity.y(), minimum.y(), maximum.y(), bounds().height()));
}

void ScrollView::endDrag(const QPointF& liftVelocity)
{
    QPointF velocity = liftVelocity;
    if (!scrollsHorizontally())
        velocity.setX(0);
    if (!scrollsVertically())
        velocity.setY(0);
    const QPointF current = contentOffset();
    QPointF projected;
    if (pagingEnabled_) {
        projected = pageAlignedTarget(current, velocity);
    } else {
        // A glide covers its speed times this many seconds before it stops.
        const double reach = 1.0 / (-1000.0 * std::log(decelerationRate_));
        // With rate 0.998 the reach is about 0.5 s, so a lift at 1000 points per second projects
        // about 500 points on, then the result is clamped.
        projected = clampedContentOffset(current + velocity * reach);
    }
    QPointF target = projected;
    if (auto listener = delegate())
        listener->scrollViewWillEndDragging(*this, velocity, target);
    dragging_ = false;

    // Any change to the target by the delegate turns the glide into a settle onto that target.
    const bool settles = pagingEnabled_ || target != projected;
    // True when the lift happens with the content rubber-banded past an edge.
    const bool outside = clampedContentOffset(current) != current;
    bool willDecelerate = false;
    if (settles) {
        target = clampedContentOffset(target);
        // A settle under half a point away does not animate.
        willDecelerate = std::abs(target.x() - current.x()) > 0.5 || std::abs(target.y() - current.y()) > 0.5;
    } else {
        // A glide starts when the content must spring back or the lift is faster than
        // kGlideStartSpeed on either axis.
        willDecelerate = outside || std::abs(velocity.x()) > kGlideStartSpeed || std::abs(velocity.y()) > kGlideStartSpeed;
    }

    if (auto listener = delegate())
        listener->scrollViewDidEndDragging(*this, willDecelerate);
    if (!willDecelerate) {
        // A small settle jumps straight to the target.
        if (settles && target != current)
            applyOffset(target);
        return;
    }
    if (motion_ != Motion::None || dragging_)
        return;  // the delegate moved the content itself
    decelerating_ = true;
    if (auto listener = delegate())
        listener->scrollViewWillBeginDecelerating(*this);
    // A willBeginDecelerating listener that stopped scrolling has cleared decelerating_, so
    // nothing starts then.
    if (!decelerating_)
        return;
    if (settles)
        startAnimation(target, kSettleDuration, true);
    else
        startGlide(velocity);
}

void ScrollView::startGlide(const QPointF& velocity)
{
    motion_ = Motion::Gliding;
    const QPointF current = contentOffset();
    const QPointF clamped = clampedContentOffset(current);
    // Per axis: outside the limits the axis springs to the edge, or sits idle at it when bouncing
    // is off. Inside, it glides when faster than kStopSpeed, and otherwise stays idle.
    auto prepare = [this](Axis& axis, double position, double rest, double speed) {
        axis = Axis();
        axis.velocity = speed;
        if (position != rest) {
            axis.mode = bounces_ ? Axis::Mode::Spring : Axis::Mode::Idle;
            axis.edge = rest;
        } else if (std::abs(speed) > kStopSpeed) {
            axis.mode = Axis::Mode::Glide;
        }
    };
    prepare(axisX_, current.x(), clamped.x(), velocity.x());
    prepare(axisY_, current.y(), clamped.y(), velocity.y());
    // Without bouncing, an out-of-range axis snaps to its edge now.
    if (!bounces_ && clamped != current)
        applyOffset(clamped);
    // With nothing to move, finishMotion ends the deceleration at once and reports it.
    if (axisX_.mode == Axis::Mode::Idle && axisY_.mode == Axis::Mode::Idle) {
        finishMotion();
        return;
    }
    startTicking();
}

void ScrollView::startAnimation(const QPointF& target, double duration, bool endsDeceleration)
{
    motion_ = Motion::Animating;
    animationFrom_ = contentOffset();
    animationTo_ = target;
    animationStart_ = MainLoop::nowSeconds();
    animationDuration_ = duration;
    animationEndsDeceleration_ = endsDeceleration;
    // Zero duration or zero distance completes at once, with the usual end callback.
    if (duration <= 0 || target == animationFrom_) {
        applyOffset(target);
        finishMotion();
        return;
    }
    startTicking();
}

void ScrollView::startTicking()
{
    // Resets the clock so the first step is measured from now, not from an earlier motion; a valid
    // running timer is reused.
    lastTick_ = MainLoop::nowSeconds();
    if (ticker_ && ticker_->isValid())
        return;
    // The view invalidates the timer when it goes, so the raw pointer never dangles.
    ticker_ = Timer::scheduled(kTickInterval, true, [this](Timer&) { tick(); });
}

void ScrollView::tick()
{
    auto keep = weak_from_this().lock();
    const double now = MainLoop::nowSeconds();
    const double elapsed = now - lastTick_;
    lastTick_ = now;
    if (motion_ == Motion::Animating) {
        // Progress comes from the start time, so late ticks skip ahead rather than slow the
        // animation.
        const double t = std::clamp((now - animationStart_) / animationDuration_, 0.0, 1.0);
        applyOffset(animationFrom_ + (animationTo_ - animationFrom_) * easeOut(t));
        // The didScroll listener may have started another motion; only an animation still running
        // is finished.
        if (t >= 1 && motion_ == Motion::Animating)
            finishMotion();
        return;
    }
    if (motion_ != Motion::Gliding || elapsed <= 0)
        return;
    step(elapsed);
    if (motion_ == Motion::Gliding && axisX_.mode == Axis::Mode::Idle && axisY_.mode == Axis::Mode::Idle)
        finishMotion();
}

void ScrollView::step(double elapsed)
{
    // Splits the tick into equal steps no longer than kLongestStep: 0.02 s becomes 3 steps of
    // about 0.0067 s. The offset is applied once, which gives one didScroll per tick.
    const int steps = std::max(1, int(std::ceil(elapsed / kLongestStep)));
    const double dt = elapsed / steps;
    const QPointF minimum = minimumContentOffset();
    const QPointF maximum = maximumContentOffset();
    QPointF position = contentOffset();
    for (int i = 0; i < steps; ++i) {
        position.setX(stepAxis(axisX_, position.x(), minimum.x(), maximum.x(), dt));
        position.setY(stepAxis(axisY_, position.y(), minimum.y(), maximum.y(), dt));
    }
    applyOffset(position);
}

double ScrollView::stepAxis(Axis& axis, double position, double minimum, double maximum, double dt)
{
    switch (axis.mode) {
    case Axis::Mode::Idle:
        return position;
    case Axis::Mode::Glide:
        position += axis.velocity * dt;
        // Slows by the rate once for each millisecond of the step.
        axis.velocity *= std::pow(decelerationRate_, dt * 1000.0);
        // Crossing an edge hands the axis to the spring with its current velocity, or, without
        // bouncing, stops it at the edge.
        if (position < minimum || position > maximum) {
            const double edge = position < minimum ? minimum : maximum;
            if (bounces_) {
                axis.mode = Axis::Mode::Spring;
                axis.edge = edge;
            } else {
                position = edge;
                axis = Axis();
            }
        } else if (std::abs(axis.velocity) < kStopSpeed) {
            axis = Axis();
        }
        return position;
    case Axis::Mode::Spring: {
        // A critically damped spring toward the edge: acceleration = −ω²·x − 2ω·v with ω =
        // kSpringFrequency; the velocity is updated before the position.
        const double displacement = position - axis.edge;
        const double acceleration = -kSpringFrequency * kSpringFrequency * displacement
            - 2 * kSpringFrequency * axis.velocity;
        axis.velocity += acceleration * dt;
        position += axis.velocity * dt;
        // Snaps onto the edge when within half a point and slower than 20 points per second.
        if (std::abs(position - axis.edge) < 0.5 && std::abs(axis.velocity) < 20) {
            position = axis.edge;
            axis = Axis();
        }
        return position;
    }
    }
    return position;
}

void ScrollView::finishMotion()
{
    // Read before the reset, since the end callback depends on which motion finished.
    const Motion finished = motion_;
    // A glide always ends a deceleration; an animation ends one only when endDrag started it as a
    // settle.
    const bool endsDeceleration = finished == Motion::Gliding || animationEndsDeceleration_;
    motion_ = Motion::None;
    axisX_ = Axis();
    axisY_ = Axis();
    animationEndsDeceleration_ = false;
    if (ticker_) {
        ticker_->invalidate();
        ticker_.reset();
    }
    if (finished == Motion::None)
        return;
    if (endsDeceleration) {
        // A stopScrolling since the deceleration began has cleared the flag; no end is reported
        // then.
        if (!decelerating_)
            return;
        decelerating_ = false;
        if (auto listener = delegate())
            listener->scrollViewDidEndDecelerating(*this);
    } else if (auto listener = delegate()) {
        listener->scrollViewDidEndScrollingAnimation(*this);
    }
}

} // namespace platform::ui
