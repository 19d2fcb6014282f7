/*
 * Tests CollectionView fed by a TileSource, which records the events it receives, driven by a
 * TestLoop clock and, for touches, a TouchInjector. It checks that only visible items have cells
 * and that cells are reused while scrolling, in three layouts. It also covers what reloads, batch
 * updates, section changes, taps and drags, scrolling to an item and attribute changes do to cells
 * and to the recorded events. Most expected offsets follow from horizontalFlow's 100-unit items
 * spaced 10 apart, so item n starts at x = 110 n.
 */
#include <gtest/gtest.h>

#include "CollectionViewTestSupport.h"
#include "TestLoop.h"

#include "platform/ui/collection/SpringFlowLayout.h"
#include "platform/ui/input/TouchInjector.h"
#include "platform/ui/window/Window.h"

#include <algorithm>
#include <set>

using namespace platform::ui;

namespace {

// Each item takes 110 units along x. The layout is passed in so the spring subclass gets the same
// setup.
std::shared_ptr<FlowLayout> horizontalFlow(std::shared_ptr<FlowLayout> layout = std::make_shared<FlowLayout>())
{
    layout->setScrollDirection(ScrollDirection::Horizontal);
    layout->setItemSize(QSizeF(100, 100));
    layout->setMinimumLineSpacing(10);
    return layout;
}

// make builds a fresh layout on every call, so no layout state carries over from one run to the
// next.
struct LayoutCase {
    const char* name;
    std::function<std::shared_ptr<CollectionViewLayout>()> make;
    QSizeF viewSize;
};

const LayoutCase kLayouts[] = {
    {"flow", [] { return horizontalFlow(); }, QSizeF(500, 100)},
    {"quilt",
     [] {
         auto quilt = std::make_shared<QuiltLayout>();
         quilt->setScrollDirection(ScrollDirection::Horizontal);
         quilt->setBlockSize(QSizeF(100, 100));
         return quilt;
     },
     QSizeF(500, 300)},
    {"spring flow", [] { return horizontalFlow(std::make_shared<SpringFlowLayout>()); }, QSizeF(500, 100)},
};

// The reference answer, taken from the layout alone. The intersects check drops any returned
// element that does not overlap rect, and the sort makes the result comparable with
// indexPathsForVisibleItems.
std::vector<IndexPath> itemsIntersecting(CollectionViewLayout& layout, const QRectF& rect)
{
    std::vector<IndexPath> paths;
    for (const auto& element : layout.layoutAttributesForElementsInRect(rect)) {
        if (element.category == CollectionElementCategory::Cell && element.frame.intersects(rect))
            paths.push_back(element.indexPath);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

} // namespace

TEST(CollectionView, InEachLayoutOnlyTheVisibleItemsHaveCellsAndTheCellsAreReusedWhileScrolling)
{
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.name);
        TestLoop loop;
        auto source = std::make_shared<TileSource>();
        source->counts = {1000};
        // Every sixth item covers 2 by 2 blocks, giving the quilt layout items of two sizes.
        source->blocks = [](const IndexPath& path) { return path.item % 6 == 0 ? QSize(2, 2) : QSize(1, 1); };
        auto view = makeCollectionView(QRectF(QPointF(0, 0), c.viewSize), c.make(), source);
        view->layoutIfNeeded();
        ASSERT_FALSE(view->visibleCells().empty());

        std::size_t mostVisible = 0;
        // end is the largest scroll offset. Requiring more than 10000 makes the scroll cover many
        // screenfuls, so reuse is needed.
        const double end = view->contentSize().width() - c.viewSize.width();
        ASSERT_GT(end, 10000);
        // The step of 37 does not divide 110, so offsets land at many different points relative to
        // the cells.
        for (double x = 0; x <= end; x += 37) {
            view->setContentOffset(QPointF(x, 0));
            const QRectF shown = view->bounds();
            const auto cells = view->visibleCells();
            mostVisible = std::max(mostVisible, cells.size());
            for (const auto& cell : cells)
                ASSERT_TRUE(cell->frame().intersects(shown)) << "a cell that is not visible is not kept";
            ASSERT_EQ(view->indexPathsForVisibleItems(), itemsIntersecting(*view->collectionViewLayout(), shown));
            for (const auto& path : view->indexPathsForVisibleItems())
                ASSERT_EQ(std::static_pointer_cast<TileCell>(view->cellForItemAtIndexPath(path))->shows, path);
        }
        // Allows two views beyond the most ever visible at once; making a view per item would go
        // far past this.
        EXPECT_LE(view->numberOfViewsCreated(), int(mostVisible) + 2) << "cells are reused, not made anew";
        int reuses = 0;
        for (const auto& cell : view->visibleCells())
            reuses += std::static_pointer_cast<TileCell>(cell)->reuses;
        EXPECT_GT(reuses, 0);
        // At the far end item 0 has no cell, yet the layout still gives its attributes.
        EXPECT_EQ(view->cellForItemAtIndexPath(IndexPath(0, 0)), nullptr) << "scrolled away";
        EXPECT_TRUE(view->layoutAttributesForItemAtIndexPath(IndexPath(0, 0)).has_value());
    }
}

TEST(CollectionView, ReloadsLetTheCellsOnDisplayGoAndAskForThemAnew)
{
    TestLoop loop;
    auto source = std::make_shared<TileSource>();
    source->counts = {10};
    source->logDisplay = true;
    auto view = makeCollectionView(QRectF(0, 0, 500, 100), horizontalFlow(), source);
    view->layoutIfNeeded();
    // Only items 0 to 4 start inside the 500-wide view (x 0, 110, 220, 330, 440), hence five
    // display events.
    EXPECT_EQ(source->events, (QStringList {"display:0.0", "display:0.1", "display:0.2", "display:0.3", "display:0.4"}));
    auto first = view->cellForItemAtIndexPath(IndexPath(0, 0));

    source->events.clear();
    view->reloadItems({IndexPath(0, 2)});
    // The reloaded item's cell ends display and a new one is displayed; the other items keep their
    // cells.
    EXPECT_EQ(source->events, (QStringList {"end:0.2", "display:0.2"}));
    EXPECT_EQ(view->cellForItemAtIndexPath(IndexPath(0, 0)), first) << "the other items keep their cells";

    source->events.clear();
    source->counts = {3};
    // reloadData ends display of all five at once and shows nothing until the next layout pass,
    // which then asks for the new count of 3.
    view->reloadData();
    EXPECT_EQ(source->events, (QStringList {"end:0.0", "end:0.1", "end:0.2", "end:0.3", "end:0.4"}));
    EXPECT_TRUE(view->visibleCells().empty());
    view->layoutIfNeeded();
    EXPECT_EQ(view->indexPathsForVisibleItems(), (std::vector<IndexPath> {{0, 0}, {0, 1}, {0, 2}}));
    EXPECT_EQ(view->numberOfItemsInSection(0), 3);

    source->events.clear();
    view->reloadSections({0});
    EXPECT_EQ(source->events,
              (QStringList {"end:0.0", "end:0.1", "end:0.2", "display:0.0", "display:0.1", "display:0.2"}));

    // A reloaded section may come back longer.
    source->events.clear();
    source->counts = {4};
    // The old three cells end display, and all four items of the longer section are displayed
    // after layout.
    view->reloadSections({0});
    view->layoutIfNeeded();
    EXPECT_EQ(view->numberOfItemsInSection(0), 4);
    EXPECT_EQ(source->events, (QStringList {"end:0.0", "end:0.1", "end:0.2", "display:0.0", "display:0.1",
                                            "display:0.2", "display:0.3"}));
}

TEST(CollectionView, ACellMadeAnewInABatchFadesInToTheAlphaItsDataSourceGaveIt)
{
    TestLoop loop;
    auto source = std::make_shared<TileSource>();
    source->counts = {10};
    auto view = makeCollectionView(QRectF(0, 0, 500, 100), horizontalFlow(), source);
    view->layoutIfNeeded();
    // cellAlpha is keyed by index paths after the update. Inserting at 0 moves the reloaded item 2
    // to 3. Both the reloaded and the inserted item get new cells that fade to these alphas, while
    // item 1 (old item 0) keeps its cell at alpha 1.
    source->cellAlpha = {{IndexPath(0, 3), 0.5}, {IndexPath(0, 0), 0.25}};
    source->counts = {11};
    view->performBatchUpdates(
        [&] {
            view->reloadItems({IndexPath(0, 2)});
            view->insertItems({IndexPath(0, 0)});
        },
        nullptr);
    // Running past the update animation's duration lets the fades finish.
    loop.advance(CollectionView::updateAnimationDuration + 0.05);
    EXPECT_EQ(view->cellForItemAtIndexPath(IndexPath(0, 3))->alpha(), 0.5) << "reloaded, now one place on";
    EXPECT_EQ(view->cellForItemAtIndexPath(IndexPath(0, 0))->alpha(), 0.25) << "inserted";
    EXPECT_EQ(view->cellForItemAtIndexPath(IndexPath(0, 1))->alpha(), 1);
}

TEST(CollectionView, BatchUpdatesKeepTheCellsOfRemainingItemsAndCompleteAfterTheAnimation)
{
    TestLoop loop;
    auto source = std::make_shared<TileSource>();
    source->counts = {10};
    source->logDisplay = true;
    auto view = makeCollectionView(QRectF(0, 0, 500, 100), horizontalFlow(), source);
    view->layoutIfNeeded();
    // Kept to check that the same cells serve these items after the batch.
    auto zero = view->cellForItemAtIndexPath(IndexPath(0, 0));
    auto two = view->cellForItemAtIndexPath(IndexPath(0, 2));
    view->selectItemAtIndexPath(IndexPath(0, 2), false, CollectionViewScrollPosition::None);

    source->events.clear();
    int completions = 0;
    bool finishedFlag = false;
    view->performBatchUpdates(
        [&] {
            // Deleting item 1 and inserting at 0 moves old item 0 to 1, while old item 2 stays at
            // 2. So only the deleted item ends display and only the inserted one is displayed, and
            // the selection stays on 2.
            view->deleteItems({IndexPath(0, 1)});
            view->insertItems({IndexPath(0, 0)});
        },
        [&](bool finished) {
            ++completions;
            finishedFlag = finished;
        });
    EXPECT_EQ(source->events, (QStringList {"end:0.1", "display:0.0"}));
    EXPECT_EQ(view->cellForItemAtIndexPath(IndexPath(0, 1)), zero) << "item 0 moved up by one";
    EXPECT_EQ(view->cellForItemAtIndexPath(IndexPath(0, 2)), two) << "item 2 stays: one out before, one in";
    EXPECT_EQ(view->indexPathsForSelectedItems(), std::vector<IndexPath> {IndexPath(0, 2)});
    // Old item 0 is now at index 1, x = 1 x 110, at once, even while its move is animated.
    EXPECT_EQ(zero->frame().x(), 110) << "the model frame is final at once";
    EXPECT_EQ(completions, 0);
    loop.advance(CollectionView::updateAnimationDuration + 0.05);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(finishedFlag);
    EXPECT_EQ(view->cellForItemAtIndexPath(IndexPath(0, 0))->alpha(), 1) << "the inserted item faded in";

    source->events.clear();
    // A move carries the cell to its new index without ending or starting its display.
    view->moveItem(IndexPath(0, 1), IndexPath(0, 3));
    EXPECT_EQ(view->cellForItemAtIndexPath(IndexPath(0, 3)), zero);
    EXPECT_TRUE(source->events.isEmpty()) << "a move keeps the cell on display";

    // Counts that do not agree: everything is reloaded, and the completion says so.
    completions = 0;
    // The source still reports 10 items, while the batch deletes one from 10. The view then
    // reloads everything and the completion gets false; after layout the five visible cells are
    // back.
    view->performBatchUpdates([&] { view->deleteItems({IndexPath(0, 0)}); },
                              [&](bool finished) {
                                  ++completions;
                                  finishedFlag = finished;
                              });
    loop.advance(0.5);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(finishedFlag);
    view->layoutIfNeeded();
    EXPECT_EQ(view->visibleCells().size(), 5u);

    // An empty batch completes on the next turn.
    completions = 0;
    // Even an empty batch posts its completion, which runs on the next turn of the loop.
    view->performBatchUpdates({}, [&](bool) { ++completions; });
    EXPECT_EQ(completions, 0);
    loop.advance(0);
    EXPECT_EQ(completions, 1);
}

TEST(CollectionView, SectionsWithHeadersAndSectionInsertsAndDeletes)
{
    TestLoop loop;
    auto source = std::make_shared<TileSource>();
    source->counts = {2, 2, 2};
    // Headers are 1 wide and sections are inset 24 on each side, so the first cell sits at 1 + 24
    // = 25. Section 0's two items span 100 + 10 + 100 = 210, so section 1's header starts at 1 +
    // 24 + 210 + 24 = 259.
    source->headerSize = QSizeF(1, 100);
    auto layout = horizontalFlow();
    layout->setSectionInset(QMarginsF(24, 0, 24, 0));
    auto view = makeCollectionView(QRectF(0, 0, 1000, 100), layout, source);
    view->layoutIfNeeded();
    const auto headers = view->visibleSupplementaryViewsOfKind(CollectionElementKind::sectionHeader);
    ASSERT_EQ(headers.size(), 3u);
    EXPECT_EQ(headers[0]->frame(), QRectF(0, 0, 1, 100));
    EXPECT_EQ(view->cellForItemAtIndexPath(IndexPath(0, 0))->frame().x(), 25);
    EXPECT_EQ(headers[1]->frame().x(), 1 + 24 + 210 + 24);
    EXPECT_EQ(view->supplementaryViewForElementKind(CollectionElementKind::sectionHeader, IndexPath(1, 0)), headers[1]);

    source->counts = {2, 2};
    // The source is updated before the delete. The header view of old section 1 then serves
    // section 0.
    view->deleteSections({0});
    EXPECT_EQ(view->numberOfSections(), 2);
    EXPECT_EQ(view->supplementaryViewForElementKind(CollectionElementKind::sectionHeader, IndexPath(0, 0)), headers[1])
        << "the second section's header is now the first's";
    source->counts = {2, 2, 1};
    // The new one-item section's cell exists at once, with no further layoutIfNeeded.
    view->insertSections({2});
    EXPECT_TRUE(view->cellForItemAtIndexPath(IndexPath(2, 0)));
}

TEST(CollectionView, ATapHighlightsThenSelectsAndADragOnlyHighlights)
{
    TestLoop loop;
    auto window = std::make_shared<Window>(QSizeF(1024, 768));
    auto source = std::make_shared<TileSource>();
    source->counts = {20};
    // The view sits at y 100 in the window, so window y 150 is the middle of its row.
    auto view = makeCollectionView(QRectF(0, 100, 500, 100), horizontalFlow(), source);
    window->addSubview(view);
    view->layoutIfNeeded();
    TouchInjector touches(window);
    // Touches advance the loop's clock, so gesture timing and animations move on with them.
    touches.setClockAdvance([&](double seconds) { loop.advance(seconds); });

    touches.tap(*view->cellForItemAtIndexPath(IndexPath(0, 2)));
    // A tap highlights on touch down, unhighlights on release, then selects.
    EXPECT_EQ(source->events, (QStringList {"highlight:0.2", "unhighlight:0.2", "select:0.2"}));
    EXPECT_TRUE(view->cellForItemAtIndexPath(IndexPath(0, 2))->isSelected());

    source->events.clear();
    touches.tap(*view->cellForItemAtIndexPath(IndexPath(0, 3)));
    // The earlier selection is deselected before the new item is selected.
    EXPECT_EQ(source->events, (QStringList {"highlight:0.3", "unhighlight:0.3", "deselect:0.2", "select:0.3"}));
    EXPECT_FALSE(view->cellForItemAtIndexPath(IndexPath(0, 2))->isSelected());

    source->events.clear();
    // The drag starts on item 2 (x 220 to 320), so it is highlighted, then unhighlighted once the
    // touch becomes a scroll; nothing is selected.
    touches.drag(QPointF(250, 150), QPointF(50, 150), 0.3, 10);
    EXPECT_EQ(source->events, (QStringList {"highlight:0.2", "unhighlight:0.2"})) << "a drag scrolls, it does not select";
    EXPECT_GT(view->contentOffset().x(), 100);
    for (const auto& cell : view->visibleCells())
        EXPECT_FALSE(cell->isHighlighted());
    EXPECT_EQ(view->indexPathsForSelectedItems(), std::vector<IndexPath> {IndexPath(0, 3)});

    // A quick drag leaves the content gliding; a tap then only stops it.
    source->events.clear();
    // 300 units in 0.1 s leaves the content decelerating. The tap only stops it: the offset then
    // holds for a second, and no select event follows.
    touches.drag(QPointF(400, 150), QPointF(100, 150), 0.1, 5);
    ASSERT_TRUE(view->isDecelerating());
    touches.tap(QPointF(250, 150));
    EXPECT_FALSE(view->isDecelerating());
    const double caughtAt = view->contentOffset().x();
    loop.advance(1);
    EXPECT_EQ(view->contentOffset().x(), caughtAt);
    EXPECT_TRUE(std::none_of(source->events.begin(), source->events.end(),
                             [](const QString& event) { return event.startsWith("select:"); }))
        << source->events.join(' ').toStdString();
}

TEST(CollectionView, ACellThatTakesNoTouchesOrCannotBeSeenIsNeitherHighlightedNorSelected)
{
    // The same cells that the views' own hit test lets a finger through.
    struct Case {
        const char* name;
        std::function<void(CollectionViewCell&)> change;
    };
    // In each case the cell is cut off from touches in one way: interaction disabled, hidden, or
    // alpha 0.009.
    const Case cases[] = {
        {"takes no touches", [](CollectionViewCell& cell) { cell.setUserInteractionEnabled(false); }},
        {"hidden", [](CollectionViewCell& cell) { cell.setHidden(true); }},
        {"nearly transparent", [](CollectionViewCell& cell) { cell.setAlpha(0.009); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestLoop loop;
        auto window = std::make_shared<Window>(QSizeF(1024, 768));
        auto source = std::make_shared<TileSource>();
        source->counts = {20};
        auto view = makeCollectionView(QRectF(0, 100, 500, 100), horizontalFlow(), source);
        window->addSubview(view);
        view->layoutIfNeeded();
        TouchInjector touches(window);
        touches.setClockAdvance([&](double seconds) { loop.advance(seconds); });

        auto cell = view->cellForItemAtIndexPath(IndexPath(0, 2));
        ASSERT_TRUE(cell);
        // Converts the cell's centre from content to window coordinates by subtracting the scroll
        // offset and adding the view's origin. It is taken before the change, so the same point
        // can be tapped again later.
        const QPointF centre = cell->frame().center() - view->contentOffset() + view->frame().topLeft();
        c.change(*cell);
        touches.tap(centre);
        EXPECT_TRUE(source->events.isEmpty()) << source->events.join(' ').toStdString();
        EXPECT_TRUE(view->indexPathsForSelectedItems().empty());

        // Its neighbour, and the cell itself once it takes touches again, are selected as before.
        touches.tap(*view->cellForItemAtIndexPath(IndexPath(0, 3)));
        EXPECT_EQ(source->events, (QStringList {"highlight:0.3", "unhighlight:0.3", "select:0.3"}));
        cell->setUserInteractionEnabled(true);
        cell->setHidden(false);
        // Undoes every case's change. Alpha 0.01 is enough for the cell to take touches, so the
        // tap selects item 2 and deselects item 3.
        cell->setAlpha(0.01);
        source->events.clear();
        touches.tap(centre);
        EXPECT_EQ(source->events, (QStringList {"highlight:0.2", "unhighlight:0.2", "deselect:0.3", "select:0.2"}));
    }
}

TEST(CollectionView, ScrollsToAnItemLeftOrCentredWithinTheContent)
{
    TestLoop loop;
    auto source = std::make_shared<TileSource>();
    source->counts = {20};
    auto view = makeCollectionView(QRectF(0, 0, 500, 100), horizontalFlow(), source);

    struct Case {
        int item;
        CollectionViewScrollPosition position;
        double offset;
    };
    // Item n's left edge is at 110 n, so Left for item 10 gives 1100, and centring gives 1100 + 50
    // - 250 = 900. Twenty items span 2190, so the largest offset is 2190 - 500 = 1690, which
    // clamps both positions for item 19.
    const Case cases[] = {
        {10, CollectionViewScrollPosition::Left, 1100},
        {10, CollectionViewScrollPosition::CenteredHorizontally, 900},
        {0, CollectionViewScrollPosition::CenteredHorizontally, 0},      // clamped at the start
        {19, CollectionViewScrollPosition::CenteredHorizontally, 1690},  // clamped at the end
        {19, CollectionViewScrollPosition::Right, 1690},
    };
    for (const Case& c : cases) {
        view->scrollToItemAtIndexPath(IndexPath(0, c.item), c.position, false);
        EXPECT_EQ(view->contentOffset().x(), c.offset) << c.item;
        EXPECT_TRUE(view->cellForItemAtIndexPath(IndexPath(0, c.item)));
    }

    // An animated scroll leaves the offset unchanged until the clock runs. It then reaches 5 x 110
    // = 550, and the source is told the scroll animation ended.
    view->scrollToItemAtIndexPath(IndexPath(0, 5), CollectionViewScrollPosition::Left, true);
    EXPECT_EQ(view->contentOffset().x(), 1690) << "animated: it moves on the clock";
    loop.advance(1);
    EXPECT_EQ(view->contentOffset().x(), 550);
    EXPECT_EQ(source->events, QStringList {"scrollAnimationEnded"});

    view->scrollToItemAtIndexPath(IndexPath(0, 99), CollectionViewScrollPosition::Left, false);
    EXPECT_EQ(view->contentOffset().x(), 550) << "no such item, no scroll";
}

TEST(CollectionView, ACellIsHandedOutAlreadyInItsPlace)
{
    TestLoop loop;
    auto source = std::make_shared<TileSource>();
    source->counts = {12};
    // Every third item covers 2 by 2 blocks.
    source->blocks = [](const IndexPath& path) { return path.item % 3 == 0 ? QSize(2, 2) : QSize(1, 1); };
    auto quilt = kLayouts[1].make();
    auto view = makeCollectionView(QRectF(QPointF(0, 0), kLayouts[1].viewSize), quilt, source);
    view->layoutIfNeeded();
    // Scrolling 300 moves cells off screen and back, so some are handed out again after reuse.
    view->setContentOffset(QPointF(300, 0));  // some cells come back reused
    view->layoutIfNeeded();
    ASSERT_GT(source->frameWhenFilled.size(), 4u);
    // frameWhenFilled holds each cell's frame at the moment the data source filled it. Each must
    // already equal the layout's frame.
    for (const auto& [path, frame] : source->frameWhenFilled)
        EXPECT_EQ(frame, quilt->layoutAttributesForItemAtIndexPath(path)->frame) << path;
}

TEST(CollectionView, AnUnregisteredCellIdGivesAPlainCellInsteadOfFailing)
{
    auto source = std::make_shared<TileSource>();
    source->counts = {3};
    // No cell class is registered under this id, yet a plain cell carrying the id is shown.
    source->cellId = "Unregistered";
    auto view = std::make_shared<CollectionView>(QRectF(0, 0, 500, 100), horizontalFlow());
    view->setDataSource(source);
    view->layoutIfNeeded();
    EXPECT_EQ(view->visibleCells().size(), 3u);
    EXPECT_EQ(view->visibleCells().front()->reuseIdentifier(), "Unregistered");

    // An empty weak_ptr clears the data source.
    view->setDataSource(std::weak_ptr<CollectionViewDataSource>());
    view->layoutIfNeeded();
    EXPECT_TRUE(view->visibleCells().empty()) << "without a data source there is nothing to show";
}

TEST(CollectionView, WhatTheDataSourceAndAnimationsSetOnACellStaysUntilItsAttributesChange)
{
    TestLoop loop;
    auto source = std::make_shared<TileSource>();
    source->counts = {10};
    auto layout = horizontalFlow();
    auto view = makeCollectionView(QRectF(0, 0, 500, 100), layout, source);
    // The alpha the data source gives a cell is not overwritten by the layout's.
    struct Dimming : TileSource {
        std::shared_ptr<platform::ui::CollectionViewCell> cellForItemAtIndexPath(CollectionView& view,
                                                                                 const IndexPath& path) override
        {
            auto cell = TileSource::cellForItemAtIndexPath(view, path);
            cell->setAlpha(0.5);
            return cell;
        }
    };
    auto dimming = std::make_shared<Dimming>();
    dimming->counts = {10};
    view->setDataSource(dimming);
    // reloadData makes the view ask the new source for its cells.
    view->reloadData();
    view->layoutIfNeeded();
    auto second = view->cellForItemAtIndexPath(IndexPath(0, 1));
    EXPECT_DOUBLE_EQ(second->alpha(), 0.5);

    // Moved by hand, it stays through layout passes, scrolling and a layout that answers the same.
    second->setFrame(QRectF(110, 100, 100, 100));
    view->setNeedsLayout();
    view->layoutIfNeeded();
    view->setContentOffset(QPointF(5, 0));
    layout->invalidateLayout();
    view->layoutIfNeeded();
    EXPECT_EQ(second->frame(), QRectF(110, 100, 100, 100));
    EXPECT_DOUBLE_EQ(second->alpha(), 0.5);

    // New attributes for it take effect.
    layout->setItemSize(QSizeF(120, 100));
    view->layoutIfNeeded();
    EXPECT_EQ(second->frame(), QRectF(130, 0, 120, 100));
    EXPECT_DOUBLE_EQ(second->alpha(), 1.0);
}
