#pragma once

#include "platform/ui/text/AttributedText.h"
#include "platform/ui/text/TextLayout.h"
#include "platform/ui/view/View.h"

namespace platform::ui {

// Shows a text: plain (one font and colour) or attributed (font, colour and shadow per range,
// the label's font and colour filling in what a range leaves out). The text is centred
// vertically in the bounds, aligned left, centre or right, on one line by default or wrapped to
// a number of lines (0: any), the last line shortened with "…".
//
// A one-line label may shrink its font to fit its width (adjustsFontSizeToFitWidth), down to a
// share of the font's size (minimumScaleFactor); what still does not fit is shortened as usual.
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
    // Shrinking to fit: off unless set. Applies to one-line labels and to the label's own font
    // (runs of an attributed text with fonts of their own keep them).
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    // The smallest share of the font's size a shrunk text may take (0..1); 0 allows any size
    // down to one pixel.
    double minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(double factor);
    // The font the text is drawn in within `width`: the label's font, or a smaller one of the
    // same face when shrinking to fit.
    QFont fittedFont(double width) const;
    // A shadow under the whole text (invalid colour: none).
    QColor shadowColor() const { return shadowColor_; }
    void setShadowColor(const QColor& color);
    QPointF shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(const QPointF& offset);

    // The size the text takes within `size` (its width limits wrapping; 0 for none).
    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSizeF intrinsicContentSize() const;

    void draw(QPainter& painter, const QRectF& rect) override;
    // Text longer or taller than the label runs past its bounds.
    std::optional<QRectF> drawnArea(const QRectF& bounds) const override;

private:
    TextStyle style(double width = 0) const;
    // The text laid out for `width`, made again only when the text, its style or the width change.
    const TextLayout& drawnLayout(double width) const;
    void changed();

    AttributedText text_;
    QFont font_;
    QColor textColor_ {Qt::black};
    Qt::Alignment alignment_ = Qt::AlignLeft;
    int numberOfLines_ = 1;
    bool adjustsFontSize_ = false;
    double minimumScaleFactor_ = 0;
    LineBreakMode lineBreak_ = LineBreakMode::TruncateTail;
    QColor shadowColor_;
    QPointF shadowOffset_ {0, -1};
    QString shownAccessibilityText_;  // the text last mirrored into the accessibility label
    // The text as last drawn, kept while nothing changes: setting text anew on every frame is
    // costly, and a blurred shadow is blurred once.
    mutable std::unique_ptr<TextLayout> drawnLayout_;
    mutable double drawnWidth_ = -1;
};

} // namespace platform::ui
