#pragma once

#include "platform/ui/collection/CollectionViewLayout.h"

#include <QMarginsF>
#include <QSize>
#include <QSizeF>

#include <memory>
#include <vector>

namespace platform::ui {

class CollectionView;
class QuiltLayout;

// Block sizes and insets of a quilt's items. The layout asks its own delegate when it has one,
// else the collection view's delegate when that is also one of these.
class QuiltLayoutDelegate {
public:
    virtual ~QuiltLayoutDelegate() = default;

    // The item's size in blocks, (blocks along x, blocks along y); 1 × 1 unless answered.
    virtual QSize blockSizeForItemAtIndexPath(CollectionView& collectionView, QuiltLayout& layout,
                                              const IndexPath& indexPath);
    // Points taken off each side of the item's blocks; none unless answered. Asked once every
    // item has its blocks, so the answer may look at any item's blockFrameForItemAtIndexPath.
    virtual QMarginsF insetsForItemAtIndexPath(CollectionView& collectionView, QuiltLayout& layout,
                                               const IndexPath& indexPath);
};

// A quilt of blocks of one size. Scrolling horizontally, the collection view's height holds a
// whole number of block rows; the items, in order (section after section), each take the first
// free place for their blocks, going down each column from the top and then on to the next
// column, so a large item leaves a gap that later small items fill. Scrolling vertically it is
// the same with rows and columns swapped. An item taller than the quilt is cut to its height.
class QuiltLayout : public CollectionViewLayout {
public:
    QuiltLayout();
    ~QuiltLayout() override;

    ScrollDirection scrollDirection() const { return scrollDirection_; }
    void setScrollDirection(ScrollDirection direction);
    // The size of one block in points.
    QSizeF blockSize() const { return blockSize_; }
    void setBlockSize(const QSizeF& size);

    // Held weakly.
    void setDelegate(std::weak_ptr<QuiltLayoutDelegate> delegate);

    // The item's blocks in points, before its insets.
    QRectF blockFrameForItemAtIndexPath(const IndexPath& indexPath) const;
    // Block rows (horizontal) or columns (vertical) across the quilt, as last prepared.
    int blocksAcross() const { return across_; }

    void prepareLayout() override;
    QSizeF collectionViewContentSize() const override { return contentSize_; }
    std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const QRectF& rect) const override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const IndexPath& indexPath) const override;

private:
    std::shared_ptr<QuiltLayoutDelegate> quiltDelegate() const;
    const CollectionViewLayoutAttributes* find(const IndexPath& indexPath) const;

    ScrollDirection scrollDirection_ = ScrollDirection::Vertical;
    QSizeF blockSize_ {100, 100};
    std::weak_ptr<QuiltLayoutDelegate> delegate_;
    bool hasOwnDelegate_ = false;

    int across_ = 1;
    std::vector<std::vector<QRectF>> blocks_;                          // per section, per item
    std::vector<std::vector<CollectionViewLayoutAttributes>> items_;   // per section, per item
    // Items by where their frames start along the scroll direction, with the furthest any of
    // the ones before reaches, for a quick search of a rectangle.
    std::vector<const CollectionViewLayoutAttributes*> ordered_;
    std::vector<double> reachBefore_;
    QSizeF contentSize_;
};

} // namespace platform::ui
