#pragma once

#include "platform/ui/collection/IndexPath.h"

#include <QRectF>
#include <QString>
#include <QTransform>

#include <optional>
#include <vector>

namespace platform::ui {

class CollectionView;

// What a collection view shows: cells for its items and supplementary views (headers, footers).
enum class CollectionElementCategory { Cell, SupplementaryView };

// The kinds of supplementary views the flow layouts place.
struct CollectionElementKind {
    static inline const QString sectionHeader = QStringLiteral("CollectionElementKindSectionHeader");
    static inline const QString sectionFooter = QStringLiteral("CollectionElementKindSectionFooter");
};

enum class ScrollDirection { Vertical, Horizontal };

// Where and how one element of a collection view is shown, in the collection view's content
// coordinates. The transform acts about the frame's centre.
struct CollectionViewLayoutAttributes {
    CollectionElementCategory category = CollectionElementCategory::Cell;
    QString kind;  // supplementary views only
    IndexPath indexPath;
    QRectF frame;
    QTransform transform;
    double alpha = 1;
    int zIndex = 0;
    bool hidden = false;

    QPointF center() const { return frame.center(); }
    QSizeF size() const { return frame.size(); }

    static CollectionViewLayoutAttributes forCell(const IndexPath& indexPath, const QRectF& frame);
    static CollectionViewLayoutAttributes forSupplementaryView(const QString& kind, const IndexPath& indexPath,
                                                               const QRectF& frame);

    bool operator==(const CollectionViewLayoutAttributes& other) const = default;
};

// Places the items (and supplementary views) of a collection view. The collection view asks it
// to prepare when its data or size changes, then asks for the content size and for the
// elements in the rectangle it shows. A layout serves one collection view, which owns it.
class CollectionViewLayout {
public:
    CollectionViewLayout() = default;
    virtual ~CollectionViewLayout();

    CollectionViewLayout(const CollectionViewLayout&) = delete;
    CollectionViewLayout& operator=(const CollectionViewLayout&) = delete;

    CollectionView* collectionView() const { return collectionView_; }

    // Computes the layout from the collection view's counts, size and delegate.
    virtual void prepareLayout() { }
    virtual QSizeF collectionViewContentSize() const = 0;
    virtual std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const QRectF& rect) const = 0;
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const IndexPath& indexPath) const = 0;
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
        const QString& kind, const IndexPath& indexPath) const;

    // Asked before the collection view's bounds change (a scroll, a resize); true makes it
    // prepare again. By default, when the size changes.
    virtual bool shouldInvalidateLayoutForBoundsChange(const QRectF& newBounds);

    // Marks the layout to be prepared again before the collection view next uses it.
    void invalidateLayout();

protected:
    // For layouts whose attributes move by themselves (springs): the collection view applies
    // them to its elements on display again, without preparing anew.
    void attributesDidChange();

    // The items of every section, for layouts that walk them.
    int numberOfSections() const;
    int numberOfItemsInSection(int section) const;

private:
    friend class CollectionView;
    CollectionView* collectionView_ = nullptr;  // the collection view owns its layout
};

} // namespace platform::ui
