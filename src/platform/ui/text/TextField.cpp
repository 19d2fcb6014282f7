/*
 * A one-line editable text view that drives the Keyboard from its first-responder changes and
 * sends control events at each step of editing. Every edit goes through replace, which asks the
 * optional shouldChange callback, enforces the maximum length and sends EditingChanged. A
 * file-level flag set during becomeFirstResponder lets a field resigning inside that call leave
 * the keyboard up for the next one.
 */
#include "platform/ui/text/TextField.h"

#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/window/Window.h"

#include <QPainter>

#include <algorithm>

namespace platform::ui {

TextField::TextField()
    : font_(Fonts::systemFont(17))
{
    setAccessibilityElement(true);
}

TextField::TextField(const QRectF& frame)
    : TextField()
{
    setFrame(frame);
}

namespace {
// Set while a text field takes over from the first responder: a text field resigning then
// leaves the keyboard up for the next one.
bool handingOver = false;
} // namespace

bool TextField::becomeFirstResponder()
{
    // A field that already was first shows no keyboard and sends no second EditingDidBegin.
    const bool wasFirst = isFirstResponder();
    // A text field resigning inside the base call sees the flag and skips Keyboard::hide; the show
    // below then finds the keyboard up and posts frames that do not move.
    handingOver = true;
    const bool became = Control::becomeFirstResponder();
    handingOver = false;
    if (!became)
        return false;
    if (!wasFirst) {
        Keyboard::show(window()->bounds().size());
        sendActions(ControlEvent::EditingDidBegin);
        setNeedsDisplay();
    }
    return true;
}

bool TextField::resignFirstResponder()
{
    // A field that is not first does nothing and still reports success.
    if (!isFirstResponder())
        return true;
    Window* win = window();
    const bool keepKeyboard = handingOver;
    handingOver = false;  // the resigning field's own actions start afresh
    Control::resignFirstResponder();
    if (!keepKeyboard)
        Keyboard::hide(win->bounds().size());
    sendActions(ControlEvent::EditingDidEnd);
    setNeedsDisplay();
    return true;
}

void TextField::setText(const QString& text)
{
    // setText cuts a long text to the maximum, whereas replace refuses an edit that would pass it;
    // 0 or less means no limit.
    text_ = maximumLength_ > 0 ? text.left(maximumLength_) : text;
    setAccessibilityValue(secure_ ? QString() : text_);
    setNeedsDisplay();
}

void TextField::setPlaceholder(const QString& placeholder)
{
    placeholder_ = placeholder;
    setNeedsDisplay();
}

void TextField::setFont(const QFont& font)
{
    font_ = font;
    setNeedsDisplay();
}

void TextField::setTextColor(const QColor& color)
{
    textColor_ = color;
    setNeedsDisplay();
}

void TextField::setTextAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    setNeedsDisplay();
}

void TextField::setSecureTextEntry(bool secure)
{
    secure_ = secure;
    setAccessibilityValue(secure_ ? QString() : text_);
    setNeedsDisplay();
}

bool TextField::replace(int start, int length, const QString& replacement)
{
    // Asked before the length check, so an approved edit can still be refused for length.
    if (shouldChange_ && !shouldChange_(*this, start, length, replacement))
        return false;
    QString changed = text_;
    changed.replace(start, length, replacement);
    if (maximumLength_ > 0 && changed.size() > maximumLength_)
        return false;
    text_ = changed;
    setAccessibilityValue(secure_ ? QString() : text_);
    setNeedsDisplay();
    sendActions(ControlEvent::EditingChanged);
    return true;
}

void TextField::insertText(const QString& text)
{
    if (text.isEmpty())
        return;
    replace(int(text_.size()), 0, text);
}

bool TextField::replaceText(int start, int length, const QString& text)
{
    // On "abc", start 5 becomes 3 with length 0, an insertion at the end; start 1 length 9
    // replaces "bc".
    start = std::clamp(start, 0, int(text_.size()));
    length = std::clamp(length, 0, int(text_.size()) - start);
    return replace(start, length, text);
}

void TextField::deleteBackward()
{
    if (text_.isEmpty())
        return;
    replace(int(text_.size()) - 1, 1, QString());
}

void TextField::pressReturn()
{
    // Unless vetoed, EditingDidEndOnExit goes out before resigning, so it precedes EditingDidEnd.
    if (shouldReturn_ && !shouldReturn_(*this))
        return;
    sendActions(ControlEvent::EditingDidEndOnExit);
    resignFirstResponder();
}

void TextField::setLeftView(std::shared_ptr<View> view)
{
    if (leftView_ == view)
        return;
    if (leftView_)
        leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    if (leftView_) {
        // Part of the field: a touch on it edits the field.
        leftView_->setUserInteractionEnabled(false);
        addSubview(leftView_);
    }
    setNeedsLayout();
    setNeedsDisplay();
}

QRectF TextField::textRect() const
{
    QRectF area = bounds();
    if (leftView_)
        area.setLeft(area.left() + std::min(leftView_->frame().width(), area.width()));
    return area;
}

void TextField::layoutSubviews()
{
    Control::layoutSubviews();
    if (!leftView_)
        return;
    const QSizeF size = leftView_->frame().size();
    leftView_->setFrame(QRectF(QPointF(0, (bounds().height() - size.height()) / 2), size));
}

void TextField::touchesEnded(const TouchList& touches)
{
    // Read before the base class handles the ending touch; a tap tracked on the field that ends
    // inside it makes the field first.
    const bool wasTracking = isTracking();
    Control::touchesEnded(touches);
    if (wasTracking && isTouchInside())
        becomeFirstResponder();
}

std::optional<QRectF> TextField::drawnArea(const QRectF& bounds) const
{
    const double reach = std::max(8.0, font_.pixelSize() > 0 ? double(font_.pixelSize()) : font_.pointSizeF());
    return bounds.adjusted(-reach, -reach, reach, reach);
}

void TextField::draw(QPainter& painter, const QRectF& rect)
{
    const bool empty = text_.isEmpty();
    // A secure text shows one bullet per QChar; an empty field shows its placeholder in a fixed
    // grey, or nothing.
    const QString shown = empty ? placeholder_ : (secure_ ? QString(text_.size(), QChar(0x2022)) : text_);
    if (shown.isEmpty())
        return;
    TextStyle style;
    style.font = font_;
    style.color = empty ? QColor(199, 199, 205) : textColor_;
    style.alignment = alignment_;
    style.lineBreak = LineBreakMode::TruncateTail;
    QRectF area = rect;
    // The text starts past the left view, where textRect begins.
    area.setLeft(rect.left() + (textRect().left() - bounds().left()));
    const TextLayout layout(AttributedText(shown), style, area.width());
    layout.draw(painter, QPointF(area.left(), area.top() + (area.height() - layout.size().height()) / 2));
}

} // namespace platform::ui
