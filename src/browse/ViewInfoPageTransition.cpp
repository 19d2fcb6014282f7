/*
 * Picks the closing animation from newFrame_: the zero rectangle means fly back, and any other
 * rectangle is where the picture is sucked in.
 */
#include "browse/ViewInfoPageTransition.h"

using namespace platform::ui;

void ViewInfoPageTransition::presentPage(const std::shared_ptr<TransitionContext>& context)
{
    newFrame_ = QRectF();
    InfoPagePictureTransition::presentPage(context);
}

void ViewInfoPageTransition::dismissPage(const std::shared_ptr<TransitionContext>& context)
{
    const auto picture = beginDismissal(context);
    if (newFrame_ == QRectF())
        flyBack(context, picture);
    else
        suckInto(context, picture, newFrame_);
}
