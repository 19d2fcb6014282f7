#pragma once

#include "platform/ui/animation/AnimationOptions.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/input/Touch.h"

#include <QColor>
#include <QFlags>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace platform::ui {

class GestureRecognizer;
class InterpolatingMotionEffect;
class LayoutConstraint;
class Window;

// How a view's content (an image view's picture) fills its bounds.
enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight,
};

// Which margins and sizes of a view follow its superview's size when that changes.
enum class Autoresizing {
    None = 0,
    FlexibleLeftMargin = 1 << 0,
    FlexibleWidth = 1 << 1,
    FlexibleRightMargin = 1 << 2,
    FlexibleTopMargin = 1 << 3,
    FlexibleHeight = 1 << 4,
    FlexibleBottomMargin = 1 << 5,
};
Q_DECLARE_FLAGS(AutoresizingMask, Autoresizing)

// A rectangle on screen in a tree of views. Its frame is in its superview's coordinates; it
// draws its background colour (and, in subclasses, its content), and its subviews draw above it
// in order. Every view is backed by a layer (layer()) that holds its geometry and looks; a view's
// subviews' layers are sublayers of its layer, among any plain layers added to it.
//
// A view belongs to its superview (shared ownership); views are made with std::make_shared and
// used on the main thread.
class View : public std::enable_shared_from_this<View> {
public:
    View();
    explicit View(const QRectF& frame);
    virtual ~View();

    View(const View&) = delete;
    View& operator=(const View&) = delete;

    const std::shared_ptr<Layer>& layer() const { return layer_; }

    // Geometry (model values; layer()->presentation() gives what is shown mid-animation)
    // The bounding box of the transformed bounds in the superview. Setting it places the view as
    // if its transform were the identity.
    QRectF frame() const { return layer_->frame(); }
    void setFrame(const QRectF& frame);
    // The view's own coordinate space; its origin is usually (0, 0).
    QRectF bounds() const { return layer_->bounds(); }
    void setBounds(const QRectF& bounds);
    QPointF center() const { return layer_->position(); }
    void setCenter(const QPointF& center);
    // Acts about the centre.
    QTransform transform() const { return layer_->transform(); }
    void setTransform(const QTransform& transform);

    // The frame shown now, mid-animation included.
    QRectF presentationFrame() const;

    // Appearance
    double alpha() const { return layer_->opacity(); }
    void setAlpha(double alpha);
    bool isHidden() const { return layer_->isHidden(); }
    void setHidden(bool hidden);
    // An invalid colour means a clear background.
    QColor backgroundColor() const { return layer_->backgroundColor(); }
    void setBackgroundColor(const QColor& color);
    bool clipsToBounds() const { return layer_->masksToBounds(); }
    void setClipsToBounds(bool clips);
    // The colour templates are drawn in: the view's own, else its superview's, else the system's.
    QColor tintColor() const;
    void setTintColor(const QColor& color);
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode);

    // Touches
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }
    // Whether `point` (own coordinates) lies inside the view; the bounds by default.
    virtual bool pointInside(const QPointF& point) const;
    // The deepest visible, interactive view under `point` (own coordinates): subviews from the
    // front, skipping hidden ones, ones with alpha below 0.01 and ones that take no touches; a
    // point outside a clipping view reaches none of its subviews. Null when the point misses.
    virtual std::shared_ptr<View> hitTest(const QPointF& point);
    // Touch handling; by default the touches go on to the superview.
    virtual void touchesBegan(const TouchList& touches);
    virtual void touchesMoved(const TouchList& touches);
    virtual void touchesEnded(const TouchList& touches);
    virtual void touchesCancelled(const TouchList& touches);

    // Controls (buttons, switches, sliders) handle their own taps: tap recognisers of the views
    // around them leave their touches alone.
    virtual bool isControl() const { return false; }

    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }

    // Motion effects: kept in the order added (an effect already there is not added twice).
    void addMotionEffect(const std::shared_ptr<InterpolatingMotionEffect>& effect);
    void removeMotionEffect(const std::shared_ptr<InterpolatingMotionEffect>& effect);
    const std::vector<std::shared_ptr<InterpolatingMotionEffect>>& motionEffects() const { return motionEffects_; }

    // Identification
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // The first view in this tree (depth first, this view included) with that tag.
    std::shared_ptr<View> viewWithTag(int tag);

    // Accessibility: what the screen reader says, and whether the view is one element of it.
    QString accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(const QString& label) { accessibilityLabel_ = label; }
    QString accessibilityValue() const { return accessibilityValue_; }
    void setAccessibilityValue(const QString& value) { accessibilityValue_ = value; }
    QString accessibilityHint() const { return accessibilityHint_; }
    void setAccessibilityHint(const QString& hint) { accessibilityHint_ = hint; }
    QString accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(const QString& identifier) { accessibilityIdentifier_ = identifier; }
    bool isAccessibilityElement() const { return accessibilityElement_; }
    void setAccessibilityElement(bool element) { accessibilityElement_ = element; }
    // A modal view (a dialog, a gate over the screen), while shown, keeps the reader among its own
    // elements and those of the siblings drawn above it: its siblings below are out of reach.
    bool accessibilityViewIsModal() const { return accessibilityViewIsModal_; }
    void setAccessibilityViewIsModal(bool modal) { accessibilityViewIsModal_ = modal; }
    // The first view in this tree (depth first, this view included) with that label / identifier.
    std::shared_ptr<View> viewWithAccessibilityLabel(const QString& label);
    std::shared_ptr<View> viewWithAccessibilityIdentifier(const QString& identifier);
    // This view or the first of its descendants (depth first, in subview order) that matches.
    std::shared_ptr<View> firstViewMatching(const std::function<bool(const View&)>& matches);

    // Hierarchy
    View* superview() const { return superview_; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // Adds `view` on top of the others, taking it from its former superview first. Adding the view
    // itself or one of its ancestors is refused (it would make a loop).
    void addSubview(std::shared_ptr<View> view);
    // At `index` among the subviews (clamped).
    void insertSubview(std::shared_ptr<View> view, std::size_t index);
    // Just above or below `sibling` (on top when `sibling` is not a subview).
    void insertSubviewAbove(std::shared_ptr<View> view, const View* sibling);
    void insertSubviewBelow(std::shared_ptr<View> view, const View* sibling);
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    // Takes the view out of its superview; if it (or a view inside it) was the window's first
    // responder, the window no longer has one. The superview's reference is dropped.
    void removeFromSuperview();
    bool isDescendantOf(const View* ancestor) const;
    // The window at the root of this view's tree, or null when the view is not in a window.
    virtual Window* window();
    // Told after the view got a new superview (or none) and after it entered or left a window.
    virtual void didMoveToSuperview() { }
    virtual void didMoveToWindow() { }

    // Converting between the coordinates of views of one window; null stands for the window.
    QPointF convertPointToView(const QPointF& point, const View* view) const;
    QPointF convertPointFromView(const QPointF& point, const View* view) const;
    QRectF convertRectToView(const QRectF& rect, const View* view) const;
    QRectF convertRectFromView(const QRectF& rect, const View* view) const;

    // Layout: a view lays out its subviews in layoutSubviews, from its constraints. A change of
    // size, a new subview or a changed constraint marks the view; the window lays out marked
    // views on the next turn of the loop and before painting, or at once with layoutIfNeeded
    // (inside an animation block the new frames animate).
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    void layoutIfNeeded();
    virtual void layoutSubviews() { }
    // The constraints this view's layout reads; a constraint's change marks the view.
    void addConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
    void removeConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
    const std::vector<std::shared_ptr<LayoutConstraint>>& constraints() const { return constraints_; }
    // The first active or inactive constraint with that identifier, or null.
    std::shared_ptr<LayoutConstraint> constraintNamed(const QString& identifier) const;
    AutoresizingMask autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(AutoresizingMask mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }
    // The size the view would like within `size`; its own size by default.
    virtual QSizeF sizeThatFits(const QSizeF& size) const;
    // Resizes the view to sizeThatFits(its current size), keeping its origin.
    void sizeToFit();

    // Drawing: custom content in the view's own coordinates, above its background and below
    // its subviews.
    virtual void draw(QPainter& painter, const QRectF& rect);
    // Where `draw` can reach in the view's own coordinates, given its bounds: the bounds unless
    // a view draws beyond them; an empty optional when it cannot be told.
    virtual std::optional<QRectF> drawnArea(const QRectF& bounds) const { return bounds; }
    // Whether `draw` reads its sublayers as shown (so their changes change it too).
    virtual bool drawingFollowsSublayers() const { return false; }
    // Asks the window showing this view to paint it again.
    void setNeedsDisplay();

    // The first responder receives keyboard input; only views that take input can be it, and
    // only while they are in a window.
    // Becoming it asks the one before to resign first; a view taken out of the window resigns.
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool isFirstResponder();
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    // Ends editing in this view's tree: the first responder, when it is this view or inside it,
    // resigns (a text field's keyboard goes down). True when none is left in the tree. `force`
    // is there for callers that insist; nothing here refuses to resign.
    bool endEditing(bool force = true);

    // Animation blocks: the changes made in `changes` to any view's (or layer's) frame, bounds,
    // centre, transform, alpha, background colour, and layer properties, move from what is shown
    // to the new values over `duration` after `delay`; the model values change at once. The
    // completion runs once when all have stopped, with finished = false when one was interrupted;
    // with duration 0 on the next turn of the loop.
    static void animate(double duration, double delay, AnimationOptions options, const std::function<void()>& changes,
                        std::function<void(bool finished)> completion = {});
    static void animate(double duration, const std::function<void()>& changes,
                        std::function<void(bool finished)> completion = {});
    // A damped spring (ratio 1: no overshoot) starting with `initialVelocity` (fractions of the
    // distance per second); it settles within `duration`.
    static void animateWithSpring(double duration, double delay, double dampingRatio, double initialVelocity,
                                  AnimationOptions options, const std::function<void()>& changes,
                                  std::function<void(bool finished)> completion = {});
    // A block of keyframes: `changes` calls addKeyframe for each step.
    static void animateKeyframes(double duration, double delay, const std::function<void()>& changes,
                                 std::function<void(bool finished)> completion = {});
    static void addKeyframe(double relativeStart, double relativeDuration, const std::function<void()>& changes);
    static void performWithoutAnimation(const std::function<void()>& changes);
    // The global switch: while off, every animation block completes at once (on the next turn).
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();

protected:
    // Subclasses told that the tint colour they inherit or own changed.
    virtual void tintColorDidChange() { }

private:
    friend class Window;
    void detachSubview(View* view);
    void sizeChanged(const QSizeF& oldSize);
    void notifyTintChanged();
    void notifyMovedToWindow(Window* before);

    std::shared_ptr<Layer> layer_;
    View* superview_ = nullptr;  // the superview owns this view, so a plain pointer suffices
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
    std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
    std::vector<std::shared_ptr<InterpolatingMotionEffect>> motionEffects_;
    QColor tintColor_;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    AutoresizingMask autoresizingMask_ = Autoresizing::None;
    bool autoresizesSubviews_ = true;
    bool needsLayout_ = true;
    bool userInteractionEnabled_ = true;
    bool multipleTouchEnabled_ = false;
    int tag_ = 0;
    QString accessibilityLabel_;
    QString accessibilityValue_;
    QString accessibilityHint_;
    QString accessibilityIdentifier_;
    bool accessibilityElement_ = false;
    bool accessibilityViewIsModal_ = false;
};

} // namespace platform::ui

Q_DECLARE_OPERATORS_FOR_FLAGS(platform::ui::AutoresizingMask)
