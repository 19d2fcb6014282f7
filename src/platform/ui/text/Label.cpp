/*
 * Draws an attributed text through TextLayout with a TextStyle built from the label's properties.
 * Each setter goes through changed, which mirrors the text into the accessibility label, drops the
 * cached layout and asks for a redraw. draw and drawnArea share that cached layout through
 * drawnLayout, which rebuilds it only after a change or for another width.
 */
#include "platform/ui/text/Label.h"

#include "platform/ui/text/Fonts.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace platform::ui {

Label::Label()
    : font_(Fonts::systemFont(17))
{
    setUserInteractionEnabled(false);
}

Label::Label(const QRectF& frame)
    : Label()
{
    setFrame(frame);
}

void Label::setText(const QString& text)
{
    text_ = AttributedText(text);
    changed();
}

void Label::setAttributedText(const AttributedText& text)
{
    text_ = text;
    changed();
}

void Label::setFont(const QFont& font)
{
    font_ = font;
    changed();
}

void Label::setTextColor(const QColor& color)
{
    textColor_ = color;
    changed();
}

void Label::setTextAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    changed();
}

void Label::setNumberOfLines(int lines)
{
    // Negative counts become 0, any number of lines.
    numberOfLines_ = std::max(0, lines);
    changed();
}

void Label::setLineBreakMode(LineBreakMode mode)
{
    lineBreak_ = mode;
    changed();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts)
{
    adjustsFontSize_ = adjusts;
    changed();
}

void Label::setMinimumScaleFactor(double factor)
{
    minimumScaleFactor_ = std::clamp(factor, 0.0, 1.0);
    changed();
}

QFont Label::fittedFont(double width) const
{
    // sizeThatFits and intrinsicContentSize build their style with width 0, so they measure with
    // the unshrunk font.
    if (!adjustsFontSize_ || numberOfLines_ != 1 || width <= 0 || text_.isEmpty())
        return font_;
    // Fonts here are set in whole pixels; step down a pixel at a time from the size the width
    // suggests, since widths do not shrink exactly in proportion to the size.
    const int ownSize = font_.pixelSize() > 0 ? font_.pixelSize() : int(std::lround(font_.pointSizeF()));
    const double textWidth = TextMeasure::singleLineWidth(text_, font_);
    if (ownSize <= 1 || textWidth <= width)
        return font_;
    // Own size 20, text 240 wide, width 200, factor 0.5: smallest is 10 and the first try
    // floor(16.67) = 16; each try still too wide steps down a pixel, stopping at 10 whether or not
    // it fits.
    const int smallest = std::max(1, int(std::ceil(ownSize * minimumScaleFactor_)));
    QFont font = font_;
    int size = std::clamp(int(std::floor(ownSize * width / textWidth)), smallest, ownSize);
    for (;; --size) {
        font.setPixelSize(size);
        if (size <= smallest || TextMeasure::singleLineWidth(text_, font) <= width)
            return font;
    }
}

void Label::setShadowColor(const QColor& color)
{
    shadowColor_ = color;
    changed();
}

void Label::setShadowOffset(const QPointF& offset)
{
    shadowOffset_ = offset;
    changed();
}

void Label::changed()
{
    // Overwritten only when empty or still the text last mirrored: with "Hi" mirrored and
    // "Greeting" set from outside, setText("Bye") keeps "Greeting".
    if (accessibilityLabel().isEmpty() || accessibilityLabel() == shownAccessibilityText_)
        View::setAccessibilityLabel(text_.text());
    shownAccessibilityText_ = text_.text();
    drawnLayout_.reset();
    setNeedsDisplay();
}

TextStyle Label::style(double width) const
{
    TextStyle style;
    style.font = fittedFont(width);
    style.color = textColor_;
    style.alignment = alignment_;
    style.numberOfLines = numberOfLines_;
    style.lineBreak = lineBreak_;
    if (shadowColor_.isValid() && shadowColor_.alpha() > 0)
        style.shadow = TextShadow{shadowColor_, shadowOffset_, 0};
    return style;
}

QSizeF Label::sizeThatFits(const QSizeF& size) const
{
    // A one-line label is laid out with no width limit.
    const TextLayout layout(text_, style(), numberOfLines_ == 1 ? 0 : size.width());
    return QSizeF(std::ceil(layout.size().width()), std::ceil(layout.size().height()));
}

QSizeF Label::intrinsicContentSize() const
{
    return sizeThatFits(QSizeF(numberOfLines_ == 1 ? 0 : bounds().width(), 0));
}

const TextLayout& Label::drawnLayout(double width) const
{
    // Wrapping, shortening and shrinking all depend on the width, hence the rebuild when it
    // changes.
    if (!drawnLayout_ || drawnWidth_ != width) {
        drawnLayout_ = std::make_unique<TextLayout>(text_, style(width), width);
        drawnWidth_ = width;
    }
    return *drawnLayout_;
}

void Label::draw(QPainter& painter, const QRectF& rect)
{
    if (text_.isEmpty())
        return;
    const TextLayout& layout = drawnLayout(rect.width());
    // Centred vertically; a text taller than the label starts at the top.
    const double y = rect.top() + std::max(0.0, (rect.height() - layout.size().height()) / 2);
    layout.draw(painter, QPointF(rect.left(), y));
}

std::optional<QRectF> Label::drawnArea(const QRectF& bounds) const
{
    if (text_.isEmpty())
        return bounds;
    const TextLayout& layout = drawnLayout(bounds.width());
    const double y = bounds.top() + std::max(0.0, (bounds.height() - layout.size().height()) / 2);
    QRectF text(bounds.left(), y, std::max(bounds.width(), layout.size().width()), layout.size().height());
    // Glyphs reach a little past their advances and line boxes; a shadow is moved by its offset.
    const double reach = std::max(4.0, (font_.pixelSize() > 0 ? font_.pixelSize() : font_.pointSizeF()) / 2);
    text.adjust(-reach, -reach, reach, reach);
    text |= text.translated(shadowOffset_);
    return bounds | text;
}

} // namespace platform::ui
