// The live player's programme guide: the guide list, the strip's tiles, choosing a programme and
// the 5-second refresh that follows the play head.

#include "player/LivePlayerViewController.h"

#include "helpers/AnalyticsNames.h"
#include "helpers/CommonTools.h"
#include "helpers/Tools.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "model/Program.h"
#include "network/ImageFetcher.h"
#include "platform/core/Device.h"
#include "platform/ui/text/Label.h"
#include "player/LivePlayerCollectionViewCell.h"
#include "player/ZULPlayer.h"
#include "player/ZULSlider.h"

#include <algorithm>
#include <cmath>

using namespace platform::ui;

namespace {

// Current time in seconds from the main loop, the same clock the time model uses.
double nowSeconds()
{
    return platform::MainLoop::nowSeconds();
}

// A programme's actual start in seconds; a missing start counts as 0.
double startSeconds(const Program& program)
{
    return program.actualStart().value_or(0) / 1000.0;
}

// A programme's length in seconds; a missing duration counts as 0.
double lengthSeconds(const Program& program)
{
    return program.duration().value_or(0) / 1000.0;
}

// Matches programmes by id, so two distinct objects for the same programme count as the same; a
// null on either side never matches.
bool sameId(const std::shared_ptr<Program>& a, const std::shared_ptr<Program>& b)
{
    return a && b && a->programId() == b->programId();
}

} // namespace

// --- The guide list --------------------------------------------------------------------------------------

LivePlayerViewController::ProgramList LivePlayerViewController::fillRelevantProgramsOnly()
{
    // Builds the strip's list from the whole schedule in order. Programmes before the current one
    // are kept while still in the live buffer. At the first programme airing now, it and its
    // successor are added and the walk stops. For A, B, C, D with A out of the buffer, B in it and
    // C airing now, the list is B, C, D.
    ProgramList list;
    // didReachLastProgram_ becomes true when the current programme has no successor, or when the
    // list ends with the schedule's last programme; updateCollectionViewPrograms reads it.
    didReachLastProgram_ = false;
    const ProgramList& schedule = channelAllProgramsArray_;
    for (qsizetype i = 0; i < schedule.size(); ++i) {
        const std::shared_ptr<Program>& program = schedule[i];
        // The guide judges a programme by when it really started.
        program->setValue(Program::Field::plannedStart, program->value(Program::Field::actualStart));
        const std::shared_ptr<Program> next = i + 1 < schedule.size() ? schedule[i + 1] : nullptr;
        if (CommonTools::isProgramNow(*program, next.get())) {
            list.append(program);
            if (next)
                list.append(next);
            else
                didReachLastProgram_ = true;
            break;
        }
        // Before the current programme is found, a programme is kept only while it still has time
        // in the live buffer.
        if (CommonTools::secondsRemainingInLiveBuffer(program.get()) != CommonTools::noValueInLiveBuffer)
            list.append(program);
    }
    const std::shared_ptr<Program> last = schedule.isEmpty() ? nullptr : schedule.last();
    // An empty schedule also sets the flag, since the empty list's null end equals the schedule's
    // null end.
    if ((list.isEmpty() ? nullptr : list.last()) == last)
        didReachLastProgram_ = true;
    if (last) {
        // lastProgramEndTime_ is the last programme's start plus its length, rounded to
        // milliseconds; an empty schedule leaves the previous value in place.
        const double end = startSeconds(*last) + lengthSeconds(*last);
        lastProgramEndTime_ = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(end * 1000)), Qt::UTC);
    }
    reloadStrip();
    return list;
}

std::shared_ptr<Program> LivePlayerViewController::getProgramAtTime(double time) const
{
    // A time at or after the schedule's end has no programme, which is how play and selection stop
    // at the end.
    if (lastProgramEndTime_ && double(lastProgramEndTime_->toMSecsSinceEpoch()) / 1000.0 <= time)
        return nullptr;
    // Returns the first programme that started at or before the time and either still runs or is
    // followed by a gap up to the next start. A at 1000 lasting 600 and B at 2000 give A for 1800.
    // A time before the first start gives null.
    for (qsizetype i = 0; i < channelProgramsArray_.size(); ++i) {
        const Program& entry = *channelProgramsArray_[i];
        const double start = startSeconds(entry);
        if (start > time)
            continue;
        if (time <= start + lengthSeconds(entry))
            return channelProgramsArray_[i];
        if (i + 1 < channelProgramsArray_.size() && time <= startSeconds(*channelProgramsArray_[i + 1]))
            return channelProgramsArray_[i];
    }
    return nullptr;
}

// Position in section 0 of the current strip list, found by id; a null input or a programme not in
// the list gives nothing.
std::optional<IndexPath> LivePlayerViewController::getProgramIndexPath(const std::shared_ptr<Program>& program) const
{
    if (!program)
        return std::nullopt;
    for (qsizetype i = 0; i < channelProgramsArray_.size(); ++i)
        if (sameId(channelProgramsArray_[i], program))
            return IndexPath(0, int(i));
    return std::nullopt;
}

void LivePlayerViewController::markProgramAsSelected(const std::shared_ptr<Program>& program)
{
    auto strip = outlets_.liveCollectionView.lock();
    // A null programme clears the selection, reloads the strip and pauses, which stops playback
    // past the schedule's end.
    if (!program) {
        program_.reset();
        selectedCellIndexPath_.reset();
        reloadStrip();
        pause();
        return;
    }
    const std::optional<IndexPath> found = getProgramIndexPath(program);
    // The old and new tiles are reloaded together only when both are known and differ, the old one
    // is still within the strip, and they lie at most selectionReloadRows apart.
    if (strip && found && selectedCellIndexPath_ && *selectedCellIndexPath_ != *found
        && selectedCellIndexPath_->item < strip->numberOfItemsInSection(0)
        && std::abs(selectedCellIndexPath_->item - found->item) <= selectionReloadRows) {
        const IndexPath previous = *selectedCellIndexPath_;
        selectedCellIndexPath_ = found;
        strip->reloadItems({previous, *found});
    }
    // Analytics fires when the programme object changes; this compares pointers, not ids.
    if (program != program_) {
        ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(
            kGACategoryLiveTV, kGAActionProgramPlayed,
            Tools::makeLogLabelProgramId(program->programId().value_or(QString()), program->title().value_or(QString())));
    }
    // A programme not in the strip leaves no selection, and no tile is selected or scrolled to.
    selectedCellIndexPath_ = found;
    program_ = program;
    if (strip && found) {
        reloadStrip();
        strip->selectItemAtIndexPath(*found, true, CollectionViewScrollPosition::CenteredHorizontally);
    }
}

void LivePlayerViewController::reloadStrip()
{
    if (auto strip = outlets_.liveCollectionView.lock())
        strip->reloadData();
}

void LivePlayerViewController::scrollStripTo(const IndexPath& indexPath, bool animated)
{
    if (auto strip = outlets_.liveCollectionView.lock()) {
        // Layout is forced first so the target's position reflects the strip's current frame.
        strip->layoutIfNeeded();
        strip->scrollToItemAtIndexPath(indexPath, CollectionViewScrollPosition::CenteredHorizontally, animated);
    }
}

// --- Choosing a programme ----------------------------------------------------------------------------------

void LivePlayerViewController::playProgram(const std::shared_ptr<Program>& program)
{
    auto& analytics = ZULGoogleAnalyticsLogger::defaultGALogger();
    const QString id = program->programId().value_or(QString());
    const QString title = program->title().value_or(QString());
    analytics.logEvent(kGACategoryLiveTV, kGAActionProgramPlayed, Tools::makeLogLabelProgramId(id, title));
    analytics.logEvent(kGACategoryLiveTV, kGAActionPlayEpisode,
                       Tools::makeLogLabelSeriesId(program->seriesId().value_or(QString()), id, title));

    auto& engine = ZULPlayer::sharedPlayer();
    // Whether the stream was paused is recorded before anything starts.
    wasInPauseMode_ = !engine.isPlaying();
    startActivityIndicator();
    // h is the offset CommonTools gives the programme, or noValueInLiveBuffer when it lies before
    // the window; t is the seconds since the channel start. The engine start is trunc(h + t), or
    // trunc(t) before the window: h = 1800 and t = 250.4 give 2050.
    const std::int32_t h = CommonTools::secondsPassedThreeHoursToNow(program.get());
    const double t = currentChannelStartTime_
        ? nowSeconds() - double(currentChannelStartTime_->toMSecsSinceEpoch()) / 1000.0
        : 0;
    const bool beforeWindow = h == CommonTools::noValueInLiveBuffer;
    engine.setStartTime(long(std::trunc(beforeWindow ? t : double(h) + t)));
    startAtTime();
    // The slider shows the programme's start at once; the engine keeps the position it seeks
    // to until the jump has landed.
    const double d = currentItemDuration();
    // The thumb is placed at h / d, or at 0 before the window: h = 1800 and d = 7200 give 0.25. A
    // non-finite or non-positive duration leaves the thumb where it is.
    if (auto slider = scrubberSlider(); slider && std::isfinite(d) && d > 0)
        slider->setValue(double(beforeWindow ? 0 : h) / d);
    setLiveButtonOff();
}

void LivePlayerViewController::startAtTime()
{
    auto& engine = ZULPlayer::sharedPlayer();
    // A start time of 0 or below means no jump is pending, so nothing is sought.
    if (engine.getStartTime() <= 0)
        return;
    setLiveButtonOff();
    std::weak_ptr<LivePlayerViewController> weakSelf = sharedAs<LivePlayerViewController>();
    engine.seekToTime(double(engine.getStartTime()), [weakSelf] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        // The jump has landed and the live seek has set the stream playing: the loader goes and
        // the clock runs on from here, whether or not the stream was paused before. Nothing
        // else is sure to follow a seek that settles without the buffer running dry.
        self->stopActivityIndicator();
        self->updateTimerLabel();
        if (ZULPlayer::sharedPlayer().isPlaying())
            self->startTimeUpdateTimer();
        // Setting -1 marks the jump as done, so a later startAtTime does not seek again.
        ZULPlayer::sharedPlayer().setStartTime(-1);
    });
}

// --- The refresh -------------------------------------------------------------------------------------------

void LivePlayerViewController::updateCollectionViewPrograms()
{
    // Runs on every refresh. When the strip's list is still valid, only the selection is brought
    // in line with the play head; otherwise the list is rebuilt from the schedule.
    if (!channelProgramsArray_.isEmpty()) {
        const Program& first = *channelProgramsArray_.first();
        const Program& last = *channelProgramsArray_.last();
        const bool firstInWindow = CommonTools::secondsRemainingInLiveBuffer(&first) != CommonTools::noValueInLiveBuffer;
        // The list stays valid while its first programme is still in the live buffer and one of
        // two cases holds: its last programme is upcoming and the schedule's end is not yet
        // reached, or its last programme is airing now and is the schedule's end.
        const bool stillValid = firstInWindow
            && ((CommonTools::isProgramLater(last) && !didReachLastProgram_)
                || (CommonTools::isProgramNow(last) && didReachLastProgram_));
        if (stillValid) {
            auto slider = scrubberSlider();
            const double d = currentItemDuration();
            if (slider && std::isfinite(d) && d > 0) {
                auto underPlayHead = getProgramAtTime(sliderTimeForValue(slider->value()));
                // Reselects only when the programme under the thumb differs by id from the current
                // one; the same programme arriving as a new object is left alone.
                if (!sameId(underPlayHead, program_))
                    markProgramAsSelected(underPlayHead);
            }
            return;
        }
    }

    const ProgramList fresh = fillRelevantProgramsOnly();
    // An empty rebuilt list means nothing is left to watch, so playback pauses and the player
    // exits.
    if (fresh.isEmpty()) {
        pause();
        exitButtonTapped(nullptr);
        return;
    }
    // The same size and the same first and last objects keep the old list. Either way, the rebuild
    // has already reloaded the strip and set lastProgramEndTime_ and didReachLastProgram_.
    if (fresh.size() == channelProgramsArray_.size() && fresh.first() == channelProgramsArray_.first()
        && fresh.last() == channelProgramsArray_.last())
        return;
    channelProgramsArray_ = fresh;
    // The selection is found again by id in the new list and cleared if the programme dropped out;
    // the strip then jumps to it without animation.
    selectedCellIndexPath_ = getProgramIndexPath(program_);
    reloadStrip();
    if (selectedCellIndexPath_)
        scrollStripTo(*selectedCellIndexPath_, false);
}

// --- The strip ---------------------------------------------------------------------------------------------

int LivePlayerViewController::numberOfSectionsInCollectionView(CollectionView&)
{
    // The strip uses one section, matching the section 0 index paths used throughout.
    return 1;
}

int LivePlayerViewController::numberOfItemsInSection(CollectionView&, int)
{
    return int(channelProgramsArray_.size());
}

// Tile size depends only on the strip's height.
QSizeF LivePlayerViewController::sizeForItemAtIndexPath(CollectionView& collectionView, FlowLayout&, const IndexPath&)
{
    return LivePlayerCollectionViewCell::tileSize(collectionView.frame().height());
}

std::shared_ptr<CollectionViewCell> LivePlayerViewController::cellForItemAtIndexPath(CollectionView& collectionView,
                                                                                  const IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<LivePlayerCollectionViewCell>(
        collectionView.dequeueReusableCell(LivePlayerCollectionViewCell::kReuseIdentifier, indexPath));
    // An index outside the list returns the dequeued cell unconfigured.
    if (!cell || indexPath.item < 0 || indexPath.item >= channelProgramsArray_.size())
        return cell;
    const std::shared_ptr<Program>& program = channelProgramsArray_[indexPath.item];
    const double scale = platform::Device::current().scale();
    cell->layer()->setShouldRasterize(true);
    cell->layer()->setRasterizationScale(scale);
    cell->setIndexPath(indexPath);
    cell->setProgramTitle(program->title().value_or(QString()));
    // A reused cell's border is cleared first, then set only for the selected index.
    cell->setSelectedBorder(false);
    cell->temporaryTimeLabel()->setText(
        CommonTools::getLocalFormatedTimeFromTimeInMS(program->plannedStart().value_or(0), QStringLiteral("HH:mm")));
    cell->setSelectedBorder(selectedCellIndexPath_ && *selectedCellIndexPath_ == indexPath);

    // Images are cached and fetched by id and width in pixels: a 100 pt tile at scale 2 asks for
    // 200.
    const int width = int(cell->frame().width() * scale);
    const QString imageId = program->imageId().value_or(QString());
    const QImage cached = imageId.isEmpty() ? QImage() : ImageFetcher::sharedFetcher().getCachedImage(imageId, width);
    if (!cached.isNull()) {
        cell->setProgramImage(Image(cached));
    } else {
        // Without a cached image the tile is blanked first, so a reused cell does not keep its
        // previous picture while the download runs.
        cell->setProgramImage(Image());
        if (!imageId.isEmpty())
            startImageDownload(imageId, indexPath, width);
    }
    // Upcoming programmes are greyed, matching didSelectItemAtIndexPath, which ignores taps on
    // them.
    cell->showTopGrayedLayer(CommonTools::isProgramLater(*program));
    return cell;
}

void LivePlayerViewController::startImageDownload(const QString& imageId, const IndexPath& indexPath, int scaledWidth)
{
    std::weak_ptr<LivePlayerViewController> weakSelf = sharedAs<LivePlayerViewController>();
    // The result is posted to the main loop and applied through the strip's current cell for that
    // index, looked up on arrival; the controller is held weakly.
    ImageFetcher::sharedFetcher().fetchImageWithId(imageId, scaledWidth, [weakSelf, indexPath](const QImage& image) {
        platform::MainLoop::post([weakSelf, indexPath, image] {
            auto self = weakSelf.lock();
            auto strip = self ? self->outlets_.liveCollectionView.lock() : nullptr;
            if (!strip)
                return;
            // Only the tile showing that programme now; one scrolled away gets nothing.
            if (auto cell = std::dynamic_pointer_cast<LivePlayerCollectionViewCell>(strip->cellForItemAtIndexPath(indexPath)))
                cell->setProgramImage(Image(image));
        });
    });
}

void LivePlayerViewController::didSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath)
{
    // Out-of-range taps and taps on upcoming programmes are ignored.
    if (indexPath.item < 0 || indexPath.item >= channelProgramsArray_.size())
        return;
    const std::shared_ptr<Program> program = channelProgramsArray_[indexPath.item];
    if (CommonTools::isProgramLater(*program))
        return;
    invalidateTimePlayedTimer();
    const std::optional<IndexPath> previous = selectedCellIndexPath_;
    // The new tile is always reloaded, and the old one too when it differs and is still in range.
    selectedCellIndexPath_ = indexPath;
    std::vector<IndexPath> reloaded {indexPath};
    if (previous && *previous != indexPath && previous->item < collectionView.numberOfItemsInSection(0))
        reloaded.push_back(*previous);
    collectionView.reloadItems(reloaded);
    program_ = program;
    playProgram(program);
    // The controls hide their idle time after the tap, as after any other touch of them, whether
    // or not the strip moves; the jump's landing restarts the timer once more.
    if (ZULPlayer::sharedPlayer().isPlaying())
        resetIdleTimer();

    // The tile is centred by content offset, clamped to the scrollable range: a strip 400 wide
    // with content 1200 and a tile centre of 1100 gives 900, clamped to 800.
    if (auto attributes = collectionView.layoutAttributesForItemAtIndexPath(indexPath)) {
        const double stripWidth = collectionView.frame().width();
        const double maxOffset = std::max(0.0, collectionView.contentSize().width() - stripWidth);
        const double x = std::min(maxOffset, std::max(0.0, attributes->center().x() - stripWidth / 2));
        collectionView.setContentOffset(QPointF(x, 0), true);
    }
}

void LivePlayerViewController::scrollViewDidScroll(ScrollView& scrollView)
{
    // The controls stay while the child moves the strip (a finger on it, or the glide it
    // left). The strip's own scrolls, to a chosen tile or to the programme under the play head,
    // leave the timer alone: such a scroll may not move at all, or be stopped before its end.
    if (scrollView.isTracking() || scrollView.isDragging() || scrollView.isDecelerating())
        invalidateIdleTimer();
}

void LivePlayerViewController::scrollViewDidEndDecelerating(ScrollView&)
{
    // When a glide ends, the idle countdown starts again.
    resetIdleTimer();
}

void LivePlayerViewController::scrollViewDidEndDragging(ScrollView&, bool)
{
    // When the finger lifts, the countdown restarts; a glide that follows stops it again in
    // scrollViewDidScroll.
    resetIdleTimer();
}
