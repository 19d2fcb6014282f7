/*
 * Builds the attributed text for labels with figures in them. The four-argument form passes no
 * shadow to the five-argument one, which sets the bundle font at `size` points, the colour and the
 * optional shadow as the text's single set of attributes.
 */
#include "helpers/CommonTools.h"

#include "platform/ui/text/Fonts.h"

using platform::ui::AttributedText;
using platform::ui::TextAttributes;
using platform::ui::TextShadow;

AttributedText CommonTools::makeAttributedStringWithText(const QString& text, const QString& fontName, double size,
                                                         const QColor& color)
{
    return makeAttributedStringWithText(text, fontName, size, color, std::nullopt);
}

AttributedText CommonTools::makeAttributedStringWithText(const QString& text, const QString& fontName, double size,
                                                         const QColor& color, const std::optional<TextShadow>& shadow)
{
    TextAttributes attributes;
    attributes.font = platform::ui::Fonts::font(fontName, size);
    attributes.color = color;
    // A std::nullopt shadow is stored as it is, so the text gets no shadow.
    attributes.shadow = shadow;
    return AttributedText(text, attributes);
}
