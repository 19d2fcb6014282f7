// The main screen's idle animation: every few seconds one large tile that is well in view
// slides to its other picture or zooms, and scrolling holds the chain.

#include "browse/OceanQuilt.h"

#include "browse/OceanTileRules.h"
#include "browse/ProgramFrameCollectionViewCell.h"
#include "helpers/Tools.h"
#include "model/Program.h"
#include "model/ProgramSource.h"
#include "platform/core/Random.h"
#include "platform/ui/collection/CollectionView.h"


void OceanQuilt::initiatePlugAnimationTimer()
{
    invalidatePlugAnimationTimer();
    std::weak_ptr<OceanQuilt> weakSelf = weak_from_this();
    animationTimer_ = platform::Timer::scheduled(4.0, false, [weakSelf](platform::Timer&) {
        if (auto self = weakSelf.lock())
            self->animateRandomPlug();
    });
}

void OceanQuilt::invalidatePlugAnimationTimer()
{
    if (animationTimer_ && animationTimer_->isValid())
        animationTimer_->invalidate();
}

void OceanQuilt::animateRandomPlug()
{
    auto collectionView = collectionView_.lock();
    if (!collectionView)
        return;
    const double offsetX = collectionView->contentOffset().x();
    const double width = collectionView->frame().width();
    std::vector<std::shared_ptr<ProgramFrameCollectionViewCell>> candidates;
    for (const auto& cell : collectionView->visibleCells()) {
        auto tile = std::dynamic_pointer_cast<ProgramFrameCollectionViewCell>(cell);
        if (!tile || !tile->program())
            continue;
        const double share = OceanTileRules::visibleShareOfWidth(tile->frame(), offsetX, width);
        if (OceanTileRules::isAnimationCandidate(*tile->program(), tile->programSize(), share))
            candidates.push_back(tile);
    }
    // Nothing to animate: the chain waits for the next scroll end or appearance.
    const int chosen = OceanTileRules::chooseCandidate(int(candidates.size()), &platform::Random::next);
    if (chosen < 0)
        return;
    const auto& tile = candidates[std::size_t(chosen)];
    tile->animateImage();
    const double animationLength = tile->program()->source() == ProgramSource::plugs ? 0.5 : 5.3;
    std::weak_ptr<OceanQuilt> weakSelf = weak_from_this();
    Tools::delayCallback(
        [weakSelf] {
            // Only one tile animates at a time, and only while the screen is on top.
            if (auto self = weakSelf.lock(); self && self->screen_.isOnTop())
                self->initiatePlugAnimationTimer();
        },
        animationLength);
}
