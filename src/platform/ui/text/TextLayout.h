#pragma once

#include "platform/ui/text/AttributedText.h"

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <optional>

class QPainter;
class QTextLayout;

namespace platform::ui {

enum class LineBreakMode {
    WordWrap,      // wrap at word boundaries (long words break anywhere), no truncation mark
    CharWrap,      // wrap anywhere
    Clip,          // cut at the edge
    TruncateHead,  // "…end"
    TruncateTail,  // "start…" (labels' default)
    TruncateMiddle,
};

// How a text is set where its runs say nothing else.
struct TextStyle {
    QFont font;
    QColor color {Qt::black};
    Qt::Alignment alignment = Qt::AlignLeft;  // horizontal: left, centre, right
    int numberOfLines = 1;                    // 0: as many as needed
    LineBreakMode lineBreak = LineBreakMode::TruncateTail;
    std::optional<TextShadow> shadow;         // under the whole text
};

// One text set in lines within a width: wrapped when more than one line is allowed, cut to the
// number of lines, the last line shortened with "…" when the text does not fit. Shadows (of the
// whole text or of runs) go under each line, blurred by their blur radius. Labels, buttons and
// text fields draw with it, and measuring goes through it too, so what is measured is what is
// drawn. A layout can be drawn any number of times.
class TextLayout {
public:
    // A width of 0 or less sets the text without a width limit.
    TextLayout(const AttributedText& text, const TextStyle& style, double width);
    ~TextLayout();

    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Width of the widest line and height of all lines.
    QSizeF size() const { return size_; }
    int lineCount() const { return lineCount_; }
    bool isTruncated() const { return truncated_; }

    // Draws the lines from `topLeft`, aligned within the layout's width (or the text's own).
    void draw(QPainter& painter, const QPointF& topLeft) const;

private:
    void build(const AttributedText& text, double width);

    // One line (or the shadow under one), drawn at its offset. A blurred shadow is drawn from a
    // picture made once per pixel scale, so a layout kept between frames blurs once.
    struct Piece {
        std::unique_ptr<QTextLayout> layout;
        QPointF offset;
        double blurRadius = 0;
        mutable QImage blurred;
        mutable QRectF blurredRect;  // where the picture goes, relative to the line's origin
        mutable double blurredScale = 0;
    };
    void drawBlurred(QPainter& painter, const Piece& piece, const QPointF& origin) const;

    TextStyle style_;
    double width_;
    std::vector<Piece> pieces_;
    QSizeF size_;
    int lineCount_ = 0;
    bool truncated_ = false;
};

// Measuring texts as labels set them.
class TextMeasure {
public:
    // Width of the text on one line.
    static double singleLineWidth(const QString& text, const QFont& font);
    static double singleLineWidth(const AttributedText& text, const QFont& baseFont);
    // Height of one line of the font.
    static double lineHeight(const QFont& font);
    // Size of the text wrapped within `width` (0 or less: one line), at most `maxLines` lines (0: any).
    static QSizeF boundingSize(const AttributedText& text, const QFont& baseFont, double width, int maxLines = 0);
    static double wrappedHeight(const QString& text, const QFont& font, double width, int maxLines = 0);
};

} // namespace platform::ui
