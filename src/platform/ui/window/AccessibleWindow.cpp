/*
 * Publishes a window's view tree to Qt's accessibility framework as a flat list of elements under
 * one window root. A factory, installed once, gives Qt a Root for any QWindow registered in
 * publishedWindows. Root asks its AccessibleWindow for elements(), which walks the tree, skips
 * hidden views, views behind a modal and views covered by another screen, and stops at each
 * element. interfaceFor keeps one registered Element per view, keyed by pointer and checked
 * against a weak reference; elements() drops those whose views are gone. Posts from Accessibility
 * arrive through a listener and become Qt events: announcements through a hidden notification
 * element, screen and layout changes as a reorder plus an optional focus move.
 */
#include "platform/ui/window/AccessibleWindow.h"

#include "platform/ui/collection/CollectionViewCell.h"
#include "platform/ui/collection/TableView.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/control/Slider.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/window/Window.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QGuiApplication>
#include <QHash>
#include <QRegularExpression>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace platform::ui {

namespace {

// The windows published, so that Qt's factory can find their owner.
QHash<const QWindow*, AccessibleWindow*>& publishedWindows()
{
    // Maps each QWindow to the AccessibleWindow that published it; entries are added in the
    // constructor and removed in the destructor.
    static QHash<const QWindow*, AccessibleWindow*> all;
    return all;
}

bool isShownInTree(const View& view)
{
    // Walks from the view up to the root; any ancestor that is hidden or nearly transparent (alpha
    // below 0.01) hides the view too.
    for (const View* v = &view; v; v = v->superview()) {
        if (v->isHidden() || v->alpha() < 0.01)
            return false;
    }
    return true;
}

// The window-level subview holding `view` (a screen, or a screen presented over the others).
const View* windowLevelAncestor(const View& view)
{
    const View* v = &view;
    // Climbs until the parent is the root view (the one with no superview), so the result is a
    // direct child of the root, or the root itself when given the root.
    while (v->superview() && v->superview()->superview())
        v = v->superview();
    return v;
}

bool isShown(const View& view)
{
    // Checks only this view, not its ancestors; the walk in elements() already stops at hidden
    // parents.
    return !view.isHidden() && view.alpha() >= 0.01;
}

// The subviews of `view` the reader may enter, in reading order. With a modal view shown among
// them, only that view and the ones drawn above it (by z position, then by order) are: the rest
// lie behind it.
std::vector<std::shared_ptr<View>> reachableSubviews(const View& view)
{
    const auto& subviews = view.subviews();
    // True when subview a is drawn above subview b: the higher z position wins, and on equal z the
    // later subview (higher index) is on top.
    const auto drawnAbove = [&](std::size_t a, std::size_t b) {
        const double za = subviews[a]->layer()->zPosition(), zb = subviews[b]->layer()->zPosition();
        return za > zb || (za == zb && a > b);
    };
    std::optional<std::size_t> modal;
    // Keeps the topmost shown modal subview; e.g. modals at indexes 1 and 3 with equal z give 3,
    // but if 1 has z 2 and 3 has z 0, 1 wins.
    for (std::size_t i = 0; i < subviews.size(); ++i) {
        if (subviews[i]->accessibilityViewIsModal() && isShown(*subviews[i]) && (!modal || drawnAbove(i, *modal)))
            modal = i;
    }
    if (!modal)
        return subviews;
    std::vector<std::shared_ptr<View>> reachable;
    for (std::size_t i = 0; i < subviews.size(); ++i) {
        // Keeps the modal and every sibling drawn above it, in original order; siblings below it
        // are skipped together with all their subviews.
        if (i == *modal || drawnAbove(i, *modal))
            reachable.push_back(subviews[i]);
    }
    return reachable;
}

QAccessible::Role roleOf(const View& view)
{
    // The first matching check decides, so a view that passes several casts takes the earliest
    // role; any view with gesture recognizers reads as a button, and plain views read as static
    // text.
    if (dynamic_cast<const Slider*>(&view))
        return QAccessible::Slider;
    if (dynamic_cast<const TextField*>(&view))
        return QAccessible::EditableText;
    // A drop-down list's row is one choice of the list.
    if (dynamic_cast<const TableViewCell*>(&view))
        return QAccessible::ListItem;
    if (dynamic_cast<const Control*>(&view) || dynamic_cast<const CollectionViewCell*>(&view) || !view.gestureRecognizers().empty())
        return QAccessible::Button;
    if (dynamic_cast<const ImageView*>(&view))
        return QAccessible::Graphic;
    return QAccessible::StaticText;
}

// What is written inside an element (a cell's title, a key's letter), read as its value when it
// has none of its own.
QString textInside(const View& element)
{
    QStringList texts;
    std::function<void(const View&)> visit = [&](const View& view) {
        for (const auto& subview : view.subviews()) {
            // Hidden or near-transparent subviews are skipped together with everything inside
            // them.
            if (subview->isHidden() || subview->alpha() < 0.01)
                continue;
            if (auto label = dynamic_cast<const Label*>(subview.get()); label && !label->text().trimmed().isEmpty())
                texts << label->text().simplified();
            else if (auto button = dynamic_cast<const Button*>(subview.get()); button && !button->currentTitle().trimmed().isEmpty())
                texts << button->currentTitle().simplified();
            // Recursion continues even after a label or button is collected, so nested texts
            // follow in depth-first tree order.
            visit(*subview);
        }
    };
    visit(element);
    // Joined by single spaces, e.g. labels "Play" and "3" give "Play 3"; with no text the result
    // is empty.
    return texts.join(QLatin1Char(' '));
}

// Labels given to views inside an element (a tile's "on air now" badge), which would be lost
// because an element is read whole. What was already said, by the element's name or value or by
// a label before, is not said again.
QString labelsInside(const View& element, const QStringList& alreadySaid)
{
    QStringList labels;
    auto said = [&](const QString& label) {
        // A label counts as said when any earlier text contains it, ignoring case. This is a
        // substring test, so "Live" is dropped once "Live now" was said.
        const auto contains = [&](const QString& text) { return text.contains(label, Qt::CaseInsensitive); };
        return std::any_of(alreadySaid.begin(), alreadySaid.end(), contains)
               || std::any_of(labels.begin(), labels.end(), contains);
    };
    std::function<void(const View&)> visit = [&](const View& view) {
        for (const auto& subview : view.subviews()) {
            if (subview->isHidden() || subview->alpha() < 0.01)
                continue;
            // Only the view's own accessibility label is used here, not any text it displays.
            const QString label = subview->accessibilityLabel().simplified();
            if (!label.isEmpty() && !said(label))
                labels << label;
            visit(*subview);
        }
    };
    visit(element);
    // e.g. badges "New" and "On air" give "New, On air".
    return labels.join(QStringLiteral(", "));
}

// Whether `text` already says `words` (as whole words, in any case): a button's caption that is
// also its label, an episode tile's number inside "Episode 1".
bool saysAlready(const QString& text, const QString& words)
{
    // The words are regex-escaped and must be bounded by a non-word character or the text's ends,
    // so "1" matches "Episode 1" but not "Episode 12".
    const QRegularExpression wholeWords(QStringLiteral("(^|\\W)%1(\\W|$)").arg(QRegularExpression::escape(words)),
                                        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return wholeWords.match(text.simplified()).hasMatch();
}

} // namespace

bool AccessibleWindow::isElement(const View& view)
{
    // An explicit flag or any accessibility label makes a view an element, and elements() then
    // does not look inside it.
    if (view.isAccessibilityElement() || !view.accessibilityLabel().isEmpty())
        return true;
    // What a person sees written is read too.
    if (auto label = dynamic_cast<const Label*>(&view))
        return !label->text().trimmed().isEmpty();
    if (auto button = dynamic_cast<const Button*>(&view))
        return !button->currentTitle().trimmed().isEmpty();
    return false;
}

QString AccessibleWindow::labelOf(const View& view)
{
    // A row reads as the text it shows now, also when it was given other text since its last layout.
    if (auto row = dynamic_cast<const TableViewCell*>(&view); row && !row->textLabel()->text().isEmpty())
        return row->textLabel()->text();
    if (!view.accessibilityLabel().isEmpty())
        return view.accessibilityLabel();
    if (auto label = dynamic_cast<const Label*>(&view))
        return label->text();
    if (auto button = dynamic_cast<const Button*>(&view))
        return button->currentTitle();
    // A text field's placeholder serves as its label; its typed text is its value (see valueOf).
    if (auto field = dynamic_cast<const TextField*>(&view))
        return field->placeholder();
    return {};
}

QString AccessibleWindow::valueOf(const View& view)
{
    // An explicit value wins. Otherwise a field gives its text, a table row gives nothing, and
    // anything else gives the text of its shown labels and buttons.
    if (!view.accessibilityValue().isEmpty())
        return view.accessibilityValue();
    if (auto field = dynamic_cast<const TextField*>(&view))
        return field->text();
    if (dynamic_cast<const TableViewCell*>(&view))
        return {};  // its text is its label already
    return textInside(view);
}

QString AccessibleWindow::nameOf(const View& view)
{
    const QString label = labelOf(view);
    // A slider's value is a number readers take from its range; a field's text is read as its
    // content. Neither belongs in the name.
    if (dynamic_cast<const Slider*>(&view) || dynamic_cast<const TextField*>(&view))
        return label;
    // Worked cases: label "Play" with value "Play" gives "Play"; an empty label with value "3 min"
    // gives "3 min"; label "Episode" with value "2" gives "Episode, 2".
    const QString value = valueOf(view).simplified();
    if (value.isEmpty() || saysAlready(label, value))
        return label;
    if (label.trimmed().isEmpty())
        return value;
    return label + QStringLiteral(", ") + value;
}

// One accessibility element of the view tree.
// Its value is also its text (read only), which is how AT-SPI clients read it.
class AccessibleWindow::Element : public QAccessibleInterface,
                                  public QAccessibleActionInterface,
                                  public QAccessibleValueInterface,
                                  public QAccessibleTextInterface {
public:
    // key_ keeps the raw address so the entry can still be matched after the view is freed; the
    // weak view_ does not keep the view alive.
    Element(const AccessibleWindow& owner, const std::shared_ptr<View>& view) : owner_(owner), view_(view), key_(view.get()) { }

    const View* key() const { return key_; }
    std::shared_ptr<View> view() const { return view_.lock(); }

    // Becomes invalid once the view is destroyed; elements() deletes interfaces in that state.
    bool isValid() const override { return !view_.expired(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return owner_.qtWindow_; }
    // Every element is a direct child of the window root, with no children of its own, so the tree
    // Qt sees is flat.
    QAccessibleInterface* parent() const override { return owner_.rootInterface(); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        auto v = view();
        if (!v)
            return {};
        switch (kind) {
        case QAccessible::Name: return nameOf(*v);
        case QAccessible::Description:
            if (!v->accessibilityHint().isEmpty())
                return v->accessibilityHint();
            // Without a hint, the description lists the labels of inner views that are not already
            // in the name or value.
            return labelsInside(*v, {nameOf(*v).simplified(), text(QAccessible::Value).simplified()});
        case QAccessible::Value: return valueOf(*v);
        case QAccessible::Help: return v->accessibilityHint();
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override { }

    QRect rect() const override
    {
        auto v = view();
        if (!v || !owner_.qtWindow_)
            return {};
        // Converts the view's bounds into window coordinates, then offsets them by the native
        // window's screen position to get global coordinates.
        const QRectF inWindow = v->convertRectToView(v->bounds(), owner_.window_.get());
        return inWindow.toAlignedRect().translated(owner_.qtWindow_->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::Role role() const override
    {
        auto v = view();
        return v ? roleOf(*v) : QAccessible::NoRole;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        auto v = view();
        // A view with a hidden or near-transparent ancestor reports only invisible, with no other
        // flags.
        if (!v || !isShownInTree(*v)) {
            state.invisible = true;
            return state;
        }
        if (auto control = std::dynamic_pointer_cast<Control>(v)) {
            state.disabled = !control->isEnabled();
            state.selected = control->isSelected();
            // For controls, selectable follows selected. The cell and row checks below set
            // selectable unconditionally and overwrite selected when the view is also one of those
            // types.
            state.selectable = control->isSelected();
        }
        if (auto cell = std::dynamic_pointer_cast<CollectionViewCell>(v)) {
            state.selectable = true;
            state.selected = cell->isSelected();
        }
        if (auto row = std::dynamic_pointer_cast<TableViewCell>(v)) {
            state.selectable = true;
            state.selected = row->isSelected();
        }
        if (auto field = std::dynamic_pointer_cast<TextField>(v)) {
            state.editable = true;
            state.focusable = true;
            // Focused only when the window's first responder is this very view.
            state.focused = owner_.window_->firstResponder() == v;
        }
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        // Sliders expose the value interface instead of text; every other element exposes its
        // value as read-only text.
        if (type == QAccessible::TextInterface && !std::dynamic_pointer_cast<Slider>(view()))
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::ValueInterface && std::dynamic_pointer_cast<Slider>(view()))
            return static_cast<QAccessibleValueInterface*>(this);
        return nullptr;
    }

    // Actions: press taps the element; sliders also step.
    QStringList actionNames() const override
    {
        if (std::dynamic_pointer_cast<Slider>(view()))
            return {increaseAction(), decreaseAction()};
        return {pressAction()};
    }
    void doAction(const QString& action) override
    {
        auto v = view();
        if (!v)
            return;
        if (action == pressAction()) {
            const QRectF inWindow = v->convertRectToView(v->bounds(), owner_.window_.get());
            // A press becomes a tap at the element's centre in window coordinates, handed to the
            // tap callback the window was built with.
            owner_.tap_(inWindow.center());
        } else if (auto slider = std::dynamic_pointer_cast<Slider>(v)) {
            if (action == increaseAction() || action == decreaseAction()) {
                // One step is a tenth of the range: a 0 to 100 slider steps by 10, so an increase
                // from 45 asks for 55.
                const double step = (slider->maximumValue() - slider->minimumValue()) / 10;
                slider->setValue(slider->value() + (action == increaseAction() ? step : -step), true);
                // ValueChanged is sent explicitly after the value is set, as setCurrentValue also
                // does.
                slider->sendActions(ControlEvent::ValueChanged);
            }
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    QVariant currentValue() const override
    {
        auto slider = std::dynamic_pointer_cast<Slider>(view());
        return slider ? QVariant(slider->value()) : QVariant();
    }
    void setCurrentValue(const QVariant& value) override
    {
        if (auto slider = std::dynamic_pointer_cast<Slider>(view())) {
            slider->setValue(value.toDouble());
            slider->sendActions(ControlEvent::ValueChanged);
        }
    }
    QVariant maximumValue() const override
    {
        auto slider = std::dynamic_pointer_cast<Slider>(view());
        return slider ? QVariant(slider->maximumValue()) : QVariant();
    }
    QVariant minimumValue() const override
    {
        auto slider = std::dynamic_pointer_cast<Slider>(view());
        return slider ? QVariant(slider->minimumValue()) : QVariant();
    }
    QVariant minimumStepSize() const override
    {
        auto slider = std::dynamic_pointer_cast<Slider>(view());
        // The same tenth-of-range step that the increase and decrease actions use.
        return slider ? QVariant((slider->maximumValue() - slider->minimumValue()) / 10) : QVariant();
    }

    // The value as read-only text.
    QString text(int startOffset, int endOffset) const override
    {
        const QString value = text(QAccessible::Value);
        startOffset = std::clamp(startOffset, 0, int(value.size()));
        // Offsets are clamped to the value's length, and a negative end means the end of the
        // value. For "Hello", (2, -1) gives "llo" and (3, 1) gives "".
        endOffset = endOffset < 0 ? int(value.size()) : std::clamp(endOffset, startOffset, int(value.size()));
        return value.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(text(QAccessible::Value).size()); }
    // There is no selection or caret: offsets report zero and the setters below do nothing.
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        return {};
    }

private:
    const AccessibleWindow& owner_;
    std::weak_ptr<View> view_;
    const View* key_;
};

// The last announcement, read as a notification of the window.
class AnnouncementElement : public QAccessibleInterface {
public:
    // Registered once per window in the constructor and looked up by id. It is not among the
    // root's children, so readers meet it only through events.
    AnnouncementElement(QWindow* window) : window_(window) { }
    void setText(const QString& text) { text_ = text; }

    bool isValid() const override { return true; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return window_; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(window_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override { return kind == QAccessible::Name ? text_ : QString(); }
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        // Always invisible: it only carries text for events and has no place on screen.
        state.invisible = true;
        return state;
    }

private:
    QWindow* window_;
    QString text_;
};

// The window itself.
class AccessibleWindow::Root : public QAccessibleObject {
public:
    explicit Root(QWindow* window) : QAccessibleObject(window) { }

    // Looks the owner up on every call, so once the owner leaves publishedWindows the root reports
    // no children.
    AccessibleWindow* owner() const { return publishedWindows().value(static_cast<QWindow*>(object())); }

    QWindow* window() const override { return static_cast<QWindow*>(object()); }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(qApp); }
    QAccessible::Role role() const override { return QAccessible::Window; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        // With no window, it reports invisible and not active.
        state.invisible = !window() || !window()->isVisible();
        state.active = window() && window()->isActive();
        return state;
    }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name && window() ? window()->title() : QString();
    }
    QRect rect() const override
    {
        return window() ? QRect(window()->mapToGlobal(QPoint(0, 0)), window()->size()) : QRect();
    }

    // Each call rebuilds the element list through elements(), so counts and indexes reflect the
    // tree at that moment and can shift between calls.
    int childCount() const override { return int(children().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const auto all = children();
        return index >= 0 && index < int(all.size()) ? all[std::size_t(index)] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto all = children();
        const auto it = std::find(all.begin(), all.end(), child);
        return it == all.end() ? -1 : int(it - all.begin());
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const auto all = children();
        // Searched from the end, so the last element in reading order whose rectangle contains the
        // point wins.
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if ((*it)->rect().contains(x, y))
                return *it;
        }
        return nullptr;
    }

private:
    std::vector<QAccessibleInterface*> children() const
    {
        std::vector<QAccessibleInterface*> result;
        if (auto* publisher = owner()) {
            // interfaceFor reuses each view's registered Element, or registers a new one.
            for (const auto& view : publisher->elements())
                result.push_back(publisher->interfaceFor(view));
        }
        return result;
    }
};

namespace {
QAccessibleInterface* windowFactory(const QString&, QObject* object)
{
    auto* window = qobject_cast<QWindow*>(object);
    // Only published QWindows get a Root; every other object gets null from this factory.
    if (!window || !publishedWindows().contains(window))
        return nullptr;
    return new AccessibleWindow::Root(window);
}
}

AccessibleWindow::AccessibleWindow(std::shared_ptr<Window> window, QWindow* qtWindow, Tap tap)
    : window_(std::move(window)), qtWindow_(qtWindow), tap_(std::move(tap))
{
    // The static initialiser installs the factory once per process, however many windows are
    // built.
    static const bool installed = [] {
        QAccessible::installFactory(windowFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // The window must be in publishedWindows for the factory to create a Root for it.
    publishedWindows().insert(qtWindow_, this);
    auto* announcement = new AnnouncementElement(qtWindow_);
    // The interface is kept by id in Qt's registry and is deleted by that id in the destructor.
    announcementId_ = QAccessible::registerAccessibleInterface(announcement);
    // The listener captures this, so it must be removed before the object is destroyed; the
    // destructor removes it first.
    listener_ = Accessibility::addListener([this](const AccessibilityPost& post) { postToBus(post); });
}

AccessibleWindow::~AccessibleWindow()
{
    Accessibility::removeListener(listener_);
    publishedWindows().remove(qtWindow_);
    // Deletes every element registered for this window, then the announcement element.
    for (const auto& [view, id] : elementIds_)
        QAccessible::deleteAccessibleInterface(id);
    elementIds_.clear();
    QAccessible::deleteAccessibleInterface(announcementId_);
}

std::vector<std::shared_ptr<View>> AccessibleWindow::elements() const
{
    std::vector<std::shared_ptr<View>> found;
    // Only views whose frames touch the window's bounds are listed.
    const QRectF screen = window_->bounds();
    std::function<void(const std::shared_ptr<View>&)> visit = [&](const std::shared_ptr<View>& view) {
        if (!isShown(*view))
            return;
        // The window's own root view is never an element; it is only walked through.
        if (view.get() != window_.get() && isElement(*view)) {
            const QRectF frame = view->convertRectToView(view->bounds(), window_.get());
            if (!frame.intersects(screen))
                return;
            // A screen presented over this one hides it from the reader too (also an element
            // that hangs over the window's edge: what is shown of it is covered).
            auto hit = window_->hitTest(frame.intersected(screen).center());
            // If the topmost view at that point belongs to a different root-level subview, this
            // element is covered and is left out.
            if (hit && hit.get() != window_.get() && windowLevelAncestor(*hit) != windowLevelAncestor(*view))
                return;
            found.push_back(view);
            return;  // an element is read whole
        }
        // Subviews are visited only when the view is not itself an element, and only those not
        // behind a modal.
        for (const auto& subview : reachableSubviews(*view))
            visit(subview);
    };
    visit(window_);

    // Interfaces of views gone from the tree are let go.
    std::erase_if(elementIds_, [](const auto& entry) {
        // A missing interface, or one whose view is gone, has its id deleted and its entry
        // dropped.
        auto* element = static_cast<Element*>(QAccessible::accessibleInterface(entry.second));
        if (element && element->isValid())
            return false;
        QAccessible::deleteAccessibleInterface(entry.second);
        return true;
    });
    return found;
}

std::shared_ptr<View> AccessibleWindow::elementLabelled(const QString& label) const
{
    // Linear search over a fresh tree walk; the first element in reading order whose label is
    // exactly equal wins.
    for (const auto& view : elements()) {
        if (labelOf(*view) == label)
            return view;
    }
    return nullptr;
}

QAccessibleInterface* AccessibleWindow::rootInterface() const
{
    // Qt creates the Root on demand through the installed factory.
    return QAccessible::queryAccessibleInterface(qtWindow_);
}

QAccessibleInterface* AccessibleWindow::interfaceFor(const std::shared_ptr<View>& view) const
{
    for (const auto& [key, id] : elementIds_) {
        // A matching address is not enough, because a new view may reuse a freed view's address;
        // the element's live view must be this same view.
        if (key == view.get()) {
            auto* element = static_cast<Element*>(QAccessible::accessibleInterface(id));
            if (element && element->view() == view)
                return element;
        }
    }
    // Drops any stale entry with this address before registering a new Element.
    forget(view.get());
    auto* element = new Element(*this, view);
    elementIds_.emplace_back(view.get(), QAccessible::registerAccessibleInterface(element));
    return element;
}

void AccessibleWindow::forget(const View* view) const
{
    std::erase_if(elementIds_, [view](const auto& entry) {
        if (entry.first != view)
            return false;
        QAccessible::deleteAccessibleInterface(entry.second);
        return true;
    });
}

void AccessibleWindow::postToBus(const AccessibilityPost& post)
{
    // Nothing is sent while Qt accessibility is inactive.
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* root = rootInterface();
    if (!root)
        return;
    switch (post.event) {
    case AccessibilityEvent::Announcement: {
        // The new text is set first, then NameChanged and Alert are sent so readers pick it up.
        auto* announcement = static_cast<AnnouncementElement*>(QAccessible::accessibleInterface(announcementId_));
        announcement->setText(post.text);
        QAccessibleEvent event(announcement, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
        QAccessibleEvent alert(announcement, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
        break;
    }
    case AccessibilityEvent::ScreenChanged:
    case AccessibilityEvent::LayoutChanged: {
        // Screen and layout changes are handled identically: a reorder on the window root, plus an
        // optional focus move.
        QAccessibleEvent reorder(root, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reorder);
        if (!post.text.isEmpty()) {
            // The reader starts at the named element.
            if (const auto start = elementLabelled(post.text)) {
                QAccessibleEvent focus(interfaceFor(start), QAccessible::Focus);
                QAccessible::updateAccessibility(&focus);
            }
        }
        break;
    }
    }
}

} // namespace platform::ui
