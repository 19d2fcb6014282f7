/*
 * Drives the player, its item and assets against a scripted media backend on a virtual clock. Each
 * test pushes the backend through the ScriptedPlayback handle taken in SetUp, then checks what
 * observers, completion callbacks and the backend's recorded commands saw. The loop and the
 * scripted installation are declared before the media objects, so they are built first and
 * destroyed last. Callbacks expected on a later turn are flushed with loop.drainPosted(), and
 * playback time moves only through loop.advance(). The two asset tests at the end build their own
 * loop and installation instead of using the fixture.
 */
#include <gtest/gtest.h>

#include "TestLoop.h"
#include "platform/core/NotificationCenter.h"
#include "platform/media/Player.h"
#include "platform/media/ScriptedMedia.h"

#include <QStringList>

using namespace platform;
using namespace platform::media;

namespace {

// A scripted player with a ready-made item on a virtual clock.
class ScriptedPlayerTest : public ::testing::Test {
protected:
    // Builds one asset, an item over it and a player holding that item, then takes the backend's
    // newest playback as script. It must be fetched after the Player is built, since a later test
    // shows each new player adds a newer one, and the ASSERT stops the test if there is none.
    void SetUp() override
    {
        asset = Asset::make(QUrl("http://streams/a/master.m3u8"));
        item = std::make_shared<PlayerItem>(asset);
        player = std::make_shared<Player>(item);
        script = ScriptedMedia::instance().latest();
        ASSERT_NE(script, nullptr);
    }

    // Records every change of the five properties the player engine watches.
    void observeAll()
    {
        // Each report becomes key=value@slot, where slot is the context's offset from contexts[0],
        // so it tells which registration fired. loadedTimeRanges is reduced to its number of
        // ranges. Example: status turning ready, registered with &contexts[1], gives "status=1@1".
        auto record = [this](const KeyValueChange& change) {
            const QString value = change.keyPath == "loadedTimeRanges"
                                      ? QString::number(change.newValue.value<TimeRanges>().size())
                                      : change.newValue.toString();
            changes << QString("%1=%2@%3").arg(change.keyPath, value).arg(quintptr(change.context) - quintptr(&contexts[0]));
        };
        // rate is watched on the player and the other four on the item, each with its own context
        // slot.
        ASSERT_TRUE(player->addObserver(this, "rate", &contexts[0], record));
        ASSERT_TRUE(item->addObserver(this, "status", &contexts[1], record));
        ASSERT_TRUE(item->addObserver(this, "loadedTimeRanges", &contexts[2], record));
        ASSERT_TRUE(item->addObserver(this, "playbackLikelyToKeepUp", &contexts[3], record));
        ASSERT_TRUE(item->addObserver(this, "playbackBufferEmpty", &contexts[4], record));
    }

    // First member, so it is built before and destroyed after every media object below.
    TestLoop loop;
    // Held for the whole test, constructed before the asset, item and player and destroyed after
    // them.
    ScriptedMedia::Installation scripted;
    std::shared_ptr<Asset> asset;
    std::shared_ptr<PlayerItem> item;
    std::shared_ptr<Player> player;
    // Raw pointer that the fixture does not own; null until SetUp fills it.
    ScriptedPlayback* script = nullptr;
    // Only the addresses of these five bytes are used, as observer contexts; their contents are
    // never read.
    char contexts[5] = {};
    // Filled by observeAll's recorder; tests clear it to look at a later stretch alone.
    QStringList changes;
};

// Observers hear only real changes: an equal range list set twice and a second play at rate 1 add
// nothing, so exactly five records appear.
TEST_F(ScriptedPlayerTest, ObserversHearEachChangeWithTheirContextUntilRemoved)
{
    observeAll();
    player->play();
    script->becomeReady();
    script->setLoadedTimeRanges({{0, 12}});
    script->setLoadedTimeRanges({{0, 12}});  // the same value again: no report
    script->setLikelyToKeepUp(true);
    script->setBufferEmpty(false);
    player->play();  // already at rate 1
    EXPECT_EQ(changes, (QStringList{"rate=1@0", "status=1@1", "loadedTimeRanges=1@2", "playbackLikelyToKeepUp=true@3",
                                    "playbackBufferEmpty=false@4"}));

    // Removal must match observer, key path and context: the first removal succeeds, a repeat
    // finds nothing, and a context from another slot removes nothing.
    EXPECT_TRUE(item->removeObserver(this, "playbackBufferEmpty", &contexts[4]));
    EXPECT_FALSE(item->removeObserver(this, "playbackBufferEmpty", &contexts[4]));
    EXPECT_FALSE(item->removeObserver(this, "status", &contexts[0]));  // wrong context: kept
    changes.clear();
    // The removed buffer-empty observer is no longer told, so only the status change to Failed,
    // reported as 2, is recorded, and the item keeps the error passed with it.
    script->setBufferEmpty(true);
    script->setStatus(PlayerItem::Status::Failed, mediaError(PlaybackFailed, {}, "broken"));
    EXPECT_EQ(changes, QStringList{"status=2@1"});
    EXPECT_EQ(item->error().code, PlaybackFailed);

    // A failed item stays failed.
    script->becomeReady();
    EXPECT_EQ(item->status(), PlayerItem::Status::Failed);
}

// Adding the same observer, key path and context twice is counted twice rather than merged. Key
// paths must match exactly, so rate on an item and "status " with a trailing space on a player are
// refused.
TEST_F(ScriptedPlayerTest, RegistrationsAreCountedAndUnknownKeyPathsRefused)
{
    const auto ignore = [](const KeyValueChange&) { };
    EXPECT_TRUE(item->addObserver(this, "status", &contexts[1], ignore));
    EXPECT_TRUE(item->addObserver(this, "status", &contexts[1], ignore));
    EXPECT_EQ(item->observationCount("status"), 2);
    EXPECT_FALSE(item->addObserver(this, "rate", &contexts[0], ignore));
    EXPECT_FALSE(player->addObserver(this, "status ", &contexts[0], ignore));
    // Drops every registration by this observer at once, leaving a count of zero.
    item->removeAllObservations(this);
    EXPECT_EQ(item->observationCount(), 0);
}

TEST_F(ScriptedPlayerTest, AnObserverMayDropThePlayerWhileItIsTold)
{
    int calls = 0;
    int later = 0;
    // Resets the fixture's only references to player and item in the middle of the report.
    item->addObserver(this, "status", nullptr, [&](const KeyValueChange&) {
        ++calls;
        player.reset();
        item.reset();
    });
    item->addObserver(this, "status", nullptr, [&](const KeyValueChange&) { ++later; });
    script->becomeReady();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(later, 1) << "the item lives on until its report is over";
    // With the item gone the backend's list of playbacks is empty.
    EXPECT_TRUE(ScriptedMedia::instance().playbacks().empty());

    // Dropped by an observer of a command's change: the observers after it are not told.
    auto own = std::make_shared<Player>();
    int afterDrop = 0;
    own->addObserver(this, "rate", nullptr, [&](const KeyValueChange&) { own.reset(); });
    own->addObserver(this, "rate", nullptr, [&](const KeyValueChange&) { ++afterDrop; });
    // The first rate observer resets own; the test expects the second never to run, unlike the
    // status report above.
    own->play();
    EXPECT_FALSE(own);
    EXPECT_EQ(afterDrop, 0);
}

TEST_F(ScriptedPlayerTest, PrerollsEndWhenTheScriptSaysAndOnlyOnAReadyItem)
{
    QList<bool> results;
    const auto collect = [&](bool finished) { results << finished; };

    player->prerollAtRate(1.0, collect);  // not ready yet
    // The refusal reaches the callback as false only once posted work is drained.
    loop.drainPosted();
    EXPECT_EQ(results, QList<bool>{false});

    script->becomeReady();
    player->prerollAtRate(1.0, collect);
    player->prerollAtRate(1.0, collect);
    // Prerolls on a ready item wait in the script until completePrerolls, which ends both with
    // true.
    EXPECT_EQ(script->pendingPrerolls(), 2);
    script->completePrerolls();
    EXPECT_EQ(results, (QList<bool>{false, true, true}));

    // cancelPendingPrerolls does not call back at once: the false comes on the next drain, and the
    // later completePrerolls finds nothing left, so the size stays at four.
    player->prerollAtRate(1.0, collect);
    player->cancelPendingPrerolls();
    EXPECT_EQ(results.size(), 3) << "a cancelled preroll completes on a later turn";
    loop.drainPosted();
    EXPECT_EQ(results, (QList<bool>{false, true, true, false}));
    script->completePrerolls();
    EXPECT_EQ(results.size(), 4);
}

TEST_F(ScriptedPlayerTest, SeeksCarryTheirTolerancesAndAreEndedByNewerSeeksAndCancels)
{
    QStringList results;
    script->becomeReady();
    // The target and both tolerances reach the backend unchanged, here 100 s with 5 s either side.
    player->seekToTime(Time::seconds(100), Time::seconds(5), Time::seconds(5), [&](bool f) { results << QString("a%1").arg(f); });
    ASSERT_TRUE(script->lastSeek());
    EXPECT_EQ(script->lastSeek()->target, Time::seconds(100));
    EXPECT_EQ(script->lastSeek()->toleranceBefore, Time::seconds(5));
    EXPECT_EQ(script->lastSeek()->toleranceAfter, Time::seconds(5));

    // The newer seek ends the first with false on a later turn. The second waits for completeSeek,
    // after which currentTime is its target, 200 s.
    player->seekToTime(Time::seconds(200), [&](bool f) { results << QString("b%1").arg(f); });
    loop.drainPosted();
    EXPECT_EQ(results, QStringList{"a0"});
    script->completeSeek(true);
    EXPECT_EQ(results, (QStringList{"a0", "b1"}));
    EXPECT_EQ(player->currentTime(), Time::seconds(200));

    player->seekToTime(Time::seconds(300), [&](bool f) { results << QString("c%1").arg(f); });
    // Cancelling through the item ends the third seek with false and leaves the time at 200 s,
    // though the script then reports success.
    item->cancelPendingSeeks();
    script->completeSeek(true);  // too late: already cancelled
    loop.drainPosted();
    EXPECT_EQ(results, (QStringList{"a0", "b1", "c0"}));
    EXPECT_EQ(player->currentTime(), Time::seconds(200));

    // Seeking an item that failed never reaches the backend.
    script->setStatus(PlayerItem::Status::Failed);
    // Cleared so the check below sees only commands issued after the failure.
    script->clearCommands();
    player->seekToTime(Time::seconds(10), [&](bool f) { results << QString("d%1").arg(f); });
    loop.drainPosted();
    EXPECT_EQ(results.last(), "d0");
    // The failed item's seek still answers, with false, but no seek command is recorded.
    EXPECT_FALSE(script->commands().join(' ').contains("seek 10"));
}

TEST_F(ScriptedPlayerTest, TimeMovesWhilePlayingAndPeriodicObserversTickWithIt)
{
    // Milliseconds: the virtual clock counts in them.
    QList<qint64> ticks;
    // Records each tick's time in whole milliseconds, asking for one every half second.
    player->addPeriodicTimeObserver(0.5, [&](Time time) { ticks << qRound64(time.toSeconds() * 1000); });
    player->play();
    loop.advance(1);  // not ready: time stands still, nothing ticks
    EXPECT_EQ(player->currentTime(), Time::zero());
    EXPECT_TRUE(ticks.isEmpty());

    script->becomeReady();
    // From a ready item 1.2 s of playback gives ticks at 0, 500 and 1000 ms; 1500 is not reached.
    loop.advance(1.2);
    EXPECT_NEAR(player->currentTime().toSeconds(), 1.2, 1e-3);
    EXPECT_EQ(ticks, (QList<qint64>{0, 500, 1000}));

    player->pause();
    loop.advance(5);
    EXPECT_NEAR(player->currentTime().toSeconds(), 1.2, 1e-3);
    EXPECT_EQ(ticks, (QList<qint64>{0, 500, 1000, 1200})) << "one tick when playback stops";

    // The clock does not carry time past the item's duration.
    script->setDuration(Time::seconds(3));
    player->play();
    // Ten more seconds from 1.2 s would reach 11.2 s, but the time stops at the 3 s duration.
    loop.advance(10);
    EXPECT_DOUBLE_EQ(player->currentTime().toSeconds(), 3);
}

TEST_F(ScriptedPlayerTest, ItemNoticesCarryTheItemAndTheEndStopsThePlayer)
{
    // A second player on its own item over the same asset, so its end notice can be shown not to
    // reach observers filtered on item.
    auto other = std::make_shared<Player>(std::make_shared<PlayerItem>(asset));
    QStringList seen;
    auto& center = NotificationCenter::defaultCenter();
    for (const char* name : {playerItemDidPlayToEndNotification, playerItemFailedToPlayToEndNotification,
                             playerItemPlaybackStalledNotification, playerItemNewErrorLogEntryNotification}) {
        // Each of the four notices is observed only when item sends it; one whose userInfo holds
        // an error is recorded as name:error.
        center.addObserver(this, name, static_cast<const PlayerItem*>(item.get()), [&](const Notification& n) {
            seen << n.name + (n.userInfo.contains("error") ? ":" + n.userInfo["error"].toString() : QString());
        });
    }
    QList<double> rates;
    player->addObserver(this, "rate", nullptr, [&](const KeyValueChange& c) { rates << c.newValue.toDouble(); });

    script->becomeReady();
    player->play();
    script->stall();
    script->failToPlayToEnd(mediaError(StreamInterrupted, {}, "lost"));
    // latest() now returns the playback made for other, which was built after SetUp fetched
    // script.
    ScriptedPlayback* otherScript = ScriptedMedia::instance().latest();
    ASSERT_NE(otherScript, script);
    otherScript->playToEnd();  // the other player's end: not ours
    script->playToEnd();
    // The default center outlives the test and the lambdas capture seen by reference, so the
    // observer is removed before seen goes out of scope.
    center.removeObserver(this);

    // The interruption yields an error-log notice before the failure notice, both carrying the
    // error's text, and playing to the end stops the player, so rate goes 1 then 0.
    EXPECT_EQ(seen, (QStringList{"PlayerItemPlaybackStalled", "PlayerItemNewErrorLogEntry:lost",
                                 "PlayerItemFailedToPlayToEnd:lost", "PlayerItemDidPlayToEnd"}));
    EXPECT_EQ(rates, (QList<double>{1, 0}));
    // One log entry, matching the single error-log notice.
    EXPECT_EQ(item->errorLog().size(), 1);
}

TEST_F(ScriptedPlayerTest, ReplacingTheItemEndsItsRequestsAndAnItemPlaysInOnePlayerOnly)
{
    QList<bool> results;
    script->becomeReady();
    player->prerollAtRate(1, [&](bool f) { results << f; });
    player->seekToTime(Time::seconds(5), [&](bool f) { results << f; });

    auto next = std::make_shared<PlayerItem>(Asset::make(QUrl("http://streams/b/master.m3u8")));
    // Replacing the item ends its pending preroll and seek with false on a later turn, detaches
    // the old item, starts the new one at Unknown and sends the backend an item command.
    EXPECT_TRUE(player->replaceCurrentItem(next));
    loop.drainPosted();
    EXPECT_EQ(results, (QList<bool>{false, false}));
    EXPECT_EQ(item->player(), nullptr);
    EXPECT_EQ(next->player(), player.get());
    EXPECT_EQ(next->status(), PlayerItem::Status::Unknown);
    EXPECT_TRUE(script->commands().contains("item http://streams/b/master.m3u8"));

    // An item already held by one player is refused by another, which is left with no item and no
    // valid time.
    auto otherPlayer = std::make_shared<Player>();
    EXPECT_FALSE(otherPlayer->replaceCurrentItem(next));
    EXPECT_EQ(otherPlayer->currentItem(), nullptr);
    EXPECT_FALSE(otherPlayer->currentTime().isValid());
}

TEST_F(ScriptedPlayerTest, SubtitleChoiceAndSettingsReachTheBackend)
{
    script->setLegibleOptions({{"Norsk", "nb"}});
    item->selectLegibleOption(0);
    EXPECT_EQ(item->selectedLegibleOption(), 0);
    item->selectLegibleOption(3);  // no such option: none
    EXPECT_EQ(item->selectedLegibleOption(), -1);
    player->setClosedCaptionDisplayEnabled(true);
    player->setMuted(true);
    // A volume above 1 is kept as 1.0, and the backend is told 1.
    player->setVolume(2);
    EXPECT_EQ(player->volume(), 1.0f);
    // mid(1) skips the first recorded command, leaving the five settings in the order they were
    // made; index 3, past the only option, was sent as -1.
    EXPECT_EQ(script->commands().mid(1),
              (QStringList{"legible 0", "legible -1", "captions 1", "muted 1", "volume 1"}));
}

// Each outcome of a scripted load, as the asset reports it.
TEST(ScriptedAssetTest, LoadsEndInTheirRulesOutcomeOnALaterTurn)
{
    TestLoop loop;
    ScriptedMedia::Installation scripted;
    auto& media = ScriptedMedia::instance();
    // Rules are keyed by URL: live gets an indefinite duration and a 10800 s window, the other two
    // only change the outcome. The vod URL has no rule and, per the cases, loads with 600 s.
    ScriptedMedia::AssetRule live;
    live.duration = Time::indefinite();
    live.liveWindow = Time::seconds(10800);
    ScriptedMedia::AssetRule failing;
    failing.outcome = Asset::LoadStatus::Failed;
    ScriptedMedia::AssetRule cancelled;
    cancelled.outcome = Asset::LoadStatus::Cancelled;
    media.setAssetRule(QUrl("http://s/live"), live);
    media.setAssetRule(QUrl("http://s/failing"), failing);
    media.setAssetRule(QUrl("http://s/cancelled"), cancelled);

    struct Case {
        const char* url;
        Asset::LoadStatus status;
        Time duration;
        bool hasError;
    };
    const Case cases[] = {
        {"http://s/vod", Asset::LoadStatus::Loaded, Time::seconds(600), false},
        {"http://s/live", Asset::LoadStatus::Loaded, Time::indefinite(), false},
        {"http://s/failing", Asset::LoadStatus::Failed, Time::invalid(), true},
        {"http://s/cancelled", Asset::LoadStatus::Cancelled, Time::invalid(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const auto asset = Asset::make(QUrl(c.url));
        int calls = 0;
        Asset::LoadStatus status = Asset::LoadStatus::Unknown;
        Error error;
        // The handler must not run inside loadDuration; until the loop turns, the status reads
        // Loading.
        asset->loadDuration([&](Asset::LoadStatus s, const Error& e) {
            ++calls;
            status = s;
            error = e;
        });
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(asset->durationStatus(), Asset::LoadStatus::Loading);
        // After both drains the handler has run exactly once. Failed and cancelled loads leave the
        // duration invalid, and only the failure carries an error domain.
        loop.drainPosted();
        loop.drainPosted();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(asset->duration(), c.duration);
        EXPECT_EQ(!error.domain.isEmpty(), c.hasError);
    }
    // All four loads, the rule-less vod one included, were recorded as requested.
    EXPECT_EQ(media.requestedAssets().size(), 4);
}

TEST(ScriptedAssetTest, CancellingAHeldLoadEndsItOnceAndALaterLoadStartsAgain)
{
    TestLoop loop;
    ScriptedMedia::Installation scripted;
    auto& media = ScriptedMedia::instance();
    // Held loads stay pending until completeAssetLoads releases them.
    media.setHoldAssetLoads(true);
    const auto asset = Asset::make(QUrl("http://s/vod"));
    QList<Asset::LoadStatus> statuses;
    asset->loadDuration([&](Asset::LoadStatus s, const Error&) { statuses << s; });
    EXPECT_EQ(media.pendingAssetLoads(), 1);
    // Cancelling takes the held load off the pending list and ends it with Cancelled; the later
    // completeAssetLoads must not call the handler again.
    asset->cancelLoading();
    loop.drainPosted();
    loop.drainPosted();
    EXPECT_EQ(media.pendingAssetLoads(), 0);
    media.completeAssetLoads();
    loop.drainPosted();
    EXPECT_EQ(statuses, QList<Asset::LoadStatus>{Asset::LoadStatus::Cancelled});

    // A new load on the same asset starts again and, held once more, ends as Loaded when released.
    asset->loadDuration([&](Asset::LoadStatus s, const Error&) { statuses << s; });
    media.completeAssetLoads();
    loop.drainPosted();
    EXPECT_EQ(statuses, (QList<Asset::LoadStatus>{Asset::LoadStatus::Cancelled, Asset::LoadStatus::Loaded}));
    EXPECT_TRUE(asset->isPlayable());
}

} // namespace
