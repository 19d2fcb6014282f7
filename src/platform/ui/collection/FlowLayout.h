#pragma once

#include "platform/ui/collection/CollectionViewLayout.h"

#include <QMarginsF>
#include <QSizeF>

#include <memory>
#include <vector>

namespace platform::ui {

class CollectionView;
class FlowLayout;

// Per-item sizes and per-section spacing for a flow layout. The layout asks its own delegate
// when it has one, else the collection view's delegate when that is also one of these; what is
// not answered comes from the layout's own properties.
class FlowLayoutDelegate {
public:
    virtual ~FlowLayoutDelegate() = default;

    virtual QSizeF sizeForItemAtIndexPath(CollectionView& collectionView, FlowLayout& layout, const IndexPath& indexPath);
    virtual QMarginsF insetForSectionAtIndex(CollectionView& collectionView, FlowLayout& layout, int section);
    virtual double minimumLineSpacingForSectionAtIndex(CollectionView& collectionView, FlowLayout& layout, int section);
    virtual double minimumInteritemSpacingForSectionAtIndex(CollectionView& collectionView, FlowLayout& layout,
                                                            int section);
    virtual QSizeF referenceSizeForHeaderInSection(CollectionView& collectionView, FlowLayout& layout, int section);
    virtual QSizeF referenceSizeForFooterInSection(CollectionView& collectionView, FlowLayout& layout, int section);
};

// Items in lines, one line after the other along the scroll direction. Scrolling horizontally,
// a line is a column: items go down it, `minimumInteritemSpacing` apart, while they fit between
// the section's top and bottom insets, then the next column starts `minimumLineSpacing` further
// on; a negative line spacing makes neighbouring columns overlap by that much (the later one on
// top). An item alone in its line is centred across it; a full line is spread out evenly; the
// last line keeps the minimum spacing. Items are centred along their line's thickness.
//
// Each section starts with its header (the header reference size along the scroll direction,
// the whole collection view across), then its leading inset, its lines, its trailing inset and
// its footer. Vertical scrolling is the same with the axes swapped.
class FlowLayout : public CollectionViewLayout {
public:
    FlowLayout();
    ~FlowLayout() override;

    ScrollDirection scrollDirection() const { return scrollDirection_; }
    void setScrollDirection(ScrollDirection direction);
    QSizeF itemSize() const { return itemSize_; }
    void setItemSize(const QSizeF& size);
    double minimumLineSpacing() const { return minimumLineSpacing_; }
    void setMinimumLineSpacing(double spacing);
    double minimumInteritemSpacing() const { return minimumInteritemSpacing_; }
    void setMinimumInteritemSpacing(double spacing);
    QMarginsF sectionInset() const { return sectionInset_; }
    void setSectionInset(const QMarginsF& inset);
    QSizeF headerReferenceSize() const { return headerReferenceSize_; }
    void setHeaderReferenceSize(const QSizeF& size);
    QSizeF footerReferenceSize() const { return footerReferenceSize_; }
    void setFooterReferenceSize(const QSizeF& size);

    // Held weakly.
    void setDelegate(std::weak_ptr<FlowLayoutDelegate> delegate);

    void prepareLayout() override;
    QSizeF collectionViewContentSize() const override { return contentSize_; }
    std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const QRectF& rect) const override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const IndexPath& indexPath) const override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
        const QString& kind, const IndexPath& indexPath) const override;

private:
    struct Section {
        std::vector<CollectionViewLayoutAttributes> items;
        std::optional<CollectionViewLayoutAttributes> header;
        std::optional<CollectionViewLayoutAttributes> footer;
    };

    std::shared_ptr<FlowLayoutDelegate> flowDelegate() const;
    void changed();

    ScrollDirection scrollDirection_ = ScrollDirection::Vertical;
    QSizeF itemSize_ {50, 50};
    double minimumLineSpacing_ = 10;
    double minimumInteritemSpacing_ = 10;
    QMarginsF sectionInset_;
    QSizeF headerReferenceSize_;
    QSizeF footerReferenceSize_;
    std::weak_ptr<FlowLayoutDelegate> delegate_;
    bool hasOwnDelegate_ = false;

    std::vector<Section> sections_;
    QSizeF contentSize_;
};

} // namespace platform::ui
