/*
 * Connects a Window to a Qt raster window. The inner Surface turns Qt's paint, mouse, touchpad,
 * keyboard and touch events into WindowPainter calls, text-field edits and touches. WindowHost
 * owns the window, the touch injector, the surface and the accessibility bridge. A repaint flows
 * from the window's display handler to requestFrame and Qt's update request, where damage is
 * collected before Qt paints it. Input positions stay in logical points, while damage is computed
 * in device pixels and converted back to points before Qt is told. Construction builds the
 * injector before the surface that refers to it, and the destructor detaches the display handler
 * before tearing things down in reverse.
 */
#include "platform/ui/window/WindowHost.h"

#include "platform/ui/window/AccessibleWindow.h"
#include "platform/ui/window/Renderer.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/input/TouchInjector.h"
#include "platform/ui/window/PointerFingers.h"
#include "platform/ui/window/WindowPainter.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QWheelEvent>

namespace platform::ui {

class WindowHost::Surface : public QRasterWindow {
public:
    Surface(std::shared_ptr<ui::Window> window, TouchInjector& input)
        : window_(std::move(window)), input_(input), pointer_(input)
    {
    }

    // Qt's accessibility asks the window for its root; the factory AccessibleWindow installs
    // answers for this one.
    QAccessibleInterface* accessibleRoot() const override
    {
        return QAccessible::queryAccessibleInterface(const_cast<Surface*>(this));
    }

    // The tree changed: a frame is asked for, which paints what changed.
    void requestFrame() { requestUpdate(); }

protected:
    // Before Qt paints and shows the window's dirty area, what changed in the tree is added to it.
    bool event(QEvent* event) override
    {
        // Damage is collected only while exposed; the device-pixel region is turned into logical
        // points and added to Qt's update area, so the paint that follows covers it.
        if (event->type() == QEvent::UpdateRequest && isExposed())
            markDamage(painter_.collectDamage(*window_, devicePixelRatio()));
        return QRasterWindow::event(event);
    }

    void paintEvent(QPaintEvent* event) override
    {
        // Anything changed since the update request (or an exposure) is painted too, and shown
        // with the next update.
        QPainter painter(this);
        Renderer::setUpPainter(painter);
        // paintFrame returns the damage it collected during this paint; a non-empty result is
        // queued to run after this paint event returns, so it becomes a further update and is
        // shown with the next frame.
        const QRegion late = painter_.paintFrame(painter, *window_, deviceRegion(event->region()));
        if (!late.isEmpty())
            QMetaObject::invokeMethod(this, [this, late] { markDamage(late); }, Qt::QueuedConnection);
    }

    // The mouse is one finger, two with Ctrl held (PointerFingers).
    void mousePressEvent(QMouseEvent* event) override
    {
        // Only real left presses count; presses Qt synthesized from touch are dropped, since
        // touchEvent already delivers those points.
        if (event->button() != Qt::LeftButton || event->source() != Qt::MouseEventNotSynthesized)
            return;
        pointer_.leftButtonPressed(event->position(), event->modifiers().testFlag(Qt::ControlModifier));
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        pointer_.pointerMoved(event->position());
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            pointer_.leftButtonReleased(event->position());
    }

    // A touchpad's two-finger scroll is two fingers; a mouse wheel is nothing.
    void wheelEvent(QWheelEvent* event) override
    {
        const QPointingDevice* device = event->pointingDevice();
        // Mouse wheels, and events with no device, are ignored; only touchpads become fingers.
        if (!device || device->type() != QInputDevice::DeviceType::TouchPad)
            return;
        // Events without a pixel delta are skipped, except the end of a scroll, which is still
        // passed on so its end is reported.
        if (event->pixelDelta().isNull() && event->phase() != Qt::ScrollEnd)
            return;
        using Phase = PointerFingers::ScrollPhase;
        Phase phase = Phase::None;
        switch (event->phase()) {
        case Qt::ScrollBegin: phase = Phase::Begin; break;
        case Qt::ScrollUpdate: phase = Phase::Update; break;
        case Qt::ScrollEnd: phase = Phase::End; break;
        case Qt::ScrollMomentum: phase = Phase::Momentum; break;
        case Qt::NoScrollPhase: phase = Phase::None; break;
        }
        pointer_.touchpadScrolled(event->position(), QPointF(event->pixelDelta()), phase);
        event->accept();
    }

    // Keys type into the text field that has the keyboard.
    void keyPressEvent(QKeyEvent* event) override
    {
        // Only a TextField first responder takes keys; with any other first responder, or none,
        // every key does nothing.
        auto field = std::dynamic_pointer_cast<TextField>(window_->firstResponder());
        if (!field)
            return;
        // Backspace and Return/Enter map to field actions; other keys insert their text only when
        // its first character is printable, so control characters from shortcuts are not typed.
        if (event->key() == Qt::Key_Backspace)
            field->deleteBackward();
        else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            field->pressReturn();
        else if (!event->text().isEmpty() && event->text().at(0).isPrint())
            field->insertText(event->text());
    }

    // Touch-screen points are fingers of their own.
    void touchEvent(QTouchEvent* event) override
    {
        std::vector<std::pair<int, QPointF>> pressed, moved;
        std::vector<int> released;
        for (const auto& point : event->points()) {
            // Touch ids are shifted by firstTouchFinger, so touch id 3 becomes finger 103.
            const int finger = firstTouchFinger + point.id();
            switch (point.state()) {
            case QEventPoint::Pressed: pressed.emplace_back(finger, point.position()); break;
            case QEventPoint::Updated: moved.emplace_back(finger, point.position()); break;
            case QEventPoint::Released: released.push_back(finger); break;
            default: break;
            }
        }
        // A cancel drops every finger instead of reporting points; otherwise presses, moves and
        // releases go out in that order, so a finger pressed and released in one event exists
        // before it is lifted.
        if (event->type() == QEvent::TouchCancel) {
            input_.cancelAll();
        } else {
            input_.down(pressed);
            input_.move(moved);
            input_.up(released);
        }
        event->accept();
    }

private:
    static constexpr int firstTouchFinger = 100;

    // Each logical rectangle is scaled by the device pixel ratio and rounded outward: at ratio 2 a
    // 10x10 rectangle at (3,3) becomes 20x20 at (6,6), and at fractional ratios toAlignedRect
    // grows it to whole pixels.
    QRegion deviceRegion(const QRegion& logical) const
    {
        const double ratio = devicePixelRatio();
        QRegion device;
        for (const QRect& rect : logical)
            device += QRectF(rect.x() * ratio, rect.y() * ratio, rect.width() * ratio, rect.height() * ratio).toAlignedRect();
        return device;
    }

    // The inverse conversion, with empty damage dropped: at ratio 1.5 a 3x3 device rectangle at
    // (1,1) spans 0.667 to 2.667 points and rounds outward to 3x3 at (0,0).
    void markDamage(const QRegion& device)
    {
        if (device.isEmpty())
            return;
        const double ratio = devicePixelRatio();
        QRegion logical;
        for (const QRect& rect : device)
            logical += QRectF(rect.x() / ratio, rect.y() / ratio, rect.width() / ratio, rect.height() / ratio).toAlignedRect();
        update(logical);
    }

    WindowPainter painter_;
    std::shared_ptr<ui::Window> window_;  // qualified: QSurface has an enumerator "Window"
    TouchInjector& input_;
    PointerFingers pointer_;
};

// A null window is replaced by one the size of the device's screen; the injector must exist before
// the surface, which keeps a reference to it, and the member order also gives that order.
WindowHost::WindowHost(std::shared_ptr<Window> window)
    : window_(window ? std::move(window) : std::make_shared<Window>())
    , input_(std::make_unique<TouchInjector>(window_))
    , surface_(std::make_unique<Surface>(window_, *input_))
{
    surface_->resize(window_->frame().size().toSize());
    surface_->setTitle(QStringLiteral("Pobbo"));
    // The handler holds the raw surface pointer; the destructor clears it first because the
    // window, shared with others, may outlive the host.
    window_->setDisplayHandler([surface = surface_.get()] { surface->requestFrame(); });
    // An accessibility activation is performed as a tap at the given point through the touch
    // injector.
    accessible_ = std::make_unique<AccessibleWindow>(window_, surface_.get(), [input = input_.get()](const QPointF& point) { input->tap(point); });
}

WindowHost::~WindowHost()
{
    // The handler goes before the surface; the accessibility bridge, which was given the surface,
    // is destroyed before the surface and the injector.
    window_->setDisplayHandler(nullptr);
    accessible_.reset();
    surface_.reset();
    input_.reset();
}

QWindow* WindowHost::qtWindow() const
{
    return surface_.get();
}

void WindowHost::show()
{
    // Resized again on show so a frame changed since construction is picked up.
    surface_->resize(window_->frame().size().toSize());
    surface_->show();
}

void WindowHost::hide()
{
    surface_->hide();
}

bool WindowHost::isVisible() const
{
    return surface_->isVisible();
}

void WindowHost::update()
{
    surface_->update();
}

QImage WindowHost::snapshot(double scale) const
{
    return Renderer::renderWindow(*window_, scale);
}

bool WindowHost::saveSnapshot(const QString& path, double scale) const
{
    return Renderer::writePng(snapshot(scale), path);
}

} // namespace platform::ui
