#include "platform/ui/text/TextLayout.h"

#include "platform/ui/window/Blur.h"

#include <QPainter>
#include <QPen>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

const QString ellipsis = QStringLiteral("\u2026");

QList<QTextLayout::FormatRange> formatsOf(const AttributedText& text, bool shadowPass, const TextStyle& style)
{
    QList<QTextLayout::FormatRange> formats;
    for (const auto& run : text.runs()) {
        QTextLayout::FormatRange range;
        range.start = run.start;
        range.length = run.length;
        if (run.attributes.font)
            range.format.setFont(*run.attributes.font);
        if (run.attributes.kern) {
            range.format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            range.format.setFontLetterSpacing(*run.attributes.kern);
        }
        if (shadowPass) {
            const auto shadow = run.attributes.shadow ? run.attributes.shadow : style.shadow;
            range.format.setForeground(shadow ? shadow->color : QColor(Qt::transparent));
        } else {
            if (run.attributes.color)
                range.format.setForeground(*run.attributes.color);
            if (run.attributes.stroke && run.attributes.stroke->width != 0) {
                const QFont font = run.attributes.font.value_or(style.font);
                const double size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
                const TextStroke& stroke = *run.attributes.stroke;
                range.format.setTextOutline(QPen(stroke.color, std::abs(stroke.width) * size / 100));
                if (stroke.width > 0)
                    range.format.setForeground(QColor(Qt::transparent));
            }
        }
        formats << range;
    }
    return formats;
}

// A text laid out as one unwrapped line.
std::unique_ptr<QTextLayout> oneLine(const AttributedText& text, const TextStyle& style, bool shadowPass = false)
{
    auto layout = std::make_unique<QTextLayout>(text.text(), style.font);
    layout->setFormats(formatsOf(text, shadowPass, style));
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid())
        line.setLineWidth(1e7);
    layout->endLayout();
    return layout;
}

double naturalWidth(const QTextLayout& layout)
{
    return layout.lineCount() > 0 ? layout.lineAt(0).naturalTextWidth() : 0.0;
}

AttributedText slice(const AttributedText& text, int start, int length)
{
    AttributedText part(text.text().mid(start, length));
    for (const auto& run : text.runs()) {
        const int from = std::max(run.start, start);
        const int to = std::min(run.start + run.length, start + length);
        if (to > from)
            part.addAttributes(from - start, to - from, run.attributes);
    }
    return part;
}

// The text shortened with "…" so that it fits `width` on one line.
AttributedText elided(const AttributedText& text, const TextStyle& style, double width, LineBreakMode mode)
{
    const int length = text.length();
    auto build = [&](int keep) {
        AttributedText result;
        if (mode == LineBreakMode::TruncateHead) {
            result = AttributedText(ellipsis, text.attributesAt(length - keep));
            result.append(slice(text, length - keep, keep));
        } else if (mode == LineBreakMode::TruncateMiddle) {
            const int head = (keep + 1) / 2, tail = keep / 2;
            result = slice(text, 0, head);
            result.append(AttributedText(ellipsis, text.attributesAt(std::max(0, head - 1))));
            result.append(slice(text, length - tail, tail));
        } else {
            result = slice(text, 0, keep);
            // Trailing spaces before the mark look like a gap.
            while (result.length() > 0 && result.text().back().isSpace())
                result = slice(result, 0, result.length() - 1);
            result.append(AttributedText(ellipsis, text.attributesAt(std::max(0, keep - 1))));
        }
        return result;
    };
    int low = 0, high = length;  // the most characters kept that still fit
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (naturalWidth(*oneLine(build(middle), style)) <= width + 1e-6)
            low = middle;
        else
            high = middle - 1;
    }
    return build(low);
}

} // namespace

TextLayout::TextLayout(const AttributedText& text, const TextStyle& style, double width)
    : style_(style), width_(width)
{
    build(text, width);
}

TextLayout::~TextLayout() = default;

void TextLayout::build(const AttributedText& text, double width)
{
    const bool limited = width > 0;
    // More than one line allowed: the text wraps at words whatever the mode; the truncating
    // modes then shorten only the last line.
    const bool wraps = style_.numberOfLines != 1;

    // Lay out all lines first to find where they break.
    // A line feed ends its line, as it does in every label; the layout engine only breaks at a
    // line separator (the same length, so the ranges still index the text).
    QString breakable = text.text();
    breakable.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout full(breakable, style_.font);
    full.setFormats(formatsOf(text, false, style_));
    QTextOption option;
    if (!limited || !wraps)
        option.setWrapMode(QTextOption::NoWrap);
    else
        option.setWrapMode(style_.lineBreak == LineBreakMode::CharWrap ? QTextOption::WrapAnywhere
                                                                       : QTextOption::WrapAtWordBoundaryOrAnywhere);
    full.setTextOption(option);
    full.beginLayout();
    std::vector<std::pair<int, int>> ranges;  // start, length of each line
    std::vector<double> heights;
    for (;;) {
        QTextLine line = full.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(limited && wraps ? width : 1e7);
        ranges.emplace_back(line.textStart(), line.textLength());
        heights.push_back(line.height());
    }
    full.endLayout();
    if (ranges.empty()) {
        // An empty text still has the height of one line, as a label sized to it shows.
        ranges.emplace_back(0, 0);
        heights.push_back(TextMeasure::lineHeight(style_.font));
    }

    std::size_t keep = ranges.size();
    if (style_.numberOfLines > 0 && keep > std::size_t(style_.numberOfLines)) {
        keep = std::size_t(style_.numberOfLines);
        truncated_ = true;
    }

    // The default style leaves the font's line heights as they are.
    const ParagraphStyle paragraph = text.isEmpty() ? ParagraphStyle() : text.attributesAt(0).paragraph.value_or(ParagraphStyle());
    auto lineBox = [&](double natural) {
        double height = paragraph.lineHeightMultiple > 0 ? natural * paragraph.lineHeightMultiple : natural;
        if (paragraph.minimumLineHeight > 0)
            height = std::max(height, paragraph.minimumLineHeight);
        if (paragraph.maximumLineHeight > 0)
            height = std::min(height, paragraph.maximumLineHeight);
        return height;
    };

    double y = 0;
    double widest = 0;
    for (std::size_t i = 0; i < keep; ++i) {
        if (i > 0)
            y += paragraph.lineSpacing;
        // A taller line box keeps its glyphs at the bottom, as the text system sets them.
        const double box = lineBox(heights[i]);
        const double lift = box - heights[i];
        const bool last = i + 1 == keep;
        // The last kept line takes the rest of the text when lines were cut off.
        const int start = ranges[i].first;
        int length = last && truncated_ ? text.length() - start : ranges[i].second;
        // Line ends are not drawn.
        AttributedText piece = slice(text, start, length);
        while (piece.length() > 0 && (piece.text().back() == QLatin1Char('\n') || piece.text().back() == QChar::LineSeparator))
            piece = slice(piece, 0, piece.length() - 1);
        // Nor are the spaces where a line wraps: they would count towards its width and get
        // a line that fits shortened.
        if (start + length < text.length()) {
            while (piece.length() > 0 && piece.text().back() == QLatin1Char(' '))
                piece = slice(piece, 0, piece.length() - 1);
        }
        auto layout = oneLine(piece, style_);
        double pieceWidth = naturalWidth(*layout);
        const bool tooWide = limited && pieceWidth > width + 1e-6;
        const bool shorten = (tooWide || (last && truncated_))
            && style_.lineBreak != LineBreakMode::Clip && style_.lineBreak != LineBreakMode::WordWrap
            && style_.lineBreak != LineBreakMode::CharWrap;
        if (shorten && limited) {
            const LineBreakMode mode = wraps ? LineBreakMode::TruncateTail : style_.lineBreak;
            piece = elided(piece, style_, width, mode);
            layout = oneLine(piece, style_);
            pieceWidth = naturalWidth(*layout);
            truncated_ = true;
        }
        // One offset and blur per line: the text's shadow, else the first shadowed run's.
        std::optional<TextShadow> shadow = style_.shadow;
        for (const auto& run : piece.runs()) {
            if (run.attributes.shadow && !shadow)
                shadow = run.attributes.shadow;
        }
        if (shadow) {
            // The shadow pass goes first, under the text: shadowed runs in their shadow colour.
            Piece under;
            under.layout = oneLine(piece, style_, true);
            under.offset = QPointF(0, y + lift) + shadow->offset;
            under.blurRadius = std::max(0.0, shadow->blurRadius);
            pieces_.push_back(std::move(under));
        }
        Piece line;
        line.layout = std::move(layout);
        line.offset = QPointF(0, y + lift);
        pieces_.push_back(std::move(line));
        widest = std::max(widest, limited ? std::min(pieceWidth, width) : pieceWidth);
        y += box;
    }
    lineCount_ = int(keep);
    size_ = QSizeF(widest, y);
}

void TextLayout::draw(QPainter& painter, const QPointF& topLeft) const
{
    const double boxWidth = width_ > 0 ? width_ : size_.width();
    painter.save();
    if (width_ > 0 && style_.lineBreak == LineBreakMode::Clip)
        painter.setClipRect(QRectF(topLeft, QSizeF(boxWidth, size_.height())), Qt::IntersectClip);
    painter.setPen(style_.color);
    for (const Piece& piece : pieces_) {
        const double lineWidth = naturalWidth(*piece.layout);
        double x = 0;
        if (style_.alignment & Qt::AlignHCenter)
            x = (boxWidth - lineWidth) / 2;
        else if (style_.alignment & Qt::AlignRight)
            x = boxWidth - lineWidth;
        const QPointF origin = topLeft + piece.offset + QPointF(x, 0);
        if (piece.blurRadius > 0)
            drawBlurred(painter, piece, origin);
        else
            piece.layout->draw(&painter, origin);
    }
    painter.restore();
}

void TextLayout::drawBlurred(QPainter& painter, const Piece& piece, const QPointF& origin) const
{
    const double scale = blurScaleOf(painter);
    if (piece.blurred.isNull() || piece.blurredScale != scale) {
        // Blurred as a Gaussian of half the blur radius, like layer shadows.
        const double sigma = piece.blurRadius / 2 * scale;
        const int margin = blurMargin(sigma);
        // The line's natural box, with room for glyphs that reach past their advance.
        if (piece.layout->lineCount() == 0)
            return;
        const QRectF area = piece.layout->lineAt(0).naturalTextRect().adjusted(-2, 0, 2, 0);
        const QSize size(int(std::ceil(area.width() * scale)) + 2 * margin, int(std::ceil(area.height() * scale)) + 2 * margin);
        if (size.width() <= 2 * margin || size.height() <= 2 * margin)
            return;
        QImage picture(size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        {
            QPainter shadowPainter(&picture);
            shadowPainter.setRenderHints(painter.renderHints());
            shadowPainter.translate(margin, margin);
            shadowPainter.scale(scale, scale);
            shadowPainter.translate(-area.topLeft());
            piece.layout->draw(&shadowPainter, QPointF(0, 0));
        }
        piece.blurred = blurred(picture, sigma);
        piece.blurredRect = QRectF(area.x() - margin / scale, area.y() - margin / scale, size.width() / scale, size.height() / scale);
        piece.blurredScale = scale;
    }
    painter.drawImage(piece.blurredRect.translated(origin), piece.blurred);
}

double TextMeasure::singleLineWidth(const QString& text, const QFont& font)
{
    TextStyle style;
    style.font = font;
    return naturalWidth(*oneLine(AttributedText(text), style));
}

double TextMeasure::singleLineWidth(const AttributedText& text, const QFont& baseFont)
{
    TextStyle style;
    style.font = baseFont;
    return naturalWidth(*oneLine(text, style));
}

double TextMeasure::lineHeight(const QFont& font)
{
    QTextLayout layout(QStringLiteral(" "), font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return line.isValid() ? line.height() : 0.0;
}

QSizeF TextMeasure::boundingSize(const AttributedText& text, const QFont& baseFont, double width, int maxLines)
{
    TextStyle style;
    style.font = baseFont;
    style.numberOfLines = maxLines;
    style.lineBreak = LineBreakMode::WordWrap;
    if (width <= 0)
        style.numberOfLines = 1;
    return TextLayout(text, style, width).size();
}

double TextMeasure::wrappedHeight(const QString& text, const QFont& font, double width, int maxLines)
{
    return boundingSize(AttributedText(text), font, width, maxLines).height();
}

} // namespace platform::ui
