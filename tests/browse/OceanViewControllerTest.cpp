/*
 * Behaviour tests of OceanViewController on the main-screen fixture, on a pad and on a phone of
 * one named size. They drive the screen through the window: swapping it in and out as root with
 * REAPPEAR, posting application notifications, tapping tiles and buttons by accessibility label,
 * and scrolling the collection view. They then check the server's request log, the tiles' sources,
 * the presented scenes, alerts, crash-report keys and recorded analytics events. Each test starts
 * from the fixture's defaults: an on-air schedule, twelve feed items, a named current profile and
 * a Norwegian IP.
 */
#include "OceanScreenTestSupport.h"

#include "helpers/BirthdayHelper.h"
#include "helpers/CrashReportKeys.h"
#include "model/ProgramSource.h"
#include "platform/core/LocalizedStrings.h"
#include "platform/core/NotificationCenter.h"
#include "platform/reporting/CrashReporter.h"
#include "platform/ui/control/AlertView.h"
#include "platform/ui/window/Application.h"
#include "platform/ui/screen/Storyboard.h"
#include "player/LivePlayerView.h"
#include "player/ViewPlayerTransition.h"
#include "profiles/SelectUserViewController.h"
#include "Views/ButtonWithBackground.h"

#include <QJsonDocument>

using namespace oceantest;
using platform::ui::IndexPath;

namespace {

QString word(const char* key)
{
    // Expectations use the localised text for a key rather than fixed words.
    return platform::localizedString(QLatin1String(key));
}

QStringList sourcesOf(const OceanViewController& ocean)
{
    QStringList sources;
    for (const auto& program : ocean.programs())
        sources.append(program->source().value_or("?"));
    return sources;
}

// A screen to take the main screen's place in the window for a moment.
std::shared_ptr<platform::ui::Screen> otherScreen()
{
    // A bare Screen. Making it root takes the main screen out of the window.
    return std::make_shared<platform::ui::Screen>();
}

} // namespace

class OceanPadTest : public OceanScreenTest {
protected:
    // Members are built before SetUp runs, so the device is already chosen when the fixture sets
    // up.
    platform::ScopedDevice device { platform::Device::pad() };
};

class OceanPhoneTest : public OceanScreenTest {
protected:
    // fromName returns an optional that is dereferenced here, so the name must be a known device.
    platform::ScopedDevice device { *platform::Device::fromName("phone-667") };
};

// Shows the main screen again: another screen takes its place for a moment.
#define REAPPEAR(ocean)                          \
    do {                                         \
        window->setRootScreen(otherScreen());    \
        window->setRootScreen(ocean);            \
        settle();                                \
    } while (false)

TEST_F(OceanPadTest, TheFeedComesAfterTheScheduleAndOnlyItsTriggersRebuildTheQuilt)
{
    const auto ocean = showOcean();

    // The feed was asked for once, after the schedule had come.
    const auto log = server.requestLog();
    // Index of the first request to a path in the log, or -1 when none was made.
    const auto indexOf = [&](const QString& path) {
        for (qsizetype i = 0; i < log.size(); ++i)
            if (log[i].path == path)
                return i;
        return qsizetype(-1);
    };
    // ASSERT, so the ordering check below never compares against -1.
    ASSERT_GE(indexOf("/v1/channels"), 0);
    EXPECT_GT(indexOf("/v1/categories/barn/programs"), indexOf("/v1/channels"));
    // Exactly one feed request is expected for the whole first appearance.
    EXPECT_EQ(server.requestsTo("/v1/categories/barn/programs").size(), 1);

    // All 12 items become tiles on the pad while on air, and the crash-report key records the same
    // count.
    ASSERT_EQ(ocean->programs().size(), 12);
    EXPECT_EQ(ocean->collectionView()->numberOfItemsInSection(0), 12);
    EXPECT_EQ(platform::reporting::CrashReporter::shared().keys().value("number_Of_Ocean_Programs"), 12);
    EXPECT_TRUE(ocean->isLiveTileLarge());
    EXPECT_TRUE(sourcesOf(*ocean).contains("live"));

    // The cached feed and an identical fresh one: the quilt stays as it is.
    const Program* firstTile = ocean->programs().first().get();
    REAPPEAR(ocean);
    // Comparing raw pointers checks that the very same Program objects are kept, not merely equal
    // ones.
    EXPECT_EQ(ocean->programs().first().get(), firstTile);

    // A profile edit: rebuilt at the next delivery.
    platform::NotificationCenter::defaultCenter().post("profileEditedNotification");
    // The notification clears the remembered feed JSON at once, so the next delivery cannot match
    // it and the quilt is rebuilt.
    EXPECT_FALSE(ocean->previousFeedJSON());
    REAPPEAR(ocean);
    EXPECT_NE(ocean->programs().first().get(), firstTile);

    // A birthday that starts while the app runs (12 January: day 11, month 0).
    firstTile = ocean->programs().first().get();
    DataHandler::sharedDataHandler().updateBirthdayWithDay(11, 0);
    REAPPEAR(ocean);
    EXPECT_TRUE(ocean->hasBirthday());
    EXPECT_TRUE(sourcesOf(*ocean).contains("birthday"));

    // Closing My page while the channel went off air: rebuilt with a small live tile.
    loop.advance(2 * hour);
    // Asks the screen to check for a reload at its next appearance.
    ocean->setCheckIfOceanShouldReload(true);
    REAPPEAR(ocean);
    EXPECT_FALSE(ocean->isLiveTileLarge());
    const qsizetype live = sourcesOf(*ocean).indexOf("live");
    ASSERT_GE(live, 0);
    EXPECT_EQ(ocean->programs()[live]->size(), "small");

    // Becoming active outside Norway: rebuilt without the live tile, at once.
    isNorwegianIp = false;
    platform::NotificationCenter::defaultCenter().post(platform::ui::Application::didBecomeActiveNotification());
    settle();
    EXPECT_FALSE(sourcesOf(*ocean).contains("live"));
    // The crash key follows the quilt's new, smaller size.
    EXPECT_EQ(platform::reporting::CrashReporter::shared().keys().value("number_Of_Ocean_Programs"),
              ocean->programs().size());
}

TEST_F(OceanPadTest, ADeliveryWhileTheScreenIsInNoWindowIsDropped)
{
    auto ocean = std::make_shared<OceanViewController>();
    // The screen leaves the window before the feed arrives. The delivery then leaves no remembered
    // JSON and no tiles, although the request was still made once.
    window->setRootScreen(ocean);
    window->setRootScreen(otherScreen());
    settle();
    EXPECT_EQ(server.requestsTo("/v1/categories/barn/programs").size(), 1);
    EXPECT_FALSE(ocean->previousFeedJSON());
    EXPECT_TRUE(ocean->programs().isEmpty());

    // Back in the window, the screen loads its 12 tiles.
    window->setRootScreen(ocean);
    settle();
    EXPECT_EQ(ocean->programs().size(), 12);
}

TEST_F(OceanPadTest, WithoutAnyScheduleTheFeedStillLoadsOnceWithNoLiveTile)
{
    // A channel with no epg has no programme on air, so the live tile is small.
    server.setCannedAnswer("GET", "/v1/channels", catalogue::Answer::json(QJsonArray { QJsonObject { { "channelId", "zul1" } } }));
    const auto ocean = showOcean();
    EXPECT_EQ(server.requestsTo("/v1/categories/barn/programs").size(), 1);
    EXPECT_EQ(ocean->programs().size(), 12);
    EXPECT_FALSE(ocean->isLiveTileLarge());
    EXPECT_FALSE(sourcesOf(*ocean).contains("live")) << "a small live tile's slot 12 lies past 12 tiles";
}

TEST_F(OceanPadTest, UntitledItemsAreSkippedAndAnAllUntitledFeedLeavesAnEmptyQuilt)
{
    QJsonArray feed;
    // Three untitled variants: the title key absent, null, and an empty string.
    for (const QJsonValue& title : { QJsonValue(), QJsonValue(QJsonValue::Null), QJsonValue("") }) {
        QJsonObject item = feedItem("PROG00000001", "");
        item.remove("title");
        // An undefined value marks the case where the key stays absent.
        if (!title.isUndefined())
            item.insert("title", title);
        feed.append(item);
    }
    answerFeed(feed);
    const auto ocean = showOcean();
    EXPECT_TRUE(ocean->programs().isEmpty());
    EXPECT_EQ(platform::reporting::CrashReporter::shared().keys().value("number_Of_Ocean_Programs"), 0);
    savePicture("ocean-empty-pad");
}

TEST_F(OceanPadTest, AForcedUpdateShowsOneAlertWhoseOkOpensTheStorePageAndOtherFailuresShowNothing)
{
    // Other failures keep the tiles and show nothing.
    const auto ocean = showOcean();
    const QList<std::shared_ptr<Program>> tiles = ocean->programs();
    // A 500 whose body has no errorCode.
    server.setCannedAnswer("GET", "/v1/categories/barn/programs", catalogue::Answer::json(QJsonObject { { "x", 1 } }, 500));
    REAPPEAR(ocean);
    // The list of tile pointers is unchanged, so the same objects stay on display.
    EXPECT_EQ(ocean->programs(), tiles);
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().empty());

    // The test expects a 412 carrying errorCode 1 to show the update alert.
    server.setCannedAnswer("GET", "/v1/categories/barn/programs",
                           catalogue::Answer::json(QJsonObject { { "errorCode", 1 } }, 412));
    REAPPEAR(ocean);
    // Two appearances give two failed deliveries, yet only one alert is expected.
    REAPPEAR(ocean);
    const auto alerts = platform::ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), word("Update"));
    EXPECT_EQ(alerts[0]->message(), word("MustUpdate"));
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(alerts[0]->cancelButtonIndex()), word("Cancel"));
    EXPECT_EQ(ocean->programs(), tiles);

    // Root views put in later lie above it; a system alert lies above everything.
    window->bringSubviewToFront(alerts[0].get());
    tapLabel(word("Ok"));
    // Ok opens exactly the store page URL set in SetUp.
    EXPECT_EQ(platform::ui::Application::shared().openedURLs(), QList<QUrl> { QUrl("https://store.example/pobbo") });
}

TEST_F(OceanPadTest, TilesOpenTheirPagesAndLogWhereTheyLie)
{
    // The child watched an episode of series S5: its feed item becomes a continue-watching tile.
    Program watched;
    watched.setProgramId(QStringLiteral("EPIS00000005"));
    watched.setSeriesId(QStringLiteral("S5"));
    watched.setTitle(QStringLiteral("Episode"));
    // The availability window brackets the test clock's time, so the episode can take its series'
    // feed item.
    watched.setUsageRights(QJsonObject { { "availableFrom", 1000.0 }, { "availableTo", 4e12 } });
    DataHandler::sharedDataHandler().addEpisodeToWatched(watched, 30);
    const auto ocean = showOcean();

    EXPECT_EQ(ocean->myPageButton()->frame(), QRectF(30, 15, 85, 85));
    const QStringList sources = sourcesOf(*ocean);
    const int plug = sources.indexOf("plugs");
    const int lastSeen = sources.indexOf("last_seen");
    const int random = sources.indexOf("random");
    ASSERT_GE(plug, 0);
    ASSERT_GE(lastSeen, 0);
    ASSERT_GE(random, 0);
    const int count = int(sources.size());

    // keepsProgramId is false for the random tile, whose programme id is expected to be cleared
    // when it is opened. Plug and last_seen tiles keep theirs.
    struct Case {
        int row;
        bool keepsProgramId;
    };
    for (const Case& test : { Case { plug, true }, Case { lastSeen, true }, Case { random, false } }) {
        SCOPED_TRACE(sources[test.row].toStdString());
        const auto tile = ocean->programs()[test.row];
        const QString before = tile->programId().value_or("");
        const QString series = tile->seriesId().value_or("");
        const int eventsBefore = int(events().size());
        tapCell(test.row);
        ASSERT_TRUE(ocean->presentedViewController());
        EXPECT_EQ(ocean->presentedViewController()->sceneId(), "ProgramInfo");
        EXPECT_EQ(tile->programId(), test.keepsProgramId ? std::optional<QString>(before) : std::nullopt);
        // The label is source;size;tenth;max tenth. The tenth is row·10/count + 1 in integer
        // arithmetic, so row 5 of 13 tiles gives 50/13 + 1 = 4. Without scrolling, the max tenth
        // stays 1.
        EXPECT_EQ(events().mid(eventsBefore),
                  (QStringList { QStringLiteral("Frontpage|Content source@tenth|%1;%2;%3;1")
                                     .arg(sources[test.row], *tile->size())
                                     .arg(test.row * 10 / count + 1),
                                 "Frontpage|Show info page|" + series }));
        // Dismissed without animation and settled, so the next tap finds the main screen on top.
        ocean->dismiss(false);
        settle();
    }
}

TEST_F(OceanPadTest, TheLiveAndBirthdayTilesOpenTheirPlayersThroughThePlayerTransition)
{
    DataHandler::sharedDataHandler().updateBirthdayWithDay(11, 0);  // today, 12 January
    const auto ocean = showOcean();
    const QStringList sources = sourcesOf(*ocean);

    for (const QString& source : { QStringLiteral("live"), QStringLiteral("birthday") }) {
        SCOPED_TRACE(source.toStdString());
        const int row = int(sources.indexOf(source));
        ASSERT_GE(row, 0);
        // Scrolled to the middle first, because tapCell only finds tiles that are on display.
        ocean->collectionView()->scrollToItemAtIndexPath(IndexPath { 0, row },
                                                         platform::ui::CollectionViewScrollPosition::CenteredHorizontally, false);
        settle();
        tapCell(row);

        const auto presented = ocean->presentedViewController();
        ASSERT_TRUE(presented);
        EXPECT_EQ(presented->sceneId(), source == "live" ? "LivePlayer" : "birthday");
        const auto transition = ocean->playerTransition();
        // The presented screen's transitioning delegate must be the main screen's own player
        // transition, compared by address.
        EXPECT_EQ(presented->transitioningDelegate().get(), static_cast<platform::ui::TransitioningDelegate*>(transition.get()));
        EXPECT_FALSE(transition->isMinimizedPlayer());
        EXPECT_TRUE(transition->imageToAnimate()) << "a picture grows out of the tile";
        ocean->dismiss(false);
        settle();
    }
}

TEST_F(OceanPadTest, TheTenthOfATapCountsRowsOfTheWholeQuiltAndMaxTenthNeverFalls)
{
    answerFeed(feedOf(40));
    const auto ocean = showOcean();
    const auto quilt = ocean->collectionView();
    const int count = quilt->numberOfItemsInSection(0);
    // At least 31 tiles, so that row 30 exists.
    ASSERT_GE(count, 31);
    EXPECT_EQ(ocean->maxTenth(), 1);

    quilt->scrollToItemAtIndexPath(IndexPath { 0, 30 }, platform::ui::CollectionViewScrollPosition::CenteredHorizontally, false);
    settle();
    const int reached = ocean->maxTenth();
    EXPECT_GT(reached, 1);
    tapCell(30);
    const auto tile = ocean->programs()[30];
    // With 39 tiles, for example, row 30 gives 300/39 + 1 = 8. The last field is the max tenth
    // reached by the scroll.
    EXPECT_TRUE(events().contains(QStringLiteral("Frontpage|Content source@tenth|%1;%2;%3;%4")
                                      .arg(*tile->source(), *tile->size())
                                      .arg(30 * 10 / count + 1)
                                      .arg(reached)));
    ocean->dismiss(false);
    settle();

    // Scrolls to the far end. The max tenth stays at most 10, and scrolling back to the start must
    // not lower it.
    quilt->setContentOffset(QPointF(quilt->contentSize().width() - quilt->bounds().width(), 0));
    EXPECT_LE(ocean->maxTenth(), 10);
    const int furthest = ocean->maxTenth();
    quilt->setContentOffset(QPointF(0, 0));
    EXPECT_EQ(ocean->maxTenth(), furthest);
    savePicture("ocean-40-pad-end");
}

TEST_F(OceanPadTest, ScrollingAnEmptyQuiltLeavesMaxTenthAlone)
{
    answerFeed({});
    const auto ocean = showOcean();
    const auto quilt = ocean->collectionView();
    ASSERT_EQ(quilt->contentSize().width(), 0);
    // With zero content width, a scroll to 50 is expected to leave the max tenth at its starting
    // value of 1.
    quilt->setContentOffset(QPointF(50, 0));
    EXPECT_EQ(ocean->maxTenth(), 1);
}

TEST_F(OceanPadTest, MyPageAndSearchLogTheFirstVisibleTenthAndSearchIsIgnoredWhileDisappearing)
{
    const auto ocean = showOcean();
    tapLabel("Min side");
    ASSERT_TRUE(ocean->presentedViewController());
    EXPECT_EQ(ocean->presentedViewController()->sceneId(), "MyPage");
    // While my page is open, the search button is hidden.
    EXPECT_EQ(ocean->searchButton()->alpha(), 0);
    // Both numbers are 1 because nothing was scrolled.
    EXPECT_EQ(events().last(), "Frontpage|Click my page icon|1;1");
    ocean->dismiss(false);
    settle();

    tapLabel("Søk");
    ASSERT_TRUE(ocean->presentedViewController());
    EXPECT_EQ(ocean->presentedViewController()->sceneId(), "Search");
    // Search is presented over the current context. The screen then reports that it is
    // disappearing and opening search, and its my-page button is hidden.
    EXPECT_EQ(ocean->presentedViewController()->modalPresentationStyle(),
              platform::ui::ModalPresentationStyle::OverCurrentContext);
    EXPECT_EQ(events().last(), "Frontpage|Click search icon|1;1");
    EXPECT_TRUE(ocean->viewWillDisappear());
    EXPECT_TRUE(ocean->isOpeningSearch());
    EXPECT_EQ(ocean->myPageButton()->alpha(), 0);

    // Covered by search, a tap on the search button does nothing.
    const auto search = ocean->presentedViewController();
    const int eventsBefore = int(events().size());
    // The action is sent directly because the button lies under the search screen, where a touch
    // could not reach it.
    ocean->searchButton()->sendActions(platform::ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(ocean->presentedViewController(), search);
    EXPECT_EQ(events().size(), eventsBefore);
}

TEST_F(OceanPadTest, TheBuiltInDefaultUserGetsTheAddProfileTileAndBothLeadToTheWizard)
{
    // Resetting the shared store and deleting its file leaves only the built-in default user once
    // loading runs again.
    DataHandler::resetSharedForTests();
    QFile::remove(platform::Files::documentsPath() + "/PobboModel.sqlite");
    DataHandler::sharedDataHandler().loadLastActiveUser();
    ASSERT_TRUE(DataHandler::sharedDataHandler().isCurrentUserDefaultUser());

    const auto ocean = showOcean();
    EXPECT_TRUE(ocean->shouldShowAddProfileTile());
    const int addProfile = int(sourcesOf(*ocean).indexOf("addProfile"));
    // On the pad the add-profile tile is expected at row 7.
    EXPECT_EQ(addProfile, 7);
    loop.advance(1);
    savePicture("ocean-default-user-pad");

    ocean->collectionView()->scrollToItemAtIndexPath(IndexPath { 0, addProfile },
                                                     platform::ui::CollectionViewScrollPosition::CenteredHorizontally, false);
    settle();
    // The add-profile tile is named by its row like every tile; its picture says what it is.
    tapLabel("Lag din egen ZUL Pobbo-side!");
    ASSERT_TRUE(ocean->presentedViewController());
    EXPECT_EQ(ocean->presentedViewController()->sceneId(), "RegisterNameViewController");
    EXPECT_EQ(events(), QStringList { "Frontpage|Click register profile tile|" });
    ocean->dismiss(false);
    settle();

    // For the default user, the my-page button carries this label. It also opens the wizard but
    // logs no event.
    tapLabel("Legg til ny bruker");
    ASSERT_TRUE(ocean->presentedViewController());
    EXPECT_EQ(ocean->presentedViewController()->sceneId(), "RegisterNameViewController");
    EXPECT_EQ(events().size(), 1) << "no my-page event for the default user";
}

TEST_F(OceanPhoneTest, BecomingActiveRestartsThePreviewOnlyWhileTheScreenIsOnTop)
{
    const auto ocean = showOcean();
    loop.advance(1);
    savePicture("ocean-phone-667");
    const qsizetype live = sourcesOf(*ocean).indexOf("live");
    ASSERT_GE(live, 0);
    ocean->collectionView()->scrollToItemAtIndexPath(IndexPath { 0, int(live) },
                                                     platform::ui::CollectionViewScrollPosition::CenteredHorizontally, false);
    settle();
    const auto tile = ocean->collectionView()->cellForItemAtIndexPath(IndexPath { 0, int(live) });
    ASSERT_TRUE(tile) << "the live tile is on display";
    // The preview is found by accessibility identifier inside the live cell.
    const auto preview = tile->viewWithAccessibilityIdentifier("LivePlayerView");
    const auto livePlayerView = std::dynamic_pointer_cast<LivePlayerView>(preview);
    ASSERT_TRUE(livePlayerView);

    platform::NotificationCenter::defaultCenter().post(platform::ui::Application::didBecomeActiveNotification());
    // With the screen on top, becoming active starts the preview.
    EXPECT_TRUE(livepreviewtest::waitForPreview(loop, *livePlayerView));

    tapLabel("Min side");
    // Once my page covers the screen the preview is stopped, and a second activation leaves it
    // stopped.
    EXPECT_FALSE(livePlayerView->isPlayerRunning());
    platform::NotificationCenter::defaultCenter().post(platform::ui::Application::didBecomeActiveNotification());
    settle();
    EXPECT_FALSE(livePlayerView->isPlayerRunning());
}

TEST_F(OceanPhoneTest, ForegroundBeforeTheFirstAppearanceGoesBackToTheProfilePickerButNotOnceShown)
{
    auto unshown = std::make_shared<OceanViewController>();
    // The view is loaded, but this screen is never put in the window; another screen is root.
    unshown->view();
    window->setRootScreen(otherScreen());
    // Entering the foreground then replaces the root with the profile picker.
    platform::NotificationCenter::defaultCenter().post(platform::ui::Application::willEnterForegroundNotification());
    const auto picker = std::dynamic_pointer_cast<SelectUserViewController>(window->rootScreen());
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->skipLogoAnimation()) << "back from the background, the picker skips its logo";

    const auto ocean = showOcean();
    platform::NotificationCenter::defaultCenter().post(platform::ui::Application::willEnterForegroundNotification());
    // Once the main screen has been shown, the same notification leaves it as root.
    EXPECT_EQ(window->rootScreen(), ocean);
}
