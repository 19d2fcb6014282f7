#pragma once

#include "platform/ui/control/Control.h"
#include "platform/ui/text/TextLayout.h"

#include <QString>

#include <functional>
#include <memory>

namespace platform::ui {

// A one-line text input. Becoming the first responder (by code or a tap) brings the keyboard
// up, resigning takes it down; typing goes through insertText and deleteBackward (the window
// host's keys, or tests), the return key through pressReturn. Shows its placeholder in grey
// while empty. Sends EditingDidBegin, EditingChanged, EditingDidEnd and, on return,
// EditingDidEndOnExit. A left view, when given, is always shown at the field's left edge
// (centred vertically); the text and the placeholder start after it.
class TextField : public Control {
public:
    TextField();
    explicit TextField(const QRectF& frame);

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    QString text() const { return text_; }
    // Sets the text without sending EditingChanged.
    void setText(const QString& text);
    QString placeholder() const { return placeholder_; }
    void setPlaceholder(const QString& placeholder);
    QFont font() const { return font_; }
    void setFont(const QFont& font);
    QColor textColor() const { return textColor_; }
    void setTextColor(const QColor& color);
    Qt::Alignment textAlignment() const { return alignment_; }
    void setTextAlignment(Qt::Alignment alignment);
    // Shows dots instead of the characters.
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure);
    // The view before the text, always shown; null: none.
    const std::shared_ptr<View>& leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<View> view);
    // Where the text and the placeholder are drawn, in the field's bounds.
    QRectF textRect() const;

    // Characters beyond this are refused (0: no limit).
    int maximumLength() const { return maximumLength_; }
    void setMaximumLength(int length) { maximumLength_ = std::max(0, length); }

    // Asked before a change: (field, range start, range length, replacement) -> allowed.
    void setShouldChangeText(std::function<bool(TextField&, int, int, const QString&)> check) { shouldChange_ = std::move(check); }
    // Asked when return is pressed: true lets the field send EditingDidEndOnExit and resign.
    void setShouldReturn(std::function<bool(TextField&)> shouldReturn) { shouldReturn_ = std::move(shouldReturn); }

    // Typing, at the end of the text.
    void insertText(const QString& text);
    // Pasting over a selection: `length` characters from `start` give way to `text` (the same
    // checks as typing); false when refused.
    bool replaceText(int start, int length, const QString& text);
    void deleteBackward();
    void pressReturn();

    void touchesEnded(const TouchList& touches) override;
    void draw(QPainter& painter, const QRectF& rect) override;
    // Its line of text is centred on it and may stand taller than a low field.
    std::optional<QRectF> drawnArea(const QRectF& bounds) const override;
    void layoutSubviews() override;

private:
    bool replace(int start, int length, const QString& replacement);

    QString text_;
    QString placeholder_;
    QFont font_;
    QColor textColor_ {Qt::black};
    Qt::Alignment alignment_ = Qt::AlignLeft;
    bool secure_ = false;
    int maximumLength_ = 0;
    std::function<bool(TextField&, int, int, const QString&)> shouldChange_;
    std::function<bool(TextField&)> shouldReturn_;
    std::shared_ptr<View> leftView_;
};

} // namespace platform::ui
