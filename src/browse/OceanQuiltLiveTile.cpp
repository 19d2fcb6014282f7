// The main screen's live tile: the check that follows the channel's live buffer, the muted
// preview, the live-tile timer, and the pictures the live and birthday taps fly with.

#include "browse/OceanQuilt.h"

#include "browse/OceanTileRules.h"
#include "browse/ProgramFrameCollectionViewCell.h"
#include "helpers/Tools.h"
#include "model/Program.h"
#include "model/ProgramSource.h"
#include "platform/core/Device.h"
#include "platform/core/MainLoop.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "player/LivePlayerView.h"

using platform::ui::IndexPath;

std::shared_ptr<ProgramFrameCollectionViewCell> OceanQuilt::firstVisibleLiveTile() const
{
    auto collectionView = collectionView_.lock();
    if (!collectionView)
        return nullptr;
    for (const auto& cell : collectionView->visibleCells()) {
        auto tile = std::dynamic_pointer_cast<ProgramFrameCollectionViewCell>(cell);
        if (tile && tile->program() && tile->program()->source() == ProgramSource::live)
            return tile;
    }
    return nullptr;
}

void OceanQuilt::checkIfLifeTileNeedsUpdate()
{
    const auto buffer = screen_.bufferPrograms();
    // The helper hands back the very same list until the buffer changes.
    if (buffer == previousBufferArray_)
        return;
    const auto tile = firstVisibleLiveTile();
    if (!buffer) {
        if (!tile)
            return;
        // Noted before the reload, whose set-up of the tile runs this check again.
        previousBufferArray_ = nullptr;
        reloadTile(*tile);
        return;
    }
    auto current = OceanTileRules::currentLiveProgram(*buffer, screen_.isBroadcasting());
    current->setSource(ProgramSource::live);
    if (!tile)
        return;  // checked again at the next tick
    // Noted before any reload, whose set-up of the tile runs this check again.
    previousBufferArray_ = buffer;
    if (tile->program()->programId() != current->programId()) {
        current->setSize(tile->program()->size());
        const int row = tile->indexPath().item;
        if (row >= 0 && row < programs().size())
            programs()[row] = current;
        reloadTile(*tile);
    }
}

void OceanQuilt::reloadTile(const ProgramFrameCollectionViewCell& tile)
{
    auto collectionView = collectionView_.lock();
    const auto path = collectionView ? collectionView->indexPathForCell(tile) : std::nullopt;
    if (!path)
        return;
    isUpdatingLiveTile_ = true;
    collectionView->reloadItems({*path});
}

void OceanQuilt::addLivePlayer()
{
    if (auto tile = firstVisibleLiveTile()) {
        tile->livePlayerView()->playLive();
        initiateLiveTileTimer();
    }
}

void OceanQuilt::removeLivePlayer()
{
    if (auto tile = firstVisibleLiveTile()) {
        tile->livePlayerView()->removePlayer();
        invalidateLiveTileTimer();
    }
}

void OceanQuilt::initiateLiveTileTimer()
{
    invalidateLiveTileTimer();
    checkIfLifeTileNeedsUpdate();
    // The check may have reloaded the live tile, whose set-up started a timer already.
    invalidateLiveTileTimer();
    std::weak_ptr<OceanQuilt> weakSelf = weak_from_this();
    updateLiveProgramTimer_ = platform::Timer::scheduled(10.0, true, [weakSelf](platform::Timer&) {
        if (auto self = weakSelf.lock())
            self->checkIfLifeTileNeedsUpdate();
    });
}

void OceanQuilt::invalidateLiveTileTimer()
{
    if (updateLiveProgramTimer_ && updateLiveProgramTimer_->isValid())
        updateLiveProgramTimer_->invalidate();
}

namespace {

// A new image view over the tile (a cell of the quilt), in the screen's root view.
std::shared_ptr<platform::ui::ImageView> imageViewOverTile(const ProgramFrameCollectionViewCell& tile,
                                                           const platform::ui::View& rootView)
{
    const platform::ui::View* collectionView = tile.superview();
    const QRectF frame = collectionView ? collectionView->convertRectToView(tile.frame(), &rootView) : tile.frame();
    return std::make_shared<platform::ui::ImageView>(frame);
}

} // namespace

std::shared_ptr<platform::ui::ImageView> OceanQuilt::getLivePlayerImageView(const ProgramFrameCollectionViewCell& tile,
                                                                           const platform::ui::View& rootView) const
{
    auto imageView = imageViewOverTile(tile, rootView);
    imageView->setImage(platform::ui::Image(Tools::imageWithColor(Qt::black)));
    return imageView;
}

std::shared_ptr<platform::ui::ImageView> OceanQuilt::getBirthdayImageView(
    const std::shared_ptr<ProgramFrameCollectionViewCell>& tile, const platform::ui::View& rootView) const
{
    auto imageView = imageViewOverTile(*tile, rootView);
    imageView->setImage(platform::ui::Image(Tools::imageFromView(tile), platform::Device::current().scale()));
    return imageView;
}
