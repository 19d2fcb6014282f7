/*
 * Builds element attributes and gives layouts their default behaviour, forwarding to the
 * collection view they are attached to. Each call that reaches the collection view first checks
 * the pointer. A detached layout therefore invalidates nothing, reports zero sections and items,
 * and never asks to be prepared on a bounds change.
 */
#include "platform/ui/collection/CollectionViewLayout.h"

#include "platform/ui/collection/CollectionView.h"

namespace platform::ui {

CollectionViewLayoutAttributes CollectionViewLayoutAttributes::forCell(const IndexPath& indexPath, const QRectF& frame)
{
    CollectionViewLayoutAttributes attributes;
    attributes.indexPath = indexPath;
    attributes.frame = frame;
    return attributes;
}

CollectionViewLayoutAttributes CollectionViewLayoutAttributes::forSupplementaryView(const QString& kind,
                                                                                    const IndexPath& indexPath,
                                                                                    const QRectF& frame)
{
    CollectionViewLayoutAttributes attributes;
    attributes.category = CollectionElementCategory::SupplementaryView;
    attributes.kind = kind;
    attributes.indexPath = indexPath;
    attributes.frame = frame;
    return attributes;
}

CollectionViewLayout::~CollectionViewLayout() = default;

// By default there are no supplementary views; layouts that place headers or footers override
// this.
std::optional<CollectionViewLayoutAttributes> CollectionViewLayout::layoutAttributesForSupplementaryViewOfKind(
    const QString& kind, const IndexPath& indexPath) const
{
    Q_UNUSED(kind);
    Q_UNUSED(indexPath);
    return std::nullopt;
}

bool CollectionViewLayout::shouldInvalidateLayoutForBoundsChange(const QRectF& newBounds)
{
    // Compares sizes only: a scroll moves the bounds origin but keeps the size, so scrolling alone
    // never prepares again, while 320x480 turning into 480x320 does.
    return collectionView_ && collectionView_->bounds().size() != newBounds.size();
}

void CollectionViewLayout::invalidateLayout()
{
    if (collectionView_)
        collectionView_->layoutWasInvalidated();
}

void CollectionViewLayout::attributesDidChange()
{
    if (collectionView_)
        collectionView_->reapplyLayoutAttributes();
}

int CollectionViewLayout::numberOfSections() const
{
    return collectionView_ ? collectionView_->numberOfSections() : 0;
}

int CollectionViewLayout::numberOfItemsInSection(int section) const
{
    return collectionView_ ? collectionView_->numberOfItemsInSection(section) : 0;
}

} // namespace platform::ui
