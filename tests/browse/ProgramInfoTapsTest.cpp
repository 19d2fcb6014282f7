// The programme page's buttons and the player it opens: what the player is handed, the events,
// the player's moves between episodes, and closing one page or the whole stack.

#include "ProgramInfoTestSupport.h"

#include "platform/core/NotificationCenter.h"
#include "player/ViewPlayerTransition.h"

using namespace programinfotest;
using platform::ui::IndexPath;

namespace {

const QJsonArray twoSeasons = seasons({"Sesong 1", "Sesong 2"});
QJsonArray twoSeasonEpisodes()
{
    return QJsonArray {episode("E11", 1, "1:2"), episode("E12", 1, "2:2"), episode("E21", 2, "1:1")};
}

class ProgramInfoTapsTest : public ProgramInfoTest {
protected:
    void SetUp() override
    {
        ProgramInfoTest::SetUp();
        answerEpisodes(twoSeasons, twoSeasonEpisodes(),
                       QJsonArray {QJsonObject {{"programId", "FILM1"}, {"title", "Storfilmen"}}});
        answerProgram(QJsonObject {{"programId", "FILM1"}, {"title", "Storfilmen"}, {"isAvailable", true},
                                   {"usageRights", openRights()}});
    }

    std::shared_ptr<PlayerViewController> presentedPlayer(const std::shared_ptr<platform::ui::Screen>& screen)
    {
        return std::dynamic_pointer_cast<PlayerViewController>(screen->presentedViewController());
    }

    // A page of the film over `over`, as the player's or a page's "Se også" row opens it.
    std::shared_ptr<ProgramInfoViewController> openNestedPage(const std::shared_ptr<platform::ui::Screen>& over)
    {
        auto nested = std::dynamic_pointer_cast<ProgramInfoViewController>(
            platform::ui::Storyboard::instantiate("Main", "ProgramInfo"));
        nested->setProgram(programmeWithId("FILM1", {}, {}));
        over->present(nested, false);
        settlePage();
        return nested;
    }

    void postSwitch(const void* sender, const QString& from, const QString& to)
    {
        platform::NotificationCenter::defaultCenter().post(
            PlayerViewController::playerProgramSwitchNotification(), sender,
            {{"fromProgram", QVariant::fromValue(programmeWithId(from))}, {"toProgram", QVariant::fromValue(programmeWithId(to))}});
    }
};

} // namespace

TEST_F(ProgramInfoTapsTest, ThePlayButtonPlaysTheCurrentEpisodeWithThePagesEpisodesInOrder)
{
    openPage(programmeWithId("E11", "recommended"));
    ASSERT_EQ(page->currentProgramIndexPath(), IndexPath(1, 1));
    input->tap(*page->playButton());

    auto player = presentedPlayer(page);
    ASSERT_TRUE(player);
    this->player = player;
    EXPECT_EQ(player->program()->programId(), "E11");
    ASSERT_TRUE(player->allEpisodesArray());
    EXPECT_EQ(programIdsOf(*player->allEpisodesArray()), QStringList({"E21", "E12", "E11"}));
    ASSERT_TRUE(player->recommendedProgramsArray());
    EXPECT_EQ(programIdsOf(*player->recommendedProgramsArray()), QStringList({"FILM1"}));
    EXPECT_EQ(player->transitioningDelegate(), page->playerTransition());
    EXPECT_EQ(player->recommendedCellSize(), QSizeF(256, 144));  // the tile's picture on a pad
    EXPECT_EQ(page->selectedProgram()->programId(), "E11");

    const QStringList logged = events();
    EXPECT_EQ(logged.filter("|Play main|").size(), 1) << logged.join("\n").toStdString();
    EXPECT_TRUE(logged.filter("|Play episode|").isEmpty()) << logged.join("\n").toStdString();
    EXPECT_FALSE(page->didLogPlayMain());

    // Further taps wait until the page is back on screen.
    input->tap(*page->playButton());
    EXPECT_EQ(events().filter("|Play main|").size(), 1);
}

TEST_F(ProgramInfoTapsTest, ThePageFollowsOnlyItsOwnPlayerToItsOwnEpisodes)
{
    openPage(programmeWithId("E11", "recommended"));
    input->tap(*page->playButton());
    auto player = presentedPlayer(page);
    ASSERT_TRUE(player);
    this->player = player;
    loop.advance(0.5);
    const auto firstCopy = page->playerTransition()->imageToAnimate();

    // Another sender, or an episode the page does not show: nothing moves.
    int other = 0;
    postSwitch(&other, "E11", "E12");
    postSwitch(player.get(), "E11", "NOTHERE1");
    EXPECT_EQ(page->currentProgramIndexPath(), IndexPath(1, 1));
    EXPECT_EQ(page->playerTransition()->imageToAnimate(), firstCopy);

    postSwitch(player.get(), "E11", "E12");
    EXPECT_EQ(page->currentProgramIndexPath(), IndexPath(1, 0));
    EXPECT_EQ(page->selectedProgram()->programId(), "E12");
    auto copy = page->playerTransition()->imageToAnimate();
    EXPECT_NE(copy, firstCopy);
    EXPECT_EQ(firstCopy->superview(), nullptr);
    EXPECT_EQ(copy->tag(), ViewPlayerTransition::imageToAnimateTag);
    EXPECT_EQ(page->view()->viewWithTag(ViewPlayerTransition::imageToAnimateTag), copy);

    // Back on the page: taps count again; a page that is gone hears nothing.
    input->tap(*player->exitButton());
    loop.advance(1);
    EXPECT_EQ(page->presentedViewController(), nullptr);
    EXPECT_FALSE(page->didTapOnProgram());

    // Once that player is gone, a sender at its address (a later player may get it) moves nothing.
    const void* closedPlayer = player.get();
    std::weak_ptr<PlayerViewController> closed = player;
    this->player.reset();
    player.reset();
    loop.advance(1);
    ASSERT_TRUE(closed.expired());
    postSwitch(closedPlayer, "E12", "E13");
    EXPECT_EQ(page->currentProgramIndexPath(), IndexPath(1, 0));
    window->setRootScreen(nullptr);
    presenter.reset();
    std::weak_ptr<ProgramInfoViewController> gone = page;
    page.reset();
    loop.advance(1);
    EXPECT_TRUE(gone.expired());
    postSwitch(player.get(), "E12", "E11");
}

TEST_F(ProgramInfoTapsTest, ExitOnANestedPageClosesTheWholeStackAndBackOnlyItsOwnPart)
{
    // Page, player, page: exit closes everything down to the first page's presenter.
    openPage(programmeWithId("E11", "recommended"));
    EXPECT_TRUE(page->backButton()->isHidden());
    input->tap(*page->playButton());
    auto player = presentedPlayer(page);
    ASSERT_TRUE(player);
    this->player = player;
    loop.advance(1);
    auto nested = openNestedPage(player);
    EXPECT_TRUE(nested->isNested());
    EXPECT_FALSE(nested->backButton()->isHidden());
    saveSnapshot("programinfo-nested-film");
    input->tap(*nested->exitButton());
    loop.advance(1);
    EXPECT_EQ(presenter->presentedViewController(), nullptr);

    // Back on a page over the player: the page and the player close, the first page stays.
    openPage(programmeWithId("E11", "recommended"));
    input->tap(*page->playButton());
    player = presentedPlayer(page);
    ASSERT_TRUE(player);
    this->player = player;
    loop.advance(1);
    nested = openNestedPage(player);
    input->tap(*nested->backButton());
    loop.advance(1);
    EXPECT_EQ(presenter->presentedViewController(), page);
    EXPECT_EQ(page->presentedViewController(), nullptr);

    // Back on a page over a page: only the upper page closes.
    nested = openNestedPage(page);
    input->tap(*nested->backButton());
    loop.advance(1);
    EXPECT_EQ(presenter->presentedViewController(), page);
    EXPECT_EQ(page->presentedViewController(), nullptr);

    // Exit on the first page closes it.
    input->tap(*page->exitButton());
    loop.advance(1);
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
}

TEST_F(ProgramInfoTapsTest, ExitTappedAtAwkwardMomentsClosesThePlayerOnlyNeverThePage)
{
    // Where the player's exit button lies on the screen, tapped as a finger would: whatever lies
    // there at that moment could get the touch. The page's own exit lies under it.
    QPointF spot;
    {
        openPage(programmeWithId("E11", "recommended"));
        input->tap(*page->playButton());
        loop.advance(1);
        auto player = presentedPlayer(page);
        ASSERT_TRUE(player);
        const auto& exit = player->exitButton();
        spot = exit->convertPointToView(exit->bounds().center(), nullptr);
        ASSERT_TRUE(page->exitButton()->convertRectToView(page->exitButton()->bounds(), nullptr).contains(spot));
        input->tap(spot);
        loop.advance(1);
        ASSERT_EQ(page->presentedViewController(), nullptr) << "a plain tap on exit closes the player";
        window->setRootScreen(nullptr);
        loop.advance(1);
    }
    struct Moment {
        const char* name;
        double firstAfter;   // seconds from the tap on play to the tap on exit
        double secondAfter;  // a second tap at the same spot this much later; < 0 for none
        bool playerCloses;
    };
    const Moment moments[] = {
        // While the picture zooms in, the page still lies on top: the tap is no one's.
        {"during the zoom in", 0.1, -1, false},
        {"twice, the second during the zoom back", 1.0, 0.1, true},
        {"right after the controls hide", 6.0, -1, true},
        {"right after the controls hide, twice", 6.0, 0.1, true},
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.name);
        openPage(programmeWithId("E11", "recommended"));
        input->tap(*page->playButton());
        auto player = presentedPlayer(page);
        ASSERT_TRUE(player);
        loop.advance(moment.firstAfter);
        input->tap(spot);
        if (moment.secondAfter >= 0) {
            loop.advance(moment.secondAfter);
            input->tap(spot);
        }
        loop.advance(3);
        EXPECT_EQ(presenter->presentedViewController(), page) << "the page stays";
        EXPECT_EQ(page->presentedViewController() == nullptr, moment.playerCloses);
        player.reset();
        window->setRootScreen(nullptr);
        loop.advance(1);
    }
}
