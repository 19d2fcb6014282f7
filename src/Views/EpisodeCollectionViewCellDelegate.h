#pragma once

#include "platform/ui/collection/IndexPath.h"

// Told when the episode of a tile was tapped; the programme page adopts it.
class EpisodeCollectionViewCellDelegate {
public:
    virtual ~EpisodeCollectionViewCellDelegate() = default;
    virtual void tappedOnEpisodeAtIndexPath(const platform::ui::IndexPath& indexPath) = 0;
};
