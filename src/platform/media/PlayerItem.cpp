/*
 * Holds the playing state of one asset, seeded from the asset's subtitle options and, when already
 * loaded, its duration. The setters are private and driven by the backend through
 * PlaybackBackend's reports. Each change to an observable value goes through update or didChange;
 * notifications go to the default NotificationCenter with the item as object. Player sets player_
 * while the item is current, and that link decides where currentTime and seek cancellation go.
 */
#include "platform/media/PlayerItem.h"

#include "platform/core/MainLoop.h"
#include "platform/core/NotificationCenter.h"
#include "platform/media/PlaybackBackend.h"
#include "platform/media/Player.h"

namespace platform::media {

QVariantMap errorUserInfo(const Error& error)
{
    // The keys match those documented for the failure and error-log notifications.
    return {{"error", error.description()}, {"errorDomain", error.domain}, {"errorCode", error.code}};
}

PlayerItem::PlayerItem(std::shared_ptr<Asset> asset)
    : KeyValueObservable(static_cast<const PlayerItem*>(this),
                         {"status", "loadedTimeRanges", "seekableTimeRanges", "playbackLikelyToKeepUp",
                          "playbackBufferEmpty", "playbackBufferFull", "duration"}),
      asset_(std::move(asset))
{
    if (asset_) {
        legibleOptions_ = asset_->legibleOptions();
        if (asset_->durationStatus() == Asset::LoadStatus::Loaded)
            duration_ = asset_->duration();
    }
}

PlayerItem::~PlayerItem() = default;

Time PlayerItem::currentTime() const
{
    // lastTime_ starts at zero and is set by Player::detachItem when the item leaves its player.
    return player_ ? player_->currentTime() : lastTime_;
}

void PlayerItem::cancelPendingSeeks()
{
    if (player_)
        player_->cancelSeek();
}

void PlayerItem::selectLegibleOption(int index)
{
    // A negative or too-large index, e.g. 5 with three options, becomes -1, and the backend is
    // told -1 too.
    const int chosen = index >= 0 && index < legibleOptions_.size() ? index : -1;
    selectedLegibleOption_ = chosen;
    if (player_)
        player_->backend().selectLegibleOption(chosen);
}

void PlayerItem::setStatus(Status status, const Error& error)
{
    // A failed item stays failed.
    if (status_ == Status::Failed || status_ == status)
        return;
    status_ = status;
    error_ = status == Status::Failed ? error : Error{};
    didChange(QStringLiteral("status"), int(status));
}

void PlayerItem::setDuration(Time duration)
{
    update(duration_, duration, QStringLiteral("duration"));
}

void PlayerItem::setLoadedTimeRanges(const TimeRanges& ranges)
{
    update(loadedTimeRanges_, ranges, QStringLiteral("loadedTimeRanges"));
}

void PlayerItem::setSeekableTimeRanges(const TimeRanges& ranges)
{
    update(seekableTimeRanges_, ranges, QStringLiteral("seekableTimeRanges"));
}

void PlayerItem::setLikelyToKeepUp(bool value)
{
    update(likelyToKeepUp_, value, QStringLiteral("playbackLikelyToKeepUp"));
}

void PlayerItem::setBufferEmpty(bool value)
{
    update(bufferEmpty_, value, QStringLiteral("playbackBufferEmpty"));
}

void PlayerItem::setBufferFull(bool value)
{
    update(bufferFull_, value, QStringLiteral("playbackBufferFull"));
}

void PlayerItem::setLegibleOptions(const QList<MediaOption>& options)
{
    legibleOptions_ = options;
    // A selection past the new end resets to none, e.g. index 2 with two options; no observer is
    // told.
    if (selectedLegibleOption_ >= options.size())
        selectedLegibleOption_ = -1;
}

void PlayerItem::addErrorLogEntry(const Error& error)
{
    // Stamped with the main loop's clock, then announced to listeners.
    errorLog_.append({MainLoop::now(), error});
    post(playerItemNewErrorLogEntryNotification, errorUserInfo(error));
}

void PlayerItem::post(const char* name, const QVariantMap& userInfo)
{
    NotificationCenter::defaultCenter().post(QString::fromLatin1(name), static_cast<const PlayerItem*>(this),
                                             userInfo);
}

} // namespace platform::media
