/*
 * Places reusable collection views from a layout's attributes and gives every cell a content view
 * sized to it. A non-identity transform that differs from the new one is cleared first. Bounds and
 * centre are then set on the untransformed view, so the new transform acts about that centre.
 */
#include "platform/ui/collection/CollectionViewCell.h"

namespace platform::ui {

CollectionReusableView::CollectionReusableView() = default;

CollectionReusableView::CollectionReusableView(const QRectF& frame) : View(frame) { }

void CollectionReusableView::applyLayoutAttributes(const CollectionViewLayoutAttributes& attributes)
{
    // Placed as if untransformed, then transformed about its centre.
    if (!transform().isIdentity() && transform() != attributes.transform)
        setTransform(QTransform());
    // Keeps the current bounds origin and takes only the size from the frame; the position comes
    // from the centre.
    setBounds(QRectF(bounds().topLeft(), attributes.frame.size()));
    setCenter(attributes.frame.center());
    setTransform(attributes.transform);
    setAlpha(attributes.alpha);
    setHidden(attributes.hidden);
    layer()->setZPosition(attributes.zIndex);
}

CollectionViewCell::CollectionViewCell()
{
    setUp();
}

CollectionViewCell::CollectionViewCell(const QRectF& frame) : CollectionReusableView(frame)
{
    setUp();
}

void CollectionViewCell::setUp()
{
    // Built from the cell's bounds at construction and set to resize with the cell whenever a
    // later frame changes its size.
    contentView_ = std::make_shared<View>(bounds());
    contentView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(contentView_);
}

} // namespace platform::ui
