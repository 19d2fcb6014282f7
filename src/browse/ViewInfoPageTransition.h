#pragma once

#include "browse/InfoPagePictureTransition.h"

#include <QRectF>

// Opens a programme page from the main screen, the search screen or another programme page: the
// tapped tile's picture grows into the page's background; when the page closes, it flies back
// onto its tile, or, when the presenter has set a target rectangle while the page was open, it
// is sucked into that rectangle through its right edge.
class ViewInfoPageTransition : public InfoPagePictureTransition {
public:
    // In the presenter's view; the zero rectangle: the picture flies back onto its tile. Every
    // presentation starts out with the zero rectangle.
    QRectF newFrame() const { return newFrame_; }
    void setNewFrame(const QRectF& frame) { newFrame_ = frame; }
    // The next closing sucks the picture into `frame`.
    void setImageFrameChange(const QRectF& frame) { setNewFrame(frame); }

protected:
    void presentPage(const std::shared_ptr<platform::ui::TransitionContext>& context) override;
    void dismissPage(const std::shared_ptr<platform::ui::TransitionContext>& context) override;

private:
    QRectF newFrame_;
};
