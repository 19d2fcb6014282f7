/*
 * Keeps a text with a list of attribute spans that are only ever appended, never split or removed.
 * The look at an index is found by folding every span covering it in insertion order, so later
 * spans win. The setters all wrap addAttributes, which clips the range; runs() turns the
 * overlapping spans into disjoint stretches, and equality compares those stretches rather than the
 * span lists.
 */
#include "platform/ui/text/AttributedText.h"

#include <algorithm>
#include <set>

namespace platform::ui {

// Fields left unset in other keep this value: {font A, red} merged with {blue} gives {font A,
// blue}.
TextAttributes TextAttributes::mergedWith(const TextAttributes& other) const
{
    TextAttributes merged = *this;
    if (other.font)
        merged.font = other.font;
    if (other.color)
        merged.color = other.color;
    if (other.shadow)
        merged.shadow = other.shadow;
    if (other.kern)
        merged.kern = other.kern;
    if (other.paragraph)
        merged.paragraph = other.paragraph;
    if (other.stroke)
        merged.stroke = other.stroke;
    return merged;
}

AttributedText::AttributedText(const QString& text, const TextAttributes& attributes)
    : text_(text)
{
    addAttributes(0, length(), attributes);
}

void AttributedText::addAttributes(int start, int length, const TextAttributes& attributes)
{
    // Clipping on a 5-character text: start 3 length 10 gives 3..5, start -2 length 4 gives 0..2,
    // and a negative length adds nothing.
    const int from = std::clamp(start, 0, this->length());
    const int to = std::clamp(start + std::max(0, length), 0, this->length());
    if (to <= from)
        return;
    spans_.push_back({from, to - from, attributes});
}

void AttributedText::setFont(int start, int length, const QFont& font)
{
    TextAttributes attributes;
    attributes.font = font;
    addAttributes(start, length, attributes);
}

void AttributedText::setColor(int start, int length, const QColor& color)
{
    TextAttributes attributes;
    attributes.color = color;
    addAttributes(start, length, attributes);
}

void AttributedText::setShadow(int start, int length, const TextShadow& shadow)
{
    TextAttributes attributes;
    attributes.shadow = shadow;
    addAttributes(start, length, attributes);
}

void AttributedText::setKern(int start, int length, double points)
{
    TextAttributes attributes;
    attributes.kern = points;
    addAttributes(start, length, attributes);
}

void AttributedText::setParagraphStyle(const ParagraphStyle& style)
{
    TextAttributes attributes;
    attributes.paragraph = style;
    addAttributes(0, length(), attributes);
}

void AttributedText::append(const AttributedText& other)
{
    // other's spans move past the old text; as they cover only the appended characters, their
    // place at the end of the list overrides nothing of ours.
    const int offset = length();
    text_ += other.text_;
    for (const Span& span : other.spans_)
        spans_.push_back({span.start + offset, span.length, span.attributes});
}

TextAttributes AttributedText::attributesAt(int index) const
{
    // An index covered by no span, or outside the text, gives every field unset.
    TextAttributes result;
    for (const Span& span : spans_) {
        if (index >= span.start && index < span.start + span.length)
            result = result.mergedWith(span.attributes);
    }
    return result;
}

std::vector<AttributedText::Run> AttributedText::runs() const
{
    // Each span boundary is a place where the attributes may change: length 6 with one span at
    // 2..4 gives cuts {0, 2, 4, 6} and runs 0..2, 2..4, 4..6; an empty text gives only {0} and no
    // runs.
    std::set<int> cuts {0, length()};
    for (const Span& span : spans_) {
        cuts.insert(span.start);
        cuts.insert(span.start + span.length);
    }
    std::vector<Run> result;
    for (auto it = cuts.begin(); it != cuts.end(); ++it) {
        auto next = std::next(it);
        if (next == cuts.end() || *next <= *it)
            continue;
        const TextAttributes attributes = attributesAt(*it);
        // Neighbouring stretches that end up equal, such as two side-by-side spans of the same
        // colour, become one run.
        if (!result.empty() && result.back().attributes == attributes)
            result.back().length += *next - *it;
        else
            result.push_back({*it, *next - *it, attributes});
    }
    return result;
}

bool AttributedText::operator==(const AttributedText& other) const
{
    if (text_ != other.text_)
        return false;
    // Texts whose spans were added differently but look the same compare equal.
    const auto a = runs(), b = other.runs();
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].start != b[i].start || a[i].length != b[i].length || !(a[i].attributes == b[i].attributes))
            return false;
    }
    return true;
}

} // namespace platform::ui
