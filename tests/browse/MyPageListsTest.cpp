// My page's lists: what "Sist sett" and the new-episode list hold, their tiles, the taps into the
// programme page and the return from it, the empty states and the phone's floating title.

#include "MyPageTestSupport.h"

#include "Views/ButtonWithBackground.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/view/LayoutConstraint.h"

using namespace mypagetest;
using platform::ui::IndexPath;

namespace {

// A fixture that adds nothing to MyPageTest; it only groups the list tests.
class MyPageLists : public MyPageTest {};

TEST_F(MyPageLists, LastSeenLeavesOutWhatCannotBeWatchedNewestFirst)
{
    // The main loop's clock is in seconds; multiplying by 1000 gives the milliseconds used by the
    // rights window below.
    const double now = platform::MainLoop::nowSeconds() * 1000;
    QJsonObject abroad = episodeJson("GEO", "S2");
    abroad.insert("usageRights", openRights(true));
    QJsonObject rated = episodeJson("AGE9", "S3");
    rated.insert("legalAge", "9");
    QJsonObject expired = episodeJson("OLD", "S4");
    // The rights window runs from nine days ago to one day ago, so it ended before now.
    expired.insert("usageRights", QJsonObject {{"availableFrom", now - 9 * dayMs}, {"availableTo", now - dayMs}});
    watch(episodeJson("A"));
    watch(abroad);
    watch(rated);
    watch(expired);
    // The watch order is A, GEO, AGE9, OLD, B, so B is the newest.
    watch(episodeJson("B"));
    // An age limit of 6 blocks AGE9, whose legal age is 9.
    DataHandler::sharedDataHandler().setBlockedProgramsAge(6);

    isNorwegianIp = false;
    openMyPage();
    // Only A and B remain: GEO is blocked abroad, AGE9 is over the age limit and OLD has expired.
    // Because the list is not empty, the tutorial stays hidden.
    EXPECT_EQ(idsOf(myPage->lastSeenEpisodes()), QStringList({"B", "A"}));
    EXPECT_TRUE(myPage->topTutorialView()->isHidden());
    // At home the geo-blocked episode is back.
    isNorwegianIp = true;
    // Read after the flag changes back, GEO returns between B and A, while AGE9 and OLD are still
    // left out.
    EXPECT_EQ(idsOf(myPage->getAllWatchedEpisodes()), QStringList({"B", "GEO", "A"}));
}

TEST_F(MyPageLists, TileCountsAreCappedPerDevice)
{
    struct Case {
        const char* device;
        int watched;
        int stored;
        int lastSeenTiles;
        int newTiles;
    };
    // phone-667 shows 10 tiles in each list from 12 each. The pad shows all 12 watched tiles but
    // only 50 of the 60 stored ones.
    for (const Case& c : {Case {"phone-667", 12, 12, 10, 10}, Case {"pad", 12, 60, 12, 50}}) {
        SCOPED_TRACE(c.device);
        platform::ScopedDevice device(*platform::Device::fromName(c.device));
        startCase();
        for (int i = 0; i < c.watched; ++i)
            watch(episodeJson(QStringLiteral("W%1").arg(i), QStringLiteral("WS%1").arg(i)));
        for (int i = 0; i < c.stored; ++i)
            DataHandler::sharedDataHandler().addEpisodeToNewEpisodes(Program(episodeJson(QStringLiteral("N%1").arg(i), QStringLiteral("NS%1").arg(i))));
        openMyPage();
        EXPECT_EQ(myPage->topCollectionView()->numberOfItemsInSection(0), c.lastSeenTiles);
        // The helpers pick whichever collection and section hold the new tiles on the current
        // device.
        EXPECT_EQ(newEpisodeCollection()->numberOfItemsInSection(newEpisodeSection()), c.newTiles);
    }
}

TEST_F(MyPageLists, TilesShowTitleSubtitleProgressAndSize)
{
    struct Case {
        const char* number;  // nullptr: no number at all
        QString shown;
    };
    // "3:10" is shown as "3", "Sesong 2" is shown whole, and no number leaves the title alone.
    const QList<Case> cases {{"3:10", "Tittel E0 3"}, {"Sesong 2", "Tittel E1 Sesong 2"}, {nullptr, "Tittel E2"}};
    for (int i = 0; i < cases.size(); ++i) {
        QJsonObject episode = episodeJson(QStringLiteral("E%1").arg(i), QStringLiteral("S%1").arg(i));
        if (cases[i].number)
            episode.insert("episodeNumberOrDate", cases[i].number);
        else
            episode.remove("episodeNumberOrDate");
        watch(episode, 150);  // a quarter of 600 s
    }
    openMyPage();
    const auto top = myPage->topCollectionView();
    for (int i = 0; i < cases.size(); ++i) {
        // Newest first: the last watched is the first tile.
        const auto cell = tile(top, 0, int(cases.size()) - 1 - i);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->episodeTitleLabel()->text(), cases[i].shown);
        EXPECT_EQ(cell->programId(), QStringLiteral("E%1").arg(i));
        // The bar's width multiplier is the watched fraction, 150 / 600 = 0.25.
        EXPECT_NEAR(cell->actualProgressWidthPercentageConstraint()->multiplier(), 0.25, 1e-6);
    }
    // The accessibility label carries the tile's index.
    EXPECT_EQ(tile(top, 0, 0)->accessibilityLabel(), "Cell0");
    const double h = top->frame().height();
    // The width is 16:9 of the height less 2, plus the 2 added back. For example, a height of 165
    // gives 163 * 16 / 9 + 2 ≈ 291.78.
    EXPECT_DOUBLE_EQ(tile(top, 0, 1)->frame().width(), (h - 2) * 16 / 9 + 2);
    EXPECT_DOUBLE_EQ(tile(top, 0, 1)->frame().height(), h);
    saveSnapshot("mypage-tiles-pad");
}

TEST_F(MyPageLists, ATapLogsThreeEventsAndOpensTheProgrammePageByIdOnly)
{
    watch(episodeJson("WITHSERIES", "SER1"));
    // NOSERIES is watched last, so it becomes tile (0, 0), the tile tapped below.
    watch(episodeJson("NOSERIES", ""));
    answerProgram(episodeJson("NOSERIES", ""));
    openMyPage();
    tapTile(myPage->topCollectionView(), 0, 0);

    auto page = std::dynamic_pointer_cast<ProgramInfoViewController>(myPage->presentedViewController());
    ASSERT_TRUE(page);
    // Three events are logged: the generic info page event, the last-seen event and the section
    // with its 1-based position. Without a series, the programme id is what gets logged.
    EXPECT_EQ(events().mid(events().size() - 3),
              QStringList({"My page|Show info page|NOSERIES", "My page|Show info page last seen|NOSERIES",
                           "My page|Content section@position|SectionName: lastseen;1"}));
    EXPECT_EQ(page->imageName(), "img-NOSERIES");
    // The page loads the programme by the id it was given.
    EXPECT_EQ(server.requestsTo("/v1/programs/NOSERIES").size(), 1);
    EXPECT_EQ(page->transitioningDelegate(), myPage->infoPageTransition());
    // The tile's picture grew over My page and waits there for the way back.
    const auto picture = myPage->infoPageTransition()->imageToAnimate();
    ASSERT_TRUE(picture);
    // The growing picture is added to My page's own view under the transition's tag, so it can be
    // found again on the way back.
    EXPECT_EQ(myPage->view()->viewWithTag(ViewInfoPageFromMyPageTransition::imageToAnimateTag), picture);
    // The tapped index path is kept for the return animation.
    EXPECT_EQ(myPage->selectedIndexPath(), IndexPath(0, 0));
}

TEST_F(MyPageLists, ANewEpisodeTapLogsItsOwnActionWithTheSeriesId)
{
    DataHandler::sharedDataHandler().addEpisodeToNewEpisodes(Program(episodeJson("NEW1", "SER9")));
    answerProgram(episodeJson("NEW1", "SER9"));
    openMyPage();
    tapTile(myPage->bottomCollectionView(), 0, 0);
    ASSERT_TRUE(std::dynamic_pointer_cast<ProgramInfoViewController>(myPage->presentedViewController()));
    // A new-episode tile logs its series id SER9 instead of the programme id, under the
    // "newepisode" section.
    EXPECT_EQ(events().mid(events().size() - 3),
              QStringList({"My page|Show info page|SER9", "My page|Show info page new episode|SER9",
                           "My page|Content section@position|SectionName: newepisode;1"}));
}

TEST_F(MyPageLists, AGeoBlockedNewEpisodeAbroadIsDimmedAndATapOnItDoesNothing)
{
    QJsonObject abroad = episodeJson("GEONEW", "SER9");
    abroad.insert("usageRights", openRights(true));
    DataHandler::sharedDataHandler().addEpisodeToNewEpisodes(Program(abroad));
    answerProgram(abroad);
    isNorwegianIp = false;
    // A null pointer with a deleter: when the test scope ends, the deleter sets the flag back to
    // true, even if an ASSERT leaves early.
    const std::shared_ptr<void> backHome(nullptr, [](void*) { isNorwegianIp = true; });
    openMyPage();
    auto cell = tile(newEpisodeCollection(), newEpisodeSection(), 0);
    ASSERT_TRUE(cell);
    // Geo-blocked tiles abroad take no touches at all.
    EXPECT_FALSE(cell->isUserInteractionEnabled());
    // Counting the events first lets the check catch any event the tap logs. The failure message
    // then lists the extra events.
    const qsizetype eventsBefore = events().size();
    tapTile(newEpisodeCollection(), newEpisodeSection(), 0);
    EXPECT_FALSE(myPage->presentedViewController()) << "no programme page";
    EXPECT_EQ(events().size(), eventsBefore) << events().mid(eventsBefore).join(", ").toStdString();
    // No programme request is sent for the blocked episode either.
    EXPECT_TRUE(server.requestsTo("/v1/programs/GEONEW").isEmpty());
}

TEST_F(MyPageLists, ReturnWithoutChangeGrowsTheBarAndAsksNothing)
{
    const QJsonObject first = episodeJson("FIRST", "S1");
    // Both episodes are watched to 60 s. FIRST is the older one, so it sits at index 1, the tile
    // tapped below.
    watch(first, 60);
    watch(episodeJson("SECOND", "S2"), 60);
    answerProgram(first);
    openMyPage();
    ASSERT_EQ(newEpisodeRequests().size(), 1);
    tapTile(myPage->topCollectionView(), 0, 1);
    ASSERT_TRUE(myPage->presentedViewController());

    // Watched further on the programme page; the list's order stays the same.
    DataHandler::sharedDataHandler().getWatchedEpisodeWithId("FIRST")->setWatchedTime(300);
    myPage->dismiss(false);
    settleMyPage();
    // The list is not rebuilt: FIRST stays at index 1, only its bar changes, and the selection
    // flag is cleared.
    EXPECT_EQ(newEpisodeRequests().size(), 1) << "no fetch on a return without change";
    EXPECT_FALSE(myPage->selectedFromCollectionView());
    EXPECT_NEAR(tile(myPage->topCollectionView(), 0, 1)->actualProgressWidthPercentageConstraint()->multiplier(), 0.5, 1e-6);
}

TEST_F(MyPageLists, ReturnAfterAChangeRefreshesLastSeenAndFetches)
{
    const QJsonObject first = episodeJson("FIRST", "S1");
    watch(first);
    watch(episodeJson("SECOND", "S2"));
    answerProgram(first);
    openMyPage();
    tapTile(myPage->topCollectionView(), 0, 1);
    // Watching again with a new time makes FIRST the newest entry.
    watch(first, 400);  // moves to the top
    // The closing transition refreshes the list, so the appearance that follows asks again.
    myPage->dismiss(true);
    settleMyPage();
    EXPECT_EQ(idsOf(myPage->lastSeenEpisodes()), QStringList({"FIRST", "SECOND"}));
    EXPECT_EQ(tile(myPage->topCollectionView(), 0, 0)->programId(), "FIRST");
    // The first appearance sent one request; the return after a change sends a second.
    EXPECT_EQ(newEpisodeRequests().size(), 2);
}

TEST_F(MyPageLists, PadEmptyStatesFollowWhetherTheProfileEverHadNewEpisodes)
{
    openMyPage();
    // Nothing watched and no new episodes ever: both tutorials show and the pad's empty view stays
    // hidden.
    EXPECT_FALSE(myPage->topTutorialView()->isHidden()) << "nothing watched yet";
    EXPECT_FALSE(myPage->bottomTutorialView()->isHidden());
    EXPECT_TRUE(myPage->padNewEpisodesEmptyView()->isHidden());
    saveSnapshot("mypage-empty-pad");

    startCase();
    // Once the profile is marked as having had new episodes, the empty view replaces the bottom
    // tutorial.
    DataHandler::sharedDataHandler().currentUserProfile()->setDidGetNewEpisodes(true);
    openMyPage();
    EXPECT_TRUE(myPage->bottomTutorialView()->isHidden());
    EXPECT_FALSE(myPage->padNewEpisodesEmptyView()->isHidden());
}

TEST_F(MyPageLists, StoredNewEpisodesShowWhenTheRequestFailsButNotThoseTheAgeLimitHides)
{
    QJsonObject rated = episodeJson("RATED", "S2");
    rated.insert("legalAge", "9");
    auto& store = DataHandler::sharedDataHandler();
    store.addEpisodeToNewEpisodes(Program(episodeJson("KEPT", "S1")));
    store.addEpisodeToNewEpisodes(Program(rated));
    store.setBlockedProgramsAge(6);
    // The new-episode request fails with status 500 and no body.
    answerNewEpisodes(QJsonValue(), 500);
    openMyPage();
    // The screen drops RATED under the age limit of 6, but the store below keeps both, newest
    // first.
    EXPECT_EQ(idsOf(myPage->recentEpisodesArray()), QStringList({"KEPT"}));
    EXPECT_EQ(storedNewEpisodeIds(), QStringList({"RATED", "KEPT"}));
}

class MyPagePhone : public MyPageTest {
protected:
    // Every test in this fixture runs at the phone-667 size.
    platform::ScopedDevice phone {*platform::Device::fromName("phone-667")};
};

TEST_F(MyPagePhone, NewEpisodesFollowLastSeenUnderAFloatingTitle)
{
    watch(episodeJson("W1", "S1"));
    answerNewEpisodes(QJsonArray {episodeJson("N1", "S1"), episodeJson("N2", "S1")});
    openMyPage();
    const auto top = myPage->topCollectionView();
    // On the phone the bottom collection is hidden, and the new tiles form section 1 of the top
    // collection.
    EXPECT_TRUE(myPage->bottomCollectionView()->isHidden());
    ASSERT_EQ(top->numberOfItemsInSection(1), 2);
    const auto title = myPage->phoneNewEpisodesLabel();
    EXPECT_FALSE(title->isHidden());
    // x is the first new tile's left edge, converted into My page's view coordinates.
    const double x = top->convertRectToView(tile(top, 1, 0)->frame(), myPage->view().get()).left();
    // The title follows that tile but never comes closer than 15 points to the edge. A tile at x
    // 400 gives 400; a tile at x 5 gives 15.
    EXPECT_DOUBLE_EQ(myPage->phoneNewEpisodeLeadingConstraint()->constant(), std::max(x, 15.0));
    EXPECT_DOUBLE_EQ(myPage->lastSeenLeadingConstraint()->constant(), 15);
    saveSnapshot("mypage-phone-667");

    // Scrolled on until the new tiles' title reaches the left edge: it stays 15 points in and
    // "Sist sett" moves out ahead of it.
    top->setContentOffset(QPointF(x - 5, 0));
    settleMyPage();
    EXPECT_FALSE(title->isHidden());
    EXPECT_DOUBLE_EQ(myPage->phoneNewEpisodeLeadingConstraint()->constant(), 15);
    // "Sist sett" ends at least 15 points before the title, allowing half a point of rounding.
    EXPECT_LE(myPage->lastSeenLabel()->frame().right() + 15, title->frame().left() + 0.5);
}

TEST_F(MyPagePhone, WithoutAVisibleNewTileTheTitleHidesAtTheScreenWidth)
{
    // Eight watched tiles fill the phone's width, which pushes the single new tile off screen.
    for (int i = 0; i < 8; ++i)
        watch(episodeJson(QStringLiteral("W%1").arg(i), QStringLiteral("S%1").arg(i)));
    answerNewEpisodes(QJsonArray {episodeJson("N1", "S1")});
    openMyPage();
    EXPECT_TRUE(myPage->phoneNewEpisodesLabel()->isHidden());
    EXPECT_DOUBLE_EQ(myPage->phoneNewEpisodeLeadingConstraint()->constant(), 667);
}

TEST_F(MyPagePhone, AReturnFromLastSeenKeepsTheStoredNewEpisodesOnDisplay)
{
    const QJsonObject first = episodeJson("W1", "S1");
    watch(first);
    answerProgram(first);
    answerNewEpisodes(QJsonArray {episodeJson("N1", "S1")});
    openMyPage();
    ASSERT_EQ(myPage->topCollectionView()->numberOfItemsInSection(1), 1);
    tapTile(myPage->topCollectionView(), 0, 0);
    myPage->dismiss(false);
    settleMyPage();
    // A return without changes sends no second request and keeps the one stored new tile in
    // section 1.
    EXPECT_EQ(newEpisodeRequests().size(), 1);
    EXPECT_EQ(myPage->topCollectionView()->numberOfItemsInSection(1), 1);
}

} // namespace

namespace {

class MyPageOnEveryDevice : public MyPageTest, public ::testing::WithParamInterface<const char*> {
protected:
    platform::ScopedDevice device {*platform::Device::fromName(GetParam())};
};

TEST_P(MyPageOnEveryDevice, ListsTitlesAndTheExitButtonFitTheScreen)
{
    for (int i = 0; i < 4; ++i)
        watch(episodeJson(QStringLiteral("W%1").arg(i), QStringLiteral("S%1").arg(i)), 100 + 100 * i);
    answerNewEpisodes(QJsonArray {episodeJson("N1", "S1"), episodeJson("N2", "S2")});
    openMyPage();
    const QRectF screen = myPage->view()->bounds();
    const auto top = myPage->topCollectionView();
    const double longer = screen.width();
    // Height is 110 when the view is 480 wide, 165 on the pad and 130 on the other phones.
    EXPECT_EQ(top->frame().height(), longer == 480 ? 110 : (platform::Device::current().isPad() ? 165 : 130));
    EXPECT_TRUE(screen.contains(top->frame()));
    EXPECT_TRUE(screen.contains(newEpisodeCollection()->frame()));
    EXPECT_LE(myPage->lastSeenLabel()->frame().bottom(), top->frame().top());
    EXPECT_GE(myPage->lastSeenLabel()->frame().top(), 0);
    EXPECT_TRUE(screen.contains(myPage->exitButton()->frame()));
    EXPECT_FALSE(myPage->exitButton()->frame().intersects(top->frame()));
    // The same 16:9 rule as the tiles. For example, a height of 130 gives 128 * 16 / 9 + 2 ≈
    // 229.56.
    EXPECT_DOUBLE_EQ(myPage->getCellSize().width(), (top->frame().height() - 2) * 16 / 9 + 2);
    EXPECT_EQ(myPage->getFirstCellFrameInLastSeen().topLeft(),
              QPointF(platform::Device::current().isPad() ? 25 : 15, top->frame().top()));
    saveSnapshot(QStringLiteral("mypage-%1").arg(GetParam()));
}

// Runs the fit test once for each of the five device names.
INSTANTIATE_TEST_SUITE_P(Devices, MyPageOnEveryDevice,
                         ::testing::Values("pad", "phone-480", "phone-568", "phone-667", "phone-736"));

} // namespace
