/*
 * Tests text measurement and labels on the bundled fonts. The tests cover fixed single-line
 * widths, the fallback for unknown font names, and wrapping and truncation in TextLayout. They
 * also cover attributed runs with their own fonts, colours and kerning, and paragraph line
 * heights. The rest check Label's fitting, accessibility mirroring, drawing and font shrinking.
 * The numbers come from the font metrics, so most assertions compare exact values.
 */
#include <gtest/gtest.h>

#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/window/Renderer.h"
#include "platform/ui/text/TextLayout.h"

using namespace platform::ui;

// Widths in points of texts in the mapped faces. The faces come from the installed font files
// with whole pixel sizes and no hinting, so these numbers hold on every machine; a change here
// means texts would wrap and shorten differently.
TEST(Text, WidthsInTheBundleFontsAreFixedNumbers)
{
    struct Case {
        const char* font;
        double size;
        const char* text;
        double width;
    };
    // The widths are exact binary fractions of a point, such as 289.34375 = 289 + 11/32. The 0.01
    // tolerance only absorbs floating-point error.
    const Case cases[] = {
        {"LFTEtica-Light", 23, "Gratulerer med dagen, Ola!", 289.34375},
        {"LFTEtica-Book", 15, "Behold profilen", 106.75},
        {"LFTEtica-Regular", 14, "Ikke tilgjengelig i utlandet", 170.828125},
        {"LFTEtica-SemiBold", 13, "Ingen sending", 88.8125},
        {"LFTEtica-Bold", 14, "Ikke tilgjengelig i utlandet", 176.90625},
        {"LFTEticaDisplay-Thin", 40, "Hei på deg", 175.078125},
    };
    for (const Case& c : cases) {
        const QFont font = Fonts::font(c.font, c.size);
        EXPECT_NEAR(TextMeasure::singleLineWidth(QString::fromUtf8(c.text), font), c.width, 0.01) << c.font;
    }
    // The 13-pixel SemiBold face has a line height of 16 points.
    EXPECT_NEAR(TextMeasure::lineHeight(Fonts::font("LFTEtica-SemiBold", 13)), 16, 0.01);
}

TEST(Text, UnknownFontNamesFallBackAndNamesMapBack)
{
    // A name that is not mapped yields the Book face, and nameOf reports that name back.
    const QFont fallback = Fonts::font("Helvetica-Neue", 12);
    EXPECT_EQ(Fonts::nameOf(fallback), "LFTEtica-Book");
    EXPECT_EQ(Fonts::nameOf(Fonts::font("LFTEtica-SemiBold", 13)), "LFTEtica-SemiBold");
    EXPECT_EQ(Fonts::font("LFTEtica-SemiBold", 13).pixelSize(), 13);
}

TEST(Text, WrappingCutsToTheLineCountAndShortensTheLastLine)
{
    const QFont font = Fonts::font("LFTEtica-Book", 15);
    const double line = TextMeasure::lineHeight(font);
    const QString text = "Gratulerer med dagen, du er nå en stor gutt som kan se på alt";

    // At 120 points the sample wraps to four lines; a limit of 2 stops the height at two lines.
    EXPECT_EQ(TextMeasure::wrappedHeight(text, font, 120), 4 * line);
    EXPECT_EQ(TextMeasure::wrappedHeight(text, font, 120, 2), 2 * line);
    // A width of 0 and an empty string both give the height of a single line.
    EXPECT_EQ(TextMeasure::wrappedHeight(text, font, 0), line) << "no width: one line";
    EXPECT_EQ(TextMeasure::wrappedHeight("", font, 120), line);

    TextStyle style;
    style.font = font;
    style.numberOfLines = 2;
    // With numberOfLines 2 the layout cuts to two lines, marks itself truncated and stays within
    // the 120-point width.
    const TextLayout cut(AttributedText(text), style, 120);
    EXPECT_EQ(cut.lineCount(), 2);
    EXPECT_TRUE(cut.isTruncated());
    EXPECT_LE(cut.size().width(), 120);

    // A line that fits only without the space where it wraps is not shortened.
    style.numberOfLines = 0;
    // This width is half a point more than the words without the trailing space, and the assert
    // confirms it is still less than the width with the space. The line must break at that space,
    // giving two lines and no truncation.
    const double snug = TextMeasure::singleLineWidth("Gratulerer med", font) + 0.5;
    ASSERT_LT(snug, TextMeasure::singleLineWidth("Gratulerer med ", font));
    const TextLayout wrapped(AttributedText("Gratulerer med dagen"), style, snug);
    EXPECT_EQ(wrapped.lineCount(), 2);
    EXPECT_FALSE(wrapped.isTruncated());

    // A line feed breaks the line, also where the text would fit on one.
    style.numberOfLines = 2;
    const TextLayout broken(AttributedText("Her vises\nnye episoder"), style, 400);
    EXPECT_EQ(broken.lineCount(), 2);
    EXPECT_FALSE(broken.isTruncated());
    // The layout takes the width of its widest line, here the second.
    EXPECT_EQ(broken.size().width(), TextMeasure::singleLineWidth("nye episoder", font));

    style.numberOfLines = 1;
    const TextLayout fits(AttributedText("Kort"), style, 120);
    EXPECT_FALSE(fits.isTruncated());
    EXPECT_EQ(fits.size().width(), TextMeasure::singleLineWidth("Kort", font));
}

TEST(Text, AttributedRunsMergeAndMeasureWithTheirOwnFonts)
{
    const QFont title = Fonts::font("LFTEtica-SemiBold", 14);
    const QFont light = Fonts::font("LFTEtica-Light", 14);
    AttributedText text("Sesong 2 Episode 4");
    // setFont(9, 9, …) sets Light on the 9 characters from index 9, which is "Episode 4".
    // setColor(0, 8, …) colours "Sesong 2". The space at index 8 is covered by neither, so it
    // forms its own run, which gives three runs.
    text.setFont(9, 9, light);
    text.setColor(0, 8, Qt::red);
    const auto runs = text.runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].attributes.color, QColor(Qt::red));
    EXPECT_FALSE(runs[1].attributes.font);
    EXPECT_EQ(*runs[2].attributes.font, light);

    // Runs without a font are measured in the font passed in, so the width is "Sesong 2 " in
    // SemiBold plus "Episode 4" in Light.
    const double mixed = TextMeasure::singleLineWidth(text, title);
    const double expected = TextMeasure::singleLineWidth("Sesong 2 ", title) + TextMeasure::singleLineWidth("Episode 4", light);
    EXPECT_NEAR(mixed, expected, 0.5);
    EXPECT_LT(mixed, TextMeasure::singleLineWidth(text.text(), title));

    text.setColor(-5, 100, Qt::blue);  // cut to the text
    // Clamped to the 18 characters, the blue reaches every run, including the last.
    EXPECT_EQ(text.runs().back().attributes.color, QColor(Qt::blue));
}

TEST(Label, FitsItsTextMirrorsItIntoAccessibilityAndDrawsIt)
{
    auto label = std::make_shared<Label>(QRectF(0, 0, 200, 40));
    label->setFont(Fonts::font("LFTEtica-SemiBold", 13));
    label->setText("Ingen sending");
    EXPECT_EQ(label->accessibilityLabel(), "Ingen sending");
    // sizeThatFits rounds up: this text's 88.8125-point width becomes 89, and its 16-point line
    // stays 16.
    EXPECT_EQ(label->sizeThatFits(QSizeF(0, 0)), QSizeF(89, 16));
    // An accessibility label set explicitly keeps setText from overwriting it.
    label->setAccessibilityLabel("Programtittel");
    label->setText("Barne-TV");
    EXPECT_EQ(label->accessibilityLabel(), "Programtittel") << "a label set on purpose stays";

    label->setText("Ingen sending");
    label->setTextColor(Qt::red);
    label->setTextAlignment(Qt::AlignRight);
    const QImage image = Renderer::snapshot(*label, 1.0);
    // Counts the pixels with any alpha in columns fromX up to toX, over all rows.
    auto inked = [&](int fromX, int toX) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = fromX; x < toX; ++x)
                count += image.pixelColor(x, y).alpha() > 0;
        return count;
    };
    EXPECT_EQ(inked(0, 100), 0) << "right-aligned";
    EXPECT_GT(inked(100, 200), 100);
    // Ink counted only in rows 12 to 28 must equal the ink in the whole image. Those rows are the
    // 16-point line centred in the 40-point label, since (40 − 16) / 2 = 12.
    EXPECT_EQ(inked(0, 200), [&] {
        int onRows = 0;
        for (int y = 12; y < 29; ++y)
            for (int x = 0; x < 200; ++x)
                onRows += image.pixelColor(x, y).alpha() > 0;
        return onRows;
    }()) << "centred vertically: all ink within the middle line";
}

TEST(Text, KerningWidensAndParagraphStylesSetLineHeights)
{
    const QFont font = Fonts::font("LFTEtica-Regular", 13);
    AttributedText spaced("Bursdag");
    // A kern of 1.9 on each of the seven letters adds 7 × 1.9 = 13.3 points.
    spaced.setKern(0, spaced.length(), 1.9);
    EXPECT_NEAR(TextMeasure::singleLineWidth(spaced, font), TextMeasure::singleLineWidth("Bursdag", font) + 7 * 1.9, 0.5);

    AttributedText body("Foreldre kan skru av aldersgrensen i innstillingene");
    ParagraphStyle paragraph;
    paragraph.lineHeightMultiple = 0.5;
    paragraph.minimumLineHeight = 40;
    paragraph.maximumLineHeight = 40;
    body.setParagraphStyle(paragraph);
    // Equal minimum and maximum line heights pin each line to 40 points, overriding the 0.5
    // multiple. The sentence wraps to three lines at 150 points, so the height is 3 × 40 = 120.
    EXPECT_EQ(TextMeasure::boundingSize(body, Fonts::font("LFTEtica-Light", 16), 150).height(), 3 * 40);
}

TEST(Label, ShrinksItsFontToFitItsWidthDownToTheMinimumScale)
{
    const QFont light = Fonts::font(QStringLiteral("LFTEtica-Light"), 40);
    const QString name = QStringLiteral("Kristoffer Alexander");
    const double fullWidth = TextMeasure::singleLineWidth(name, light);

    // The label is half the text's full width, so the text cannot fit on one line at 40 pixels.
    Label label(QRectF(0, 0, fullWidth / 2, 50));
    label.setFont(light);
    label.setText(name);
    // Off by default: the label keeps its font and shortens the text.
    EXPECT_EQ(label.fittedFont(label.bounds().width()).pixelSize(), 40);

    label.setAdjustsFontSizeToFitWidth(true);
    const QFont fitted = label.fittedFont(label.bounds().width());
    // Shrinking keeps the family and weight and picks a size at which the name fits the width.
    EXPECT_LT(fitted.pixelSize(), 40);
    EXPECT_GE(fitted.pixelSize(), 18);  // about half the size, not far below
    EXPECT_LE(TextMeasure::singleLineWidth(name, fitted), label.bounds().width());
    EXPECT_EQ(fitted.family(), light.family());
    EXPECT_EQ(fitted.weight(), light.weight());

    // A text that fits keeps the size; the minimum scale stops the shrinking.
    EXPECT_EQ(label.fittedFont(fullWidth + 1).pixelSize(), 40);
    label.setMinimumScaleFactor(0.75);
    // A minimum scale of 0.75 stops the size at 40 × 0.75 = 30, even though the text still does
    // not fit.
    EXPECT_EQ(label.fittedFont(label.bounds().width()).pixelSize(), 30);
    // Several lines wrap instead of shrinking.
    label.setNumberOfLines(2);
    // With two lines allowed, the font is not shrunk at all.
    EXPECT_EQ(label.fittedFont(label.bounds().width()).pixelSize(), 40);
}
