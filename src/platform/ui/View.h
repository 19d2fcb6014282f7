#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

namespace platform::ui {

class Window;

// A rectangle on screen in a tree of views: its frame is in its superview's coordinates, it
// draws its background colour, and its subviews draw above it in order. A view belongs to its
// superview (shared ownership); views are made with std::make_shared.
class View : public std::enable_shared_from_this<View> {
public:
    View() = default;
    explicit View(const QRectF& frame) : frame_(frame) { }
    virtual ~View();

    View(const View&) = delete;
    View& operator=(const View&) = delete;

    QRectF frame() const { return frame_; }
    void setFrame(const QRectF& frame);
    // The view's own coordinate space: its size, from the origin.
    QRectF bounds() const { return QRectF(QPointF(0, 0), frame_.size()); }

    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);

    // An invalid colour means a clear background.
    QColor backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const QColor& color);

    QString accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(const QString& label) { accessibilityLabel_ = label; }

    View* superview() const { return superview_; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // Adds `view` on top of the others, taking it from its former superview first. Adding the view
    // itself or one of its ancestors is refused (it would make a loop).
    void addSubview(std::shared_ptr<View> view);
    // Takes the view out of its superview; if it (or a view inside it) was the window's first
    // responder, the window no longer has one. The superview's reference is dropped.
    void removeFromSuperview();
    bool isDescendantOf(const View* ancestor) const;

    // The window at the root of this view's tree, or null when the view is not in a window.
    virtual Window* window();

    // The first responder receives keyboard input; only views that take input can be it, and
    // only while they are in a window.
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool isFirstResponder();
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();

    // The first view in this tree (depth first, this view included) with that label.
    std::shared_ptr<View> viewWithAccessibilityLabel(const QString& label);

    // Asks the window showing this view to paint again.
    void setNeedsDisplay();

private:
    void detachSubview(View* view);

    QRectF frame_;
    bool hidden_ = false;
    QColor backgroundColor_;
    QString accessibilityLabel_;
    View* superview_ = nullptr;  // the superview owns this view, so a plain pointer suffices
    std::vector<std::shared_ptr<View>> subviews_;
};

} // namespace platform::ui
