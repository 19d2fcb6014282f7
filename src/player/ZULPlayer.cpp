#include "player/ZULPlayer.h"

#include "helpers/AkamaiLoggerHelper.h"
#include "helpers/AnalyticsNames.h"
#include "helpers/TNSStreamingLogger.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "model/Program.h"
#include "platform/core/MonotonicClock.h"
#include "platform/media/AudioSession.h"
#include "platform/media/PlayerItem.h"
#include "player/StreamQuality.h"
#include "player/ZULPlayerItem.h"

#include <QLoggingCategory>


namespace {
Q_LOGGING_CATEGORY(lcPlayer, "pobbo.player")
}

using platform::NotificationCenter;
using platform::media::Asset;
using platform::media::AudioSession;
using platform::media::Error;
using platform::media::Player;
using platform::media::PlayerItem;

namespace {

std::shared_ptr<PlayerDelegate>& delegateReference()
{
    static std::shared_ptr<PlayerDelegate> reference;
    return reference;
}

} // namespace

ZULPlayer& ZULPlayer::sharedPlayer()
{
    // Never destroyed: items that outlive the process's static objects still unregister from it.
    static ZULPlayer* const instance = new ZULPlayer();
    return *instance;
}

ZULPlayer::ZULPlayer()
{
    beginReceivingRemoteControlEvents();
    connectStreamingMeter();
}

void ZULPlayer::setDelegate(std::shared_ptr<PlayerDelegate> delegate)
{
    delegateReference() = std::move(delegate);
    sharedPlayer().updateDelegateWithNextProgram();
}

std::shared_ptr<PlayerDelegate> ZULPlayer::delegate()
{
    return delegateReference();
}

// The streaming meter reads position and duration from the engine.
void ZULPlayer::connectStreamingMeter()
{
    TNSStreamingLogger::sharedTNSStreamingLogger().setPlaybackTimes(this);
}

// --- Set-up --------------------------------------------------------------------------------------

void ZULPlayer::setUpWithProgram(std::shared_ptr<Program> program, Completion onComplete, Failure failure)
{
    bingeWatchIsCancelled_ = false;
    setUpProgram(std::move(program), false, std::move(onComplete), std::move(failure));
    fetchNextProgramToProgram(currentProgram_);
}

void ZULPlayer::setUpWithLiveProgram(std::shared_ptr<Program> program, Completion onComplete, Failure failure)
{
    setUpProgram(std::move(program), true, std::move(onComplete), std::move(failure));
}

void ZULPlayer::setUpProgram(std::shared_ptr<Program> program, bool live, Completion onComplete, Failure failure)
{
    cancelSetUpDeadline();
    currentProgram_ = std::move(program);
    isLive_ = live;
    playerStreamHasLoaded_ = false;
    currentPlayingPartIndex_ = 0;
    liveStartupRecoveries_ = 0;
    programEpg_.clear();
    onCompleteFunc_ = std::move(onComplete);
    onFailure_ = std::move(failure);
    setUpPlayerWithUrl(currentMediaURL());
}

void ZULPlayer::setGlobalStartTime(long seconds)
{
    startTime_ = seconds;
    mediaUrl_.clear();
}

QString ZULPlayer::currentMediaURL()
{
    if (mediaUrl_.isEmpty() && currentProgram_)
        mediaUrl_ = currentProgram_->mediaUrl().value_or(QString());
    return mediaUrl_;
}

void ZULPlayer::setUpPlayerWithUrl(const QString& url)
{
    // The moment the stream's address is known: what the time to the first picture counts from.
    qCInfo(lcPlayer).noquote() << QStringLiteral("setting up the stream at monotonic %1 ms")
                                      .arg(platform::monotonicMsText());
    willDisappear_ = false;
    playerItemDidReachEnd_ = false;

    // A new load: whatever an earlier one still waits for is dropped, and this one reports anew.
    ++currentLoad_;
    if (const auto earlier = std::exchange(loadingAsset_, nullptr))
        earlier->cancelLoading();
    completionPending_ = false;
    setUpCompleted_ = false;
    failureReported_ = false;

    NotificationCenter::defaultCenter().removeObserver(this);
    observeApplication();
    connectStreamingMeter();
    beginReceivingRemoteControlEvents();

    if (player_ && playerItem_) {
        const StreamQuality::PlayingItem playing {
            playerItem_->asset() ? playerItem_->asset()->url() : QUrl(),
            player_->isExternalPlaybackActive(),
            isInvalidDuration(),
        };
        if (StreamQuality::isContinuingSameProgramOnExternalScreen(url, playing)) {
            // Still playing on the external screen: carry on where it is, without reloading and
            // without seeking back to a start position from before.
            endObserving(StatusSlot);
            endObserving(RateSlot);
            itemSetUp_ = currentLoad_;
            startTime_ = -1;
            if (const auto listener = delegate())
                listener->readyToPlay();
            resumeSetUpPlayerWithUrl(false);
            return;
        }
    }
    initPlayerWithUrl(QUrl(url));
}

void ZULPlayer::initPlayerWithUrl(const QUrl& url)
{
    // The quality as stored now; automatic needs no playlist and loads at once.
    const qlonglong quality = StreamQuality::defaultVideoQuality();
    if (quality == StreamQuality::Automatic) {
        loadAsset(url);
        return;
    }
    // A pinned quality reads the master playlist first, off the main thread. The engine lives
    // as long as the process; a later load or a reset makes this answer stale and it is dropped.
    const std::uint64_t load = currentLoad_;
    platform::BackgroundQueue::run([this, load, quality, url] {
        const QUrl assetUrl = StreamQuality::assetURLForQualityOnThisThread(quality, url);
        platform::MainLoop::post([this, load, assetUrl] {
            if (load == currentLoad_)
                loadAsset(assetUrl);
        });
    });
}

void ZULPlayer::loadAsset(const QUrl& assetUrl)
{
    const auto asset = Asset::make(assetUrl);
    loadingAsset_ = asset;
    const std::uint64_t load = currentLoad_;
    const std::weak_ptr<Asset> weakAsset = asset;
    asset->loadDuration([this, load, weakAsset](Asset::LoadStatus status, const Error& error) {
        if (const auto loaded = weakAsset.lock())
            assetDidLoad(load, loaded, status, error);
    });
}

void ZULPlayer::assetDidLoad(std::uint64_t load, const std::shared_ptr<Asset>& asset, Asset::LoadStatus status,
                             const Error& error)
{
    if (load != currentLoad_)
        return;
    loadingAsset_.reset();
    switch (status) {
    case Asset::LoadStatus::Loaded:
        endObserving(LoadedTimeRangesSlot);
        endObserving(LikelyToKeepUpSlot);
        endObserving(BufferEmptySlot);
        endObserving(StatusSlot);
        playerItem_.reset();
        makePlayer(asset);
        return;
    case Asset::LoadStatus::Failed:
        failSetUp(!error.domain.isEmpty() ? error
                                          : platform::media::mediaError(platform::media::NotAStream, asset->url(),
                                                                        QStringLiteral("The stream could not be loaded")));
        return;
    case Asset::LoadStatus::Cancelled:
        failSetUp(platform::media::mediaError(platform::media::LoadingCancelled, asset->url(),
                                              QStringLiteral("Loading the stream was cancelled")));
        return;
    case Asset::LoadStatus::Unknown:
    case Asset::LoadStatus::Loading:
        return;
    }
}

void ZULPlayer::makePlayer(const std::shared_ptr<Asset>& asset)
{
    if (player_)
        dropPlayer();
    playerItem_ = std::make_shared<ZULPlayerItem>(asset);
    player_ = std::make_shared<Player>(playerItem_);
    itemSetUp_ = currentLoad_;
    armSetUpDeadline();
    if (asset->isPlayable()) {
        startObserving(LoadedTimeRangesSlot);
        resumeSetUpPlayerWithUrl(false);
        return;
    }
    playerItem_.reset();
    player_.reset();
    if (delegate())
        cancelBingeWatch();
    // A stream that cannot be played is a failed load, not the end of the programme.
    failSetUp(platform::media::mediaError(platform::media::NotAStream, asset->url(),
                                          QStringLiteral("The stream cannot be played")));
}

void ZULPlayer::resumeSetUpPlayerWithUrl(bool)
{
    startObserving(StatusSlot);
    startObserving(RateSlot);
    observeNotifications();
    logStartTime();
    if (player_)
        player_->setUsesExternalPlaybackWhileExternalScreenIsActive(true);
    if (isLive_)
        fetchLiveMetadata();
    if (player_ && player_->isExternalPlaybackActive()) {
        if (const auto listener = delegate())
            listener->routeDidChange(true);
    }
    AudioSession& session = AudioSession::shared();
    session.setCategory(AudioSession::Category::Playback);
    session.setActive(true);
    seekToZeroBeforePlay_ = false;

    // The set-up is complete once its item can play; a fresh item tells so by its status. One
    // that failed as it was made (no backend to play it) never started: nothing to recover.
    const PlayerItem::Status status = playerItem_ ? playerItem_->status() : PlayerItem::Status::Unknown;
    if (status == PlayerItem::Status::ReadyToPlay)
        completeSetUp();
    else if (status == PlayerItem::Status::Failed)
        failSetUp(playerItem_->error());
    else
        completionPending_ = true;
}

void ZULPlayer::observeNotifications()
{
    if (!playerItem_)
        return;
    auto& centre = NotificationCenter::defaultCenter();
    const void* item = static_cast<const PlayerItem*>(playerItem_.get());
    // Each item notice counts only for the set-up its item belongs to.
    const auto forCurrentItem = [this](void (ZULPlayer::*handler)(const platform::Notification&)) {
        return [this, handler](const platform::Notification& notification) {
            if (isCurrentSetUp(notification.object))
                (this->*handler)(notification);
        };
    };
    centre.addObserver(this, QString::fromLatin1(platform::media::playerItemDidPlayToEndNotification), item,
                       [this](const platform::Notification& notification) {
                           if (isCurrentSetUp(notification.object))
                               playerItemDidReachEnd();
                       });
    centre.addObserver(this, QString::fromLatin1(platform::media::playerItemFailedToPlayToEndNotification), item,
                       forCurrentItem(&ZULPlayer::playerItemFailedToPlayToEnd));
    centre.addObserver(this, QString::fromLatin1(platform::media::playerItemPlaybackStalledNotification), item,
                       forCurrentItem(&ZULPlayer::playerItemPlaybackStalled));
    centre.addObserver(this, QString::fromLatin1(platform::media::playerItemNewErrorLogEntryNotification), item,
                       forCurrentItem(&ZULPlayer::playerItemErrorLogEntry));
    centre.addObserver(this, QString::fromLatin1(platform::media::audioSessionRouteChangeNotification), nullptr,
                       [this](const platform::Notification& notification) {
                           handleScreenDidConnectNotification(notification);
                       });
    centre.addObserver(this, QString::fromLatin1(platform::media::audioSessionMediaServicesLostNotification), nullptr,
                       [this](const platform::Notification& notification) { handleMediaDisconnect(notification); });
}

// A programme with an id tells the screen where it starts; an on-demand one also reports it.
void ZULPlayer::logStartTime()
{
    if (!currentProgram_)
        return;
    const QString programId = currentProgram_->programId().value_or(QString());
    if (programId.isEmpty())
        return;
    if (const auto listener = delegate())
        listener->logProgram(currentProgram_, startTime_);
    auto& analytics = ZULGoogleAnalyticsLogger::defaultGALogger();
    const QString title = currentProgram_->title().value_or(QString());
    if (startTime_ > 0) {
        seekToZeroBeforePlay_ = false;
        if (!isLive_)
            analytics.logEvent(kGACategoryPlayer, kGAActionStartTime, kGALabelFromTime, programId, title);
        // Acts only on an item that is ready already (a programme going on on the external
        // screen); a new item gets its start position once it has loaded (startAtTime).
        seekToTime(double(startTime_), [this] { startTime_ = -1; });
    } else if (!isLive_) {
        analytics.logEvent(kGACategoryPlayer, kGAActionStartTime, kGALabelFromStart, programId, title);
    }
}

// --- The outcome of a load -----------------------------------------------------------------------

void ZULPlayer::completeSetUp()
{
    completionPending_ = false;
    cancelSetUpDeadline();
    if (setUpCompleted_ || failureReported_)
        return;
    setUpCompleted_ = true;
    if (const Completion completion = onCompleteFunc_)
        completion();
}

void ZULPlayer::failSetUp(const Error& error)
{
    completionPending_ = false;
    cancelSetUpDeadline();
    if (failureReported_)
        return;
    failureReported_ = true;
    if (const Failure failure = onFailure_)
        failure(error);
}

// The item failed, or stopped before its end. A live stream that was still starting is loaded
// again; anything else is a failure of the stream, never its end.
void ZULPlayer::streamFailed(const Error& error)
{
    if (isLive_ && attemptRecoveryForLiveStartup())
        return;
    failSetUp(error);
}

bool ZULPlayer::isCurrentSetUp(const void* reporter) const
{
    if (!reporter || itemSetUp_ != currentLoad_)
        return false;
    return reporter == static_cast<const Player*>(player_.get())
        || reporter == static_cast<const PlayerItem*>(playerItem_.get());
}

void ZULPlayer::armSetUpDeadline()
{
    if (setUpDeadline_ && setUpDeadline_->isValid())
        return;
    setUpDeadline_ = platform::Timer::scheduled(setUpDeadlineSeconds, false, [this](platform::Timer&) { setUpTimedOut(); });
}

void ZULPlayer::cancelSetUpDeadline()
{
    if (const auto deadline = std::exchange(setUpDeadline_, nullptr))
        deadline->invalidate();
}

// The item never became ready (a stream that hangs while loading, a live stream that keeps
// failing as it starts): the load stops, whatever it still reports is stale, and the screen
// hears of the failure and can offer a retry.
void ZULPlayer::setUpTimedOut()
{
    setUpDeadline_.reset();
    const QUrl url = playerItem_ && playerItem_->asset() ? playerItem_->asset()->url() : QUrl(mediaUrl_);
    ++currentLoad_;
    if (const auto loading = std::exchange(loadingAsset_, nullptr))
        loading->cancelLoading();
    if (player_)
        player_->cancelPendingPrerolls();
    for (int slot = LoadedTimeRangesSlot; slot < slotCount; ++slot)
        endObserving(slot);
    dropPlayer();
    playerItem_.reset();
    failSetUp(platform::media::mediaError(platform::media::TimedOut, url,
                                          QStringLiteral("The stream did not become ready in time")));
}

// --- Dropping the player -------------------------------------------------------------------------

// The player of the stream before: its observations, its QoS session and its picture go.
void ZULPlayer::dropPlayer()
{
    endObserving(StatusSlot);
    endObserving(RateSlot);
    AkamaiLoggerHelper::playerCompleted();
    removePlayerTimeObserver();
    if (player_)
        player_->pause();
    detachPlayerLayer();
    player_.reset();
}

void ZULPlayer::resetPlayer()
{
    ++currentLoad_;
    cancelSetUpDeadline();
    if (const auto loading = std::exchange(loadingAsset_, nullptr))
        loading->cancelLoading();
    completionPending_ = false;
    onCompleteFunc_ = nullptr;
    onFailure_ = nullptr;
    NotificationCenter::defaultCenter().removeObserver(this);
    invalidateLiveMetadataTimer();
    if (player_) {
        player_->cancelPendingPrerolls();
        TNSStreamingLogger::sharedTNSStreamingLogger().stopLogger();
    }
    endObserving(LoadedTimeRangesSlot);
    endObserving(LikelyToKeepUpSlot);
    endObserving(BufferEmptySlot);
    dropPlayer();
    playerItem_.reset();
    playerStreamHasLoaded_ = false;
    clearNowPlayingInfo();
}

void ZULPlayer::resetForTests()
{
    resetPlayer();
    setDelegate(nullptr);
    isScrubbing_ = false;
    subtitlesShouldBeEnabeled_ = false;
    shouldPauseAfterScrub_ = false;
    seekToZeroBeforePlay_ = false;
    willDisappear_ = false;
    playerItemDidReachEnd_ = false;
    bingeWatchIsCancelled_ = false;
    startTime_ = 0;
    currentProgram_.reset();
    nextProgram_.reset();
    programEpg_.clear();
    liveStartupRecoveries_ = 0;
    mediaUrl_.clear();
    isLive_ = false;
    currentPlayingPartIndex_ = 0;
    setUpCompleted_ = false;
    failureReported_ = false;
    beginReceivingRemoteControlEvents();
    connectStreamingMeter();
}
