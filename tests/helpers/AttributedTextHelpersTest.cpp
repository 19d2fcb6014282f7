/*
 * Checks that makeAttributedStringWithText yields one attribute run over the whole text. That run
 * carries the named font at the given size, the colour, an optional shadow, and no kerning or
 * paragraph style. An unknown font name gives the system font at the requested size, and an empty
 * text has no runs at all. wholeTextAttributes is the shared check that the result is a single run
 * from 0 to the text's length.
 */
#include <gtest/gtest.h>

#include "helpers/CommonTools.h"
#include "platform/ui/text/Fonts.h"

#include "model/QtPrinters.h"

using platform::ui::AttributedText;
using platform::ui::Fonts;
using platform::ui::TextShadow;

namespace {

// The attributes cover the whole text in one run.
platform::ui::TextAttributes wholeTextAttributes(const AttributedText& text)
{
    const auto runs = text.runs();
    EXPECT_EQ(runs.size(), 1u);
    // Returning default attributes avoids calling front() on an empty list. The size failure is
    // already recorded, and the caller's own checks still run.
    if (runs.empty())
        return {};
    EXPECT_EQ(runs.front().start, 0);
    EXPECT_EQ(runs.front().length, text.length());
    return runs.front().attributes;
}

TEST(AttributedTextHelpers, TheTextGetsTheBundleFontItsSizeAndColourAndNoShadow)
{
    const QColor grey(0x7f, 0x7f, 0x7f);
    const AttributedText text = CommonTools::makeAttributedStringWithText("Episode 12:3", "LFTEtica-Book", 15, grey);

    EXPECT_EQ(text.text(), "Episode 12:3");
    const auto attributes = wholeTextAttributes(text);
    ASSERT_TRUE(attributes.font);
    // Both the font value and the name Fonts reports for it are compared, so a different font of
    // the same size would fail the name check.
    EXPECT_EQ(*attributes.font, Fonts::font("LFTEtica-Book", 15));
    EXPECT_EQ(Fonts::nameOf(*attributes.font), "LFTEtica-Book");
    EXPECT_EQ(attributes.color, grey);
    EXPECT_FALSE(attributes.shadow);
    EXPECT_FALSE(attributes.kern);
    EXPECT_FALSE(attributes.paragraph);
}

TEST(AttributedTextHelpers, AGivenShadowGoesWithTheText)
{
    const TextShadow shadow { QColor(0, 0, 0, 128), QPointF(1, 2), 3 };
    const AttributedText text =
        CommonTools::makeAttributedStringWithText("Undertekster", "LFTEtica-Bold", 20, Qt::white, shadow);

    const auto attributes = wholeTextAttributes(text);
    EXPECT_EQ(attributes.shadow, shadow);
    ASSERT_TRUE(attributes.font);
    EXPECT_EQ(Fonts::nameOf(*attributes.font), "LFTEtica-Bold");
    EXPECT_EQ(attributes.color, QColor(Qt::white));

    // Passing std::nullopt as the shadow must give a result equal to leaving the argument out.
    EXPECT_EQ(CommonTools::makeAttributedStringWithText("Undertekster", "LFTEtica-Bold", 20, Qt::white, std::nullopt),
              CommonTools::makeAttributedStringWithText("Undertekster", "LFTEtica-Bold", 20, Qt::white))
        << "no shadow is the short form";
}

TEST(AttributedTextHelpers, AnUnknownFontNameFallsBackToTheSystemFontAndAnEmptyTextStaysEmpty)
{
    const AttributedText unknown = CommonTools::makeAttributedStringWithText("12", "NoSuchFont", 17, Qt::red);
    const auto attributes = wholeTextAttributes(unknown);
    ASSERT_TRUE(attributes.font);
    EXPECT_EQ(*attributes.font, Fonts::systemFont(17));
    EXPECT_EQ(attributes.color, QColor(Qt::red));

    const AttributedText empty = CommonTools::makeAttributedStringWithText("", "LFTEtica-Book", 15, Qt::black);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(empty.runs().empty());
}

} // namespace
