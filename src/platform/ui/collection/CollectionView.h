#pragma once

#include "platform/ui/collection/CollectionViewCell.h"
#include "platform/ui/collection/CollectionViewLayout.h"
#include "platform/ui/collection/IndexPath.h"
#include "platform/ui/collection/ScrollView.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace platform::ui {

class CollectionView;
class Touch;

// Where an item ends up when scrolled to.
enum class CollectionViewScrollPosition {
    None,  // as little as needed to show it whole
    Left,
    CenteredHorizontally,
    Right,
    Top,
    CenteredVertically,
    Bottom,
};

// Says what a collection view shows: its sections, their items, and the views for them (made
// with the collection view's dequeue calls).
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;

    virtual int numberOfSectionsInCollectionView(CollectionView& collectionView);  // 1 unless answered
    virtual int numberOfItemsInSection(CollectionView& collectionView, int section) = 0;
    virtual std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView,
                                                                       const IndexPath& indexPath) = 0;
    // Null unless answered: no view for that element.
    virtual std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(CollectionView& collectionView,
                                                                                      const QString& kind,
                                                                                      const IndexPath& indexPath);
};

// Hears about touches on the items and about cells leaving the screen, and (as a scroll view
// delegate) about the scrolling.
class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual bool shouldHighlightItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath);
    virtual void didHighlightItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath);
    virtual void didUnhighlightItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath);
    virtual bool shouldSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath);
    virtual void didSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath);
    virtual void didDeselectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath);
    virtual void willDisplayCell(CollectionView& collectionView, CollectionViewCell& cell, const IndexPath& indexPath);
    // The cell left the screen (scrolled away, reloaded, deleted); `indexPath` is where it was.
    virtual void didEndDisplayingCell(CollectionView& collectionView, CollectionViewCell& cell,
                                      const IndexPath& indexPath);
    virtual void didEndDisplayingSupplementaryView(CollectionView& collectionView, CollectionReusableView& view,
                                                   const QString& kind, const IndexPath& indexPath);
};

// A scroll view that shows many items, placed by its layout, through a small set of cells: only
// the elements that intersect its bounds have views, which are made from registered prototypes
// and reused as items scroll in and out. The data source says what there is and fills the
// cells; the delegate hears of taps and of cells that leave the screen.
//
// Counts and layout are read once and kept until reloadData, a reload of sections or items, or a
// batch of updates. Cells appear on the next layout pass (layoutIfNeeded, or the window's next
// turn) and follow every change of the content offset at once.
class CollectionView : public ScrollView {
public:
    explicit CollectionView(const QRectF& frame = {}, std::shared_ptr<CollectionViewLayout> layout = {});
    ~CollectionView() override;

    // Layout
    const std::shared_ptr<CollectionViewLayout>& collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout);

    // Data source and delegate, both held weakly.
    std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
    std::shared_ptr<CollectionViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);

    // Prototypes and reuse.
    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
    using SupplementaryViewFactory = std::function<std::shared_ptr<CollectionReusableView>()>;
    void registerCell(const QString& reuseIdentifier, CellFactory factory);
    template <typename Cell>
    void registerCellClass(const QString& reuseIdentifier)
    {
        registerCell(reuseIdentifier, [] { return std::make_shared<Cell>(); });
    }
    void registerSupplementaryView(const QString& kind, const QString& reuseIdentifier,
                                   SupplementaryViewFactory factory);
    template <typename Supplementary>
    void registerSupplementaryViewClass(const QString& kind, const QString& reuseIdentifier)
    {
        registerSupplementaryView(kind, reuseIdentifier, [] { return std::make_shared<Supplementary>(); });
    }
    // A cell for the data source to fill: one that left the screen (after prepareForReuse), or a
    // new one from the prototype, already placed by the layout's attributes for `indexPath`
    // (frame, transform, alpha, z-index) when the layout has them. An unregistered id gives a
    // plain cell and a log line.
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(const QString& reuseIdentifier, const IndexPath& indexPath);
    std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryView(const QString& kind,
                                                                             const QString& reuseIdentifier,
                                                                             const IndexPath& indexPath);
    // Cells and supplementary views made from prototypes so far.
    int numberOfViewsCreated() const { return viewsCreated_; }

    // Data
    int numberOfSections();
    int numberOfItemsInSection(int section);
    // Forgets counts, layout and selection; the cells on display leave (didEndDisplayingCell) and
    // the next layout pass asks for them anew.
    void reloadData();
    // These take effect at once (as a batch of updates when not inside one). A reloaded section
    // may come back with another number of items.
    void reloadSections(const std::vector<int>& sections);
    void reloadItems(const std::vector<IndexPath>& indexPaths);
    void insertSections(const std::vector<int>& sections);
    void deleteSections(const std::vector<int>& sections);
    void insertItems(const std::vector<IndexPath>& indexPaths);
    void deleteItems(const std::vector<IndexPath>& indexPaths);
    void moveItem(const IndexPath& from, const IndexPath& to);
    // Runs `updates` (which change the data source and record inserts, deletes, moves and reloads
    // above), then reads the new counts, keeps the cells of items that remain (moved to their new
    // places in an animation), and runs the completion when the animation ends (on the next turn
    // when nothing moves). Counts that do not agree with the recorded changes log a line and
    // reload everything instead; the completion then gets false.
    void performBatchUpdates(const std::function<void()>& updates, std::function<void(bool finished)> completion = {});
    static constexpr double updateAnimationDuration = 0.25;

    // Elements on display. Only elements that intersect the bounds have views.
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells() const;  // by index path
    std::vector<IndexPath> indexPathsForVisibleItems() const;
    // The cell on display for the item; null when the item is not on display.
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
    // The item under a point of the content (this view's coordinates).
    std::optional<IndexPath> indexPathForItemAtPoint(const QPointF& point);
    std::vector<std::shared_ptr<CollectionReusableView>> visibleSupplementaryViewsOfKind(const QString& kind) const;
    std::shared_ptr<CollectionReusableView> supplementaryViewForElementKind(const QString& kind,
                                                                            const IndexPath& indexPath) const;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& indexPath);
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryElementOfKind(
        const QString& kind, const IndexPath& indexPath);

    // Selection. The calls below tell the delegate nothing; touches do. A touch highlights and
    // selects only an item whose cell on display takes touches (shown, user interaction on).
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
    std::vector<IndexPath> indexPathsForSelectedItems() const;
    void selectItemAtIndexPath(const IndexPath& indexPath, bool animated, CollectionViewScrollPosition position);
    void deselectItemAtIndexPath(const IndexPath& indexPath, bool animated);

    void scrollToItemAtIndexPath(const IndexPath& indexPath, CollectionViewScrollPosition position, bool animated);

    void layoutSubviews() override;
    void touchesBegan(const TouchList& touches) override;
    void touchesMoved(const TouchList& touches) override;
    void touchesEnded(const TouchList& touches) override;
    void touchesCancelled(const TouchList& touches) override;

    // For layouts.
    void layoutWasInvalidated();
    void reapplyLayoutAttributes();

protected:
    void contentOffsetWillChange(const QPointF& from, const QPointF& to) override;
    void contentOffsetDidChange() override;

private:
    struct ElementKey {
        CollectionElementCategory category = CollectionElementCategory::Cell;
        QString kind;
        IndexPath indexPath;
        bool operator<(const ElementKey& other) const;
        bool operator==(const ElementKey& other) const = default;
    };
    struct PendingUpdates {
        std::vector<int> insertedSections, deletedSections, reloadedSections;
        std::vector<IndexPath> inserted, deleted, reloaded;
        std::vector<std::pair<IndexPath, IndexPath>> moved;
        bool empty() const;
    };
    struct UpdateMapping;

    static ElementKey keyOf(const CollectionViewLayoutAttributes& attributes);
    void ensureCounts();
    void ensureLayout();
    // Brings the views on display in line with the layout for the current bounds; elements in
    // `fadingIn` appear from alpha 0 (inside an animation block).
    void updateVisibleElements(const std::set<IndexPath>* fadingIn = nullptr);
    std::shared_ptr<CollectionReusableView> makeElement(const ElementKey& key,
                                                        const CollectionViewLayoutAttributes& attributes);
    // Applies the attributes unless the view already has exactly these.
    static void applyAttributes(CollectionReusableView& view, const CollectionViewLayoutAttributes& attributes);
    // The view just dequeued for the element being made takes that element's attributes.
    void applyPendingAttributes(CollectionReusableView& view, CollectionElementCategory category,
                                const IndexPath& indexPath);
    void place(const ElementKey& key, const std::shared_ptr<CollectionReusableView>& view);
    void recycle(const ElementKey& key, const std::shared_ptr<CollectionReusableView>& view, bool tellDelegate);
    void recycleAll();
    void recordOrRun(const std::function<void(PendingUpdates&)>& record);
    std::optional<UpdateMapping> mapUpdates(const std::vector<int>& oldCounts, const PendingUpdates& updates) const;
    void applyMapping(const UpdateMapping& mapping);
    void setHighlighted(const std::optional<IndexPath>& indexPath);
    // The item a finger at `point` touches: the one there whose cell takes touches.
    std::optional<IndexPath> touchableItemAtPoint(const QPointF& point);
    void selectFromTouch(const IndexPath& indexPath);

    std::shared_ptr<CollectionViewLayout> layout_;
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> delegate_;

    std::map<QString, CellFactory> cellFactories_;
    std::map<std::pair<QString, QString>, SupplementaryViewFactory> supplementaryFactories_;
    std::map<QString, std::vector<std::shared_ptr<CollectionReusableView>>> cellPool_;
    std::map<std::pair<QString, QString>, std::vector<std::shared_ptr<CollectionReusableView>>> supplementaryPool_;
    std::set<QString> unknownIdsReported_;
    int viewsCreated_ = 0;

    std::vector<int> itemCounts_;
    bool countsValid_ = false;
    bool layoutValid_ = false;
    bool preparing_ = false;
    bool updatingElements_ = false;
    const CollectionViewLayoutAttributes* makingElement_ = nullptr;  // during makeElement
    QSizeF preparedSize_;
    std::map<ElementKey, std::shared_ptr<CollectionReusableView>> displayed_;

    int batchDepth_ = 0;
    PendingUpdates pending_;
    std::vector<std::function<void(bool)>> nestedCompletions_;

    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    std::set<IndexPath> selected_;
    std::optional<IndexPath> highlighted_;
    const Touch* trackedTouch_ = nullptr;
    std::optional<IndexPath> touchedItem_;
};

} // namespace platform::ui
