/*
 * Closes a programme page that was opened over My page. It picks one of two endings of the shared
 * picture transition: a plain fly-back, or a suck into the first tile of My page's last-seen list
 * after that list has been scrolled back and refreshed.
 */
#include "browse/ViewInfoPageFromMyPageTransition.h"

#include "browse/MyPageViewController.h"
#include "browse/ProgramInfoViewController.h"
#include "platform/core/Device.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/screen/TransitionContext.h"

using namespace platform::ui;

void ViewInfoPageFromMyPageTransition::dismissPage(const std::shared_ptr<TransitionContext>& context)
{
    const auto picture = beginDismissal(context);
    const auto myPage = std::dynamic_pointer_cast<MyPageViewController>(context->toScreen());
    // A page opened over any other screen ends the same way as an unchanged list.
    if (!myPage || !myPage->didLastSeenContentChanged()) {
        flyBack(context, picture);
        return;
    }
    const QRectF target = myPage->getFirstCellFrameInLastSeen();
    if (const auto lastSeen = myPage->getLastSeenColectionView())
        lastSeen->setContentOffset(QPointF(0, 0), false);
    const auto page = std::dynamic_pointer_cast<ProgramInfoViewController>(context->fromScreen());
    // The picture keeps its own image unless both the picture and a non-null programme image
    // exist.
    if (const QImage watched = page ? page->getSelectedProgramImage() : QImage(); picture && !watched.isNull())
        picture->setImage(Image(watched, platform::Device::current().scale()));
    myPage->updateContentOnBack();
    suckInto(context, picture, target);
}
