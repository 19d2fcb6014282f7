// My page's two lists: what they hold, their tiles, the taps into the programme page, the return
// from it, the empty states and the phone's floating new-episode title.

#include "browse/MyPageViewController.h"

#include "Views/MyPageEpisodeCollectionViewCell.h"
#include "app/AppConstants.h"
#include "app/AppDelegate.h"
#include "browse/ProgramInfoViewController.h"
#include "browse/ViewInfoPageFromMyPageTransition.h"
#include "helpers/AnalyticsNames.h"
#include "helpers/Tools.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "model/Program.h"
#include "network/ImageFetcher.h"
#include "platform/core/Device.h"
#include "platform/core/MainLoop.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/screen/Storyboard.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/view/LayoutConstraint.h"
#include "store/DataHandler.h"
#include "store/NewEpisode.h"
#include "store/UserProfile.h"
#include "store/WatchedEpisode.h"

#include <algorithm>
#include <cmath>

using namespace platform::ui;

namespace {

bool isPad()
{
    return platform::Device::current().isPad();
}

// The number or date up to its first ":"; none without one.
QString subtitleOf(const std::optional<QString>& numberOrDate)
{
    // An absent value gives an empty string, and a value without a colon is kept whole. For
    // example, "Episode 3: End" gives "Episode 3".
    if (!numberOrDate)
        return {};
    const qsizetype colon = numberOrDate->indexOf(QLatin1Char(':'));
    return colon < 0 ? *numberOrDate : numberOrDate->left(colon);
}

} // namespace

// --- What the lists hold ---------------------------------------------------------------------------

MyPageViewController::WatchedList MyPageViewController::getAllWatchedEpisodes() const
{
    // Store order is kept. An episode is dropped when it is geo-blocked and the IP is not
    // Norwegian, when its legal age blocks it for the user, or when it is no longer available.
    WatchedList shown;
    for (const auto& episode : DataHandler::sharedDataHandler().getAllWatchedEpisodes()) {
        if (episode->isGeoBlocked().value_or(false) && !isNorwegianIp)
            continue;
        if (Tools::shouldBlockProgramFromUser(episode->episodeLegalAge()))
            continue;
        if (!Tools::checkIfWatchedEpisodeIsAvailable(*episode))
            continue;
        shown.append(episode);
    }
    return shown;
}

bool MyPageViewController::didLastSeenContentChanged() const
{
    // The filtered list is compared position by position. A different size, a missing id on either
    // side, or a reordering all count as a change.
    const WatchedList fresh = getAllWatchedEpisodes();
    if (fresh.size() != lastSeenEpisodes_.size())
        return true;
    for (qsizetype i = 0; i < fresh.size(); ++i) {
        const std::optional<QString> freshId = fresh.at(i)->episodeId();
        const std::optional<QString> shownId = lastSeenEpisodes_.at(i)->episodeId();
        if (!freshId || !shownId || *freshId != *shownId)
            return true;
    }
    return false;
}

void MyPageViewController::refreshLastSeen()
{
    lastSeenEpisodes_ = getAllWatchedEpisodes();
    if (auto tutorial = topTutorialView())
        tutorial->setHidden(!lastSeenEpisodes_.isEmpty());
    updateEmptyStates();
    if (auto top = topCollectionView())
        top->reloadData();
}

void MyPageViewController::updateEmptyStates()
{
    auto empty = padNewEpisodesEmptyView();
    auto tutorial = bottomTutorialView();
    // Without both views there is nothing to update.
    if (!empty || !tutorial)
        return;
    // On a pad with no new episodes, the empty view appears only if the profile says new episodes
    // were received before; otherwise the tutorial shows. In every other case both are hidden.
    if (recentEpisodesArray_.isEmpty() && isPad()) {
        const auto profile = DataHandler::sharedDataHandler().currentUserProfile();
        const bool hadNewEpisodes = profile && profile->didGetNewEpisodes().value_or(false);
        empty->setHidden(!hadNewEpisodes);
        tutorial->setHidden(hadNewEpisodes);
    } else {
        empty->setHidden(true);
        tutorial->setHidden(true);
    }
}

void MyPageViewController::getNewEpisodeAndUpdateView()
{
    // The list is rebuilt from the store on every call.
    recentEpisodesArray_.clear();
    // Those the age limit hides stay stored but are not shown.
    for (const auto& episode : DataHandler::sharedDataHandler().getAllNewEpisodes()) {
        if (!Tools::shouldBlockProgramFromUser(episode->episodeLegalAge()))
            recentEpisodesArray_.append(episode);
    }
    updateEmptyStates();
    // New episodes hide the top tutorial; this method never shows it again.
    if (!recentEpisodesArray_.isEmpty())
        if (auto tutorial = topTutorialView())
            tutorial->setHidden(true);
    showNewEpisodesCells();
}

void MyPageViewController::showNewEpisodesCells()
{
    auto title = phoneNewEpisodesLabel();
    // On a pad, new episodes live in the bottom view and the phone title is not used. On a phone
    // they are section 1 of the top view.
    if (isPad()) {
        if (title)
            title->setHidden(true);
        if (auto bottom = bottomCollectionView())
            bottom->reloadData();
        return;
    }
    if (recentEpisodesArray_.isEmpty()) {
        if (title)
            title->setHidden(true);
        return;
    }
    if (auto top = topCollectionView())
        top->reloadData();
    // Once the reload has laid the new tiles out.
    std::weak_ptr<MyPageViewController> weakSelf = sharedAs<MyPageViewController>();
    platform::MainLoop::post([weakSelf] {
        if (auto self = weakSelf.lock())
            self->adjustNewEpisodesTitle();
    });
}

void MyPageViewController::adjustNewEpisodesTitle()
{
    auto title = phoneNewEpisodesLabel();
    auto top = topCollectionView();
    auto lastSeen = lastSeenLabel();
    if (!title || !top || !lastSeen)
        return;
    // Any path here, on a phone with new episodes, also runs from scrollViewDidScroll.
    if (isPad() || recentEpisodesArray_.isEmpty()) {
        title->setHidden(true);
        return;
    }
    top->layoutIfNeeded();
    std::vector<IndexPath> visible = top->indexPathsForVisibleItems();
    // After sorting, the first section-1 path is the leftmost new-episode tile on screen.
    std::sort(visible.begin(), visible.end());
    const auto first = std::find_if(visible.begin(), visible.end(), [](const IndexPath& path) { return path.section == 1; });
    auto cell = first != visible.end() ? top->cellForItemAtIndexPath(*first) : nullptr;
    if (!cell) {
        title->setHidden(true);
        // With no new-episode tile visible, the title is pushed out by a screen width.
        phoneNewEpisodeLeadingConstraint_->setConstant(Tools::screenSizeOrientationIndependent().width());
    } else {
        title->setHidden(false);
        const double x = top->convertRectToView(cell->frame(), view().get()).left();
        // The title follows the first tile's x in the root view, but never goes nearer than 15 to
        // the left edge.
        phoneNewEpisodeLeadingConstraint_->setConstant(std::max(x, 15.0));
        // The last-seen title slides so that its right edge stays 15 short of that tile. Its
        // constant never exceeds 15. For example, with x 200, a right edge of 250 and a constant
        // of 15, the shift is -65 and the constant becomes -50.
        const double shift = x - (lastSeen->frame().right() + 15);
        lastSeenLeadingConstraint_->setConstant(std::min(lastSeenLeadingConstraint_->constant() + shift, 15.0));
    }
    // The titles move at once, so the next scroll step measures from where they are.
    view()->layoutIfNeeded();
}

// --- Collection views ------------------------------------------------------------------------------

bool MyPageViewController::isLastSeenTile(const CollectionView& collectionView, const IndexPath& indexPath) const
{
    // Last seen is always section 0 of the top view, on every device.
    return &collectionView == topCollectionView().get() && indexPath.section == 0;
}

bool MyPageViewController::isNewEpisodeTile(const CollectionView& collectionView, const IndexPath& indexPath) const
{
    // On a pad every item of the bottom view is a new episode; on a phone only section 1 of the
    // top view.
    if (isPad())
        return &collectionView == bottomCollectionView().get();
    return &collectionView == topCollectionView().get() && indexPath.section == 1;
}

std::shared_ptr<EpisodeRecord> MyPageViewController::recordAt(const CollectionView& collectionView,
                                                              const IndexPath& indexPath) const
{
    // A negative item gives null. QList::value also gives a null pointer when the index is past
    // the end.
    if (indexPath.item < 0)
        return nullptr;
    if (isLastSeenTile(collectionView, indexPath))
        return lastSeenEpisodes_.value(indexPath.item);
    // Everything that is not a last-seen tile is read from the new-episode list.
    return recentEpisodesArray_.value(indexPath.item);
}

void MyPageViewController::clearPendingTile()
{
    selectedIndexPath_.reset();
    selectedFromCollectionView_.reset();
}

int MyPageViewController::numberOfSectionsInCollectionView(CollectionView& collectionView)
{
    if (&collectionView == topCollectionView().get())
        return isPad() ? 1 : 2;
    return 1;
}

int MyPageViewController::numberOfItemsInSection(CollectionView& collectionView, int section)
{
    const int limit = maxTilesPerList();
    // Only the section matters here, so item 0 is a placeholder. Each list shows at most
    // maxTilesPerList tiles.
    if (isLastSeenTile(collectionView, IndexPath(section, 0)))
        return int(std::min<qsizetype>(lastSeenEpisodes_.size(), limit));
    return int(std::min<qsizetype>(recentEpisodesArray_.size(), limit));
}

QSizeF MyPageViewController::sizeForItemAtIndexPath(CollectionView& collectionView, FlowLayout& layout,
                                                    const IndexPath& indexPath)
{
    Q_UNUSED(collectionView);
    Q_UNUSED(layout);
    Q_UNUSED(indexPath);
    // Every tile has the same size.
    return getCellSize();
}

std::shared_ptr<CollectionViewCell> MyPageViewController::cellForItemAtIndexPath(CollectionView& collectionView,
                                                                              const IndexPath& indexPath)
{
    const bool lastSeen = isLastSeenTile(collectionView, indexPath);
    // Each list uses its own reuse identifier.
    auto dequeued = collectionView.dequeueReusableCell(lastSeen ? kTopEpisodeCell : kBottomEpisodeCell, indexPath);
    auto cell = std::dynamic_pointer_cast<MyPageEpisodeCollectionViewCell>(dequeued);
    const auto record = recordAt(collectionView, indexPath);
    // Without a tile of the expected class or a record, the dequeued cell is returned unfilled.
    if (!cell || !record)
        return dequeued;

    const double scale = platform::Device::current().scale();
    // Rasterizing at the screen scale keeps the cached layer sharp.
    cell->layer()->setShouldRasterize(true);
    cell->layer()->setRasterizationScale(scale);
    cell->layoutIfNeeded();
    cell->contentView()->layoutIfNeeded();
    cell->setAccessibilityLabel(QStringLiteral("Cell%1").arg(indexPath.item));

    cell->setTitleLabel(record->episodeTitle().value_or(QString()), subtitleOf(record->episodeNumberOrDate()));
    if (lastSeen)
        cell->setProgressPercentage(getEpisodeWatchedPercentage(static_cast<const WatchedEpisode&>(*record)));
    const QString episodeId = record->episodeId().value_or(QString());
    cell->setProgramId(episodeId);

    // Before layout the frame width can be 0, so the common tile size is used instead. The width
    // in pixels, for example 160 × 2 = 320, is both the cache key and the download width.
    const double tileWidth = cell->frame().width() > 0 ? cell->frame().width() : getCellSize().width();
    const int scaledWidth = int(tileWidth * scale);
    const QString imageId = record->episodeImageId().value_or(QString());
    // An empty image id never reaches the cache and goes straight to the download.
    const QImage cached = imageId.isEmpty() ? QImage() : ImageFetcher::sharedFetcher().getCachedImage(imageId, scaledWidth);
    if (!cached.isNull()) {
        cell->setEpisodeImage(Image(cached, scale));
    } else {
        // A reused tile shows no earlier episode's picture while its own loads.
        cell->episodeImageView()->setImage(Image());
        // The last argument allows one repair through the programme info if this download fails.
        startImageDownload(imageId, episodeId, indexPath, scaledWidth,
                           std::dynamic_pointer_cast<CollectionView>(collectionView.shared_from_this()), true);
    }

    cell->setIsGeoBlocked(record->isGeoBlocked().value_or(false));
    // The geo-block flag must be set before checkGeoblock reads it.
    cell->checkGeoblock();
    return cell;
}

void MyPageViewController::scrollViewDidScroll(ScrollView& scrollView)
{
    Q_UNUSED(scrollView);
    // The phone's new-episode title follows the tiles on each scroll step.
    adjustNewEpisodesTitle();
}

// --- Taps and the return ---------------------------------------------------------------------------

void MyPageViewController::didSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath)
{
    const auto record = recordAt(collectionView, indexPath);
    if (!record)
        return;
    const bool lastSeen = isLastSeenTile(collectionView, indexPath);
    // The source view and path are kept for updateContentOnBack when the programme page closes.
    selectedFromCollectionView_ = std::dynamic_pointer_cast<CollectionView>(collectionView.shared_from_this());
    selectedIndexPath_ = indexPath;

    auto program = std::make_shared<Program>();
    program->setProgramId(record->episodeId());

    const QString seriesId = record->seriesId().value_or(QString());
    // The analytics label uses the series id, or the episode id when there is no series.
    const QString labelId = seriesId.isEmpty() ? record->episodeId().value_or(QString()) : seriesId;
    const QString label = Tools::makeLogLabelSeriesId(labelId);
    auto& analytics = ZULGoogleAnalyticsLogger::defaultGALogger();
    analytics.logEvent(kGACategoryMyPage, kGAActionShowInfoPage, label);
    analytics.logEvent(kGACategoryMyPage, lastSeen ? kGAActionShowInfoPageLastSeen : kGAActionShowInfoPageNewEpisode, label);
    // The position is counted from 1, so item 0 is logged as 1.
    analytics.logEvent(kGACategoryMyPage, kGAActionContentSectionPosition,
                       Tools::makeLogLabelSectionName(lastSeen ? kGALabelLastSeen : kGALabelNewEpisode, indexPath.item + 1));

    const auto imageView = getImageAtIndexPath(indexPath, collectionView);
    showProgramInfo(program, imageView, record->episodeImageId().value_or(QString()));
}

std::shared_ptr<ImageView> MyPageViewController::getImageAtIndexPath(const IndexPath& indexPath,
                                                                     CollectionView& collectionView)
{
    // The transition animates a separate view, not the tile's own image view. With no visible
    // tile, this copy has no frame and no picture.
    auto copy = std::make_shared<ImageView>();
    copy->setContentMode(ContentMode::ScaleAspectFill);
    copy->setClipsToBounds(true);
    auto cell = std::dynamic_pointer_cast<MyPageEpisodeCollectionViewCell>(collectionView.cellForItemAtIndexPath(indexPath));
    if (!cell)
        return copy;
    // The tile's frame is converted into the root view, where the transition draws.
    copy->setFrame(collectionView.convertRectToView(cell->frame(), view().get()));
    copy->setImage(cell->episodeImageView()->image());
    return copy;
}

void MyPageViewController::showProgramInfo(const std::shared_ptr<Program>& program,
                                           const std::shared_ptr<ImageView>& imageView, const QString& imageId)
{
    auto page = std::dynamic_pointer_cast<ProgramInfoViewController>(
        Storyboard::instantiate(storyboardName().isEmpty() ? kMainStoryboard : storyboardName(), QStringLiteral("ProgramInfo")));
    if (!page)
        return;
    page->transitionImageName(imageId);
    // The shared transition is set up as presenting, with the copied picture as the view it
    // animates.
    infoPageTransition_->setPresenting(true);
    infoPageTransition_->setImageToAnimate(imageView);
    page->setTransitioningDelegate(infoPageTransition_);
    page->setProgram(program);
    setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    present(page, true);
}

void MyPageViewController::updateContentOnBack()
{
    auto collection = selectedFromCollectionView();
    // The path is copied before clearing, so the pending tile is reset on every path out of this
    // method, early returns included.
    const std::optional<IndexPath> path = selectedIndexPath_;
    clearPendingTile();
    if (!collection || !path)
        return;
    if (isLastSeenTile(*collection, *path)) {
        // A changed list is reloaded whole. Otherwise only the tapped tile's progress is updated,
        // in place.
        if (didLastSeenContentChanged()) {
            refreshLastSeen();
            return;
        }
        auto cell = std::dynamic_pointer_cast<MyPageEpisodeCollectionViewCell>(collection->cellForItemAtIndexPath(*path));
        const auto record = lastSeenEpisodes_.value(path->item);
        if (cell && record)
            cell->updateProgressPercentageTo(getEpisodeWatchedPercentage(*record));
    } else if (isNewEpisodeTile(*collection, *path)) {
        // Tapping a new episode can move it into last seen, so both lists are checked.
        getNewEpisodeAndUpdateView();
        if (didLastSeenContentChanged())
            refreshLastSeen();
    }
}
