/*
 * Fetches the children's channel entry, picks the programme on air, resolves the live stream's URL
 * and plays it muted in a new player on this layer. Data moves from fetchData through
 * deliverChannelEntry and parseChannelJson to playLiveProgram, whose loaded asset reaches
 * playResolvedAsset on the main loop. Each asynchronous callback holds only a weak pointer to the
 * layer, so an answer that arrives after the layer is gone does nothing. The seek helpers measure
 * the live edge from the time recorded when the layer was constructed.
 */
#include "player/LivePlayer.h"

#include "helpers/CommonTools.h"
#include "model/Program.h"
#include "network/JsonFetcher.h"
#include "platform/core/Device.h"
#include "platform/core/MainLoop.h"
#include "platform/media/Asset.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerItem.h"
#include "player/PobboChannelHelper.h"

#include <QJsonDocument>

#include <cmath>

using platform::media::Asset;
using platform::media::Player;
using platform::media::PlayerItem;
using platform::media::Time;

namespace {

// The media id the live stream is resolved for, whatever the channel entry names.
const QString liveMediaId = QStringLiteral("zulpobbo");
// Used both before and after the target, so a seek may land up to 5 seconds either side of it.
constexpr double seekToleranceSeconds = 5;

} // namespace

std::shared_ptr<LivePlayer> LivePlayer::make()
{
    // The fetch runs here and not in the constructor, because weakSelf relies on shared_from_this,
    // which has no owner to share until make_shared has returned the layer.
    auto layer = std::make_shared<LivePlayer>();
    layer->fetchData();
    return layer;
}

LivePlayer::LivePlayer()
    : currentStartTime_(platform::MainLoop::now())
{
}

std::weak_ptr<LivePlayer> LivePlayer::weakSelf()
{
    // The cast is needed because shared_from_this yields the base layer's pointer type.
    return std::static_pointer_cast<LivePlayer>(shared_from_this());
}

void LivePlayer::fetchData()
{
    const std::weak_ptr<LivePlayer> weak = weakSelf();
    JsonFetcher::sharedFetcher().fetchPobboChannel(
        [weak](const QJsonObject& channelEntry) {
            if (const auto self = weak.lock())
                self->deliverChannelEntry(channelEntry);
        },
        [](const FetchError&) {});
}

void LivePlayer::deliverChannelEntry(const QJsonObject& channelEntry)
{
    // Compares the compact JSON texts, so the same entry delivered twice (the cached one, then an
    // unchanged fresh one) does not restart the player.
    const auto textOf = [](const QJsonObject& entry) { return QJsonDocument(entry).toJson(QJsonDocument::Compact); };
    if (previousChannelJSON_ && textOf(*previousChannelJSON_) == textOf(channelEntry))
        return;
    parseChannelJson(channelEntry);
    // Stored even when parseChannelJson returned early for lack of a schedule, so an identical
    // entry is skipped next time as well.
    previousChannelJSON_ = channelEntry;
}

LivePlayer::ProgramListPtr LivePlayer::parsePrograms(const QJsonValue& programs, const QJsonValue& mediaUrl)
{
    return PobboChannelHelper::parsePrograms(programs, mediaUrl);
}

void LivePlayer::parseChannelJson(const std::optional<QJsonObject>& channelEntry)
{
    if (!channelEntry)
        return;
    // Both members are overwritten before the null check, so an entry without a usable schedule
    // also drops the previous list.
    mediaUrl_ = channelEntry->value(QStringLiteral("mediaUrl"));
    const QJsonValue programEpg = channelEntry->value(QStringLiteral("epg")).toObject().value(QStringLiteral("programEpg"));
    channelProgramsArray_ = parsePrograms(programEpg, mediaUrl_);
    if (!channelProgramsArray_)
        return;

    // Judged by the schedule's planned starts, as the entry gives them.
    const ProgramList& schedule = *channelProgramsArray_;
    std::shared_ptr<Program> onAir;
    // Stops at the first programme that isProgramNow accepts; each programme is judged together
    // with its successor, and the last one with null.
    for (qsizetype i = 0; i < schedule.size() && !onAir; ++i) {
        const Program* next = i + 1 < schedule.size() ? schedule[i + 1].get() : nullptr;
        if (CommonTools::isProgramNow(*schedule[i], next))
            onAir = schedule[i];
    }
    // A phone shows the stream even off air; the pad's large tile stays dark then.
    if (!onAir && !platform::Device::current().isPad())
        onAir = schedule.first();
    if (onAir)
        playLiveProgram(onAir);
}

// The programme is ignored: the stream is always resolved for liveMediaId.
void LivePlayer::playLiveProgram(const std::shared_ptr<Program>&)
{
    const std::weak_ptr<LivePlayer> weak = weakSelf();
    JsonFetcher::sharedFetcher().fetchMediaURL(
        liveMediaId, 0,
        [weak](const QString& url, bool, const QJsonObject&) {
            const auto self = weak.lock();
            if (!self)
                return;
            auto asset = Asset::make(QUrl(url));
            // Held by the layer while it loads, so that the load ends with the layer.
            self->loadingAssets_.push_back(asset);
            const std::weak_ptr<Asset> weakAsset = asset;
            asset->loadDuration([weak, weakAsset](Asset::LoadStatus status, const platform::media::Error&) {
                const auto self = weak.lock();
                const auto loaded = weakAsset.lock();
                if (!self || !loaded)
                    return;
                // Leaves the list as soon as its load reports, whatever the status; a failed load
                // simply ends here.
                std::erase(self->loadingAssets_, loaded);
                if (status != Asset::LoadStatus::Loaded)
                    return;
                // The player is made on the main loop, like everything that touches the layer.
                platform::MainLoop::post([weak, loaded] {
                    if (const auto self = weak.lock())
                        self->playResolvedAsset(loaded);
                });
            });
        },
        [](const FetchError&) {});
}

void LivePlayer::playResolvedAsset(const std::shared_ptr<Asset>& asset)
{
    auto item = std::make_shared<PlayerItem>(asset);
    // The old player is paused and detached before the new one is attached, so two streams never
    // play at once.
    if (const auto& previous = player()) {
        previous->pause();
        setPlayer(nullptr);
    }
    auto preview = std::make_shared<Player>(item);
    setPlayer(preview);
    preview->setMuted(true);
    preview->play();
}

void LivePlayer::setLive()
{
    // Example: 90 s after construction, elapsed is 90.0 and the seek goes to trunc(90.0 + 10800) =
    // 10890 s.
    const double elapsed = currentStartTime_.msecsTo(platform::MainLoop::now()) / 1000.0;
    seekToTime(std::trunc(elapsed + liveWindowSeconds));
}

void LivePlayer::seekToTime(double seconds, SeekCompletion completion)
{
    const auto& preview = player();
    if (!preview)
        return;
    if (const auto item = preview->currentItem())
        item->cancelPendingSeeks();
    // Nanosecond precision, as the stream's timeline counts it.
    const Time target = Time::seconds(std::round(seconds * 1e9) / 1e9);
    const Time tolerance = Time::seconds(seekToleranceSeconds);
    preview->seekToTime(target, tolerance, tolerance, [completion = std::move(completion)](bool finished) {
        if (completion)
            completion(finished);
    });
}

void LivePlayer::setBrodcastFromBeginningOfBuffer()
{
    // Targets 1 s, not 0; with the 5 s tolerance the player may still land anywhere from the start
    // up to 6 s.
    seekToTime(1);
}
