// Reloads and batches of updates of a collection view: which items stay (and where they go),
// which leave, which come.

#include "platform/ui/collection/CollectionView.h"

#include "platform/core/MainLoop.h"
#include "platform/ui/window/UiLog.h"

#include <algorithm>

namespace platform::ui {

// Output of mapUpdates, read by applyMapping: how the old numbering of sections and items
// translates into the new one for one batch.
struct CollectionView::UpdateMapping {
    std::map<IndexPath, IndexPath> items;  // old place -> new place of every item that stays
    std::vector<int> sections;             // old section -> new section, -1 when deleted
    std::set<IndexPath> reloaded;          // old places whose views are made anew
    std::set<int> reloadedSections;        // old sections whose views are made anew
    std::set<IndexPath> appearing;         // new places that fade in
};

bool CollectionView::PendingUpdates::empty() const
{
    return insertedSections.empty() && deletedSections.empty() && reloadedSections.empty() && inserted.empty()
        && deleted.empty() && reloaded.empty() && moved.empty();
}

// Inside a batch, a change is only recorded; outside one, it becomes a batch of its own, so a lone
// insertItems animates like a one-step performBatchUpdates.
void CollectionView::recordOrRun(const std::function<void(PendingUpdates&)>& record)
{
    if (batchDepth_ > 0) {
        record(pending_);
        return;
    }
    performBatchUpdates([&] { record(pending_); });
}

void CollectionView::reloadSections(const std::vector<int>& sections)
{
    recordOrRun([&](PendingUpdates& updates) {
        updates.reloadedSections.insert(updates.reloadedSections.end(), sections.begin(), sections.end());
    });
}

void CollectionView::reloadItems(const std::vector<IndexPath>& indexPaths)
{
    recordOrRun([&](PendingUpdates& updates) {
        updates.reloaded.insert(updates.reloaded.end(), indexPaths.begin(), indexPaths.end());
    });
}

void CollectionView::insertSections(const std::vector<int>& sections)
{
    recordOrRun([&](PendingUpdates& updates) {
        updates.insertedSections.insert(updates.insertedSections.end(), sections.begin(), sections.end());
    });
}

void CollectionView::deleteSections(const std::vector<int>& sections)
{
    recordOrRun([&](PendingUpdates& updates) {
        updates.deletedSections.insert(updates.deletedSections.end(), sections.begin(), sections.end());
    });
}

void CollectionView::insertItems(const std::vector<IndexPath>& indexPaths)
{
    recordOrRun([&](PendingUpdates& updates) {
        updates.inserted.insert(updates.inserted.end(), indexPaths.begin(), indexPaths.end());
    });
}

void CollectionView::deleteItems(const std::vector<IndexPath>& indexPaths)
{
    recordOrRun([&](PendingUpdates& updates) {
        updates.deleted.insert(updates.deleted.end(), indexPaths.begin(), indexPaths.end());
    });
}

void CollectionView::moveItem(const IndexPath& from, const IndexPath& to)
{
    recordOrRun([&](PendingUpdates& updates) { updates.moved.emplace_back(from, to); });
}

// Records the changes made by updates, reads the new counts, and maps old places to new. It then
// moves the displayed views, selection and highlight to their new places and animates the visible
// elements there.
void CollectionView::performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion)
{
    if (batchDepth_ > 0) {
        // Inside another batch: one batch, one animation.
        if (updates)
            updates();
        if (completion)
            nestedCompletions_.push_back(std::move(completion));
        return;
    }
    auto keep = weak_from_this().lock();
    // The counts from before the updates run; the recorded changes are checked against them.
    const bool hadCounts = countsValid_;
    const std::vector<int> oldCounts = itemCounts_;
    pending_ = PendingUpdates();
    ++batchDepth_;
    if (updates)
        updates();
    --batchDepth_;
    // pending_ is emptied straight away, so it holds nothing outside a batch.
    const PendingUpdates recorded = std::move(pending_);
    pending_ = PendingUpdates();
    std::vector<std::function<void(bool)>> completions;
    if (completion)
        completions.push_back(std::move(completion));
    for (auto& nested : nestedCompletions_)
        completions.push_back(std::move(nested));
    nestedCompletions_.clear();
    // Runs the outer completion first, then the nested ones in the order they were added, all with
    // the same flag.
    auto finish = [completions](bool finished) {
        for (const auto& done : completions)
            done(finished);
    };

    if (!hadCounts) {
        // Nothing was shown from the old counts yet: show the new ones.
        reloadData();
        // Completions are posted to the main loop rather than called here, so they never run
        // inside this call.
        MainLoop::post([finish] { finish(true); });
        return;
    }
    // Forces the counts to be read again, so itemCounts_ holds the new counts that mapUpdates
    // compares with oldCounts.
    countsValid_ = false;
    ensureCounts();
    const auto mapping = mapUpdates(oldCounts, recorded);
    // Any inconsistency, such as an out-of-range path or counts that do not add up, falls back to
    // a full reload whose completions get false.
    if (!mapping) {
        qCWarning(lcUi) << "collection view: the counts after the update do not match the inserted, deleted and moved"
                           " items; everything is reloaded";
        reloadData();
        MainLoop::post([finish] { finish(false); });
        return;
    }
    applyMapping(*mapping);
    // The layout is prepared again before the animated pass asks it for the new frames.
    layoutValid_ = false;
    const std::set<IndexPath> appearing = mapping->appearing;
    // Kept views move to their new frames inside this animation, and the appearing places are
    // passed so updateVisibleElements can treat them as new.
    View::animate(updateAnimationDuration, 0, AnimationCurve::EaseInOut, [&] { updateVisibleElements(&appearing); },
                  finish);
}

// Deletes, reload paths and move sources use the old numbering; inserts and move targets use the
// new one. Returns nullopt on any out-of-range path or any count that does not add up.
std::optional<CollectionView::UpdateMapping> CollectionView::mapUpdates(const std::vector<int>& oldCounts,
                                                                        const PendingUpdates& updates) const
{
    const int oldSections = int(oldCounts.size());
    const int newSections = int(itemCounts_.size());
    auto oldItemExists = [&](const IndexPath& path) {
        return path.section >= 0 && path.section < oldSections && path.item >= 0
            && path.item < oldCounts[std::size_t(path.section)];
    };
    auto newItemExists = [&](const IndexPath& path) {
        return path.section >= 0 && path.section < newSections && path.item >= 0
            && path.item < itemCounts_[std::size_t(path.section)];
    };

    // Sets collapse duplicates, so deleting a section twice counts once.
    const std::set<int> deletedSections(updates.deletedSections.begin(), updates.deletedSections.end());
    const std::set<int> insertedSections(updates.insertedSections.begin(), updates.insertedSections.end());
    for (int section : deletedSections) {
        if (section < 0 || section >= oldSections)
            return std::nullopt;
    }
    for (int section : insertedSections) {
        if (section < 0 || section >= newSections)
            return std::nullopt;
    }
    // Example: 5 old sections, deleted {1} and inserted {0, 3} require 6 new sections.
    if (newSections != oldSections - int(deletedSections.size()) + int(insertedSections.size()))
        return std::nullopt;

    // Pairs the surviving old sections with new numbers in order, skipping inserted new numbers
    // and deleted old ones. With 4 old sections, deleted {1} and inserted {0}: old 0 becomes 1,
    // old 2 becomes 2, old 3 becomes 3, and old 1 stays -1.
    UpdateMapping mapping;
    mapping.sections.assign(std::size_t(oldSections), -1);
    int nextOld = 0;
    for (int section = 0; section < newSections; ++section) {
        if (insertedSections.count(section))
            continue;
        while (nextOld < oldSections && deletedSections.count(nextOld))
            ++nextOld;
        if (nextOld >= oldSections)
            return std::nullopt;
        mapping.sections[std::size_t(nextOld++)] = section;
    }

    // Per-section sets, so repeated paths in the recorded lists count once.
    std::map<int, std::set<int>> deleted, movedOut;   // by old section
    std::map<int, std::set<int>> inserted, movedIn;   // by new section
    for (const auto& path : updates.deleted) {
        if (!oldItemExists(path))
            return std::nullopt;
        deleted[path.section].insert(path.item);
    }
    for (const auto& path : updates.inserted) {
        if (!newItemExists(path))
            return std::nullopt;
        inserted[path.section].insert(path.item);
        mapping.appearing.insert(path);
    }
    for (const auto& [from, to] : updates.moved) {
        if (!oldItemExists(from) || !newItemExists(to))
            return std::nullopt;
        movedOut[from.section].insert(from.item);
        movedIn[to.section].insert(to.item);
    }

    const std::set<int> reloadedSections(updates.reloadedSections.begin(), updates.reloadedSections.end());
    for (int section = 0; section < oldSections; ++section) {
        const int target = mapping.sections[std::size_t(section)];
        if (target < 0)
            continue;
        // A reloaded section may come back with another number of items: all its views are
        // made anew, so none of its old items maps to a new one.
        if (reloadedSections.count(section) && deleted[section].empty() && movedOut[section].empty()
            && inserted[target].empty() && movedIn[target].empty()) {
            // Every item of the new section counts as appearing.
            for (int item = 0; item < itemCounts_[std::size_t(target)]; ++item)
                mapping.appearing.insert(IndexPath(target, item));
            continue;
        }
        const auto& gone = deleted[section];
        const auto& out = movedOut[section];
        const auto& added = inserted[target];
        const auto& in = movedIn[target];
        const int count = oldCounts[std::size_t(section)];
        // Example: 5 old items, deleted {1}, inserted {0}, no moves: 5 new items are expected. Old
        // 0 maps to 1, and old 2, 3 and 4 keep their numbers.
        const int expected = count - int(gone.size()) - int(out.size()) + int(added.size()) + int(in.size());
        if (itemCounts_[std::size_t(target)] != expected)
            return std::nullopt;
        // Surviving old items fill the new places in order, skipping places taken by inserts and
        // move targets.
        int place = 0;
        for (int item = 0; item < count; ++item) {
            if (gone.count(item) || out.count(item))
                continue;
            while (added.count(place) || in.count(place))
                ++place;
            mapping.items[IndexPath(section, item)] = IndexPath(target, place++);
        }
    }
    // Moves override the positional mapping of their source, including moves across sections.
    for (const auto& [from, to] : updates.moved)
        mapping.items[from] = to;

    // Inserted sections never had views, so all their items appear.
    for (int section : insertedSections) {
        for (int item = 0; item < itemCounts_[std::size_t(section)]; ++item)
            mapping.appearing.insert(IndexPath(section, item));
    }
    // A reloaded item loses its view; if it survives, its new place appears with a fresh one.
    auto reload = [&](const IndexPath& path) {
        mapping.reloaded.insert(path);
        if (auto found = mapping.items.find(path); found != mapping.items.end())
            mapping.appearing.insert(found->second);
    };
    for (const auto& path : updates.reloaded) {
        if (!oldItemExists(path))
            return std::nullopt;
        reload(path);
    }
    // A reloaded section reloads each of its old items and is marked so that its supplementary
    // views are dropped as well.
    for (int section : updates.reloadedSections) {
        if (section < 0 || section >= oldSections)
            return std::nullopt;
        mapping.reloadedSections.insert(section);
        for (int item = 0; item < oldCounts[std::size_t(section)]; ++item)
            reload(IndexPath(section, item));
    }
    return mapping;
}

// Rekeys displayed views by their new places. Cells with no new place or that are reloaded, and
// supplementary views of deleted or reloaded sections, are recycled. Selection, highlight and
// touched item follow their items or are dropped.
void CollectionView::applyMapping(const UpdateMapping& mapping)
{
    std::map<ElementKey, std::shared_ptr<CollectionReusableView>> kept;
    std::vector<std::pair<ElementKey, std::shared_ptr<CollectionReusableView>>> leaving;
    for (const auto& [key, view] : displayed_) {
        ElementKey moved = key;
        if (key.category == CollectionElementCategory::Cell) {
            auto found = mapping.items.find(key.indexPath);
            if (found == mapping.items.end() || mapping.reloaded.count(key.indexPath)) {
                leaving.emplace_back(key, view);
                continue;
            }
            moved.indexPath = found->second;
        } else {
            const int section = key.indexPath.section;
            const int target = section >= 0 && section < int(mapping.sections.size())
                ? mapping.sections[std::size_t(section)]
                : -1;
            if (target < 0 || mapping.reloadedSections.count(section)) {
                leaving.emplace_back(key, view);
                continue;
            }
            moved.indexPath.section = target;
        }
        kept[moved] = view;
    }
    // The new map is in place before any leaving view is recycled.
    displayed_ = std::move(kept);
    for (const auto& [key, view] : leaving)
        recycle(key, view, true);

    // Selected items that were deleted leave the selection without any delegate call or cell
    // update.
    std::set<IndexPath> selected;
    for (const auto& path : selected_) {
        if (auto found = mapping.items.find(path); found != mapping.items.end())
            selected.insert(found->second);
    }
    selected_ = std::move(selected);
    // A highlighted or touched item that was deleted is cleared without callbacks.
    auto follow = [&](std::optional<IndexPath>& path) {
        if (!path)
            return;
        auto found = mapping.items.find(*path);
        path = found == mapping.items.end() ? std::nullopt : std::optional<IndexPath>(found->second);
    };
    follow(highlighted_);
    follow(touchedItem_);
}

} // namespace platform::ui
