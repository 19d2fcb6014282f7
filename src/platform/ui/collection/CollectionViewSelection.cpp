// Touches on the items of a collection view: highlight while a finger is down, selection when
// it lifts over the same item; and selection in code.

#include "platform/ui/collection/CollectionView.h"

#include "platform/ui/input/Touch.h"
#include "platform/ui/view/Touchable.h"

#include <algorithm>

namespace platform::ui {

namespace {

// Matches by pointer identity. trackedTouch_ is a raw pointer kept from touchesBegan; this finds
// the shared pointer for it in a later list, or null when the tracked touch is not in that list.
std::shared_ptr<Touch> findTouch(const TouchList& touches, const Touch* wanted)
{
    auto found = std::find_if(touches.begin(), touches.end(), [wanted](const auto& touch) { return touch.get() == wanted; });
    return found == touches.end() ? nullptr : *found;
}

} // namespace

void CollectionView::touchesBegan(const TouchList& touches)
{
    // Runs before any early return, so it happens for every touch that begins; its result only
    // decides below whether this touch may pick an item.
    const bool caught = catchMovingContent();
    // Only one touch is tracked at a time; further fingers are ignored until that one ends or is
    // cancelled.
    if (trackedTouch_ || touches.empty() || !allowsSelection_)
        return;
    // Keeps this view alive for the rest of the call while delegate callbacks run.
    auto keep = weak_from_this().lock();
    const auto& touch = touches.front();
    // Tracked even when it caught moving content, so a second finger cannot start a tap meanwhile;
    // its end then finds no touched item and selects nothing.
    trackedTouch_ = touch.get();
    if (caught)
        return;  // the finger stopped the scrolling: no tap on an item
    touchedItem_ = touchableItemAtPoint(touch->locationInView(this));
    if (!touchedItem_)
        return;
    auto listener = delegate();
    // Without a delegate, every touched item is highlighted.
    if (!listener || listener->shouldHighlightItemAtIndexPath(*this, *touchedItem_))
        setHighlighted(touchedItem_);
}

void CollectionView::touchesMoved(const TouchList& touches)
{
    Q_UNUSED(touches);  // a moving finger is the scroll view's: its pan cancels the touch
}

void CollectionView::touchesEnded(const TouchList& touches)
{
    auto touch = findTouch(touches, trackedTouch_);
    if (!touch)
        return;
    auto keep = weak_from_this().lock();
    // Touch state is cleared before the unhighlight callback, so the delegate sees no touch in
    // progress.
    trackedTouch_ = nullptr;
    const auto item = touchedItem_;
    touchedItem_.reset();
    setHighlighted(std::nullopt);
    // Selects only when the finger lifts over the same touchable item it went down on; lifting
    // anywhere else just drops the highlight.
    if (item && touchableItemAtPoint(touch->locationInView(this)) == item)
        selectFromTouch(*item);
}

std::optional<IndexPath> CollectionView::touchableItemAtPoint(const QPointF& point)
{
    // A cell that the hit test passes over (hidden, taking no touches, all but transparent, or
    // inside a view that is) lets a finger through to nothing: its item is neither highlighted
    // nor selected, whatever lies at that point in the layout.
    const auto item = indexPathForItemAtPoint(point);
    if (!item)
        return std::nullopt;
    // An item whose cell is not on display counts as touchable.
    if (auto cell = cellForItemAtIndexPath(*item)) {
        for (const View* view = cell.get(); view && view != this; view = view->superview()) {
            if (!isTouchable(*view))
                return std::nullopt;
        }
    }
    return item;
}

void CollectionView::touchesCancelled(const TouchList& touches)
{
    if (!findTouch(touches, trackedTouch_))
        return;
    auto keep = weak_from_this().lock();
    // Unlike touchesEnded, nothing is selected here.
    trackedTouch_ = nullptr;
    touchedItem_.reset();
    setHighlighted(std::nullopt);
}

// At most one item is highlighted. The old one is unhighlighted (cell, then delegate) before the
// new one is highlighted, and an unchanged value makes no callbacks at all.
void CollectionView::setHighlighted(const std::optional<IndexPath>& indexPath)
{
    if (highlighted_ == indexPath)
        return;
    if (highlighted_) {
        const IndexPath old = *highlighted_;
        // Reset before the callbacks, so a delegate reading the highlight during didUnhighlight
        // already sees none.
        highlighted_.reset();
        if (auto cell = cellForItemAtIndexPath(old))
            cell->setHighlighted(false);
        if (auto listener = delegate())
            listener->didUnhighlightItemAtIndexPath(*this, old);
    }
    if (indexPath) {
        highlighted_ = indexPath;
        if (auto cell = cellForItemAtIndexPath(*indexPath))
            cell->setHighlighted(true);
        if (auto listener = delegate())
            listener->didHighlightItemAtIndexPath(*this, *indexPath);
    }
}

// Touch selection asks the delegate and reports to it. With multiple selection, a tap on a
// selected item deselects it. With single selection, every other item is deselected, and didSelect
// is reported even when the item was already selected.
void CollectionView::selectFromTouch(const IndexPath& indexPath)
{
    auto listener = delegate();
    if (listener && !listener->shouldSelectItemAtIndexPath(*this, indexPath))
        return;
    auto mark = [this](const IndexPath& path, bool selected) {
        if (auto cell = cellForItemAtIndexPath(path))
            cell->setSelected(selected);
    };
    if (allowsMultipleSelection_ && selected_.count(indexPath)) {
        selected_.erase(indexPath);
        mark(indexPath, false);
        if (listener)
            listener->didDeselectItemAtIndexPath(*this, indexPath);
        return;
    }
    if (!allowsMultipleSelection_) {
        // Iterates a copy because the loop erases from selected_.
        const auto others = selected_;
        for (const auto& other : others) {
            if (other == indexPath)
                continue;
            selected_.erase(other);
            mark(other, false);
            if (listener)
                listener->didDeselectItemAtIndexPath(*this, other);
        }
    }
    selected_.insert(indexPath);
    mark(indexPath, true);
    if (listener)
        listener->didSelectItemAtIndexPath(*this, indexPath);
}

std::vector<IndexPath> CollectionView::indexPathsForSelectedItems() const
{
    // In IndexPath order, since selected_ is a std::set.
    return std::vector<IndexPath>(selected_.begin(), selected_.end());
}

// Selection from code makes no delegate calls and never toggles; with single selection, all others
// are cleared first, even without a cell on display.
void CollectionView::selectItemAtIndexPath(const IndexPath& indexPath, bool animated,
                                           CollectionViewScrollPosition position)
{
    if (!allowsSelection_)
        return;
    if (!allowsMultipleSelection_) {
        for (const auto& other : selected_) {
            if (auto cell = cellForItemAtIndexPath(other))
                cell->setSelected(false);
        }
        selected_.clear();
    }
    selected_.insert(indexPath);
    if (auto cell = cellForItemAtIndexPath(indexPath))
        cell->setSelected(true);
    if (position != CollectionViewScrollPosition::None)
        scrollToItemAtIndexPath(indexPath, position, animated);
}

// Makes no delegate call and runs even when selection is not allowed.
void CollectionView::deselectItemAtIndexPath(const IndexPath& indexPath, bool animated)
{
    Q_UNUSED(animated);
    selected_.erase(indexPath);
    if (auto cell = cellForItemAtIndexPath(indexPath))
        cell->setSelected(false);
}

} // namespace platform::ui
