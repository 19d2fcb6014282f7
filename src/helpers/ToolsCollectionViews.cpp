// Whether a collection view shows an item whole.

#include "helpers/Tools.h"

#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/collection/IndexPath.h"

namespace {

// Containment with room for the rounding of coordinate conversions: an item whose edge lies
// exactly on the collection view's edge counts as inside.
bool containsWhole(const QRectF& outer, const QRectF& inner)
{
    constexpr double slack = 1e-6;
    return inner.left() >= outer.left() - slack && inner.top() >= outer.top() - slack
        && inner.right() <= outer.right() + slack && inner.bottom() <= outer.bottom() + slack;
}

} // namespace

bool Tools::isCellAtIndexPathFullyVisibleInCollectionView(
    const std::shared_ptr<platform::ui::CollectionView>& collectionView, const platform::ui::IndexPath& indexPath)
{
    if (!collectionView)
        return false;
    const auto attributes = collectionView->layoutAttributesForItemAtIndexPath(indexPath);
    if (!attributes)
        return false;
    // The item's frame is in content coordinates; the collection view's own placement (content
    // offset, frame, transform) takes it to the coordinates of the view holding the collection
    // view, where the frame lives. This is the same mapping as converting to the superview, and
    // it also holds while the collection view has none.
    const QRectF inHolder = collectionView->layer()->transformToSuperlayer().mapRect(attributes->frame);
    return containsWhole(collectionView->frame(), inHolder);
}
