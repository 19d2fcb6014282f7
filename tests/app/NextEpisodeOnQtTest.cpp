// The on-demand player on the app's own video backend (Qt Multimedia), against the loopback demo
// catalogue and its generated HLS streams, driven through the touch injector: opened from the
// programme page of a demo series, it shows the pad's information band and the times; after 6 s
// of playback a scrubber dropped at its very end slides to the next episode, whose countdown ends
// in playback, and the first episode is in the watched list with the seconds played.

#include "DemoCatalogueWalk.h"

#include "browse/ProgramInfoViewController.h"
#include "Views/CustomButton.h"
#include "helpers/StringHelper.h"
#include "platform/ui/screen/Storyboard.h"
#include "catalogue/demo/DemoCatalogue.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextView.h"
#include "player/MinimizedPlayerView.h"
#include "player/PlayerViewController.h"
#include "player/ZULPlayer.h"
#include "player/ZULSlider.h"
#include "store/WatchedEpisode.h"

using namespace oceantest;

namespace {

class NextEpisodeOnQt : public DemoCatalogueWalk {
protected:
    bool walkPlaysOnQt() const override { return true; }

    // An available episode of a series with at least three available episodes, as the catalogue
    // answers it.
    std::shared_ptr<Program> episodeOfALongSeries()
    {
        const auto catalogue = server.demo().catalogue();
        const qint64 nowMs = server.demo().nowMs();
        for (int series = 0; series < catalogue->allSeries().size(); ++series) {
            QList<int> available;
            for (int index : catalogue->episodesOf(series)) {
                const auto& programme = catalogue->programs()[index];
                // Available since yesterday and for a week more, so the test's clock cannot outrun it.
                const bool lasts = !programme.rights.availableTo || *programme.rights.availableTo > nowMs + 7 * 86'400'000LL;
                const bool since = !programme.rights.availableFrom || *programme.rights.availableFrom < nowMs - 86'400'000LL;
                if (programme.isAvailableAt(nowMs) && lasts && since && !programme.rights.geoblocked
                    && programme.partDurationsMs.size() == 1)
                    available.append(index);
            }
            if (available.size() < 3)
                continue;
            const HttpResult answer = get("/v1/programs/" + catalogue->programs()[available.last()].programId);
            if (answer.json().isObject())
                return std::make_shared<Program>(answer.json().object());
        }
        return nullptr;
    }

    std::shared_ptr<PlayerViewController> player;
};

} // namespace

TEST_F(NextEpisodeOnQt, ThePageOpensThePlayerWhoseDroppedScrubberSlidesToTheNextEpisodeThatPlaysAfterItsCountdown)
{
    auto home = std::make_shared<CommonViewController>();
    window->setRootScreen(home);
    const auto episode = episodeOfALongSeries();
    ASSERT_TRUE(episode) << "the demo catalogue has a series with three available episodes";
    auto page = std::dynamic_pointer_cast<ProgramInfoViewController>(platform::ui::Storyboard::instantiate("Main", "ProgramInfo"));
    page->setProgram(episode);
    home->present(page, false);
    settleAll();
    touches->tap(*page->playButton());
    player = std::dynamic_pointer_cast<PlayerViewController>(page->presentedViewController());
    ASSERT_TRUE(player);
    settleAll();
    ASSERT_TRUE(player->allEpisodesArray() && player->allEpisodesArray()->size() >= 3);
    ASSERT_TRUE(player->recommendedProgramsArray() && !player->recommendedProgramsArray()->isEmpty());
    const QString firstId = player->program()->programId().value_or(QString());
    int index = -1;
    for (int i = 0; i < player->allEpisodesArray()->size(); ++i) {
        if (player->allEpisodesArray()->at(i)->programId() == firstId)
            index = i;
    }
    ASSERT_GE(index, 0);
    ASSERT_LT(index + 1, player->allEpisodesArray()->size()) << "an episode follows";
    const QString nextId = player->allEpisodesArray()->at(index + 1)->programId().value_or(QString());

    // 6 s of real playback; the controls stay up (their idle timer runs on the test's clock).
    auto& engine = ZULPlayer::sharedPlayer();
    ASSERT_TRUE(loop.runUntil([&] { return engine.isPlaying() && engine.currentTime() >= 6; }, 30))
        << "the stream plays on the Qt backend";
    player->updateTimerLabel();
    window->layoutIfNeeded();
    const auto& o = player->outlets();
    EXPECT_FALSE(o.infoView.lock()->isHidden());
    EXPECT_FALSE(o.infoTitle.lock()->text().isEmpty());
    EXPECT_FALSE(o.ageLabel.lock()->text().isEmpty());
    EXPECT_FALSE(o.availabilityLabel.lock()->text().isEmpty());
    EXPECT_FALSE(o.descriptionTextView.lock()->text().isEmpty());
    EXPECT_NE(o.timePlayedLabel.lock()->text(), "00:00");
    EXPECT_EQ(o.totalTimeLabel.lock()->text(), StringHelper::convertSecondsToTimeString(std::int32_t(engine.currentDuration()), false));
    savePicture("app-player-on-qt");

    // The scrubber dragged to its very end and dropped there: the drag seeks along the way, so the
    // play head, and with it the time stored, is at the end of the stream.
    const int played = int(engine.actualPlayedTimestamp());
    const double streamLength = engine.currentDuration();
    auto slider = player->scrubberSlider();
    const QRectF track = slider->convertRectToView(slider->trackRect(), nullptr);
    touches->down(0, track.center());
    touches->move(0, QPointF(track.right() + 40, track.center().y()));
    touches->up(0);
    loop.advance(PlayerViewController::slideDelay + PlayerViewController::slideDuration + 0.05);
    loop.drainPosted();
    ASSERT_EQ(player->program()->programId(), nextId) << "the next episode";
    auto stored = DataHandler::sharedDataHandler().getWatchedEpisodeWithId(firstId);
    ASSERT_TRUE(stored);
    EXPECT_GE(stored->watchedTime().value_or(0), played);
    EXPECT_GE(played, 6);
    EXPECT_LE(stored->watchedTime().value_or(0), std::ceil(streamLength));
    EXPECT_FALSE(player->autoplayView()->isHidden());

    // It loads behind the countdown and waits; at its end it plays.
    ASSERT_TRUE(loop.runUntil([&] { return player->didSetupPlayerDone() && engine.currentProgram() && engine.currentProgram()->programId() == nextId; }, 20));
    EXPECT_FALSE(engine.isPlaying());
    loop.advance(3);
    EXPECT_TRUE(player->autoplayView()->isHidden());
    EXPECT_TRUE(loop.runUntil([&] { return engine.isPlaying() && engine.currentTime() > 0.5; }, 20))
        << "the next episode plays after the countdown";
}
