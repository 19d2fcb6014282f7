#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

namespace platform::ui {

struct TextShadow {
    QColor color {0, 0, 0, 85};
    QPointF offset {0, -1};
    double blurRadius = 0;
    bool operator==(const TextShadow& other) const = default;
};

// An outline around the glyphs. The width is in percent of the font's size; a negative width
// draws the outline around the filled glyphs, a positive one the outline alone.
struct TextStroke {
    QColor color {Qt::black};
    double width = 0;
    bool operator==(const TextStroke& other) const = default;
};

// Line heights and spacing of a text; taken from its first character for the whole text.
struct ParagraphStyle {
    double lineSpacing = 0;         // extra points between lines
    double lineHeightMultiple = 0;  // 0: the font's line height as it is
    double minimumLineHeight = 0;   // 0: no minimum
    double maximumLineHeight = 0;   // 0: no maximum
    bool operator==(const ParagraphStyle& other) const = default;
};

// What a range of text looks like; unset parts come from the label (or whatever draws it).
// Typographic features the font files cannot be asked for here (old-style figures) are left out.
struct TextAttributes {
    std::optional<QFont> font;
    std::optional<QColor> color;
    std::optional<TextShadow> shadow;
    std::optional<double> kern;  // extra points after each character
    std::optional<ParagraphStyle> paragraph;
    std::optional<TextStroke> stroke;

    // `other`'s set parts over these.
    TextAttributes mergedWith(const TextAttributes& other) const;
    bool operator==(const TextAttributes& other) const = default;
};

// A text with attributes on ranges of it (font, colour, shadow), applied in order, later ones
// over earlier ones where they overlap.
class AttributedText {
public:
    AttributedText() = default;
    explicit AttributedText(const QString& text, const TextAttributes& attributes = {});

    QString text() const { return text_; }
    int length() const { return int(text_.size()); }
    bool isEmpty() const { return text_.isEmpty(); }

    // Ranges are cut to the text; an empty range changes nothing.
    void addAttributes(int start, int length, const TextAttributes& attributes);
    void setFont(int start, int length, const QFont& font);
    void setColor(int start, int length, const QColor& color);
    void setShadow(int start, int length, const TextShadow& shadow);
    void setKern(int start, int length, double points);
    void setParagraphStyle(const ParagraphStyle& style);
    void append(const AttributedText& other);

    TextAttributes attributesAt(int index) const;

    // Stretches of equal attributes covering the whole text, in order.
    struct Run {
        int start;
        int length;
        TextAttributes attributes;
    };
    std::vector<Run> runs() const;

    bool operator==(const AttributedText& other) const;

private:
    struct Span {
        int start;
        int length;
        TextAttributes attributes;
    };
    QString text_;
    std::vector<Span> spans_;
};

} // namespace platform::ui
