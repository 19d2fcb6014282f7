// The app's window against the loopback demo catalogue: the profile picker's intro, a tap on a
// child's photo, the greeting, and the zoom of the photo into the main screen's My-page button,
// which then shows the child's photo over the demo feed's tiles.

#include "DemoCatalogueWalk.h"

#include "Views/ButtonWithBackground.h"
#include "app/AppConstants.h"
#include "helpers/Tools.h"
#include "platform/services/SystemSound.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/screen/Storyboard.h"
#include "profiles/SelectUserViewController.h"

using namespace oceantest;

namespace {

// The photo's green, give or take what JPEG makes of it.
bool isGreen(const QColor& colour)
{
    return std::abs(colour.red() - 40) < 6 && std::abs(colour.green() - 170) < 6 && std::abs(colour.blue() - 60) < 6;
}

class ProfilePickerIntoTheQuilt : public DemoCatalogueWalk {
protected:
    void SetUp() override
    {
        DemoCatalogueWalk::SetUp();
        platform::services::SystemSound::shared().setOutputEnabled(false);
    }
};

} // namespace

TEST_F(ProfilePickerIntoTheQuilt, APhotoTappedInThePickerFliesIntoTheMyPageButtonOfTheFilledMainScreen)
{
    // A second child with a green photo, whose theme colour differs from white.
    QImage green(80, 80, QImage::Format_RGB32);
    green.fill(QColor(40, 170, 60));
    DataHandler::sharedDataHandler().saveNewUserProfileWithImage(green, QStringLiteral("Bo"), -1, -1,
                                                                 QStringLiteral("colorset-2"), std::nullopt);
    auto picker = std::dynamic_pointer_cast<SelectUserViewController>(
        platform::ui::Storyboard::instantiate(kMainStoryboard, kSelectUserScene));
    ASSERT_TRUE(picker);
    window->setRootScreen(picker);
    window->layoutIfNeeded();
    loop.advance(3.11 + 1.5);  // the intro, then the tiles

    const auto photo = window->viewWithAccessibilityLabel(QStringLiteral("Profil 2"));
    ASSERT_TRUE(photo);
    touches->tap(*photo);
    loop.advance(2.61);  // to the middle, the greeting, and on

    auto ocean = std::dynamic_pointer_cast<OceanViewController>(picker->presentedViewController());
    ASSERT_TRUE(ocean) << "the main screen is presented";
    ASSERT_TRUE(ocean->isBeingPresented());
    ASSERT_TRUE(ocean->myPageButton());
    EXPECT_TRUE(ocean->myPageButton()->isHidden()) << "hidden while the photo flies";
    EXPECT_EQ(ocean->view()->backgroundColor(), Tools::getThemeMainColor());
    EXPECT_NE(Tools::getThemeMainColor(), QColor(Qt::white));
    const auto copy = picker->selectedImageViewToDuplicate();
    ASSERT_TRUE(copy);
    EXPECT_TRUE(isGreen(copy->image().pixels().pixelColor(copy->image().pixels().rect().center())));

    loop.advance(0.26);
    EXPECT_FALSE(ocean->isBeingPresented());
    EXPECT_FALSE(ocean->myPageButton()->isHidden());
    EXPECT_EQ(ocean->view()->backgroundColor(), QColor(Qt::white));
    // The copy ended centred on the button, at its width (the frame shows the transform).
    const QRectF target = ocean->getMyPageButtonFrame();
    const QRectF landed = copy->frame();
    EXPECT_FALSE(copy->transform().isIdentity());
    EXPECT_NEAR(landed.center().x(), target.center().x(), 0.01);
    EXPECT_NEAR(landed.center().y(), target.center().y(), 0.01);
    EXPECT_NEAR(landed.width(), target.width(), 0.01);

    settleAll();
    ASSERT_FALSE(ocean->programs().isEmpty()) << "the demo feed arrived";
    int tilesShown = 0;
    for (int item = 0; item < 6; ++item)
        tilesShown += window->viewWithAccessibilityLabel(QStringLiteral("Cell%1").arg(item)) ? 1 : 0;
    EXPECT_GE(tilesShown, 3) << "tiles on display";
    EXPECT_EQ(DataHandler::sharedDataHandler().currentUserProfile()->name(), "Bo");
    const auto button = ocean->myPageButton();
    const QImage shown = button->image().pixels();
    ASSERT_FALSE(shown.isNull()) << "the child's photo in the My-page button";
    EXPECT_TRUE(isGreen(shown.pixelColor(shown.rect().center())));
    saveScreen(QStringLiteral("picker-into-the-quilt"));
}
