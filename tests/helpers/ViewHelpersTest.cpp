/*
 * Exercises the CommonTools view helpers: removing subviews, overlays, fading, bordered frames,
 * gradient layers sized from the view or the device screen, the external-screen remote button, and
 * shrinking a label's font. Device-dependent checks set the device with ScopedDevice, and its
 * scope decides which screen the helpers measure.
 */
#include <gtest/gtest.h>

#include "helpers/CommonTools.h"
#include "platform/core/Device.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/view/GradientLayer.h"
#include "platform/ui/image/Image.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/window/Renderer.h"
#include "platform/ui/view/View.h"
#include "support/TestLoop.h"

#include <QFontMetricsF>

#include "model/QtPrinters.h" // readable Qt values in failure messages

using platform::ui::View;

namespace {

// Builds a 200 by 100 view holding count subviews, each 10 by 10 and placed at (i, i).
std::shared_ptr<View> viewWithSubviews(int count)
{
    auto view = std::make_shared<View>(QRectF(0, 0, 200, 100));
    for (int i = 0; i < count; ++i)
        view->addSubview(std::make_shared<View>(QRectF(i, i, 10, 10)));
    return view;
}

TEST(ViewHelpersTest, RemovingSubviewsAndOverlays)
{
    const auto view = viewWithSubviews(3);
    CommonTools::removeSubViewsFromView(view);
    EXPECT_TRUE(view->subviews().empty());
    // A null view is accepted without effect.
    CommonTools::removeSubViewsFromView(nullptr);

    const auto overlay = CommonTools::makeOverlayInRect(QRectF(1, 2, 3, 4), Qt::black, 0.4);
    EXPECT_EQ(overlay->frame(), QRectF(1, 2, 3, 4));
    EXPECT_EQ(overlay->backgroundColor(), QColor(Qt::black));
    EXPECT_DOUBLE_EQ(overlay->alpha(), 0.4);
}

TEST(ViewHelpersTest, ShowOrHideFadesOutWhenAskedForVisible)
{
    TestLoop loop;
    const auto view = viewWithSubviews(0);
    CommonTools::animateShowOrHideView(view, true, 0.3);
    EXPECT_EQ(view->alpha(), 0.0);
    CommonTools::animateShowOrHideView(view, false, 0.3);
    EXPECT_EQ(view->alpha(), 1.0);
}

TEST(ViewHelpersTest, FrameBorders)
{
    const auto view = viewWithSubviews(0);
    // The border keeps white's RGB at about 0.1 alpha, and masksToBounds is turned on so the
    // rounded corners clip.
    CommonTools::setRoundedFrameBorderOnView(view, 2, Qt::white, 8);
    const auto& layer = *view->layer();
    EXPECT_EQ(layer.cornerRadius(), 8);
    EXPECT_EQ(layer.borderWidth(), 2);
    EXPECT_NEAR(layer.borderColor().alphaF(), 0.1, 0.01);
    EXPECT_EQ(layer.borderColor().rgb(), QColor(Qt::white).rgb());
    EXPECT_TRUE(layer.masksToBounds());
}

TEST(ViewHelpersTest, GradientReplacesAddedLayersButKeepsSubviews)
{
    const auto view = viewWithSubviews(2);
    CommonTools::addBottomGradientToView(view, 40);
    CommonTools::addTopGradientToView(view);
    ASSERT_EQ(view->layer()->sublayers().size(), 4u);

    // addGradientToView drops the four layers added above and leaves three; the last one spans the
    // view's bounds, and both subviews remain.
    CommonTools::addGradientToView(view);
    const auto& sublayers = view->layer()->sublayers();
    ASSERT_EQ(sublayers.size(), 3u);
    EXPECT_EQ(view->subviews().size(), 2u);
    EXPECT_EQ(sublayers.back()->frame(), view->bounds());

    // Black at the bottom, clear at the top.
    view->setBackgroundColor(Qt::white);
    // Rendered at scale 1 over white, row 98 near the bottom must be nearly black and row 1 near
    // the top nearly white.
    const QImage image = platform::ui::Renderer::snapshot(*view, 1);
    EXPECT_LT(image.pixelColor(100, 98).lightness(), 20);
    EXPECT_GT(image.pixelColor(100, 1).lightness(), 235);
}

TEST(ViewHelpersTest, SideAndBottomGradientsFollowTheScreen)
{
    // "phone-568" gives a 568 by 320 screen, so the layers below take the screen's 320-point
    // height, not the view's 100.
    platform::ScopedDevice device(platform::Device::fromName("phone-568").value());
    const auto view = viewWithSubviews(0);
    CommonTools::addRightAndLeftGradientToView(view);
    CommonTools::addBottomGradientToView(view);
    const auto& sublayers = view->layer()->sublayers();
    ASSERT_EQ(sublayers.size(), 4u);
    // The side strips are 70 wide. The right strip starts at 200 - 70 = 130, measured from the
    // view's width.
    EXPECT_EQ(sublayers[0]->frame(), QRectF(0, 0, 70, 320));
    EXPECT_EQ(sublayers[1]->frame(), QRectF(130, 0, 70, 320));
    // The bottom gradient is two 64-point bands, at 320 - 128 = 192 and 320 - 64 = 256, both at
    // 0.7 opacity; the lower band is solid black.
    EXPECT_EQ(sublayers[2]->frame(), QRectF(0, 192, 200, 64));
    EXPECT_EQ(sublayers[3]->frame(), QRectF(0, 256, 200, 64));
    EXPECT_DOUBLE_EQ(sublayers[2]->opacity(), 0.7);
    EXPECT_DOUBLE_EQ(sublayers[3]->opacity(), 0.7);
    const auto solid = std::dynamic_pointer_cast<platform::ui::GradientLayer>(sublayers[3]);
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->colors(), (QList<QColor> { Qt::black, Qt::black }));
    const auto right = std::dynamic_pointer_cast<platform::ui::GradientLayer>(sublayers[1]);
    ASSERT_TRUE(right);
    EXPECT_EQ(right->startPoint(), QPointF(1, 0.5)) << "the right edge is the mirror of the left";
}

TEST(ViewHelpersTest, ExternalScreenButtonSitsInTheBottomRightCorner)
{
    const platform::ui::Image picture = platform::ui::Image::solidColor(Qt::red, { 10, 10 });
    {
        platform::ScopedDevice device(platform::Device::fromName("phone-568").value());
        const auto button = CommonTools::setupExternalScreenRemoteButtonWithImage(picture);
        // An 86-point button placed 15 points from the right and bottom edges lands at (467, 219).
        // Its corner radius of 43, half its side, makes it round.
        EXPECT_EQ(button->frame(), QRectF(568 - 86 - 15, 320 - 86 - 15, 86, 86));
        EXPECT_EQ(button->layer()->cornerRadius(), 43);
        EXPECT_EQ(button->layer()->borderWidth(), 3);
        EXPECT_EQ(button->layer()->borderColor(), QColor(Qt::white));
        EXPECT_EQ(button->imageView()->contentMode(), platform::ui::ContentMode::ScaleAspectFill);
        EXPECT_EQ(button->currentImage(), picture);
    }
    platform::Device pad = platform::Device::pad();
    platform::ScopedDevice device(pad);
    const QSizeF screen = pad.screenSize();
    EXPECT_EQ(CommonTools::setupExternalScreenRemoteButtonWithImage(picture)->frame().topLeft(),
              QPointF(screen.width() - 116, screen.height() - 116));
    // With system version 7.1 the expected position uses the pad's height and width swapped.
    pad.setSystemVersion("7.1");
    platform::ScopedDevice oldPad(pad);
    EXPECT_EQ(CommonTools::setupExternalScreenRemoteButtonWithImage(picture)->frame().topLeft(),
              QPointF(screen.height() - 116, screen.width() - 116)) << "old systems swap the sides";
}

TEST(ViewHelpersTest, FontShrinksInTwoPointStepsButReportsAtLeastFourteen)
{
    const auto label = std::make_shared<platform::ui::Label>(QRectF(0, 0, 100, 30));
    // An empty label reports 0 rather than a size.
    EXPECT_EQ(CommonTools::getResizedFontSizeForLabel(label), 0) << "no text";

    QFont font = label->font();
    font.setPointSizeF(30);
    label->setFont(font);
    label->setText("Hi");
    const auto widthAt = [&](double size) {
        QFont sized = font;
        sized.setPointSizeF(size);
        return QFontMetricsF(sized).horizontalAdvance(label->text());
    };
    ASSERT_LE(widthAt(30), 100) << "the test's premise: the text fits at its own size";
    EXPECT_EQ(CommonTools::getResizedFontSizeForLabel(label), 30);

    // A text that fits only at some smaller size gets the first even step that fits.
    label->setText("A much longer title");
    // The expected size starts at 30 and steps down by 2 until the text's width fits in the
    // label's 100 points.
    double expected = 30;
    while (expected > 0 && widthAt(expected) > 100)
        expected -= 2;
    ASSERT_GT(expected, 0);
    // The reported size is never below 14, but the label's font is left at the step that actually
    // fitted.
    EXPECT_EQ(CommonTools::getResizedFontSizeForLabel(label), std::max(expected, 14.0));
    EXPECT_EQ(label->font().pointSizeF(), expected) << "the label keeps the size that fitted";

    // 200 "W" characters fit at no step. The font is reset first so the search starts again from
    // 30, and the result is the floor of 14.
    label->setText(QString(200, QLatin1Char('W')));
    label->setFont(font);
    EXPECT_EQ(CommonTools::getResizedFontSizeForLabel(label), 14) << "nothing fits";
}

} // namespace
