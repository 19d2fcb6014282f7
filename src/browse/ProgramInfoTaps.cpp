// What the programme page does with touches: playing an episode or the page's programme in the
// on-demand player, opening a folded season, opening a recommended programme's page over this
// one, following the player from episode to episode, and closing one page or the whole stack.

#include "browse/ProgramInfoViewController.h"

#include "Views/CustomButton.h"
#include "browse/ViewInfoPageTransition.h"
#include "helpers/AnalyticsNames.h"
#include "helpers/Tools.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "model/Program.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/screen/Storyboard.h"
#include "player/PlayerViewController.h"
#include "player/ViewPlayerTransition.h"

using namespace platform::ui;

namespace {

// An empty storyboard name falls back to "Main".
QString mainStoryboard(const QString& name)
{
    return name.isEmpty() ? QStringLiteral("Main") : name;
}

// One logger is shared by every analytics event on this page.
ZULGoogleAnalyticsLogger& analytics()
{
    return ZULGoogleAnalyticsLogger::defaultGALogger();
}

// Missing series id, programme id or title each become empty strings before the label is built.
QString playLabel(const Program& program)
{
    return Tools::makeLogLabelSeriesId(program.seriesId().value_or(QString()), program.programId().value_or(QString()),
                                       program.title().value_or(QString()));
}

} // namespace

// In the recommended section, item 0 is the label tile and does not count. Only items 1 to the
// number of recommendations do.
bool ProgramInfoViewController::isInPageData(const IndexPath& indexPath)
{
    if (indexPath.section == recommendedSectionIndex_)
        return indexPath.item >= 1 && indexPath.item <= recommendedProgramsArray_.size();
    if (!seasonsArray_ || indexPath.section < 0 || indexPath.section >= seasonsArray_->size())
        return false;
    // An unopened foldable season shows only its stack tile at item 0. This checks the expanded
    // flag directly rather than `isFoldedStack`.
    if (shouldFoldSeason(indexPath.section) && !isSeasonExpanded(indexPath.section))
        return indexPath.item == 0;
    // Otherwise, the path counts only if a programme exists there. For a film, that is item 0
    // only.
    return bool(programAtIndexPath(indexPath));
}

void ProgramInfoViewController::tappedOnEpisodeAtIndexPath(const IndexPath& indexPath)
{
    // `didTapOnProgram_` latches the first tap until it is released: on invalid paths, failed or
    // refused presentations, or the delayed callback in `expandedSeason`.
    if (didTapOnProgram_)
        return;
    didTapOnProgram_ = true;
    if (!isInPageData(indexPath)) {
        // Both flags are cleared so that a play-button press routed here leaves no pending
        // `didLogPlayMain_`.
        didTapOnProgram_ = false;
        didLogPlayMain_ = false;
        return;
    }
    if (indexPath.section == recommendedSectionIndex_)
        return openRecommendation(indexPath);
    // Tapping a stack opens the season instead of playing. The latch is released by
    // `expandedSeason`'s delayed callback.
    if (shouldFoldSeason(indexPath.section) && !isSeasonExpanded(indexPath.section)) {
        std::weak_ptr<ProgramInfoViewController> weakSelf = sharedAs<ProgramInfoViewController>();
        expandedSeason(indexPath.section, [weakSelf] {
            if (auto self = weakSelf.lock())
                self->adjustSeasonTitle();
        });
        return;
    }
    playTile(indexPath);
}

void ProgramInfoViewController::playTile(const IndexPath& indexPath)
{
    // The border moves from the old current tile to this one. Tiles off screen get it from
    // `currentProgramIndexPath_` when they are next built.
    if (currentProgramIndexPath_)
        setTileSelected(*currentProgramIndexPath_, false);
    setTileSelected(indexPath, true);
    currentProgramIndexPath_ = indexPath;
    // The programme of the tile, whether or not the tile is scrolled into view.
    std::shared_ptr<Program> episode = programAtIndexPath(indexPath);
    // An index path with no programme plays the page's own programme.
    if (!episode)
        episode = program_;
    // When the play button has already logged `PlayMain` for this tap, the episode event is
    // skipped once and the flag is consumed.
    if (didLogPlayMain_)
        didLogPlayMain_ = false;
    else if (episode)
        analytics().logEvent(kGACategoryProgramInfo, kGAActionPlayEpisode, playLabel(*episode));
    // The picture copy is taken before presenting, so the transition starts from where the tile
    // lies on screen.
    playProgram(episode, getCellImageView(indexPath));
}

void ProgramInfoViewController::playButtonTapped()
{
    // Ignored while a tap is latched, or if the page has no programme.
    if (didTapOnProgram_ || !program_)
        return;
    analytics().logEvent(kGACategoryProgramInfo, kGAActionPlayMain, playLabel(*program_));
    didLogPlayMain_ = true;
    if (currentProgramIndexPath_)
        return tappedOnEpisodeAtIndexPath(*currentProgramIndexPath_);
    // No current tile: the page's own programme, growing out of the play button.
    didTapOnProgram_ = true;
    // Cleared because no `playTile` will run to consume it.
    didLogPlayMain_ = false;
    // An empty picture at the button's frame, so the player transition grows from the button.
    auto image = std::make_shared<ImageView>();
    if (auto button = playButton())
        image->setFrame(button->frame());
    playProgram(program_, image);
}

void ProgramInfoViewController::playProgram(const std::shared_ptr<Program>& program,
                                            const std::shared_ptr<ImageView>& imageToAnimate)
{
    // Each play builds a new player from the storyboard.
    auto player = std::dynamic_pointer_cast<PlayerViewController>(
        Storyboard::instantiate(mainStoryboard(storyboardName()), QStringLiteral("Player")));
    // If the player cannot be built, or there is no programme, the latch is released and nothing
    // is shown.
    if (!player || !program) {
        didTapOnProgram_ = false;
        return;
    }
    // The player gets every episode in page order, and the recommendations, so it can move on by
    // itself.
    player->setAllEpisodesArray(std::make_shared<ProgramList>(getAllEpisodesInOrder()));
    player->setProgram(program);
    player->setRecommendedProgramsArray(recommendedProgramsArray_);
    // `returnedToPage` only updates the current tile when this is set.
    selectedProgram_ = program;
    player->setGlobalTimeForProgram(program);

    // The transition always gets an image view, even an empty one.
    auto image = imageToAnimate ? imageToAnimate : std::make_shared<ImageView>();
    playerTransition_->setPresenting(true);
    playerTransition_->setImageToAnimate(image);
    player->setRecommendedCellSize(image->frame().size());
    player->setTransitioningDelegate(playerTransition_);

    // Only the switches of the player this page presents move its tiles.
    auto& center = platform::NotificationCenter::defaultCenter();
    // The observer is removed before it is added, so repeated plays leave one registration. The
    // `player.get()` filter ties it to this player.
    center.removeObserver(this, PlayerViewController::playerProgramSwitchNotification());
    std::weak_ptr<ProgramInfoViewController> weakSelf = sharedAs<ProgramInfoViewController>();
    center.addObserver(this, PlayerViewController::playerProgramSwitchNotification(), player.get(),
                       [weakSelf](const platform::Notification& notification) {
                           if (auto self = weakSelf.lock())
                               self->playerSwitchEpisodeNotification(notification);
                       });
    // `playerSwitchEpisodeNotification` later locks this to check which player sent a
    // notification.
    presentedPlayer_ = player;
    present(player, true);
    if (presentedViewController() != player)
        didTapOnProgram_ = false;  // the presentation was refused: the page takes taps again
}

void ProgramInfoViewController::openRecommendation(const IndexPath& indexPath)
{
    auto page = std::dynamic_pointer_cast<ProgramInfoViewController>(
        Storyboard::instantiate(mainStoryboard(storyboardName()), QStringLiteral("ProgramInfo")));
    // Item 0 is the label tile, so recommendation `i` is at item `i + 1`.
    const auto chosen = recommendedProgramsArray_.value(indexPath.item - 1);
    if (!page || !chosen) {
        didTapOnProgram_ = false;
        return;
    }
    // The new page gets its own copy: a series opens whole there, and this page's list (which
    // also goes to the player) keeps its programme ids.
    auto recommended = std::make_shared<Program>(*chosen);
    page->setProgram(recommended);
    const QString seriesId = recommended->seriesId().value_or(QString());
    // When the copy has a series id, its programme id is removed, while `chosen` keeps its own.
    if (!seriesId.isEmpty())
        recommended->setProgramId(std::nullopt);
    analytics().logEvent(kGACategoryProgramInfo, kGAActionShowInfoPage,
                         Tools::makeLogLabelSeriesId(seriesId.isEmpty() ? chosen->programId().value_or(QString()) : seriesId));
    if (program_)
        analytics().logEvent(kGACategoryProgramInfo, kGAActionChooseAlsoWatch,
                             Tools::makeLogLabelFromProgram(*program_, *chosen));
    // The new page's transition starts from the tapped tile's picture.
    infoPageTransition_->setPresenting(true);
    infoPageTransition_->setImageToAnimate(getCellImageView(indexPath));
    page->setTransitioningDelegate(infoPageTransition_);
    present(page, true);
    if (presentedViewController() != page)
        didTapOnProgram_ = false;  // the presentation was refused: the page takes taps again
}

void ProgramInfoViewController::playerSwitchEpisodeNotification(const platform::Notification& notification)
{
    // The observation filters by address; a later player may reuse the address of a freed one.
    const auto player = presentedPlayer_.lock();
    if (!player || notification.object != player.get())
        return;
    // Both programmes are read from the notification's user info.
    const auto from = notification.userInfo.value(QStringLiteral("fromProgram")).value<std::shared_ptr<Program>>();
    const auto to = notification.userInfo.value(QStringLiteral("toProgram")).value<std::shared_ptr<Program>>();
    const std::optional<IndexPath> toPath = getIndexPathByProgram(to);
    if (!toPath)
        return;  // not one of this page's episodes
    // The old tile may lie outside this page, in which case only the new one is updated.
    const std::optional<IndexPath> fromPath = getIndexPathByProgram(from);
    // The current path and programme are updated before any visuals, so tiles rebuilt during the
    // reload below already show the new selection.
    currentProgramIndexPath_ = toPath;
    selectedProgram_ = to;
    if (fromPath) {
        // The old tile shows its final progress at once, without animation, and loses its border.
        showTileProgress(*fromPath, false);
        setTileSelected(*fromPath, false);
    }
    // The target tile can be reached directly, or the season must first be unfolded. In that case
    // the transition is set in the completion, after the 0.5-second fan-out.
    if (isSeasonExpanded(toPath->section) || !shouldFoldSeason(toPath->section))
        return setTransitionForIndexPath(*toPath);
    std::weak_ptr<ProgramInfoViewController> weakSelf = sharedAs<ProgramInfoViewController>();
    const IndexPath target = *toPath;
    expandedSeason(target.section, [weakSelf, target] {
        if (auto self = weakSelf.lock())
            self->setTransitionForIndexPath(target);
    });
}

void ProgramInfoViewController::setTransitionForIndexPath(const IndexPath& indexPath)
{
    auto row = collectionView();
    if (!row)
        return;
    // Layout runs before the scroll so the target has attributes. It runs again after, so the tile
    // exists at its new place before `setTileSelected` and `getCellImageView` look it up.
    row->layoutIfNeeded();
    row->scrollToItemAtIndexPath(indexPath, CollectionViewScrollPosition::CenteredHorizontally, false);
    row->layoutIfNeeded();
    setTileSelected(indexPath, true);
    auto copy = getCellImageView(indexPath);
    // The previous picture copy is taken off the page, so only one copy with the transition's tag
    // is ever on it.
    if (auto previous = playerTransition_->imageToAnimate())
        previous->removeFromSuperview();
    playerTransition_->setImageToAnimate(copy);
    copy->setTag(ViewPlayerTransition::imageToAnimateTag);
    view()->addSubview(copy);
    // The transition is told last, once the new copy is in the page's view.
    playerTransition_->imageToAnimateChangeNotification();
}

// --- Closing -----------------------------------------------------------------------------------

void ProgramInfoViewController::observeBackToOcean()
{
    // A null sender means a post from any page reaches this one. Removing first keeps a single
    // registration per page.
    auto& center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(this, notificationBackToOcean());
    std::weak_ptr<ProgramInfoViewController> weakSelf = sharedAs<ProgramInfoViewController>();
    center.addObserver(this, notificationBackToOcean(), nullptr, [weakSelf](const platform::Notification& notification) {
        if (auto self = weakSelf.lock())
            self->backToOcean(notification);
    });
}

void ProgramInfoViewController::backToOcean(const platform::Notification&)
{
    // A page with no presenter does nothing.
    if (auto presenter = presentingViewController())
        presenter->dismiss(true);
}

void ProgramInfoViewController::exitButtonTapped()
{
    // A page that is not nested closes itself. A nested one posts the notification, and each
    // observing page asks its presenter to dismiss.
    if (!isNested())
        return dismiss(true);
    platform::NotificationCenter::defaultCenter().post(notificationBackToOcean());
}

void ProgramInfoViewController::backButtonTapped()
{
    const auto presenter = presentingViewController();
    if (!presenter)
        return;
    // Opened from another programme page: only this page closes.
    if (std::dynamic_pointer_cast<ProgramInfoViewController>(presenter))
        return dismiss(true);
    // Opened from the player's recommendations: the player closes with this page.
    if (auto playerPresenter = presenter->presentingViewController())
        return playerPresenter->dismiss(true);
    // Reached only when the presenter has no presenter of its own.
    dismiss(true);
}
