// The live player's life cycle, the schedule and the start of the channel, the engine's
// callbacks and leaving.

#include "player/LivePlayerViewController.h"

#include "Views/CustomButton.h"
#include "helpers/AnalyticsNames.h"
#include "helpers/CommonTools.h"
#include "helpers/CrashReportKeys.h"
#include "helpers/TNSStreamingLogger.h"
#include "helpers/Tools.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "model/Program.h"
#include "network/JsonFetcher.h"
#include "platform/core/Device.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/view/LayoutConstraint.h"
#include "platform/ui/view/VideoLayer.h"
#include "player/MinimizedPlayerView.h"
#include "player/PobboChannelHelper.h"
#include "player/ZULPlayer.h"
#include "player/ZULSlider.h"

#include <cmath>

using namespace platform::ui;

namespace {

double nowSeconds()
{
    return platform::MainLoop::nowSeconds();
}

} // namespace

LivePlayerViewController::LivePlayerViewController() = default;

LivePlayerViewController::~LivePlayerViewController()
{
    // Both timers are invalidated so neither goes on firing for a controller that has ended.
    for (const auto& timer : {updateCollectionViewTimer_, disableLiveButtonTimer_})
        if (timer)
            timer->invalidate();
    controllerDealloc();
}

void LivePlayerViewController::loadView()
{
    setView(std::make_shared<ScreenView>());
    view()->setFrame(QRectF(QPointF(0, 0), Tools::screenSizeOrientationIndependent()));
    // The root view takes the orientation-independent screen size before the scene is built into
    // it.
    buildScene();
}

void LivePlayerViewController::viewDidLoad()
{
    PlayerCommonViewController::viewDidLoad();
    Tools::logCrashlyticsBool(false, kIsOnDemandProgramCrashKey);
    // Clearing this lets the first settled layout pass of this load fetch the schedule.
    didFetchData_ = false;
    if (auto controls = controllerView())
        controls->setHidden(true);
    didReachLastProgram_ = false;
    livePlayerPauseTime_.reset();
    didSetupPlayer_ = false;
    // The guide starts empty for each load; deliverSchedule fills it.
    channelProgramsArray_.clear();
    pobboChannelHelper_ = std::make_shared<PobboChannelHelper>();

    // A tap anywhere but on the guide and the scrubber turns the controls on and off.
    std::weak_ptr<LivePlayerViewController> weakSelf = sharedAs<LivePlayerViewController>();
    controlsTap_ = std::make_shared<TapGestureRecognizer>([weakSelf](GestureRecognizer& tap) {
        if (auto self = weakSelf.lock())
            self->showOrHideControls(tap);
    });
    // Returning false for any touch inside the guide strip or the scrubber leaves those touches to
    // them. With the controller gone, the tap may begin.
    controlsTap_->setShouldBegin([weakSelf](GestureRecognizer& tap) {
        auto self = weakSelf.lock();
        if (!self)
            return true;
        auto strip = self->outlets_.liveCollectionView.lock();
        auto slider = self->scrubberSlider();
        for (const auto& touch : tap.trackedTouches()) {
            auto touched = touch->view();
            if (touched && ((strip && touched->isDescendantOf(strip.get())) || (slider && touched->isDescendantOf(slider.get()))))
                return false;
        }
        return true;
    });
    // Recognising together with other recognisers keeps the strip's and controls' own gestures
    // working while this tap is active.
    controlsTap_->setShouldRecognizeSimultaneously([](GestureRecognizer&, GestureRecognizer&) { return true; });
    view()->addGestureRecognizer(controlsTap_);
}

void LivePlayerViewController::viewWillAppear(bool animated)
{
    PlayerCommonViewController::viewWillAppear(animated);
    ZULGoogleAnalyticsLogger::defaultGALogger().logTag(kGAScreenLiveTV);
}

void LivePlayerViewController::viewWillLayoutSubviews()
{
    // The scene's own constraints are laid out before the base class's pass.
    layoutScene();
    PlayerCommonViewController::viewWillLayoutSubviews();
}

void LivePlayerViewController::viewDidLayoutSubviews()
{
    PlayerCommonViewController::viewDidLayoutSubviews();
    const QSizeF screen = Tools::screenSizeOrientationIndependent();
    if (!platform::Device::current().isPad()) {
        // On a phone the guide strip is 0.3125 of the screen height, e.g. 0.3125 x 667 = 208.4
        // points. The scene is laid out again only when the constant actually changes, so repeated
        // layout passes settle.
        if (auto height = outlets_.collectionViewHeightConsraint.lock(); height && height->constant() != 0.3125 * screen.height()) {
            height->setConstant(0.3125 * screen.height());
            layoutScene();
        }
    }
    auto button = playPauseButton();
    // Until the layout has settled the button is not yet in the middle.
    if (!button || button->center().x() < screen.width() / 2 - 4)
        return;
    // The loader is placed over the play button once it is centred.
    setLoaderFrame(button->frame());
    // The schedule is fetched once per load, on the first pass where the play button is centred
    // within 4 points.
    if (didFetchData_)
        return;
    didFetchData_ = true;
    fetchData();
}

void LivePlayerViewController::viewWillDisappear(bool animated)
{
    PlayerCommonViewController::viewWillDisappear(animated);
    // The timers stop while the screen goes away; the guide timer is only made again by a later
    // schedule delivery.
    for (const auto& timer : {updateCollectionViewTimer_, disableLiveButtonTimer_})
        if (timer && timer->isValid())
            timer->invalidate();
}

// --- Schedule and start ------------------------------------------------------------------------------

void LivePlayerViewController::fetchData()
{
    startActivityIndicator();
    std::weak_ptr<LivePlayerViewController> weakSelf = sharedAs<LivePlayerViewController>();
    // The helper may call back more than once; each delivery goes through deliverSchedule, which
    // ignores an unchanged list.
    pobboChannelHelper_->fetchAllPobboChannelPrograms([weakSelf](const PobboChannelHelper::ProgramListPtr& schedule) {
        if (auto self = weakSelf.lock())
            self->deliverSchedule(schedule);
    });
}

void LivePlayerViewController::deliverSchedule(const std::shared_ptr<const ProgramList>& schedule)
{
    // A null schedule, or the very same list object as the last delivery, is ignored. This way a
    // repeated delivery neither reloads the guide nor restarts the timer.
    if (!schedule || schedule == deliveredSchedule_)
        return;
    deliveredSchedule_ = schedule;
    channelAllProgramsArray_ = *schedule;
    setTimeToDisableLiveButton();
    channelProgramsArray_ = fillRelevantProgramsOnly();
    // With nothing worth showing, the screen leaves as if its exit button had been tapped.
    if (channelProgramsArray_.isEmpty()) {
        exitButtonTapped(nullptr);
        return;
    }
    reloadStrip();

    if (auto initial = getInitialProgramToPlay()) {
        // The offset into the three-hour window comes from CommonTools; when it reports
        // noValueInLiveBuffer, 1 second is used instead. startPlayingChannel ignores every call
        // after the first, so later deliveries only refresh the guide.
        const std::int32_t st = CommonTools::secondsPassedThreeHoursToNow(initial.get());
        startPlayingChannel(initial, st == CommonTools::noValueInLiveBuffer ? 1 : st);
        selectedCellIndexPath_ = getProgramIndexPath(initial);
        // The strip is reloaded a second time so the selected tile is drawn glowing, then scrolled
        // to it without animation.
        if (selectedCellIndexPath_) {
            reloadStrip();
            scrollStripTo(*selectedCellIndexPath_, false);
        }
    }

    // Only one repeating guide timer exists at a time: each delivery replaces the previous one
    // with a new one firing every 5 seconds.
    if (updateCollectionViewTimer_)
        updateCollectionViewTimer_->invalidate();
    std::weak_ptr<LivePlayerViewController> weakSelf = sharedAs<LivePlayerViewController>();
    updateCollectionViewTimer_ = platform::Timer::scheduled(guideRefreshSeconds, true, [weakSelf](platform::Timer&) {
        if (auto self = weakSelf.lock())
            self->updateCollectionViewPrograms();
    });
}

std::shared_ptr<Program> LivePlayerViewController::getInitialProgramToPlay()
{
    // A programme set before presentation is looked up by id in the relevant list and replaced by
    // that list's own object, so later comparisons against guide entries match.
    if (program_) {
        for (const auto& entry : channelProgramsArray_) {
            if (entry->programId() == program_->programId()) {
                program_ = entry;
                return entry;
            }
        }
    }
    if (channelProgramsArray_.isEmpty())
        return nullptr;
    if (isPobboBroadcasting()) {
        // The programme on air: the second-to-last entry while a next one follows it, the last
        // one when it is the schedule's last programme.
        const qsizetype count = channelProgramsArray_.size();
        // With entries [A, B, C] and C not yet on air, B at index 1 is returned; with C on air, C
        // is returned.
        if (count > 1 && !CommonTools::isProgramNow(*channelProgramsArray_.last()))
            return channelProgramsArray_[count - 2];
        return channelProgramsArray_.last();
    }
    // Past the schedule's end, the oldest relevant entry is where playback starts.
    return channelProgramsArray_.first();
}

bool LivePlayerViewController::isPobboBroadcasting() const
{
    // With no end time known yet, the channel counts as not broadcasting.
    return lastProgramEndTime_ && platform::MainLoop::now() <= *lastProgramEndTime_;
}

bool LivePlayerViewController::isEngineOnExternalScreenWithLiveMiniPlayer() const
{
    return MinimizedPlayerView::sharedInstance()->isLive() && isExternalScreenConnected();
}

void LivePlayerViewController::startPlayingChannel(const std::shared_ptr<Program>& program, std::int64_t startTime)
{
    // Only the first call per load goes on; viewDidLoad clears the flag.
    if (didSetupPlayer_)
        return;
    didSetupPlayer_ = true;
    program_ = program;
    ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(
        kGACategoryLiveTV, kGAActionProgramPlayed,
        Tools::makeLogLabelProgramId(program->programId().value_or(QString()), program->title().value_or(QString())));

    std::weak_ptr<LivePlayerViewController> weakSelf = sharedAs<LivePlayerViewController>();
    platform::MainLoop::post([weakSelf, startTime] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        // The delegate is set before the engine is touched, on a later main-loop turn, so the
        // engine's callbacks reach this screen.
        ZULPlayer::setDelegate(self->sharedAs<PlayerDelegate>());
        auto& engine = ZULPlayer::sharedPlayer();
        // The channel playing on the external screen for the mini player keeps its position.
        if (!self->isEngineOnExternalScreenWithLiveMiniPlayer()) {
            // The engine takes the window offset and stops any playback before being set up with
            // the live programme.
            engine.setGlobalStartTime(long(startTime));
            if (engine.isPlaying())
                engine.pause();
        }
        self->initiatePlayer(startTime);
    });
}

void LivePlayerViewController::initiatePlayer(std::int64_t startTime)
{
    // The done flag keeps setups from overlapping. It is cleared here and set back on every
    // outcome: no programme, empty URL, engine ready, engine error, or fetch error. A call made
    // while a setup is in flight does nothing.
    if (!didSetupPlayerDone())
        return;
    // Kept so retryLoadingPlayer can repeat the setup with the same offset.
    lastStartTime_ = float(startTime);
    setDidSetupPlayerDone(false);
    std::weak_ptr<LivePlayerViewController> weakSelf = sharedAs<LivePlayerViewController>();
    JsonFetcher::sharedFetcher().fetchMediaURL(
        liveMediaId(), 0,
        [weakSelf, startTime](const QString& url, bool, const QJsonObject& mediaElement) {
            auto self = weakSelf.lock();
            if (!self)
                return;
            auto live = self->program_;
            if (!live) {
                self->setDidSetupPlayerDone(true);
                self->showFailedToLoadProgramMessage();
                return;
            }
            live->setLivePlayerQOSStatisticsFromDictionary(mediaElement);
            auto& meter = TNSStreamingLogger::sharedTNSStreamingLogger();
            // The streaming meter is set up and started only when it is not already logging, and
            // only if setup succeeds.
            if (!meter.isLogging() && meter.setupStreamingLogger(live.get(), self->outlets_.videoView.lock()))
                meter.startLogging();
            // An empty URL is stored as no URL before the failure message is shown.
            live->setMediaUrl(url.isEmpty() ? std::nullopt : std::optional<QString>(url));
            if (url.isEmpty()) {
                self->setDidSetupPlayerDone(true);
                self->showFailedToLoadProgramMessage();
                return;
            }
            ZULPlayer::sharedPlayer().setUpWithLiveProgram(
                live,
                [weakSelf, startTime] {
                    // Readiness is handed to a later main-loop turn, and only there is the guard
                    // released; the error path releases it at once.
                    platform::MainLoop::post([weakSelf, startTime] {
                        if (auto screen = weakSelf.lock()) {
                            screen->setDidSetupPlayerDone(true);
                            screen->playerIsReady(startTime);
                        }
                    });
                },
                [weakSelf](const platform::media::Error&) {
                    if (auto screen = weakSelf.lock()) {
                        screen->setDidSetupPlayerDone(true);
                        screen->showFailedToLoadProgramMessage();
                    }
                });
        },
        [weakSelf](const FetchError&) {
            if (auto self = weakSelf.lock()) {
                self->setDidSetupPlayerDone(true);
                self->showFailedToLoadProgramMessage();
            }
        });
}

void LivePlayerViewController::playerIsReady(std::int64_t startTime)
{
    setUpAirPlay();
    // Any earlier video layer is taken off before the engine's current one is put into the video
    // view at the view's bounds.
    if (playerLayer() && playerLayer()->superlayer())
        playerLayer()->removeFromSuperlayer();
    auto layer = ZULPlayer::sharedPlayer().playerLayer();
    setPlayerLayer(layer);
    if (auto video = outlets_.videoView.lock(); layer && video) {
        layer->setFrame(video->bounds());
        video->layer()->addSublayer(layer);
    }
    // A start of 0 or less skips the seek. So does an engine that keeps its position for the mini
    // player on an external screen.
    if (startTime > 0 && !isEngineOnExternalScreenWithLiveMiniPlayer())
        ZULPlayer::sharedPlayer().setStartTime(long(startTime));
    // T0 of the time model is recorded here. channelStartTime_ in whole seconds is what the
    // play-progress event at exit measures from.
    currentChannelStartTime_ = platform::MainLoop::now();
    channelStartTime_ = std::int64_t(std::floor(nowSeconds()));
}

void LivePlayerViewController::retryLoadingPlayer()
{
    // The offset of the last setup attempt is used again, truncated back to whole seconds from the
    // float it was kept in.
    initiatePlayer(std::int64_t(lastStartTime_));
}

// --- The engine's callbacks --------------------------------------------------------------------------

float LivePlayerViewController::shortenedDuration(double engineDuration) const
{
    double duration = engineDuration;
    // Once the last programme has been reached, D drops by the seconds since the schedule's end.
    // For example, an engine window of 10800 s read 120 s after the end gives 10680 s.
    if (didReachLastProgram_ && lastProgramEndTime_) {
        const double sinceEnd = nowSeconds() - double(lastProgramEndTime_->toMSecsSinceEpoch()) / 1000.0;
        if (sinceEnd != 0)
            duration -= sinceEnd;
    }
    return float(duration);
}

void LivePlayerViewController::readyToPlay()
{
    stopActivityIndicator();
    setDidReachReadyToPlay(true);
    if (auto controls = controllerView()) {
        controls->setHidden(false);
        controls->setAlpha(1);
    }
    if (auto exit = exitButton()) {
        exit->setHidden(false);
        exit->setAlpha(1);
    }
    // D is set from the engine's duration before the scrubber and buttons are synced.
    setCurrentItemDuration(shortenedDuration(ZULPlayer::sharedPlayer().currentDuration()));
    syncScrubber();
    syncPlayPauseButtons();
    shiftPlayerUp();
    play();
    // The tile's picture that the opening transition left over the video makes way for it.
    if (auto picture = transitionImageView(); picture && !picture->isHidden())
        setTransitionImage(platform::ui::Image());
}

void LivePlayerViewController::likelyToKeepUp()
{
    // Keeping up without ever having been ready sets the channel up again from the engine's own
    // start time. initiatePlayer's guard drops this while a setup is still running.
    if (!didReachReadyToPlay()) {
        initiatePlayer(ZULPlayer::sharedPlayer().getStartTime());
        return;
    }
    stopActivityIndicator();
    if (ZULPlayer::sharedPlayer().isPlaying())
        syncPlayPauseButtons();
    else
        play();
    // The clock timer starts only once playback can keep up.
    startTimeUpdateTimer();
    stopActivityIndicator();
}

void LivePlayerViewController::routeDidChange(bool externalPlaybackActive)
{
    ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(kGACategoryPlayer, kGAActionAirPlay,
                                                         externalPlaybackActive ? kGALabelOn : kGALabelOff);
    // The route state is also recorded as a crash key, so reports show whether AirPlay was on.
    Tools::logCrashlyticsBool(externalPlaybackActive, kIsAirPlayOnCrashKey);
}

// --- Controls and leaving ------------------------------------------------------------------------------

void LivePlayerViewController::showControls()
{
    PlayerCommonViewController::showControls();
    shiftPlayerUp();
}

void LivePlayerViewController::hideControls()
{
    // With an external screen connected the controls stay up and the video keeps its shifted
    // place.
    if (isExternalScreenConnected())
        return;
    PlayerCommonViewController::hideControls();
    auto top = outlets_.videoTopConstraint.lock();
    if (!top)
        return;
    // A top constant of 0 puts the video back at the top edge, animated over 0.5 seconds.
    top->setConstant(0);
    std::weak_ptr<View> root = view();
    View::animate(shiftPlayerDuration, [root] {
        if (auto view = root.lock())
            view->layoutIfNeeded();
    });
}

void LivePlayerViewController::shiftPlayerUp()
{
    // On a wide screen the video is never shifted.
    if (Tools::isWideScreen())
        return;
    auto top = outlets_.videoTopConstraint.lock();
    if (!top)
        return;
    const QSizeF screen = Tools::screenSizeOrientationIndependent();
    // The video moves up by half the room a 16:9 picture leaves. On a 375 x 667 screen the picture
    // is 210.94 high, so the constant is -0.5 x (667 - 210.94) = -228.03.
    top->setConstant(-0.5 * (screen.height() - 9.0 / 16.0 * screen.width()));
    std::weak_ptr<View> root = view();
    View::animate(shiftPlayerDuration, [root] {
        if (auto view = root.lock()) {
            view->setNeedsLayout();
            view->layoutIfNeeded();
        }
    });
}

void LivePlayerViewController::exitButtonTapped(View*)
{
    // Cleanup and the progress event come before the mini player takes over and the screen is
    // dismissed.
    cleanBeforeExitPlayer();
    // The channel goes on over AirPlay in the mini player, when there is a programme to show.
    if (isExternalScreenConnected() && program_) {
        auto miniPlayer = MinimizedPlayerView::sharedInstance();
        miniPlayer->setCurrentProgram(program_);
        miniPlayer->setPlayerImage(program_->imageId().value_or(QString()));
        miniPlayer->setIsVisible(true);
        miniPlayer->setIsLive(true);
    }
    dismiss(true);
}

void LivePlayerViewController::cleanBeforeExitPlayer()
{
    PlayerCommonViewController::exitButtonTapped(nullptr);
    // channelStartTime_ stays 0 until playerIsReady, so nothing is logged for a channel that never
    // started.
    if (channelStartTime_ == 0)
        return;
    const std::int64_t seconds = std::int64_t(std::floor(nowSeconds())) - channelStartTime_;
    if (seconds < 1)
        return;
    QString label;
    // For example, 2700 s watched logs Completed, 900 s logs Halfway and 300 s logs Started; under
    // 60 s logs nothing.
    if (seconds >= 1800)
        label = kGALabelCompleted;
    else if (seconds >= 600)
        label = kGALabelHalfway;
    else if (seconds >= 60)
        label = kGALabelStarted;
    else
        return;
    ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(kGACategoryLiveTV, kGAActionPlayProgress, label,
                                                         seconds);
}
