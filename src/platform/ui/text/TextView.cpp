/*
 * Shows read-only text by letting a ScrollView hold one Label that is set to any number of lines,
 * word wrap and top-left alignment. The text and font setters forward to that label and then call
 * textChanged, which copies the text into the view's accessibility value and asks for a new
 * layout. layoutSubviews sizes the label to the bounds width and the text's height, makes that the
 * scroll content size, and pulls the offset back when the text got shorter.
 */
#include "platform/ui/text/TextView.h"

#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <cmath>

namespace platform::ui {

TextView::TextView()
{
    setUpText();
}

TextView::TextView(const QRectF& frame)
    : ScrollView(frame)
{
    setUpText();
}

TextView::~TextView() = default;

void TextView::setUpText()
{
    setBackgroundColor(Qt::transparent);
    setShowsHorizontalScrollIndicator(false);
    // No line limit and word wrap mean the label grows to the whole text instead of cutting it off
    // with "…".
    label_ = std::make_shared<Label>();
    label_->setNumberOfLines(0);
    label_->setLineBreakMode(LineBreakMode::WordWrap);
    label_->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_->setFont(Fonts::systemFont(12));
    // Only the text view is reported to accessibility; textChanged gives it the label's text as
    // its value.
    label_->setAccessibilityElement(false);
    addSubview(label_);
    setAccessibilityElement(true);
}

QString TextView::text() const
{
    return label_->text();
}

void TextView::setText(const QString& text)
{
    label_->setText(text);
    textChanged();
}

AttributedText TextView::attributedText() const
{
    return label_->attributedText();
}

void TextView::setAttributedText(const AttributedText& text)
{
    label_->setAttributedText(text);
    textChanged();
}

QFont TextView::font() const
{
    return label_->font();
}

void TextView::setFont(const QFont& font)
{
    label_->setFont(font);
    textChanged();
}

QColor TextView::textColor() const
{
    return label_->textColor();
}

void TextView::setTextColor(const QColor& color)
{
    // A colour change leaves the text's size as it is, so no textChanged here.
    label_->setTextColor(color);
}

Qt::Alignment TextView::textAlignment() const
{
    return label_->textAlignment();
}

void TextView::setTextAlignment(Qt::Alignment alignment)
{
    // AlignTop is always added, so the text starts at the top whatever the caller passes.
    label_->setTextAlignment(alignment | Qt::AlignTop);
}

void TextView::textChanged()
{
    setAccessibilityValue(label_->text());
    setNeedsLayout();
}

QSizeF TextView::sizeThatFits(const QSizeF& size) const
{
    const QSizeF text = label_->sizeThatFits(QSizeF(size.width(), 0));
    // A given width is kept as it is; with no width the text's own width is used.
    return QSizeF(size.width() > 0 ? size.width() : text.width(), text.height());
}

void TextView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    const double width = bounds().width();
    // Rounded up, so a height of 20.3 gives a frame of 21.
    const double height = std::ceil(label_->sizeThatFits(QSizeF(width, 0)).height());
    label_->setFrame(QRectF(0, 0, width, height));
    setContentSize(QSizeF(width, height));
    // A text that became shorter does not stay scrolled past its end.
    const QPointF offset = clampedContentOffset(contentOffset());
    // A drag in progress is left alone; only a resting view is moved back.
    if (offset != contentOffset() && !isDragging())
        setContentOffset(offset);
}

} // namespace platform::ui
