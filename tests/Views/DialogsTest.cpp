// The in-app dialog (layout per device, closing, the backdrop) and the speech-bubble toast.

#include "Views/CustomAlertView.h"
#include "Views/ToastView.h"
#include "ReaderNames.h"
#include "ViewsTestSupport.h"

#include "platform/ui/control/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/window/WindowHost.h"

#include <QAccessible>
#include <QWindow>

#include <QPainter>

#include <gtest/gtest.h>

using namespace platform::ui;
using viewstest::ViewsTest;

namespace {

// Puts a window-sized host over the window with a window-sized button underneath whatever the
// dialog adds. Any tap that gets through to that button raises tapsBelow.
class DialogsTest : public ViewsTest {
protected:
    std::shared_ptr<View> hostWithButtonBelow()
    {
        auto host = std::make_shared<View>(window->bounds());
        below = std::make_shared<Button>(QRectF(0, 0, window->bounds().width(), window->bounds().height()));
        below->setTitle(QStringLiteral("under"));
        below->addTarget(ControlEvent::TouchUpInside, [this](Control&) { ++tapsBelow; });
        host->addSubview(below);
        window->addSubview(host);
        return host;
    }

    // Converting to a null view gives window coordinates.
    QRectF frameInWindow(const View& view) { return view.convertRectToView(view.bounds(), nullptr); }

    std::shared_ptr<Button> below;
    int tapsBelow = 0;
};

} // namespace

TEST_F(DialogsTest, OnAPhoneTheBoxSitsInsideItsMarginsInTheDefaultColourWithOneButton)
{
    useDevice(QStringLiteral("phone-568"));
    // A colour set is chosen only to show that the box ignores it and keeps the default secondary
    // colour.
    chooseColors(QStringLiteral("colorset-2"));
    auto host = hostWithButtonBelow();
    auto dialog = std::make_shared<CustomAlertView>();
    // A title and one positive button, with no negative title and no blocks.
    dialog->showAlertOnTopOfView(host, QStringLiteral("Du er ikke koplet til nett"), QStringLiteral("OK"),
                                 std::nullopt, nullptr, nullptr);
    window->layoutIfNeeded();

    EXPECT_EQ(dialog->frame(), host->bounds());
    // The box is 444 × 212 at (62, 54): 62 + 444 + 62 = 568 across.
    EXPECT_EQ(frameInWindow(*dialog->alertView()), QRectF(62, 54, 444, 212));
    EXPECT_EQ(dialog->alertView()->backgroundColor(), Tools::getDefaultSecondaryColor());
    EXPECT_NE(dialog->alertView()->backgroundColor(), secondaryOf(QStringLiteral("colorset-2")));
    EXPECT_EQ(dialog->alertView()->layer()->cornerRadius(), 10);
    // The title sits 26 in from each side and 10 from the top. Its height leaves 80 of the box for
    // the buttons: 444 − 52 by 212 − 80.
    EXPECT_EQ(dialog->alertTitle()->frame(), QRectF(26, 10, 444 - 52, 212 - 80));

    EXPECT_EQ(dialog->negativeButton(), nullptr);
    const QRectF container = dialog->buttonsContainer()->frame();
    const QRectF positive = dialog->positiveButton()->frame();
    // With one button, the container hugs it with 5 on each side, so centring the container puts
    // the button's centre at 222, half of 444.
    EXPECT_EQ(positive.left(), 5);
    EXPECT_EQ(container.width() - positive.right(), 5);
    EXPECT_EQ(positive.height(), 40);
    EXPECT_GE(positive.width(), 130);
    EXPECT_DOUBLE_EQ(container.center().x(), 444 / 2.0) << "centred in the box";
    // The container top is 70 up from the box bottom plus 10: 212 − 70 + 10 = 152.
    EXPECT_EQ(container.top(), 212 - 70 + 10);
    // Waits past the fade so the saved image shows the dialog fully drawn.
    loop.advance(0.3);
    renderWindow(QStringLiteral("dialog-phone-568"));
}

TEST_F(DialogsTest, MarginsFollowTheDeviceAndTwoButtonsStand25Apart)
{
    struct Case {
        const char* device;
        QRectF box;
        double titleSide;
        double containerTop;  // in the box
    };
    // The pad uses 100 and 15 where the phones use 70 and 10. For example, 350 − 100 + 15 = 265 on
    // the pad against 240 − 70 + 10 = 180 on phone-480.
    const Case cases[] = {
        {"pad", QRectF(212, 206, 1024 - 424, 768 - 418), 80, 768 - 418 - 100 + 15},
        {"phone-480", QRectF(40, 40, 400, 240), 20, 240 - 70 + 10},
        {"phone-667", QRectF(62, 54, 667 - 124, 375 - 108), 26, 375 - 108 - 70 + 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        useDevice(QString::fromLatin1(c.device));
        auto host = hostWithButtonBelow();
        auto dialog = std::make_shared<CustomAlertView>();
        dialog->showAlertOnTopOfView(host, QStringLiteral("Vil du slette profilen?"), QStringLiteral("Slett profilen"),
                                     QStringLiteral("Behold profilen"), nullptr, nullptr);
        window->layoutIfNeeded();
        EXPECT_EQ(frameInWindow(*dialog->alertView()), c.box);
        EXPECT_EQ(dialog->alertTitle()->frame().left(), c.titleSide);
        EXPECT_EQ(dialog->alertTitle()->frame().width(), c.box.width() - 2 * c.titleSide);
        EXPECT_EQ(dialog->buttonsContainer()->frame().top(), c.containerTop);
        ASSERT_NE(dialog->negativeButton(), nullptr);
        const QRectF negative = dialog->negativeButton()->frame(), positive = dialog->positiveButton()->frame();
        EXPECT_EQ(negative.left(), 5);
        // With two buttons there is 5 at each outer edge and 25 between them. The positive button
        // is edged in white and the negative has a 1-wide border.
        EXPECT_EQ(positive.left() - negative.right(), 25);
        EXPECT_EQ(dialog->buttonsContainer()->frame().width() - positive.right(), 5);
        EXPECT_EQ(dialog->positiveButton()->layer()->borderColor(), QColor(Qt::white));
        EXPECT_EQ(dialog->negativeButton()->layer()->borderWidth(), 1);
    }
}

TEST_F(DialogsTest, AButtonTapClosesTheDialogBeforeItsBlockRuns)
{
    auto host = hostWithButtonBelow();
    auto dialog = std::make_shared<CustomAlertView>();
    // The weak pointer lets the blocks and the checks see whether the dialog still exists without
    // keeping it alive.
    std::weak_ptr<CustomAlertView> weakDialog = dialog;
    QStringList seen;
    dialog->showAlertOnTopOfView(
        host, QStringLiteral("Noe gikk galt"), QStringLiteral("Prøv igjen"), QStringLiteral("Avbryt"),
        [&] { seen << QStringLiteral("positive, in host: %1").arg(weakDialog.lock() && weakDialog.lock()->superview()); },
        [&] { seen << QStringLiteral("negative"); });
    // Once the caller drops its pointer, only the host keeps the dialog alive.
    dialog.reset();  // callers keep no reference: the host holds the dialog
    window->layoutIfNeeded();
    loop.advance(0.3);

    input->tap(*window->viewWithAccessibilityLabel(QStringLiteral("Prøv igjen")));
    // The bool prints as 0: when the block runs, the dialog is already released or out of the
    // host, so closing happens before the block.
    EXPECT_EQ(seen, QStringList {QStringLiteral("positive, in host: 0")});
    EXPECT_TRUE(weakDialog.expired()) << "the host let go of the closed dialog";
    // Only the button below remains in the host.
    EXPECT_EQ(host->subviews().size(), 1u);
    // The tap ended on the dialog's button, not on the one under it.
    EXPECT_EQ(tapsBelow, 0);
}

TEST_F(DialogsTest, WithoutBlocksATapOnlyClosesAndTheBackdropSwallowsTaps)
{
    auto host = hostWithButtonBelow();
    int screenTaps = 0;
    auto tap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++screenTaps; });
    // A tap recognizer on the host counts screen taps. Neither the backdrop nor the box may pass a
    // tap to it or to the button below while the dialog is up.
    host->addGestureRecognizer(tap);
    auto dialog = std::make_shared<CustomAlertView>();
    // No title and no blocks: a tap on either button only closes the dialog.
    dialog->showAlertOnTopOfView(host, std::nullopt, QStringLiteral("OK"), QStringLiteral("Nei"), nullptr, nullptr);
    window->layoutIfNeeded();
    loop.advance(0.3);

    input->tap(QPointF(20, 20));          // the backdrop
    input->tap(QPointF(512, 230));        // the box, above the buttons
    EXPECT_EQ(dialog->superview(), host.get());
    EXPECT_EQ(tapsBelow, 0);
    EXPECT_EQ(screenTaps, 0);

    input->tap(*dialog->negativeButton());
    EXPECT_EQ(dialog->superview(), nullptr);
    // Once the dialog is gone, the same point reaches the button below.
    input->tap(QPointF(20, 20));
    EXPECT_EQ(tapsBelow, 1) << "the screen works again once the dialog is gone";
}

TEST_F(DialogsTest, WhileTheDialogIsUpTheReaderReachesOnlyItsTitleAndButtons)
{
    auto host = hostWithButtonBelow();
    // The window is published through a Qt window host so the accessibility tree can be read.
    WindowHost published(window);
    ASSERT_TRUE(QAccessible::queryAccessibleInterface(published.qtWindow()));
    const auto namesRead = [&] { return namesReadAtTheTop(published.qtWindow()).join(" | ").toStdString(); };
    auto dialog = std::make_shared<CustomAlertView>();
    dialog->showAlertOnTopOfView(host, QStringLiteral("Slette profilen?"), QStringLiteral("Ja"), QStringLiteral("Nei"),
                                 nullptr, nullptr);
    window->layoutIfNeeded();
    // While the dialog is up, only its title and buttons are read, the negative before the
    // positive; once it closes, the button below is read again.
    EXPECT_EQ(namesRead(), "Slette profilen? | Nei | Ja");
    input->tap(*dialog->negativeButton());
    EXPECT_EQ(namesRead(), "under");
}

TEST_F(DialogsTest, TheDialogFadesInOverAQuarterSecond)
{
    auto host = hostWithButtonBelow();
    auto dialog = std::make_shared<CustomAlertView>();
    dialog->showAlertOnTopOfView(host, QStringLiteral("Hei"), QStringLiteral("OK"), std::nullopt, nullptr, nullptr);
    // The alpha is 1 at once while the presented layer animates from 0. Half of 0.25 s in, it lies
    // between 0.1 and 0.9; at 0.249 s it is still below 1, and at 0.251 s it is exactly 1, which
    // pins the duration between those two times.
    EXPECT_EQ(dialog->alpha(), 1) << "the model value changes at once";
    EXPECT_EQ(dialog->layer()->presentation()->opacity(), 0);
    loop.advance(0.125);
    const double halfway = dialog->layer()->presentation()->opacity();
    EXPECT_GT(halfway, 0.1);
    EXPECT_LT(halfway, 0.9);
    loop.advance(0.124);
    EXPECT_LT(dialog->layer()->presentation()->opacity(), 1);
    loop.advance(0.002);
    EXPECT_EQ(dialog->layer()->presentation()->opacity(), 1);
}

TEST_F(DialogsTest, ANilTitleKeepsAnAttributedTitleAndLongTitlesWrap)
{
    auto host = hostWithButtonBelow();
    auto dialog = std::make_shared<CustomAlertView>();
    AttributedText message(QStringLiteral("Aldersgrense er slått på"));
    // A bold font on the first 5 characters makes the attributed text differ from plain text, so
    // keeping it is visible.
    message.setFont(0, 5, Fonts::font(QStringLiteral("LFTEtica-Bold"), 24));
    dialog->alertTitle()->setAttributedText(message);
    dialog->showAlertOnTopOfView(host, std::nullopt, QStringLiteral("OK"), std::nullopt, nullptr, nullptr);
    // A title set before showing survives a show call that passes no title.
    EXPECT_EQ(dialog->alertTitle()->attributedText(), message);
    // A numberOfLines of 0 sets no line limit, so long titles wrap.
    EXPECT_EQ(dialog->alertTitle()->numberOfLines(), 0);
    // Only the horizontal part of the alignment is compared.
    EXPECT_EQ(dialog->alertTitle()->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

TEST_F(DialogsTest, APositiveBackgroundColourIsShown)
{
    auto host = hostWithButtonBelow();
    auto dialog = std::make_shared<CustomAlertView>();
    dialog->setPositiveButtonBackgroundColor(Qt::red);
    dialog->showAlertOnTopOfView(host, QStringLiteral("Slette?"), QStringLiteral("Slett profilen"),
                                 QStringLiteral("Behold profilen"), nullptr, nullptr);
    EXPECT_EQ(dialog->positiveButton()->backgroundColor(), QColor(Qt::red));
    // Only the positive button takes the set colour; the negative one has no valid background
    // colour.
    EXPECT_FALSE(dialog->negativeButton()->backgroundColor().isValid());
}

// ---- ToastView ----

namespace {

// Draws the toast into a transparent image of its own size, so unpainted pixels keep alpha 0.
QImage paintToast(ToastView& toast)
{
    QImage image(toast.bounds().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    toast.draw(painter, toast.bounds());
    return image;
}

} // namespace

// A 200 × 60 toast keeps an 11-high band for the arrow. The box is 198 × 47 inset by 1, at y = 1
// when the arrow points down and at y = 12 when it points up, since 1 + 11 = 12.
TEST(ToastView, TheBoxLeavesTheArrowBandFreeAndTheArrowTipLies11PointsOut)
{
    struct Case {
        bool arrow, down, right;
        QRectF box;
        std::optional<QPointF> tip;
        QRectF outline;  // box and arrow together
    };
    // A 200 x 60 toast: the box is 198 x 47.
    const Case cases[] = {
        {true, true, false, QRectF(1, 1, 198, 47), QPointF(100, 59), QRectF(1, 1, 198, 58)},
        {true, true, true, QRectF(1, 1, 198, 47), QPointF(150, 59), QRectF(1, 1, 198, 58)},
        {true, false, false, QRectF(1, 12, 198, 47), QPointF(100, 1), QRectF(1, 1, 198, 58)},
        // isRight only moves a downward arrow
        {true, false, true, QRectF(1, 12, 198, 47), QPointF(100, 1), QRectF(1, 1, 198, 58)},
        {false, true, false, QRectF(1, 1, 198, 47), std::nullopt, QRectF(1, 1, 198, 47)},
        {false, false, false, QRectF(1, 12, 198, 47), std::nullopt, QRectF(1, 12, 198, 47)},
    };
    // A downward tip ends at 48 + 11 = 59, at x = 100, or at x = 150 with isRight; an upward tip
    // ends at 12 − 11 = 1. With an arrow the outline is 47 + 11 = 58 high; without one, it is just
    // the box.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "arrow " << c.arrow << " down " << c.down << " right " << c.right);
        ToastView toast(QRectF(0, 0, 200, 60));
        toast.setFillColor(0x7FBF2331);  // bits above the colour are ignored
        toast.setIsArrow(c.arrow);
        toast.setIsArrowDown(c.down);
        toast.setIsRight(c.right);
        const QPainterPath path = toast.outlinePath();
        EXPECT_EQ(path.boundingRect(), c.outline);

        const QImage image = paintToast(toast);
        const QColor red(0xBF, 0x23, 0x31);
        // The box centre shows the fill fully opaque.
        EXPECT_EQ(image.pixelColor(c.box.center().toPoint()), red) << "opaque fill";
        // Corners of radius 5: the corner pixel stays clear, a point 5 in is filled.
        EXPECT_EQ(image.pixelColor(c.box.topLeft().toPoint()).alpha(), 0);
        EXPECT_EQ(image.pixelColor((c.box.topLeft() + QPointF(5, 5)).toPoint()), red);
        // No outline: the edge just inside the box has the fill colour, not a darker line.
        EXPECT_EQ(image.pixelColor(QPoint(100, int(c.box.top()) + 1)), red);
        // The free band on the arrow's side stays clear beside the arrow.
        const int bandY = c.down ? 55 : 4;
        EXPECT_EQ(image.pixelColor(QPoint(20, bandY)).alpha(), 0);
        if (c.tip) {
            // 3 points from the tip toward the box lies inside the triangle.
            const QPointF inTriangle = *c.tip + QPointF(0, c.down ? -3 : 3);
            EXPECT_EQ(image.pixelColor(inTriangle.toPoint()), red);
        } else {
            // Without an arrow, even the middle of the band stays clear.
            EXPECT_EQ(image.pixelColor(QPoint(100, bandY)).alpha(), 0);
        }
    }
}
