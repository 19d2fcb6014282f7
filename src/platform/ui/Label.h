#pragma once

#include "platform/ui/AttributedText.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/View.h"

namespace platform::ui {

// Shows a text: plain (one font and colour) or attributed (font, colour and shadow per range,
// the label's font and colour filling in what a range leaves out). The text is centred
// vertically in the bounds, aligned left, centre or right, on one line by default or wrapped to
// a number of lines (0: any), the last line shortened with "…".
//
// Its accessibility label is its text unless one is set.
class Label : public View {
public:
    Label();
    explicit Label(const QRectF& frame);

    QString text() const { return text_.text(); }
    // Replaces any attributed text.
    void setText(const QString& text);
    AttributedText attributedText() const { return text_; }
    void setAttributedText(const AttributedText& text);

    // The system font at 17 points unless set.
    QFont font() const { return font_; }
    void setFont(const QFont& font);
    QColor textColor() const { return textColor_; }
    void setTextColor(const QColor& color);
    Qt::Alignment textAlignment() const { return alignment_; }
    void setTextAlignment(Qt::Alignment alignment);
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return lineBreak_; }
    void setLineBreakMode(LineBreakMode mode);
    // A shadow under the whole text (invalid colour: none).
    QColor shadowColor() const { return shadowColor_; }
    void setShadowColor(const QColor& color);
    QPointF shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(const QPointF& offset);

    // The size the text takes within `size` (its width limits wrapping; 0 for none).
    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSizeF intrinsicContentSize() const;

    void draw(QPainter& painter, const QRectF& rect) override;

private:
    TextStyle style() const;
    void changed();

    AttributedText text_;
    QFont font_;
    QColor textColor_ {Qt::black};
    Qt::Alignment alignment_ = Qt::AlignLeft;
    int numberOfLines_ = 1;
    LineBreakMode lineBreak_ = LineBreakMode::TruncateTail;
    QColor shadowColor_;
    QPointF shadowOffset_ {0, -1};
    QString shownAccessibilityText_;  // the text last mirrored into the accessibility label
    // The text as last drawn, kept while nothing changes: setting text anew on every frame is
    // costly, and a blurred shadow is blurred once.
    std::unique_ptr<TextLayout> drawnLayout_;
    double drawnWidth_ = -1;
};

} // namespace platform::ui
