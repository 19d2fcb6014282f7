// The on-demand player moving through its episode list: the previous and next buttons, the end of
// an episode with its slide, countdown and switch notification, and the "Se også" row after the
// last episode with its tiles.

#include "OnDemandEpisodesTestSupport.h"

#include "Views/CustomButton.h"
#include "Views/MyPageEpisodeCollectionViewCell.h"
#include "browse/ProgramInfoViewController.h"
#include "network/ImageFetcher.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/view/Layer.h"
#include "player/ZULSlider.h"

using namespace platform::ui;

namespace {

// Extends the on-demand fixture with a record of every program-switch notification as
// "fromId>toId" and with short accessors for the player's episode outlets; the tests read
// `switches` to see which episode the player moved to, and when.
class PlayerEpisodesTest : public OnDemandEpisodesTest {
protected:
    void SetUp() override
    {
        OnDemandEpisodesTest::SetUp();
        // Registered with `this` as the observer key so TearDown can remove it by the same key; a
        // missing program or id gives an empty side, so a switch from nothing to E2 is recorded as
        // ">E2".
        platform::NotificationCenter::defaultCenter().addObserver(
            this, PlayerViewController::playerProgramSwitchNotification(), nullptr,
            [this](const platform::Notification& notification) {
                const auto from = notification.userInfo.value("fromProgram").value<std::shared_ptr<Program>>();
                const auto to = notification.userInfo.value("toProgram").value<std::shared_ptr<Program>>();
                switches << QStringLiteral("%1>%2").arg(from ? from->programId().value_or("") : "",
                                                        to ? to->programId().value_or("") : "");
            });
    }

    void TearDown() override
    {
        // The observer lambda captures `this`, so it is removed before the base teardown and
        // cannot be called into a fixture that is being torn down.
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        OnDemandEpisodesTest::TearDown();
    }

    // Outlets are weak references; each accessor locks one and yields null once that view is
    // released, so tests dereference them only while the player is on screen.
    std::shared_ptr<CustomButton> previousButton() const { return player->outlets().previousEpisodeButton.lock(); }
    std::shared_ptr<CustomButton> nextButton() const { return player->outlets().nextEpisodeButton.lock(); }
    std::shared_ptr<View> row() const { return player->outlets().recommendedView.lock(); }
    std::shared_ptr<CollectionView> tiles() const { return player->outlets().recommendedCollectionView.lock(); }
    QString autoplayText() const { return player->outlets().autoplayLabel.lock()->text(); }
    // Gives an empty string when the program on screen has no id, so comparisons with an id simply
    // fail instead of throwing.
    QString programmeOnScreen() const { return player->program()->programId().value_or(QString()); }

    // Drops the scrubber at its very end through the touch injector.
    void dropScrubberAtEnd()
    {
        // The controls must be showing for the slider to take the touch, hence the tap first.
        showControlsByTap();
        auto slider = player->scrubberSlider();
        // Converting to the window (null target) puts the track in the injector's coordinates.
        const QRectF track = slider->convertRectToView(slider->trackRect(), nullptr);
        input->down(0, QPointF(track.center().x(), track.center().y()));
        // Dragging 40 points past the track's right edge leaves the value at the end of the range,
        // wherever the track sits on this device.
        input->move(0, QPointF(track.right() + 40, track.center().y()));
        loop.advance(0.1);
        input->up(0);
    }

    // The slide runs its 0.1 s delay and 0.75 s, then the switch step.
    void finishSlide()
    {
        // The extra 0.01 s puts the clock past the end of the animation rather than exactly on it;
        // draining then runs the switch step that the animation's end posts.
        loop.advance(PlayerViewController::slideDelay + PlayerViewController::slideDuration + 0.01);
        loop.drainPosted();
    }

    // One "from>to" entry per switch notification, in the order they arrive.
    QStringList switches;
};

} // namespace

TEST_F(PlayerEpisodesTest, PreviousAndNextShowWhereTheListHasSomewhereToGo)
{
    struct Case {
        const char* name;
        QStringList list;
        const char* current;
        QStringList recommended;
        bool previousHidden;
        bool nextHidden;
    };
    const QStringList three {"E1", "E2", "E3"};
    const QStringList recommendations {"R1"};
    // Each case gives the list, the current id, the recommendations and the expected visibility:
    // on the last episode, next is shown only when there are recommendations to go to, an id
    // absent from the list behaves like the last, and an empty list with recommendations hides
    // previous but shows next.
    for (const Case& c : {Case {"first of three", three, "E1", {}, true, false},
                          Case {"middle", three, "E2", {}, false, false},
                          Case {"last without recommendations", three, "E3", {}, false, true},
                          Case {"last with recommendations", three, "E3", recommendations, false, false},
                          Case {"one episode", {"E1"}, "E1", {}, true, true},
                          Case {"one episode with recommendations", {"E1"}, "E1", recommendations, true, false},
                          Case {"missing from the list counts as last", three, "E9", {}, false, true},
                          Case {"empty list", {}, "E1", recommendations, true, false}}) {
        SCOPED_TRACE(c.name);
        answer("E9", "SER1");
        openEpisodes(c.list, c.current, c.recommended);
        becomeReady();
        EXPECT_EQ(previousButton()->isHidden(), c.previousHidden);
        EXPECT_EQ(nextButton()->isHidden(), c.nextHidden);
        // Next stays enabled in every case, even while hidden.
        EXPECT_TRUE(nextButton()->isEnabled());
        // Exiting and advancing 1 s leaves no player up, so the next case opens a fresh one.
        player->exitButtonTapped(nullptr);
        loop.advance(1);
    }
}

TEST_F(PlayerEpisodesTest, OpenedWithoutAnimationTheNeighboursPicturesAreAskedAtTheScreensWidth)
{
    // With the cache emptied, every picture the player wants must be fetched from the server,
    // where the requests can be counted.
    ImageFetcher::sharedFetcher().invalidateImageCache();
    openEpisodes({"E1", "E2", "E3"}, "E2", {});
    settle();
    // The asked width is in pixels: screen points times the device scale.
    const int width = int(platform::Device::current().screenSize().width() * platform::Device::current().scale());
    QStringList asked;
    for (const auto& request : server.requestsTo("/images"))
        asked << request.queryItem("glimmerId") + "@" + request.queryItem("width");
    // Sorted because the two neighbour requests may arrive in either order; only E1 and E3 are
    // expected, not the current E2.
    asked.sort();
    EXPECT_EQ(asked, (QStringList {QStringLiteral("img-E1@%1").arg(width), QStringLiteral("img-E3@%1").arg(width)}));
    player->exitButtonTapped(nullptr);
    loop.advance(1);
}

TEST_F(PlayerEpisodesTest, TheEndOfAMiddleEpisodeSlidesToTheNextWhichPlaysAfterTheCountdown)
{
    // E1 is first of three, so its end slides to E2; R1 is present but must not be reached.
    openEpisodes({"E1", "E2", "E3"}, "E1", {"R1"});
    becomeReady();
    // Playing 6 s gives the position that is expected to be stored for E1 after the switch.
    playFor(6);
    dropScrubberAtEnd();

    // The slide: buttons off, the exit button transparent, the picture coming in from the right.
    EXPECT_TRUE(player->isPrevTransitionStillNotDone());
    EXPECT_FALSE(nextButton()->isEnabled());
    EXPECT_FALSE(previousButton()->isEnabled());
    EXPECT_EQ(player->exitButton()->alpha(), 0);
    EXPECT_FALSE(ZULPlayer::sharedPlayer().isPlaying());
    auto picture = player->outlets().animationImageView.lock();
    EXPECT_FALSE(picture->isHidden());
    // The picture starts with its left edge at the view's width, just off the right side, and by
    // 0.3 s into the movement it has moved left.
    EXPECT_EQ(picture->layer()->presentation()->frame().left(), player->view()->bounds().width());
    loop.advance(PlayerViewController::slideDelay + 0.3);
    EXPECT_LT(picture->layer()->presentation()->frame().left(), player->view()->bounds().width());
    // No switch is announced while the slide is still running.
    EXPECT_TRUE(switches.isEmpty());
    finishSlide();

    // The episode left is stored and reported; the page hears of the switch.
    EXPECT_EQ(storedSeconds("E1"), 6);
    EXPECT_EQ(events().filter("|Play progress|").size(), 1);
    EXPECT_EQ(switches, QStringList {"E1>E2"});
    EXPECT_EQ(programmeOnScreen(), "E2");
    EXPECT_FALSE(player->isPrevTransitionStillNotDone());
    EXPECT_EQ(player->exitButton()->alpha(), 1);
    EXPECT_TRUE(picture->isHidden());
    // After the switch the shared engine reports to this player again.
    EXPECT_EQ(ZULPlayer::delegate().get(), static_cast<PlayerDelegate*>(player.get()));

    // The countdown 3, 2, 1, 0 while E2 loads; ready before the end waits.
    EXPECT_FALSE(player->autoplayView()->isHidden());
    // The countdown starts at "3" and the scrubber is locked until it ends.
    EXPECT_EQ(autoplayText(), "3");
    EXPECT_FALSE(player->scrubberSlider()->isUserInteractionEnabled());
    // The knob waits at the coming episode's start, and the elapsed time agrees with it.
    auto elapsed = player->outlets().timePlayedLabel.lock();
    EXPECT_EQ(player->scrubberSlider()->value(), 0);
    EXPECT_EQ(elapsed->text(), "00:00");
    EXPECT_EQ(elapsed->accessibilityValue(), "0 timer, 0 minutter og 0 sekunder");
    settle();
    // Settling lets the stream request for E2 go out, and it is the latest asset the scripted
    // backend was asked for.
    EXPECT_EQ(platform::media::ScriptedMedia::instance().requestedAssets().last(), streamOf("E2"));
    playback()->becomeReady();
    playback()->completePrerolls();
    loop.drainPosted();
    // Even with E2 ready and prerolled, playback waits for the countdown.
    EXPECT_FALSE(ZULPlayer::sharedPlayer().isPlaying()) << "the countdown is still on";
    EXPECT_FALSE(nextButton()->isEnabled());
    const QStringList counted = {autoplayText()};
    loop.advance(1);
    EXPECT_EQ(autoplayText(), "2");
    loop.advance(1);
    EXPECT_EQ(autoplayText(), "1");
    EXPECT_FALSE(ZULPlayer::sharedPlayer().isPlaying());
    loop.advance(1);
    EXPECT_EQ(autoplayText(), "0");
    // Three 1 s steps take the label from 3 to 0; only then does playback start and the controls
    // come back.
    EXPECT_TRUE(ZULPlayer::sharedPlayer().isPlaying()) << "3 s after the countdown began";
    EXPECT_TRUE(player->autoplayView()->isHidden());
    EXPECT_FALSE(player->shouldAutoplay());
    EXPECT_TRUE(nextButton()->isEnabled());
    EXPECT_TRUE(player->scrubberSlider()->isUserInteractionEnabled());
    EXPECT_EQ(events().filter(QRegularExpression("^Player\\|Play autoplay\\|.*E2")).size(), 1)
        << events().join("\n").toStdString();
    // The autoplay event for E2 is reported once, with the value 0.
    EXPECT_EQ(lastValueOf("Play autoplay"), 0);
}

TEST_F(PlayerEpisodesTest, PlayDuringTheCountdownStartsTheNextEpisodeAtOnce)
{
    openEpisodes({"E1", "E2"}, "E1", {});
    becomeReady();
    // Calling the end directly, without scrubbing, starts the same slide and countdown.
    player->playerReachedEnd();
    finishSlide();
    becomeReady();
    ASSERT_TRUE(player->shouldAutoplay());
    // Tapping play while the countdown runs starts E2 at once and reports a forced autoplay rather
    // than a normal one.
    input->tap(*player->playPauseButton());
    EXPECT_TRUE(ZULPlayer::sharedPlayer().isPlaying());
    EXPECT_TRUE(player->autoplayView()->isHidden());
    EXPECT_EQ(events().filter("|Play autoplay force|").size(), 1);
    // Letting 4 s pass shows the cancelled countdown does not report a normal autoplay later.
    loop.advance(4);
    EXPECT_TRUE(events().filter("Player|Play autoplay|").isEmpty()) << "the countdown is over";
}

TEST_F(PlayerEpisodesTest, NextAndPreviousSlideWithoutCountdownAndReportTheirEvents)
{
    openEpisodes({"E1", "E2", "E3"}, "E2", {});
    becomeReady();
    input->tap(*nextButton());
    // A second request while the slide runs is dropped.
    player->prepareForEpisodeTransitionWithProgram(programme("E1"), false);
    finishSlide();
    EXPECT_EQ(switches, QStringList {"E2>E3"});
    EXPECT_TRUE(player->autoplayView()->isHidden());
    // After a next tap the episode plays as soon as it is ready, with no countdown.
    becomeReady();
    EXPECT_TRUE(ZULPlayer::sharedPlayer().isPlaying()) << "no countdown after next";

    // From E3, previous goes back to E2, giving the second entry "E3>E2".
    input->tap(*previousButton());
    finishSlide();
    EXPECT_EQ(switches, (QStringList {"E2>E3", "E3>E2"}));
    EXPECT_EQ(events().filter("Player|Next|").size(), 1);
    EXPECT_EQ(events().filter("Player|Previous|").size(), 1);
    EXPECT_EQ(lastValueOf("Next"), 0);
}

TEST_F(PlayerEpisodesTest, TheLastEpisodeBringsTheRowOfAtMostFourRecommendationsAndPreviousGoesBack)
{
    // E2 is the last of the list with five recommendations; the row must hold only four of them.
    openEpisodes({"E1", "E2"}, "E2", {"R1", "R2", "R3", "R4", "R5"});
    becomeReady();
    playFor(8);
    player->playerReachedEnd();
    // The stop event carries "endOfPrograms" as the reason.
    EXPECT_EQ(events().filter("|Autoplay stop|").size(), 1);
    EXPECT_TRUE(events().filter("|Autoplay stop|").value(0).contains("endOfPrograms"));
    finishSlide();

    ASSERT_TRUE(player->isRecommendedViewVisible());
    EXPECT_FALSE(row()->isHidden());
    EXPECT_EQ(row()->alpha(), 1);
    EXPECT_TRUE(switches.isEmpty()) << "the programme stays";
    EXPECT_EQ(programmeOnScreen(), "E2");
    EXPECT_EQ(storedSeconds("E2"), 8);
    EXPECT_TRUE(player->autoplayView()->isHidden());
    // With the row up the shared engine has no delegate, and the programme on screen stays E2 with
    // its 8 s stored.
    EXPECT_EQ(ZULPlayer::delegate(), nullptr);
    window->layoutIfNeeded();
    tiles()->layoutIfNeeded();
    // Both the window and the collection view are laid out first so the visible cells exist.
    const auto shown = tiles()->visibleCells();
    EXPECT_EQ(tiles()->numberOfItemsInSection(0), 4);
    ASSERT_FALSE(shown.empty());
    auto tile = std::dynamic_pointer_cast<MyPageEpisodeCollectionViewCell>(shown.front());
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->accessibilityLabel(), "Se også");
    EXPECT_EQ(tile->frame().size(), QSizeF(256, 144));
    EXPECT_TRUE(tile->layer()->shouldRasterize());
    saveSnapshot("player-see-also-row");

    // A tap on the screen changes nothing while the row is up.
    const bool controlsHidden = player->controllerView()->isHidden();
    input->tap(QPointF(300, 120));
    loop.advance(1);
    EXPECT_EQ(player->controllerView()->isHidden(), controlsHidden);

    // Back to the list's last episode: the same programme on both sides of the switch.
    input->tap(*player->outlets().recommendedPreviousEpisodeButton.lock());
    EXPECT_TRUE(row()->isHidden());
    finishSlide();
    EXPECT_EQ(switches, QStringList {"E2>E2"});
    EXPECT_EQ(events().filter("Player|Previous|").size(), 1);
    EXPECT_FALSE(player->isRecommendedViewVisible());
    EXPECT_FALSE(player->shouldAutoplay());
    becomeReady();
    EXPECT_TRUE(ZULPlayer::sharedPlayer().isPlaying());
}

TEST_F(PlayerEpisodesTest, ATileOpensItsProgrammePageOverThePlayerAndReportsBothEvents)
{
    // A single episode with two recommendations: next from E1 leads straight to the row.
    openEpisodes({"E1"}, "E1", {"R1", "R2"});
    becomeReady();
    playFor(9);
    showControlsByTap();
    input->tap(*nextButton());
    finishSlide();
    ASSERT_TRUE(player->isRecommendedViewVisible());
    window->layoutIfNeeded();
    tiles()->layoutIfNeeded();

    struct Case {
        int item;
        const char* reportedId;
    };
    // R2 has no series: it is reported by its programme id.
    for (const Case& c : {Case {1, "R2"}, Case {0, "RSER"}}) {
        SCOPED_TRACE(c.reportedId);
        auto tile = tiles()->cellForItemAtIndexPath(IndexPath(0, c.item));
        ASSERT_TRUE(tile);
        const int stored = int(events().filter("|Play progress|").size());
        input->tap(*tile);
        auto page = std::dynamic_pointer_cast<ProgramInfoViewController>(player->presentedViewController());
        ASSERT_TRUE(page) << "the programme page lies over the player";
        // Item 0 opens R1 but is reported by its series id RSER; item 1 opens R2.
        EXPECT_EQ(page->program()->programId(), c.item == 0 ? "R1" : "R2");
        EXPECT_EQ(presenter->presentedViewController(), player) << "the player stays beneath";
        EXPECT_EQ(events().filter(QRegularExpression("^Player\\|Show info page\\|.*" + QString(c.reportedId))).size(), 1)
            << events().join("\n").toStdString();
        EXPECT_EQ(events().filter("Player|Choose also watch|").size(), c.item == 1 ? 1 : 2);
        // Each tap reports the episode's progress once more, counted against the total taken
        // before the tap.
        EXPECT_EQ(events().filter("|Play progress|").size(), stored + 1) << "leaving reports the episode again";
        // Leaving takes the tiles out of the row, so the loop puts them back before the next case.
        EXPECT_EQ(tiles()->superview(), nullptr);
        player->dismiss(false);
        loop.advance(1);
        // The row is taken out on leaving; put it back for the next case.
        row()->addSubview(tiles());
    }
    // The 9 s played on E1 is still the stored position after both taps.
    EXPECT_EQ(storedSeconds("E1"), 9);
}

TEST_F(PlayerEpisodesTest, TheLastEpisodeWithoutRecommendationsLeavesTheScreenWithoutASlide)
{
    openEpisodes({"E1", "E2"}, "E2", {});
    becomeReady();
    player->playerReachedEnd();
    // With no recommendations after the last episode, no slide starts and the player is dismissed
    // within a second.
    EXPECT_FALSE(player->isPrevTransitionStillNotDone());
    EXPECT_EQ(events().filter("|Autoplay stop|").size(), 1);
    loop.advance(1);
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
}

TEST_F(PlayerEpisodesTest, OnPhoneAnOpenInfoPanelHidesNextSoTheEndLeavesTheScreen)
{
    // The phone device is in force only for this test's scope.
    platform::ScopedDevice device(*platform::Device::fromName("phone-667"));
    openEpisodes({"E1", "E2"}, "E1", {});
    becomeReady();
    input->tap(*player->outlets().phoneInfoButton.lock());
    // With the info panel open on phone, the end is treated like the last episode: the player
    // leaves and no switch is sent.
    ASSERT_TRUE(player->isInfoViewVisible());
    player->playerReachedEnd();
    loop.advance(1);
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
    EXPECT_TRUE(switches.isEmpty());
}

TEST_F(PlayerEpisodesTest, SmallTappedPicturesGiveTilesOfAThirdOfTheScreenAtSixteenToNine)
{
    struct Case {
        QSizeF tapped;
        QSizeF tile;
    };
    // Picture sizes the layout will not use fall back to a tile 1024 / 3.2 = 320 wide and 320 × 9
    // / 16 = 180 high; a 256 × 144 picture is used as it stands.
    const double width = 1024 / 3.2;
    // A picture 49 wide or 40 high gives the fallback size.
    for (const Case& c : {Case {QSizeF(256, 144), QSizeF(256, 144)}, Case {QSizeF(49, 144), QSizeF(width, width * 9 / 16)},
                          Case {QSizeF(256, 40), QSizeF(width, width * 9 / 16)}}) {
        // The tapped size is handed to the player when it opens, and the tile size is asked of the
        // screen as the layout's delegate.
        auto screen = openEpisodes({"E1"}, "E1", {"R1"}, c.tapped);
        EXPECT_EQ(screen->sizeForItemAtIndexPath(*tiles(), *std::dynamic_pointer_cast<FlowLayout>(
                                                               tiles()->collectionViewLayout()),
                                                 IndexPath(0, 0)),
                  c.tile);
        screen->exitButtonTapped(nullptr);
        loop.advance(1);
    }
}
