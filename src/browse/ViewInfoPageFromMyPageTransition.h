#pragma once

#include "browse/InfoPagePictureTransition.h"

// Opens a programme page from My page as the other programme-page transition does. On closing,
// when My page's "Sist sett" list changed while the page was open, the list is scrolled to its
// start, My page refreshes, and the picture (now showing the episode last opened in the player,
// when the page knows it) is sucked into the list's first tile, where that episode now stands;
// otherwise the picture flies back onto its tile.
class ViewInfoPageFromMyPageTransition : public InfoPagePictureTransition {
protected:
    void dismissPage(const std::shared_ptr<platform::ui::TransitionContext>& context) override;
};
