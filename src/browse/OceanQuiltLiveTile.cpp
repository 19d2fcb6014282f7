// The main screen's live tile: the check that follows the channel's live buffer, the muted
// preview and the live-tile timer.

#include "browse/OceanQuilt.h"

#include "browse/OceanTileRules.h"
#include "browse/ProgramFrameCollectionViewCell.h"
#include "model/Program.h"
#include "model/ProgramSource.h"
#include "platform/ui/collection/CollectionView.h"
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
