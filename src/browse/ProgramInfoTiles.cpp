// The programme page's episode tiles: what each tile shows (episode, stacked season, film or
// recommendation), its picture, border and watched progress, the fan-out of an opened season,
// the sticky titles at the row's left end, and copies of tile pictures for the transitions.

#include "browse/ProgramInfoViewController.h"

#include "Views/CustomButton.h"
#include "browse/InfoPageEpisodeCollectionViewCell.h"
#include "helpers/Tools.h"
#include "model/Program.h"
#include "network/ImageFetcher.h"
#include "platform/core/Device.h"
#include "platform/core/Random.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"
#include "store/DataHandler.h"
#include "store/WatchedEpisode.h"

#include <algorithm>
#include <cmath>

using namespace platform::ui;

namespace {

// For example, "ab: cd" gives "ab". Text without a colon is returned whole.
QString textBeforeFirstColon(const QString& text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    return colon < 0 ? text : text.left(colon);
}

std::shared_ptr<WatchedEpisode> watchedEpisodeOf(const std::shared_ptr<Program>& program)
{
    // No programme or no programme id means no watched record is looked up.
    if (!program || !program->programId())
        return nullptr;
    return DataHandler::sharedDataHandler().getWatchedEpisodeWithId(*program->programId());
}

// Reused tiles may still carry a stack picture from an earlier use, so every non-stack tile clears
// and hides it.
void clearFoldImage(InfoPageEpisodeCollectionViewCell& cell)
{
    cell.seasonFoldImageView()->setImage(Image());
    cell.seasonFoldImageView()->setHidden(true);
}

} // namespace

void ProgramInfoViewController::registerEpisodeCell(CollectionView& row)
{
    InfoPageEpisodeCollectionViewCell::registerPrototype(row);
}

// Finds only tiles currently on screen. It gives null off screen, and for the label tile, which is
// a different class.
std::shared_ptr<InfoPageEpisodeCollectionViewCell> ProgramInfoViewController::episodeCell(const IndexPath& indexPath) const
{
    auto row = collectionView();
    return row ? std::dynamic_pointer_cast<InfoPageEpisodeCollectionViewCell>(row->cellForItemAtIndexPath(indexPath))
               : nullptr;
}

std::shared_ptr<CollectionViewCell> ProgramInfoViewController::episodeCellForItem(CollectionView& row,
                                                                                const IndexPath& indexPath)
{
    auto dequeued = row.dequeueReusableCell(InfoPageEpisodeCollectionViewCell::kReuseIdentifier, indexPath);
    auto cell = std::dynamic_pointer_cast<InfoPageEpisodeCollectionViewCell>(dequeued);
    // A tile of another class is returned untouched.
    if (!cell)
        return dequeued;
    // Everything a reused tile may keep from its last use is reset here, before the branches.
    cell->setUserInteractionEnabled(true);
    cell->layer()->setShouldRasterize(true);
    // Rasterizing at the device scale keeps the cached bitmap sharp.
    cell->layer()->setRasterizationScale(platform::Device::current().scale());
    cell->layoutIfNeeded();
    cell->setIndexPath(indexPath);
    cell->seasonTitleLabel()->setFont(getSeasonTitleFont());
    cell->setEpisodeTitle(QString());
    cell->hideProgressView(true);

    // Whatever programme ends up here is given to the tile and decides its picture and progress.
    std::shared_ptr<Program> shown;
    if (indexPath.section == recommendedSectionIndex_) {
        // The label tile never reaches this point, so item 1 maps to recommendation 0.
        shown = recommendedProgramsArray_.value(indexPath.item - 1);
        const QString title = shown ? shown->title().value_or(QString()) : QString();
        cell->setEpisodeImage(Image());
        cell->setEpisodeTitle(title);
        clearFoldImage(*cell);
        // Recommendation tiles show no season title.
        cell->seasonTitleLabel()->setAlpha(0);
        cell->seasonTitleLabel()->setText(QString());
        cell->setEpisodeNumber(QString());
        cell->setSelectedBorder(false);
        cell->setAccessibilityElement(true);
        cell->setAccessibilityLabel(QStringLiteral("Se også"));
        cell->setAccessibilityValue(title);
        cell->setAccessibilityHint(QStringLiteral("Dobbelklikk for å gå til programmet"));
    } else {
        // This is the same film test as in `numberOfItemsInSection`, so this branch covers that
        // section's only tile.
        const bool film = indexPath.section == 0 && seasonsArray_ && seasonsArray_->size() == 1
                       && program_ && program_->seriesId().value_or(QString()).isEmpty();
        const bool stacked = !film && isFoldedStack(indexPath.section);
        if (film) {
            cell->seasonTitleLabel()->setAlpha(1);
            cell->seasonTitleLabel()->setText(QStringLiteral("Film"));
            cell->setEpisodeImage(Image());
            cell->setEpisodeNumber(QString());
            shown = program_;
            // The film tile becomes the current tile, so it gets the border and the play button
            // routes to it.
            currentProgramIndexPath_ = indexPath;
            cell->setAccessibilityLabel(QStringLiteral("Film"));
            // `program_` cannot be null here, because the film test requires it.
            cell->setAccessibilityValue(program_->title().value_or(QString()));
            cell->setAccessibilityHint(QStringLiteral("Dobbelklikk for å spille av"));
        } else {
            const QString name = seasonsArray_ && indexPath.section < seasonsArray_->size()
                                     ? seasonsArray_->at(indexPath.section).name()
                                     : QString();
            cell->seasonTitleLabel()->setAlpha(1);
            shown = programAtIndexPath(indexPath);
            auto sticky = seasonStickyTitleLabel();
            // The first tile of section 0 gives the sticky title its first text, while the sticky
            // title is still empty.
            if (sticky && sticky->text().isEmpty() && indexPath.item == 0 && indexPath.section == 0)
                sticky->setText(name);
            cell->setEpisodeImage(Image());
            if (!stacked) {
                const QString number = shown ? shown->episodeNumberOrDate().value_or(QString()) : QString();
                cell->setEpisodeNumber(number);
                cell->setAccessibilityLabel(textBeforeFirstColon(Tools::formatEpisodeNumber(number)));
                cell->setAccessibilityHint(QStringLiteral("Dobbelklikk for å spille av"));
            } else {
                cell->setEpisodeNumber(QString());
                cell->setAccessibilityLabel(name);
                cell->setAccessibilityHint(QStringLiteral("Dobbelklikk for å vise episoder"));
            }
            cell->setAccessibilityValue(QString());
            const bool stickyShowsName = sticky && sticky->text() == name;
            // Only item 0 shows the season name, and not when the sticky title already shows it,
            // so the name never appears twice.
            cell->seasonTitleLabel()->setText(indexPath.item == 0 && !stickyShowsName ? name : QString());
        }
        cell->setAccessibilityElement(true);
        // This compares optionals, so with no current tile no border is drawn.
        cell->setSelectedBorder(currentProgramIndexPath_ == indexPath);
        if (const auto watched = watchedEpisodeOf(shown)) {
            cell->hideProgressView(false);
            cell->setProgressPercentage(getEpisodeWatchedPercentage(*watched));
        } else {
            cell->hideProgressView(true);
        }
        if (stacked) {
            // Even and odd sections alternate stack pictures, so neighbouring stacks look
            // different.
            cell->seasonFoldImageView()->setImage(Image::named(indexPath.section % 2 == 0 ? QStringLiteral("SeasonFoldImage1")
                                                                                         : QStringLiteral("SeasonFoldImage2")));
            cell->seasonFoldImageView()->setHidden(false);
        } else {
            clearFoldImage(*cell);
        }
        if (isUpdatingSeasonFold_) {
            // Earlier tiles are drawn above later ones. With 5 items, item 0 gets depth 5 and item
            // 4 gets depth 1. Every item but 0 then fans out from under item 0.
            cell->layer()->setZPosition(row.numberOfItemsInSection(indexPath.section) - indexPath.item);
            if (indexPath.item != 0)
                animateExpandingSeasonForCell(cell);
        }
    }

    cell->setProgram(shown);
    // The page receives the tile's events.
    cell->setDelegate(sharedAs<ProgramInfoViewController>());
    loadCellImage(cell, indexPath);
    return cell;
}

void ProgramInfoViewController::loadCellImage(const std::shared_ptr<InfoPageEpisodeCollectionViewCell>& cell,
                                              const IndexPath& indexPath)
{
    const auto shown = cell->program();
    const QString imageId = shown ? shown->imageId().value_or(QString()) : QString();
    if (imageId.isEmpty())
        return;
    // The picture is requested in pixels. A tile 160 points wide on a 2× screen asks for width
    // 320.
    const int width = int(std::round(getCellSize().width() * platform::Device::current().scale()));
    const QImage cached = ImageFetcher::sharedFetcher().getCachedImage(imageId, width);
    // A cached picture is shown at once.
    if (!cached.isNull())
        return cell->setEpisodeImage(Image(cached, cached.devicePixelRatio()));
    std::weak_ptr<ProgramInfoViewController> weakSelf = sharedAs<ProgramInfoViewController>();
    const std::optional<QString> programId = shown->programId();
    // Otherwise the fetch is asynchronous, and the tile is looked up again by index path when it
    // ends.
    ImageFetcher::sharedFetcher().fetchImageWithId(imageId, width, [weakSelf, indexPath, programId](const QImage& picture) {
        auto self = weakSelf.lock();
        auto tile = self ? self->episodeCell(indexPath) : nullptr;
        // The tile may show another programme by now.
        if (!tile || !tile->program() || tile->program()->programId() != programId || picture.isNull())
            return;
        tile->setEpisodeImage(Image(picture, picture.devicePixelRatio()));
    });
}

// Does nothing off screen. Those tiles take their border from `currentProgramIndexPath_` when they
// are rebuilt.
void ProgramInfoViewController::setTileSelected(const IndexPath& indexPath, bool selected)
{
    if (auto cell = episodeCell(indexPath))
        cell->setSelectedBorder(selected);
}

void ProgramInfoViewController::showTileProgress(const IndexPath& indexPath, bool animated)
{
    auto cell = episodeCell(indexPath);
    const auto watched = cell ? watchedEpisodeOf(cell->program()) : nullptr;
    // A tile off screen, or a programme with no watched record, is left as it is.
    if (!watched)
        return;
    cell->hideProgressView(false);
    if (animated)
        cell->updateProgressPercentageTo(getEpisodeWatchedPercentage(*watched));
    else
        cell->setProgressPercentage(getEpisodeWatchedPercentage(*watched));
}

std::shared_ptr<Program> ProgramInfoViewController::tileProgram(const IndexPath& indexPath) const
{
    // Only for tiles on screen. Otherwise it returns null.
    auto cell = episodeCell(indexPath);
    return cell ? cell->program() : nullptr;
}

void ProgramInfoViewController::returnedToPage()
{
    // Back from the player: the current tile shows how far the child got.
    if (currentProgramIndexPath_ && selectedProgram_) {
        // The current tile's programme becomes the page's programme, so a later play-button press
        // with no current tile plays it.
        if (auto cell = episodeCell(*currentProgramIndexPath_); cell && cell->program()) {
            program_ = cell->program();
            showTileProgress(*currentProgramIndexPath_, true);
            cell->setSelectedBorder(true);
        }
    }
    if (auto exit = exitButton()) {
        exit->setAccessibilityLabel(QStringLiteral("Lukk"));
        // The value is the title label's text, or empty without a label.
        exit->setAccessibilityValue(titleLabel() ? titleLabel()->text() : QString());
    }
}

void ProgramInfoViewController::animateExpandingSeasonForCell(const std::shared_ptr<InfoPageEpisodeCollectionViewCell>& cell)
{
    if (!cell)
        return;
    const int item = cell->indexPath().item;
    // Cleared first so that `frame()` below gives the tile's untransformed width.
    cell->setTransform(QTransform());
    // The angle is the random value modulo 90, minus 45.
    const int degrees = int(platform::Random::next() % 90) - 45;
    QTransform stacked;
    // Shifted left by `item` tile widths, onto item 0's place. For example, item 3 of a 100-wide
    // tile starts 300 points left.
    stacked.translate(-cell->frame().width() * item, 0);
    stacked.rotate(degrees);
    cell->setTransform(stacked);
    // Item 1 waits 0.06 seconds, item 2 waits 0.04, item 3 waits 0.02, and item 4 onward do not
    // wait.
    const double delay = item < 4 ? (4 - item) * 0.02 : 0;
    std::weak_ptr<InfoPageEpisodeCollectionViewCell> weakCell = cell;
    // Springs back to its own place. If the tile is freed first, nothing happens.
    View::animateWithSpring(0.5, delay, 0.8, 1.0, AnimationOptions(), [weakCell] {
        if (auto cell = weakCell.lock())
            cell->setTransform(QTransform());
    });
}

void ProgramInfoViewController::adjustSeasonTitle()
{
    auto row = collectionView();
    auto sticky = seasonStickyTitleLabel();
    auto seeMore = stickySeMoreView();
    // Every view involved, and loaded seasons, are needed. Otherwise nothing changes.
    if (!row || !sticky || !seeMore || !seasonsArray_)
        return;
    const auto page = view();
    const auto frameInPage = [&](const CollectionViewCell& cell) {
        return row->convertRectToView(cell.frame(), page.get());
    };
    std::vector<IndexPath> visible = row->indexPathsForVisibleItems();
    // Sorted, so later tiles are handled last. The sticky title then ends with the name of the
    // last visible tile under it.
    std::sort(visible.begin(), visible.end());

    if (recommendedSectionIndex_ >= 0) {
        // The label tile is narrow and may leave the visible tiles within one step of a quick
        // scroll, so its place comes from the layout, which knows it wherever it lies.
        const IndexPath labelPath(recommendedSectionIndex_, 0);
        const auto attributes = row->layoutAttributesForItemAtIndexPath(labelPath);
        auto label = row->cellForItemAtIndexPath(labelPath);
        if (attributes || label) {
            const QRectF labelFrame = attributes ? row->convertRectToView(attributes->frame, page.get()) : frameInPage(*label);
            const double reach = platform::Device::current().isPad() ? 16 : 9;
            // Pinned once the label tile has moved `reach` points left of the sticky "Se også"
            // view. On a phone with the view at x = 20, a tile at 11 pins and one at 12 does not.
            const bool pinned = labelFrame.left() + reach <= seeMore->frame().left();
            seeMore->setAlpha(pinned ? 1 : 0);
            // The label tile and the sticky view swap visibility, so the title shows only once.
            if (label)
                label->setAlpha(pinned ? 0 : 1);
            // When the label tile lies under the sticky season title, that title is hidden and no
            // season tile is checked.
            if (label && sticky->frame().intersects(labelFrame)) {
                sticky->setAlpha(0);
                return;
            }
        }
    }
    // A film page keeps its title on the tile.
    if (isFilmPage())
        return;

    for (const IndexPath& path : visible) {
        auto cell = episodeCell(path);
        if (!cell)
            continue;
        const bool recommendation = path.section == recommendedSectionIndex_;
        const QString name = !recommendation && path.section < seasonsArray_->size()
                                 ? seasonsArray_->at(path.section).name()
                                 : QString();
        // A season tile under the sticky title hands its name to it and clears its own. A
        // recommendation tile hides the sticky title.
        if (frameInPage(*cell).intersects(sticky->frame())) {
            if (recommendation) {
                sticky->setAlpha(0);
            } else {
                sticky->setAlpha(1);
                sticky->setText(name);
                cell->seasonTitleLabel()->setText(QString());
            }
        } else if (!recommendation && path.item == 0) {
            // First tiles that are out from under the sticky title take back their name, unless
            // the sticky title already shows it.
            cell->seasonTitleLabel()->setText(sticky->text() == name ? QString() : name);
        }
    }
}

// --- Copies of tile pictures ---------------------------------------------------------------------

std::shared_ptr<ImageView> ProgramInfoViewController::getImageToAnimate(
    const std::shared_ptr<InfoPageEpisodeCollectionViewCell>& cell)
{
    auto copy = std::make_shared<ImageView>();
    // With no tile, the copy is an empty image view with no frame.
    if (!cell)
        return copy;
    const auto picture = cell->getEpisodeImageView();
    copy->setImage(picture->image());
    copy->setContentMode(picture->contentMode());
    copy->setClipsToBounds(true);
    // The frame is converted to the page's coordinates, where the transition adds the copy.
    copy->setFrame(picture->convertRectToView(picture->bounds(), view().get()));
    return copy;
}

std::shared_ptr<ImageView> ProgramInfoViewController::getCellImageView(const IndexPath& indexPath)
{
    if (auto cell = episodeCell(indexPath))
        return getImageToAnimate(cell);
    // Not on screen: an empty picture where the tile's picture would lie.
    auto copy = std::make_shared<ImageView>();
    auto row = collectionView();
    // Without layout attributes the copy keeps an empty frame.
    if (const auto attributes = row ? row->layoutAttributesForItemAtIndexPath(indexPath) : std::nullopt) {
        // The picture's frame inside a tile of that size, moved to the tile's place in the row.
        const QRectF picture = InfoPageEpisodeCollectionViewCell::pictureFrame(attributes->frame.size())
                                   .translated(attributes->frame.topLeft());
        copy->setFrame(row->convertRectToView(picture, view().get()));
    }
    return copy;
}
