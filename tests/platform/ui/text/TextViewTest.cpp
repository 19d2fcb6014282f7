// The read-only text view: all of a long text laid out from the top, the height it needs at its
// width, and dragging only when the text is taller than the view.

#include <gtest/gtest.h>

#include "TestLoop.h"

#include "platform/ui/input/TouchInjector.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/TextLayout.h"
#include "platform/ui/text/TextView.h"
#include "platform/ui/window/Window.h"

using namespace platform::ui;

namespace {

// Long enough to need at least five lines at 300 points in Light 16, which the height test relies
// on.
const QString longText = QStringLiteral(
    "Bamsen og vennene hans drar på tur i skogen. De finner en bekk, bygger en bro av pinner og steiner, "
    "plukker blåbær til kvelds og teller stjerner til de sovner i teltet. Neste morgen venter en ny "
    "overraskelse bak den store steinen ved vannet, og alle må hjelpe til for å finne veien hjem igjen.");

class TextViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_shared<Window>(QSizeF(1024, 768));
        // A 300 × 60 view at (100, 100) in window coordinates, so (250, 150), where drags start,
        // is its centre.
        text = std::make_shared<TextView>(QRectF(100, 100, 300, 60));
        text->setFont(Fonts::font("LFTEtica-Light", 16));
        window->addSubview(text);
        touches = std::make_unique<TouchInjector>(window);
        // The injector moves the same test clock while it drags, so touches and animations share
        // one timeline.
        touches->setClockAdvance([this](double seconds) { loop.advance(seconds); });
    }

    void dragUp(double distance)
    {
        // After the drag, the clock runs a further 2 seconds before the test reads the offset.
        touches->drag(QPointF(250, 150), QPointF(250, 150 - distance), 2, 20);
        loop.advance(2);
    }

    TestLoop loop;
    std::shared_ptr<Window> window;
    std::shared_ptr<TextView> text;
    std::unique_ptr<TouchInjector> touches;
};

} // namespace

TEST_F(TextViewTest, ItNeedsTheWholeTextsHeightAtItsWidthAndAnAttributedTextKeepsItsOwnLook)
{
    EXPECT_EQ(text->backgroundColor().alpha(), 0) << "clear unless set";
    text->setText(longText);
    const double line = TextMeasure::lineHeight(Fonts::font("LFTEtica-Light", 16));
    // Asked with a height of 0, sizeThatFits keeps the width of 300 and gives the height of every
    // line, with no line limit.
    const QSizeF needed = text->sizeThatFits(QSizeF(300, 0));
    EXPECT_EQ(needed.width(), 300);
    EXPECT_GE(needed.height(), 5 * line) << "every line, however tall";
    // At twice the width the text takes fewer lines, so it needs less height.
    EXPECT_LT(text->sizeThatFits(QSizeF(600, 0)).height(), needed.height());
    EXPECT_EQ(text->accessibilityValue(), longText);

    TextAttributes white;
    white.color = QColor(Qt::white);
    ParagraphStyle spaced;
    spaced.lineSpacing = 2;
    white.paragraph = spaced;
    text->setAttributedText(AttributedText("Kort", white));
    EXPECT_EQ(text->text(), "Kort");
    EXPECT_EQ(text->attributedText().attributesAt(0).color, QColor(Qt::white));
    // One short line with 2 points of line spacing stays within one line height plus 3.
    EXPECT_LE(text->sizeThatFits(QSizeF(300, 0)).height(), line + 3);
}

TEST_F(TextViewTest, ADragScrollsATallerTextAndLeavesAShortOneWhereItIs)
{
    text->setText(QStringLiteral("Kort tekst"));
    window->layoutIfNeeded();
    dragUp(40);
    // The short text fits in the 60-point view, so a drag must not move it.
    EXPECT_EQ(text->contentOffset(), QPointF(0, 0));

    text->setText(longText);
    window->layoutIfNeeded();
    // overflow is how much taller the text is than the 60-point view; the assert makes sure a
    // 40-point drag has room to scroll.
    const double overflow = text->sizeThatFits(QSizeF(300, 0)).height() - 60;
    ASSERT_GT(overflow, 40);
    // contentSize rounds the needed height up to whole points.
    EXPECT_EQ(text->contentSize().height(), std::ceil(overflow + 60));
    dragUp(40);
    // More than 20 of the 40 dragged points must show up as offset, and none of it sideways.
    EXPECT_GT(text->contentOffset().y(), 20);
    EXPECT_EQ(text->contentOffset().x(), 0);
    dragUp(1000);
    EXPECT_NEAR(text->contentOffset().y(), text->contentSize().height() - 60, 0.5) << "not past its end";

    // A shorter text does not stay scrolled past its end.
    text->setText(QStringLiteral("Kort tekst"));
    window->layoutIfNeeded();
    // Setting the short text and laying out again resets the offset to zero.
    EXPECT_EQ(text->contentOffset(), QPointF(0, 0));
}
