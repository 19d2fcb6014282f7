#pragma once

#include "platform/ui/window/Accessibility.h"

#include <QPointF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAccessibleInterface;
class QWindow;

namespace platform::ui {

class View;
class Window;

// What the desktop's assistive technology (through Qt's accessibility and its AT-SPI bridge) is
// told about one window: the window host's Qt window is the root, and every accessibility element
// of the visible view tree is one child of it, in reading order (depth first, subviews from the
// back): what a reader announces (the label, then the value) as its name, the value also as its
// text, the hint as its description (else the labels of views inside it, which reading it whole
// would otherwise lose), a role from what the view is (button, image, static text, slider, text
// field, list item for a list's row), its selected and not-enabled states and its frame on the
// screen. A modal view shown (a dialog, a gate) keeps the reader among its own elements and those
// of the siblings drawn above it. Pressing an element taps its centre with `tap` (as a screen
// reader's double tap does); adjustable elements step up and down by a tenth of their range.
// Posts made through Accessibility become the matching events on the bus, announcements with
// their text; a screen change names the element to start at by its label.
class AccessibleWindow {
public:
    using Tap = std::function<void(const QPointF& pointInWindow)>;

    AccessibleWindow(std::shared_ptr<Window> window, QWindow* qtWindow, Tap tap);
    ~AccessibleWindow();

    AccessibleWindow(const AccessibleWindow&) = delete;
    AccessibleWindow& operator=(const AccessibleWindow&) = delete;

    // The accessibility elements shown now, in reading order.
    std::vector<std::shared_ptr<View>> elements() const;
    // The first element shown with that label (a screen change names where the reader starts so).
    std::shared_ptr<View> elementLabelled(const QString& label) const;
    // The root interface Qt hands to its bridge (owned by Qt's cache).
    QAccessibleInterface* rootInterface() const;

    // Whether `view` (shown now, inside the window) is read as one element.
    static bool isElement(const View& view);
    // What `view` is called: its label, else its visible text.
    static QString labelOf(const View& view);
    // What a reader says after the label: the view's value, else the text written inside it (a
    // field's value is the text typed in it).
    static QString valueOf(const View& view);
    // What a reader announces for `view`, published as its name: the label, then the value when
    // that is text and the label does not say it already ("Cell1, Den store flyttedagen"). A
    // slider or a text field is announced by its label alone, as readers say their value (a
    // position in a range, the typed text) themselves.
    static QString nameOf(const View& view);

    class Root;     // the window's interface
    class Element;  // one element's

private:

    QAccessibleInterface* interfaceFor(const std::shared_ptr<View>& view) const;
    void forget(const View* view) const;
    void postToBus(const AccessibilityPost& post);

    std::shared_ptr<Window> window_;
    QWindow* qtWindow_;
    Tap tap_;
    mutable std::vector<std::pair<const View*, unsigned>> elementIds_;  // view -> Qt's id
    unsigned announcementId_ = 0;
    int listener_ = 0;
};

} // namespace platform::ui
