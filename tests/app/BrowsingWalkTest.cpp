// The app's window against the loopback demo catalogue, driven by touches only: a child picks a
// profile, opens a programme page from the main screen and closes it, then opens My page and
// closes it. Every way back leaves the main screen as it was: no flying picture or photo copy
// behind, the my-page button shown and touchable, the tiles at full opacity.

#include "DemoCatalogueWalk.h"

#include "Views/ButtonWithBackground.h"
#include "browse/MyPageViewController.h"
#include "browse/ProgramInfoViewController.h"
#include "browse/ViewInfoPageTransition.h"
#include "browse/ViewMyPageTransition.h"
#include "platform/ui/image/ImageView.h"

using namespace oceantest;

namespace {

constexpr int flyingPictureTag = ViewInfoPageTransition::imageToAnimateTag;

class BrowsingWalk : public DemoCatalogueWalkOnDevices {
protected:
    void expectMainScreenWhole(OceanViewController& ocean)
    {
        EXPECT_EQ(ocean.presentedViewController(), nullptr);
        EXPECT_EQ(ocean.view()->viewWithTag(flyingPictureTag), nullptr) << "no picture left behind";
        EXPECT_FALSE(ocean.myPageTransition()->myPageButton()) << "no photo copy left behind";
        EXPECT_FALSE(ocean.myPageButton()->isHidden());
        EXPECT_TRUE(ocean.myPageButton()->isUserInteractionEnabled());
        EXPECT_EQ(ocean.collectionView()->alpha(), 1);
        EXPECT_TRUE(ocean.collectionView()->isUserInteractionEnabled());
    }
};

} // namespace

TEST_P(BrowsingWalk, PickerMainScreenProgrammePageAndMyPageAndBack)
{
    auto picker = showPicker();
    ASSERT_TRUE(picker);
    saveScreen("walk-picker");
    auto ocean = walkIntoQuilt(*picker);
    ASSERT_TRUE(ocean) << "the main screen is up";
    saveScreen("walk-main-screen");

    // A tile's picture grows into the programme page.
    const auto tile = seriesTile(*ocean);
    ASSERT_TRUE(tile);
    const QRectF tileFrame = ocean->collectionView()->convertRectToView(tile->frame(), ocean->view().get());
    touches->tap(*tile);
    const auto picture = ocean->infoPageTransition()->imageToAnimate();
    ASSERT_TRUE(picture);
    EXPECT_EQ(ocean->view()->viewWithTag(flyingPictureTag), picture);
    loop.advance(0.12);
    saveScreen("walk-programme-page-opening");
    settleAll();
    auto page = std::dynamic_pointer_cast<ProgramInfoViewController>(ocean->presentedViewController());
    ASSERT_TRUE(page) << "the programme page is up";
    saveScreen("walk-programme-page");

    // Closed, the picture lands exactly on its tile and goes.
    touches->tap(*page->exitButton());
    loop.advance(0.12);
    EXPECT_EQ(ocean->view()->viewWithTag(flyingPictureTag), picture) << "on its way back";
    saveScreen("walk-programme-page-closing");
    settleAll();
    EXPECT_EQ(picture->frame(), tileFrame);
    expectMainScreenWhole(*ocean);

    // My page: the photo flies onto its place, and back onto the button.
    touches->tap(*ocean->myPageButton());
    loop.advance(0.2);
    saveScreen("walk-my-page-opening");
    settleAll();
    auto myPage = std::dynamic_pointer_cast<MyPageViewController>(ocean->presentedViewController());
    ASSERT_TRUE(myPage) << "My page is up";
    EXPECT_EQ(myPage->profileImageView()->alpha(), 1);
    saveScreen("walk-my-page");
    touches->tap(*myPage->exitButton());
    loop.advance(0.2);
    saveScreen("walk-my-page-closing");
    settleAll();
    expectMainScreenWhole(*ocean);
    EXPECT_TRUE(ocean->checkIfOceanShouldReload());
    saveScreen("walk-main-screen-again");
}

INSTANTIATE_TEST_SUITE_P(Devices, BrowsingWalk, walkDevices());
