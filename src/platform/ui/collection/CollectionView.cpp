/*
 * Shows a scrolling grid of items through a small set of views: only the layout elements that
 * intersect the bounds have views. Item counts are read from the data source into itemCounts_ and
 * kept until invalidated, and the layout is prepared lazily by ensureLayout. Layout passes and
 * offset changes run updateVisibleElements. It compares the keys the layout wants with displayed_,
 * recycles the views that left into pools keyed by reuse id, and asks the data source for the new
 * ones. While makeElement runs, makingElement_ lets the dequeue calls hand back views already
 * placed at the element's attributes. Because displayed_ is ordered by ElementKey, its order
 * decides the stacking of subviews.
 */
#include "platform/ui/collection/CollectionView.h"

#include <utility>

#include "platform/ui/window/UiLog.h"

#include <algorithm>
#include <tuple>

namespace platform::ui {

// Data source and delegate defaults

int CollectionViewDataSource::numberOfSectionsInCollectionView(CollectionView& collectionView)
{
    // The base answer is one section; ensureCounts clamps whatever a subclass returns to at least
    // zero.
    Q_UNUSED(collectionView);
    return 1;
}

// A null answer makes makeElement return null, so updateVisibleElements skips that element without
// logging, unlike a missing cell.
std::shared_ptr<CollectionReusableView> CollectionViewDataSource::viewForSupplementaryElementOfKind(
    CollectionView& collectionView, const QString& kind, const IndexPath& indexPath)
{
    Q_UNUSED(collectionView);
    Q_UNUSED(kind);
    Q_UNUSED(indexPath);
    return nullptr;
}

// Every default allows highlighting and selection and ignores every notice, so a delegate
// overrides only what it uses.
bool CollectionViewDelegate::shouldHighlightItemAtIndexPath(CollectionView&, const IndexPath&) { return true; }
void CollectionViewDelegate::didHighlightItemAtIndexPath(CollectionView&, const IndexPath&) { }
void CollectionViewDelegate::didUnhighlightItemAtIndexPath(CollectionView&, const IndexPath&) { }
bool CollectionViewDelegate::shouldSelectItemAtIndexPath(CollectionView&, const IndexPath&) { return true; }
void CollectionViewDelegate::didSelectItemAtIndexPath(CollectionView&, const IndexPath&) { }
void CollectionViewDelegate::didDeselectItemAtIndexPath(CollectionView&, const IndexPath&) { }
void CollectionViewDelegate::willDisplayCell(CollectionView&, CollectionViewCell&, const IndexPath&) { }
void CollectionViewDelegate::didEndDisplayingCell(CollectionView&, CollectionViewCell&, const IndexPath&) { }
void CollectionViewDelegate::didEndDisplayingSupplementaryView(CollectionView&, CollectionReusableView&, const QString&,
                                                               const IndexPath&)
{
}

// Keys

bool CollectionView::ElementKey::operator<(const ElementKey& other) const
{
    // The order is by category, then kind, then index path, so displayed_ groups each category,
    // and within it keys follow index path order, which place relies on.
    return std::tie(category, kind, indexPath) < std::tie(other.category, other.kind, other.indexPath);
}

CollectionView::ElementKey CollectionView::keyOf(const CollectionViewLayoutAttributes& attributes)
{
    ElementKey key;
    // The kind is kept only for supplementary views, so a cell key from the layout matches the
    // kind-less key that cellForItemAtIndexPath builds.
    key.category = attributes.category;
    if (attributes.category == CollectionElementCategory::SupplementaryView)
        key.kind = attributes.kind;
    key.indexPath = attributes.indexPath;
    return key;
}

// Life

CollectionView::CollectionView(const QRectF& frame, std::shared_ptr<CollectionViewLayout> layout) : ScrollView(frame)
{
    // This links the layout back to this view and marks the layout invalid, so the first layout
    // pass prepares it.
    setCollectionViewLayout(std::move(layout));
}

CollectionView::~CollectionView()
{
    // The back pointer is cleared only if it still names this view, since the layout may have been
    // given to another collection view.
    if (layout_ && layout_->collectionView_ == this)
        layout_->collectionView_ = nullptr;
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout)
{
    // Setting the same layout again neither unlinks it nor forces it to be prepared again.
    if (layout_ == layout)
        return;
    // The old layout forgets this view only while it still refers to it.
    if (layout_ && layout_->collectionView_ == this)
        layout_->collectionView_ = nullptr;
    layout_ = std::move(layout);
    if (layout_)
        layout_->collectionView_ = this;
    // The new layout is prepared on the next pass, and the views on display take its attributes in
    // updateVisibleElements.
    layoutWasInvalidated();
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource)
{
    dataSource_ = std::move(dataSource);
    // A new data source drops the cells on display, the selection and the cached counts.
    reloadData();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate)
{
    delegate_ = delegate;
    // The same object also serves as the scroll view delegate; an expired delegate gives an empty
    // weak pointer there too.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
    layoutWasInvalidated();  // layouts read sizes from the delegate
}

// Prototypes and reuse

void CollectionView::registerCell(const QString& reuseIdentifier, CellFactory factory)
{
    // Registering an id again replaces its factory; cells already in that id's pool are still
    // handed out first.
    cellFactories_[reuseIdentifier] = std::move(factory);
}

void CollectionView::registerSupplementaryView(const QString& kind, const QString& reuseIdentifier,
                                               SupplementaryViewFactory factory)
{
    // Factories are keyed by kind and id together, so one id can serve several kinds.
    supplementaryFactories_[{kind, reuseIdentifier}] = std::move(factory);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const QString& reuseIdentifier,
                                                                        const IndexPath& indexPath)
{
    // operator[] creates an empty pool the first time an id is asked for.
    auto& pool = cellPool_[reuseIdentifier];
    if (!pool.empty()) {
        // Only views recycled under the cell category enter cellPool_, and those came from
        // cellForItemAtIndexPath, so the downcast matches.
        auto cell = std::static_pointer_cast<CollectionViewCell>(pool.back());
        pool.pop_back();
        // The cell is reset before it takes the attributes for its new index path.
        cell->prepareForReuse();
        applyPendingAttributes(*cell, CollectionElementCategory::Cell, indexPath);
        return cell;
    }
    std::shared_ptr<CollectionViewCell> cell;
    auto found = cellFactories_.find(reuseIdentifier);
    if (found != cellFactories_.end() && found->second)
        cell = found->second();
    if (!cell) {
        // insert().second is false for an id already reported, so each unknown id logs once for
        // the life of this view.
        if (unknownIdsReported_.insert(reuseIdentifier).second)
            qCWarning(lcUi).noquote() << QStringLiteral("collection view: no cell is registered as \"%1\"; a plain cell stands in")
                                             .arg(reuseIdentifier);
        cell = std::make_shared<CollectionViewCell>();
    }
    // recycle pools only views with a non-empty id, so this id is what later returns the cell to
    // this pool.
    cell->reuseIdentifier_ = reuseIdentifier;
    ++viewsCreated_;
    applyPendingAttributes(*cell, CollectionElementCategory::Cell, indexPath);
    return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryView(const QString& kind,
                                                                                         const QString& reuseIdentifier,
                                                                                         const IndexPath& indexPath)
{
    // Supplementary pools are keyed by kind and reuse id, the same pair that recycle uses.
    auto& pool = supplementaryPool_[{kind, reuseIdentifier}];
    if (!pool.empty()) {
        auto view = pool.back();
        pool.pop_back();
        view->prepareForReuse();
        applyPendingAttributes(*view, CollectionElementCategory::SupplementaryView, indexPath);
        return view;
    }
    std::shared_ptr<CollectionReusableView> view;
    auto found = supplementaryFactories_.find({kind, reuseIdentifier});
    if (found != supplementaryFactories_.end() && found->second)
        view = found->second();
    if (!view) {
        // Supplementary ids share the reported set with cell ids, joined by '/': kind "header"
        // with id "title" is recorded as "header/title".
        if (unknownIdsReported_.insert(kind + '/' + reuseIdentifier).second)
            qCWarning(lcUi).noquote()
                << QStringLiteral("collection view: no \"%1\" view is registered as \"%2\"; a plain view stands in")
                       .arg(kind, reuseIdentifier);
        view = std::make_shared<CollectionReusableView>();
    }
    view->reuseIdentifier_ = reuseIdentifier;
    ++viewsCreated_;
    applyPendingAttributes(*view, CollectionElementCategory::SupplementaryView, indexPath);
    return view;
}

// Counts and layout

void CollectionView::ensureCounts()
{
    // Counts are read once and kept until countsValid_ is cleared, as reloadData does.
    if (countsValid_)
        return;
    // The counts are marked valid before the data source is asked, so a data source that calls
    // numberOfSections back does not recurse; it sees the counts read so far.
    countsValid_ = true;
    itemCounts_.clear();
    auto source = dataSource();
    // With no data source there are zero sections, and that answer stays cached until counts are
    // invalidated.
    if (!source)
        return;
    // Negative answers become zero: -3 sections runs the loop zero times, and -2 items stores 0.
    const int sections = std::max(0, source->numberOfSectionsInCollectionView(*this));
    itemCounts_.reserve(std::size_t(sections));
    for (int section = 0; section < sections; ++section)
        itemCounts_.push_back(std::max(0, source->numberOfItemsInSection(*this, section)));
}

int CollectionView::numberOfSections()
{
    ensureCounts();
    return int(itemCounts_.size());
}

int CollectionView::numberOfItemsInSection(int section)
{
    ensureCounts();
    // A section outside the counts answers 0 items rather than failing.
    return section >= 0 && section < int(itemCounts_.size()) ? itemCounts_[std::size_t(section)] : 0;
}

void CollectionView::ensureLayout()
{
    // Counts come first, since preparing the layout may ask for the number of items.
    ensureCounts();
    // preparing_ stops a call back into ensureLayout during prepareLayout from preparing the
    // layout a second time.
    if (!layout_ || layoutValid_ || preparing_)
        return;
    preparing_ = true;
    layout_->prepareLayout();
    preparing_ = false;
    // preparedSize_ records the size the layout was prepared for, so layoutSubviews can tell when
    // the size changes.
    layoutValid_ = true;
    preparedSize_ = bounds().size();
    // The content size comes from the freshly prepared layout, so the scroll range matches it.
    setContentSize(layout_->collectionViewContentSize());
}

void CollectionView::layoutWasInvalidated()
{
    // Only a flag and a request for a layout pass; prepareLayout runs later in ensureLayout.
    layoutValid_ = false;
    setNeedsLayout();
}

void CollectionView::reapplyLayoutAttributes()
{
    // Only a prepared layout is pushed to the views at once; an invalid one waits for the pending
    // layout pass.
    if (layoutValid_)
        updateVisibleElements();
}

void CollectionView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    // A change of size forces prepareLayout again; a move of the offset alone is left to
    // shouldInvalidateLayoutForBoundsChange.
    if (layoutValid_ && bounds().size() != preparedSize_)
        layoutValid_ = false;
    updateVisibleElements();
}

void CollectionView::contentOffsetWillChange(const QPointF& from, const QPointF& to)
{
    Q_UNUSED(from);
    // The layout is asked about the new bounds, the new origin at the current size, before the
    // offset moves; contentOffsetDidChange then prepares it again through updateVisibleElements.
    if (layout_ && layout_->shouldInvalidateLayoutForBoundsChange(QRectF(to, bounds().size())))
        layoutValid_ = false;
}

void CollectionView::contentOffsetDidChange()
{
    updateVisibleElements();
}

// Elements on display

void CollectionView::updateVisibleElements(const std::set<IndexPath>* fadingIn)
{
    if (updatingElements_)
        return;  // a data source that scrolls while filling a cell: the outer pass goes on
    // Without a layout nothing can be placed, so every view on display is recycled and the
    // delegate is told.
    if (!layout_) {
        recycleAll();
        return;
    }
    updatingElements_ = true;
    // The strong reference keeps this view alive if a delegate or data source drops its last owner
    // during the pass.
    auto keep = weak_from_this().lock();
    ensureLayout();
    const QRectF visible = bounds();
    // The layout may return elements outside the rect, so each one is checked below.
    const auto attributes = layout_->layoutAttributesForElementsInRect(visible);
    std::map<ElementKey, const CollectionViewLayoutAttributes*> wanted;
    for (const auto& element : attributes) {
        // Frames that do not intersect the bounds get no view.
        if (!element.frame.intersects(visible))
            continue;
        const IndexPath& path = element.indexPath;
        // Elements beyond the current counts are dropped: with counts {3}, a cell at item 5 of
        // section 0 is skipped. Supplementary views need only a valid section.
        if (path.section < 0 || path.section >= int(itemCounts_.size()))
            continue;
        if (element.category == CollectionElementCategory::Cell
            && (path.item < 0 || path.item >= itemCounts_[std::size_t(path.section)]))
            continue;
        // For a duplicate key the later attributes win; the pointers stay valid because
        // `attributes` lives until the end of the pass.
        wanted[keyOf(element)] = &element;
    }

    // Collected first: a delegate told of a leaving cell may change what is on display.
    std::vector<std::pair<ElementKey, std::shared_ptr<CollectionReusableView>>> leaving;
    for (const auto& [key, view] : displayed_) {
        if (!wanted.count(key))
            leaving.emplace_back(key, view);
    }
    // The delegate call inside recycle may change displayed_, so each entry is checked again and
    // skipped if it is gone or holds another view.
    for (const auto& [key, view] : leaving) {
        auto found = displayed_.find(key);
        if (found == displayed_.end() || found->second != view)
            continue;
        displayed_.erase(found);
        // Views are recycled before new ones are made, so the loop below can dequeue them from the
        // pools.
        recycle(key, view, true);
    }

    for (const auto& [key, element] : wanted) {
        auto shown = displayed_.find(key);
        if (shown != displayed_.end()) {
            // An element already on display only takes the new attributes, which applyAttributes
            // skips when they are unchanged.
            applyAttributes(*shown->second, *element);
            continue;
        }
        auto view = makeElement(key, *element);
        // If the data source gives no view, the element is skipped and asked for again on the next
        // pass.
        if (!view)
            continue;
        // Only cells whose index paths are in `fadingIn` fade in; supplementary views appear at
        // once.
        const bool fades = fadingIn && key.category == CollectionElementCategory::Cell && fadingIn->count(key.indexPath);
        // A cell fades in to the alpha it was filled with (a data source may dim it), not the
        // layout's.
        double filledAlpha = element->alpha;
        // The dequeue call already applied these same attributes, so this usually changes nothing
        // and view->alpha() reads what the data source left. A cell dimmed to 0.5 then fades from
        // 0 to 0.5.
        View::performWithoutAnimation([&] {
            applyAttributes(*view, *element);
            filledAlpha = view->alpha();
            if (fades)
                view->setAlpha(0);
        });
        // The alpha is set outside performWithoutAnimation, so it animates when an animation block
        // surrounds the update.
        if (fades)
            view->setAlpha(filledAlpha);
        // The view is placed after it has its attributes, so it enters the hierarchy at its final
        // frame.
        place(key, view);
        if (key.category == CollectionElementCategory::Cell) {
            auto cell = std::static_pointer_cast<CollectionViewCell>(view);
            // A reused cell may carry another item's state, so selection and highlight are set
            // again from selected_ and highlighted_ without animation.
            View::performWithoutAnimation([&] {
                cell->setSelected(selected_.count(key.indexPath) != 0);
                cell->setHighlighted(highlighted_ == key.indexPath);
            });
            // The delegate hears of the cell only once it is a subview and its state is set.
            if (auto listener = delegate())
                listener->willDisplayCell(*this, *cell, key.indexPath);
        }
    }
    updatingElements_ = false;
}

std::shared_ptr<CollectionReusableView> CollectionView::makeElement(const ElementKey& key,
                                                                    const CollectionViewLayoutAttributes& attributes)
{
    // Without a data source no element can be made, so every wanted element is skipped.
    auto source = dataSource();
    if (!source)
        return nullptr;
    std::shared_ptr<CollectionReusableView> view;
    // Filling a cell is not part of any animation around the update.
    const CollectionViewLayoutAttributes* outer = std::exchange(makingElement_, &attributes);
    View::performWithoutAnimation([&] {
        if (key.category == CollectionElementCategory::Cell)
            view = source->cellForItemAtIndexPath(*this, key.indexPath);
        else
            view = source->viewForSupplementaryElementOfKind(*this, key.kind, key.indexPath);
    });
    makingElement_ = outer;
    // Only a missing cell is logged; a null supplementary view means the element has no view.
    if (!view && key.category == CollectionElementCategory::Cell)
        qCWarning(lcUi) << "collection view: the data source gave no cell for" << key.indexPath;
    return view;
}

void CollectionView::applyAttributes(CollectionReusableView& view, const CollectionViewLayoutAttributes& attributes)
{
    // Skipping equal attributes avoids redundant work and keeps any alpha a data source set after
    // dequeue.
    if (view.appliedAttributes_ == attributes)
        return;
    view.applyLayoutAttributes(attributes);
    view.appliedAttributes_ = attributes;
}

void CollectionView::applyPendingAttributes(CollectionReusableView& view, CollectionElementCategory category,
                                            const IndexPath& indexPath)
{
    // The view is handed out already in its place, so the data source may read its frame.
    view.appliedAttributes_.reset();
    // The match needs the element that makeElement is making; a dequeue for another category or
    // index path falls through to the layout lookup.
    if (makingElement_ && makingElement_->category == category && makingElement_->indexPath == indexPath) {
        View::performWithoutAnimation([&] { applyAttributes(view, *makingElement_); });
        return;
    }
    // Asked outside a layout pass: the layout's attributes for the item, when it has them.
    if (category != CollectionElementCategory::Cell || !layoutValid_ || !layout_)
        return;
    // Outside makeElement only cells are placed, and only from a prepared layout; supplementary
    // views wait for the next pass.
    if (auto attributes = layout_->layoutAttributesForItemAtIndexPath(indexPath))
        View::performWithoutAnimation([&] { applyAttributes(view, *attributes); });
}

void CollectionView::place(const ElementKey& key, const std::shared_ptr<CollectionReusableView>& view)
{
    displayed_[key] = view;
    // Subviews keep the order of the elements, so overlapping items stack the same way whichever
    // way the content came.
    auto next = displayed_.upper_bound(key);
    // The new view goes below the next key's view that is still a subview. For cells (0,1) and
    // (0,3) on display, placing (0,2) puts it below (0,3); with no later key, addSubview puts it
    // on top.
    while (next != displayed_.end() && next->second->superview() != this)
        ++next;
    if (next != displayed_.end())
        insertSubviewBelow(view, next->second.get());
    else
        addSubview(view);
}

void CollectionView::recycle(const ElementKey& key, const std::shared_ptr<CollectionReusableView>& view,
                             bool tellDelegate)
{
    // The view is removed only while it is still this view's subview; a view moved elsewhere stays
    // where it is.
    if (view->superview() == this)
        view->removeFromSuperview();
    // The stored attributes are cleared, so the next applyAttributes applies in full.
    view->appliedAttributes_.reset();
    if (key.category == CollectionElementCategory::Cell) {
        auto cell = std::static_pointer_cast<CollectionViewCell>(view);
        // The cell's highlight is turned off so it does not come back highlighted; highlighted_
        // itself is kept.
        if (highlighted_ == key.indexPath)
            cell->setHighlighted(false);
        // A view with an empty id is not pooled and goes away with its last reference.
        if (!view->reuseIdentifier().isEmpty())
            cellPool_[view->reuseIdentifier()].push_back(view);
        // The delegate hears of the cell after it has entered the pool.
        if (tellDelegate) {
            if (auto listener = delegate())
                listener->didEndDisplayingCell(*this, *cell, key.indexPath);
        }
        return;
    }
    if (!view->reuseIdentifier().isEmpty())
        supplementaryPool_[{key.kind, view->reuseIdentifier()}].push_back(view);
    if (tellDelegate) {
        if (auto listener = delegate())
            listener->didEndDisplayingSupplementaryView(*this, *view, key.kind, key.indexPath);
    }
}

void CollectionView::recycleAll()
{
    // Moving the map out first means delegate calls during recycle see an empty displayed_;
    // clear() makes the moved-from map surely empty.
    auto shown = std::move(displayed_);
    displayed_.clear();
    for (const auto& [key, view] : shown)
        recycle(key, view, true);
}

void CollectionView::reloadData()
{
    // The strong reference keeps this view alive across the delegate calls that follow.
    auto keep = weak_from_this().lock();
    // The highlight goes through setHighlighted before the cells leave.
    setHighlighted(std::nullopt);
    recycleAll();
    selected_.clear();
    // The counts are read again on the next ensureCounts, and the layout is prepared again on the
    // next pass.
    countsValid_ = false;
    layoutWasInvalidated();
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() const
{
    std::vector<std::shared_ptr<CollectionViewCell>> cells;
    // Keys keep index path order, so the cells come out by index path.
    for (const auto& [key, view] : displayed_) {
        if (key.category == CollectionElementCategory::Cell)
            cells.push_back(std::static_pointer_cast<CollectionViewCell>(view));
    }
    return cells;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const
{
    std::vector<IndexPath> paths;
    for (const auto& [key, view] : displayed_) {
        if (key.category == CollectionElementCategory::Cell)
            paths.push_back(key.indexPath);
    }
    return paths;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& indexPath) const
{
    // The default key has the cell category and an empty kind, matching what keyOf builds for
    // cells.
    ElementKey key;
    key.indexPath = indexPath;
    auto found = displayed_.find(key);
    return found == displayed_.end() ? nullptr : std::static_pointer_cast<CollectionViewCell>(found->second);
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const
{
    for (const auto& [key, view] : displayed_) {
        // A linear scan over the views on display, since displayed_ is keyed by element and not by
        // view.
        if (view.get() == &cell && key.category == CollectionElementCategory::Cell)
            return key.indexPath;
    }
    return std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(const QPointF& point)
{
    // The topmost cell on display first, then the layout for items without a view.
    std::optional<IndexPath> found;
    // With ">=", the later key wins among equal z positions: of two overlapping cells at z 0, the
    // one with the larger index path is chosen, as place also stacks it on top.
    int foundZ = 0;
    for (const auto& [key, view] : displayed_) {
        if (key.category != CollectionElementCategory::Cell || view->isHidden())
            continue;
        const int z = int(view->layer()->zPosition());
        if (view->frame().contains(point) && (!found || z >= foundZ)) {
            found = key.indexPath;
            foundZ = z;
        }
    }
    // The layout is asked only when no visible, shown cell on display contains the point.
    if (found || !layout_)
        return found;
    ensureLayout();
    // A 1 by 1 rect at the point; of the matching cells that are not hidden, the last one the
    // layout lists wins.
    for (const auto& element : layout_->layoutAttributesForElementsInRect(QRectF(point, QSizeF(1, 1)))) {
        if (element.category == CollectionElementCategory::Cell && !element.hidden && element.frame.contains(point))
            found = element.indexPath;
    }
    return found;
}

std::vector<std::shared_ptr<CollectionReusableView>> CollectionView::visibleSupplementaryViewsOfKind(
    const QString& kind) const
{
    std::vector<std::shared_ptr<CollectionReusableView>> views;
    for (const auto& [key, view] : displayed_) {
        if (key.category == CollectionElementCategory::SupplementaryView && key.kind == kind)
            views.push_back(view);
    }
    return views;
}

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryViewForElementKind(const QString& kind,
                                                                                        const IndexPath& indexPath) const
{
    ElementKey key;
    key.category = CollectionElementCategory::SupplementaryView;
    key.kind = kind;
    key.indexPath = indexPath;
    auto found = displayed_.find(key);
    return found == displayed_.end() ? nullptr : found->second;
}

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForItemAtIndexPath(
    const IndexPath& indexPath)
{
    // ensureLayout makes sure the attributes come from a layout prepared for the current counts
    // and size.
    if (!layout_)
        return std::nullopt;
    ensureLayout();
    return layout_->layoutAttributesForItemAtIndexPath(indexPath);
}

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForSupplementaryElementOfKind(
    const QString& kind, const IndexPath& indexPath)
{
    if (!layout_)
        return std::nullopt;
    ensureLayout();
    return layout_->layoutAttributesForSupplementaryViewOfKind(kind, indexPath);
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath& indexPath, CollectionViewScrollPosition position,
                                             bool animated)
{
    // This goes through ensureLayout, so it works before the first layout pass.
    auto attributes = layoutAttributesForItemAtIndexPath(indexPath);
    if (!attributes) {
        qCWarning(lcUi) << "collection view: cannot scroll to" << indexPath << "- the layout has no such item";
        return;
    }
    const QRectF frame = attributes->frame;
    const QSizeF size = bounds().size();
    QPointF offset = contentOffset();
    switch (position) {
    case CollectionViewScrollPosition::None:
        // None lets scrollRectToVisible choose the smallest move and skips the clamping below.
        scrollRectToVisible(frame, animated);
        return;
    // Each case moves one axis and keeps the other at the current offset: Top with a frame top of
    // 300 sets y to 300.
    case CollectionViewScrollPosition::Left:
        offset.setX(frame.left());
        break;
    case CollectionViewScrollPosition::CenteredHorizontally:
        // For a frame from x 100 to 200 in bounds 320 wide, x is 150 - 160 = -10 before clamping.
        offset.setX(frame.center().x() - size.width() / 2);
        break;
    case CollectionViewScrollPosition::Right:
        offset.setX(frame.right() - size.width());
        break;
    case CollectionViewScrollPosition::Top:
        offset.setY(frame.top());
        break;
    case CollectionViewScrollPosition::CenteredVertically:
        offset.setY(frame.center().y() - size.height() / 2);
        break;
    case CollectionViewScrollPosition::Bottom:
        offset.setY(frame.bottom() - size.height());
        break;
    }
    // clampedContentOffset keeps the target within the scroll range, so an edge item does not
    // overscroll.
    setContentOffset(clampedContentOffset(offset), animated);
}

} // namespace platform::ui
