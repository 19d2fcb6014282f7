// Scrolling a scroll view to centre a rectangle.

#include "helpers/CommonTools.h"

#include "platform/ui/collection/ScrollView.h"

void CommonTools::scrollRectToVisibleCenteredOn(const QRectF& visibleRect,
                                                const std::shared_ptr<platform::ui::ScrollView>& scrollView,
                                                bool animated)
{
    if (!scrollView)
        return;
    // A rectangle of the scroll view's visible size around the target's centre; scrolling it into
    // view puts it exactly over the visible area, held inside the content's range.
    const QSizeF visibleSize = scrollView->bounds().size();
    const QRectF centred(visibleRect.center() - QPointF(visibleSize.width() / 2, visibleSize.height() / 2), visibleSize);
    scrollView->scrollRectToVisible(centred, animated);
}
