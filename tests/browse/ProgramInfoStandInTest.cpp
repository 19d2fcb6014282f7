#include "../player/PlayerScreenTestSupport.h"

#include "app/MainStoryboard.h"
#include "browse/ProgramInfoViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Storyboard.h"
#include "player/ViewPlayerTransition.h"

using namespace platform::ui;

namespace {

class ProgramInfoStandInTest : public PlayerScreenTest {
protected:
    // The page of the programme over the presenter, its tile picture in place.
    std::shared_ptr<ProgramInfoViewController> openPage()
    {
        registerMainStoryboard();
        window = std::make_shared<Window>(platform::Device::current().screenSize());
        presenter = std::make_shared<PresenterScreen>();
        window->setRootScreen(presenter);
        input = std::make_unique<TouchInjector>(window);
        // Taps run the virtual clock through `loop`, so touch timing and animations advance
        // together.
        input->setClockAdvance([this](double seconds) { loop.advance(seconds); });
        auto page = std::dynamic_pointer_cast<ProgramInfoViewController>(Storyboard::instantiate("Main", "ProgramInfo"));
        EXPECT_TRUE(page);
        auto programme = std::make_shared<Program>();
        programme->setProgramId(QString::fromLatin1(programId));
        programme->setTitle(QStringLiteral("Bamsens tur"));
        page->setProgram(programme);
        presenter->present(page, false);
        window->layoutIfNeeded();
        // The picture goes in after layout, so the tile already holds it when the tap copies it;
        // 430x242 gives a size and pixels the player can be checked against.
        page->tileImageView()->setImage(Image::solidColor(Qt::darkGreen, QSizeF(430, 242)));
        return page;
    }
};

} // namespace

TEST_F(ProgramInfoStandInTest, ATapOnTheTileOpensThePlayerOutOfTheTile)
{
    auto page = openPage();
    const auto transition = page->playerTransition();
    ASSERT_TRUE(page->tileButton());
    EXPECT_EQ(page->tileButton()->accessibilityLabel(), "Bamsens tur");
    saveSnapshot("programinfo-page");

    input->tap(*page->view()->viewWithAccessibilityLabel("Bamsens tur"));
    auto shown = std::dynamic_pointer_cast<PlayerViewController>(page->presentedViewController());
    ASSERT_TRUE(shown);
    player = shown;
    EXPECT_EQ(shown->program(), page->program());
    // With no catalogue data, the player gets no recommendations at all but an episode list that
    // exists and is empty.
    EXPECT_FALSE(shown->recommendedProgramsArray().has_value());
    ASSERT_TRUE(shown->allEpisodesArray());
    EXPECT_TRUE(shown->allEpisodesArray()->isEmpty());
    // The player's recommended cell size is taken from the tile's frame.
    EXPECT_EQ(shown->recommendedCellSize(), page->tileImageView()->frame().size());
    EXPECT_EQ(shown->transitioningDelegate(), transition);

    // The copy of the tile grows in the page's view, and the player shows the same picture.
    auto copy = transition->imageToAnimate();
    ASSERT_TRUE(copy);
    // The zoom moves a separate copy, and the tile itself stays in the page.
    EXPECT_NE(copy, page->tileImageView());
    EXPECT_EQ(copy->superview(), page->view().get());
    EXPECT_EQ(copy->tag(), ViewPlayerTransition::imageToAnimateTag);
    EXPECT_FALSE(shown->transitionImageView()->isHidden());
    EXPECT_EQ(shown->transitionImageView()->image().pixels(), page->tileImageView()->image().pixels());
    // At 0.3 s the zoom is still running, so the copy's transform is not yet identity.
    loop.advance(0.3);
    EXPECT_FALSE(copy->transform().isIdentity());
    becomeReady();
    saveSnapshot("programinfo-player");

    // Another episode: the closing zoom lands on the page's tile again.
    platform::NotificationCenter::defaultCenter().post(
        PlayerViewController::playerProgramSwitchNotification(), shown.get(),
        {{"fromProgram", QVariant::fromValue(page->program())}, {"toProgram", QVariant::fromValue(page->program())}});
    auto next = transition->imageToAnimate();
    EXPECT_NE(next, copy);
    EXPECT_EQ(copy->superview(), nullptr);
    EXPECT_EQ(next->tag(), ViewPlayerTransition::imageToAnimateTag);
    // Only one view in the page carries the tag, so the new copy replaces the old one and does not
    // pile up beside it.
    EXPECT_EQ(page->view()->viewWithTag(ViewPlayerTransition::imageToAnimateTag), next);
    EXPECT_FALSE(next->transform().isIdentity());

    input->tap(*shown->exitButton());
    loop.advance(0.3);
    EXPECT_EQ(page->presentedViewController(), nullptr);
    // Once the closing zoom has run, the copy is back at identity and gone from the view.
    EXPECT_TRUE(next->transform().isIdentity());
    EXPECT_EQ(next->superview(), nullptr);
}
