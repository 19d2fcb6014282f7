// Setting up the main screen's tiles: which prototype, what it shows, its entrance and its
// picture, and what happens when a tile leaves the screen.

#include "browse/OceanQuilt.h"

#include "Views/BackgroundView.h"
#include "browse/AddProfileTileCollectionViewCell.h"
#include "browse/OceanTileRules.h"
#include "browse/ProgramFrameCollectionViewCell.h"
#include "browse/TileStyle.h"
#include "model/Program.h"
#include "model/ProgramSource.h"
#include "network/ImageFetcher.h"
#include "platform/core/Device.h"
#include "platform/core/MainLoop.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"
#include "player/LivePlayerView.h"

using platform::ui::CollectionView;
using platform::ui::IndexPath;
using Tile = ProgramFrameCollectionViewCell;

namespace {

// The colour behind a tile's picture while it loads.
const QColor kTileBackgroundColor = QColor::fromRgbF(2.0 / 3, 2.0 / 3, 2.0 / 3);

} // namespace

std::shared_ptr<platform::ui::CollectionViewCell> OceanQuilt::cellForItemAtIndexPath(
    CollectionView& collectionView, const IndexPath& indexPath)
{
    // QList::value gives a null pointer for a row past the end, so such a row gets an empty small
    // tile.
    const auto program = programs().value(indexPath.item);
    if (!program)
        return collectionView.dequeueReusableCell(Tile::kProgramCellSmall, indexPath);
    // Missing source and title become empty strings, so the comparisons below need no optional
    // checks.
    const QString source = program->source().value_or(QString());
    const QString title = program->title().value_or(QString());

    if (source == ProgramSource::addProfile) {
        auto cell = std::static_pointer_cast<AddProfileTileCollectionViewCell>(
            collectionView.dequeueReusableCell(Tile::kProgramCellAddProfile, indexPath));
        cell->setProgram(program);
        // The add-profile tile always takes the 2 x 2 size.
        cell->setProgramSize(2);
        cell->setIsSpecialCell(true);
        cell->setIndexPath(indexPath);
        // Named by its row like every tile: a fixed name would be read for two tiles.
        cell->setAccessibilityLabel(QStringLiteral("Cell%1").arg(indexPath.item));
        cell->setAccessibilityValue(QString());
        cell->registerProfileImageView()->setAccessibilityLabel(tile::kAddProfileText);
        if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(cell->viewWithTag(10)))
            label->setFont(platform::ui::Fonts::font(tile::kFontLight, tile::pick(23, 20)));
        animateTileEntrance(*cell, indexPath);
        return cell;
    }

    const bool large = program->size() == ProgramSize::large;
    QString reuseIdentifier = large ? Tile::kProgramCellBig : Tile::kProgramCellSmall;
    // Live and birthday prototypes replace the size-based one whatever the programme's size.
    if (source == ProgramSource::live)
        reuseIdentifier = Tile::kProgramCellLive;
    else if (source == ProgramSource::birthday)
        reuseIdentifier = Tile::kProgramCellBirthday;
    auto cell = std::static_pointer_cast<Tile>(collectionView.dequeueReusableCell(reuseIdentifier, indexPath));
    cell->setIsSpecialCell(source == ProgramSource::live || source == ProgramSource::birthday);
    const double scale = platform::Device::current().scale();
    // Rasterised at the device scale so the cached bitmap is not blurred on high-density screens.
    cell->layer()->setShouldRasterize(true);
    cell->layer()->setRasterizationScale(scale);
    cell->setIndexPath(indexPath);
    cell->setProgram(program);
    cell->setProgramSize(large ? 2 : 1);
    // Clears the picture a reused tile still holds before the new one is found or downloaded.
    cell->setImage({});
    cell->setAccessibilityLabel(QStringLiteral("Cell%1").arg(indexPath.item));
    cell->setAccessibilityValue(title);
    if (cell->birthdayView())
        cell->birthdayView()->setHidden(true);
    // The tile is laid out before its live, birthday and plug views are updated below.
    cell->setNeedsLayout();
    cell->layoutIfNeeded();

    bool loadsImage = true;
    if (source == ProgramSource::live) {
        if (screen_.isOpeningSearch()) {
            // Search opens over the screen: no live details, only the picture.
            cell->liveView()->setHidden(true);
        } else {
            cell->liveView()->setAccessibilityLabel(QStringLiteral("%1 på TV nå").arg(title));
            // Starting the timer runs the live check at once. That check may reload this tile, and
            // it notes the buffer before reloading, so the next set-up finds it unchanged and does
            // not reload again.
            initiateLiveTileTimer();
            cell->liveView()->setHidden(false);
            // Without the channel's buffer the live tile cannot be tapped and loads no picture.
            const bool hasBuffer = screen_.bufferPrograms() != nullptr;
            cell->setUserInteractionEnabled(hasBuffer);
            cell->updateLiveViewWithProgram(hasBuffer, screen_.isBroadcasting());
            loadsImage = hasBuffer;
        }
    } else {
        cell->setUserInteractionEnabled(true);
        if (cell->liveView())
            cell->liveView()->setHidden(true);
        if (source == ProgramSource::birthday) {
            cell->birthdayView()->setAccessibilityLabel(QStringLiteral("Bursdagshilsen til deg"));
            cell->updateBirthdayView();
            loadsImage = false;
        } else {
            cell->programImageView()->setAccessibilityLabel(title);
            // The moving plug view is kept off for screen-reader users and while search opens.
            if (isAccessibilityOn_ || screen_.isOpeningSearch())
                cell->plugView()->setHidden(true);
            else
                cell->updatePlugView();
        }
    }
    animateTileEntrance(*cell, indexPath);

    // The tile names the picture it was given, also when it is a reused tile.
    const QString imageId = loadsImage ? OceanTileRules::imageIdForTile(*program) : QString();
    cell->setShownImage(imageId, loadsImage && OceanTileRules::showsSeriesImage(*program));
    if (loadsImage) {
        // The width in pixels is also part of the cache key, so cache lookup and download ask for
        // the same size.
        const int width = OceanTileRules::pixelWidth(cell->frame().width(), scale);
        const QImage cached = ImageFetcher::sharedFetcher().getCachedImage(imageId, width);
        if (!cached.isNull())
            cell->setImage(platform::ui::Image(cached, scale));
        else
            startImageDownload(imageId, indexPath, width);
    }
    cell->contentView()->setBackgroundColor(kTileBackgroundColor);
    return cell;
}

void OceanQuilt::animateTileEntrance(ProgramFrameCollectionViewCell& cell, const IndexPath& indexPath)
{
    // Each place in the quilt slides in once in the screen's life, rebuilds included.
    if (animatedIndexPathsArray_.contains(indexPath))
        return;
    // The row number is passed to the cell's entrance animation.
    cell.animateCell(unsigned(indexPath.item));
    // The list only grows, so each entry stays until the quilt goes away.
    animatedIndexPathsArray_.append(indexPath);
}

void OceanQuilt::startImageDownload(const QString& imageId, const IndexPath& indexPath, int scaledWidth)
{
    std::weak_ptr<OceanQuilt> weakSelf = weak_from_this();
    // Kept as a raw pointer only to compare identity when the picture arrives; it is never
    // dereferenced.
    const Program* askedFor = programs().value(indexPath.item).get();
    const double scale = platform::Device::current().scale();
    // The quilt is held weakly, so a picture that arrives after the quilt or its collection view
    // is gone is dropped.
    const auto deliver = [weakSelf, askedFor, imageId, indexPath, scale](const QImage& image) {
        auto self = weakSelf.lock();
        auto collectionView = self ? self->collectionView_.lock() : nullptr;
        if (!collectionView)
            return;
        // The tile now at that index path is looked up again, because the one that asked may have
        // been reused for another row.
        auto tile = std::dynamic_pointer_cast<Tile>(collectionView->cellForItemAtIndexPath(indexPath));
        // Only on the tile that still shows that programme with that picture.
        if (!tile || tile->program().get() != askedFor || OceanTileRules::imageIdForTile(*tile->program()) != imageId)
            return;
        tile->setImage(platform::ui::Image(image, scale));
    };
    // The fetch is started off the main thread; `deliver` always runs on the main thread.
    platform::BackgroundQueue::run([imageId, scaledWidth, deliver] {
        ImageFetcher::sharedFetcher().fetchImageWithId(imageId, scaledWidth, [deliver](const QImage& image) {
            // A cached picture comes on this queue, a download on the main thread.
            if (platform::MainLoop::isMainThread())
                deliver(image);
            else
                platform::MainLoop::post([deliver, image] { deliver(image); });
        });
    });
}

void OceanQuilt::didEndDisplayingCell(platform::ui::CollectionViewCell& cell, const IndexPath& indexPath)
{
    auto* tile = dynamic_cast<Tile*>(&cell);
    // The row check skips tiles whose row is past the current programme list.
    if (!tile || indexPath.item >= programs().size() || !tile->program())
        return;
    const QString source = tile->program()->source().value_or(QString());
    if (source == ProgramSource::addProfile)
        return;
    // Large tiles lay out their plug view again as they leave the screen.
    if (tile->programSize() >= 2 && tile->plugView()) {
        tile->plugView()->setNeedsLayout();
        tile->plugView()->layoutIfNeeded();
    }
    if (source != ProgramSource::live)
        return;
    // `reloadTile` sets the flag, and reloading ends the display of the old live tile. That first
    // end only clears the flag, so the player and timer survive a reload.
    if (isUpdatingLiveTile_) {
        isUpdatingLiveTile_ = false;  // the live-tile check reloads it
        return;
    }
    // A live tile that scrolls away stops the 10-second check and its player.
    invalidateLiveTileTimer();
    tile->livePlayerView()->removePlayer();
}
