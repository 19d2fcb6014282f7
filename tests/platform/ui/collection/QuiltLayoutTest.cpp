/*
 * Checks QuiltLayout, which places items of whole-block sizes, in data order, into the first free
 * blocks of a grid. The grid's depth across the scroll direction comes from the view size divided
 * by the block size. QuiltFixture sets the direction and block size before wiring the view to a
 * TileSource, whose blocks and insets functions give each item's size in blocks and its margins.
 * The tests trace a phone arrangement block by block, check that insets are asked for only once
 * every item has been placed, cover vertical scrolling and items cut to the grid's depth, and
 * compare rectangle queries with a brute-force intersection.
 */
#include <gtest/gtest.h>

#include "CollectionViewTestSupport.h"

#include <algorithm>

using namespace platform::ui;

namespace {

struct QuiltFixture {
    std::shared_ptr<TileSource> source = std::make_shared<TileSource>();
    std::shared_ptr<QuiltLayout> layout = std::make_shared<QuiltLayout>();
    std::shared_ptr<CollectionView> view;

    QuiltFixture(const QSizeF& viewSize, const QSizeF& block, ScrollDirection direction)
    {
        layout->setScrollDirection(direction);
        layout->setBlockSize(block);
        view = makeCollectionView(QRectF(QPointF(0, 0), viewSize), layout, source);
    }

    // Always section 0; the attributes are dereferenced without a check.
    QRectF item(int index) { return view->layoutAttributesForItemAtIndexPath(IndexPath(0, index))->frame; }
};

// Large (2 × 2) and small tiles in the order the main screen arranges them on a phone.
QSize phoneTile(const IndexPath& path)
{
    // Slots 0 and 4 of every six items are 2 × 2 and the others 1 × 1, so items 0, 4, 6, 10 and 12
    // are large.
    const int slot = path.item % 6;
    return slot == 0 || slot == 4 ? QSize(2, 2) : QSize(1, 1);
}

} // namespace

TEST(QuiltLayout, PacksItemsInOrderIntoTheFirstFreeBlocksColumnByColumn)
{
    // A 667 × 375 phone: blocks of 222.22 × 125, three rows.
    const double w = 125.0 * 16 / 9;
    // 375 / 125 = 3 rows.
    QuiltFixture quilt(QSizeF(667, 375), QSizeF(w, 125), ScrollDirection::Horizontal);
    quilt.source->counts = {13};
    quilt.source->blocks = phoneTile;

    struct Expected {
        int item, column, row, blocks;
    };
    // Item 0 fills columns 0–1, rows 0–1, which leaves row 2 free for items 1 and 2. Item 3 takes
    // column 2, row 0, and the large item 4 takes the first free 2 × 2 space, columns 2–3, rows
    // 1–2. Item 5 fills column 3, row 0, and from item 6 the pattern repeats four columns on.
    const Expected expected[] = {
        {0, 0, 0, 2}, {1, 0, 2, 1}, {2, 1, 2, 1}, {3, 2, 0, 1}, {4, 2, 1, 2}, {5, 3, 0, 1}, {6, 4, 0, 2},
        {7, 4, 2, 1}, {8, 5, 2, 1}, {9, 6, 0, 1}, {10, 6, 1, 2}, {11, 7, 0, 1}, {12, 8, 0, 2},
    };
    for (const Expected& e : expected)
        EXPECT_EQ(quilt.item(e.item), QRectF(e.column * w, e.row * 125, e.blocks * w, e.blocks * 125)) << e.item;
    EXPECT_EQ(quilt.layout->blocksAcross(), 3);
    // Item 12 is 2 × 2 at column 8, so the content ends after column 9: 10 × w.
    EXPECT_DOUBLE_EQ(quilt.view->contentSize().width(), 10 * w);
    EXPECT_EQ(quilt.view->contentSize().height(), 375);
}

TEST(QuiltLayout, InsetsComeFromTheDelegateOnceEveryItemHasItsBlocks)
{
    // Blocks are 341.33 × 192, and 768 / 192 gives 4 rows.
    QuiltFixture quilt(QSizeF(1024, 768), QSizeF(192.0 * 16 / 9, 192), ScrollDirection::Horizontal);
    quilt.source->counts = {9};
    quilt.source->blocks = [](const IndexPath& path) { return path.item == 0 ? QSize(2, 2) : QSize(1, 1); };
    auto layout = quilt.layout;
    QRectF lastSeenWhileAsked;
    // The main screen's seams: 1 point inside, none at the quilt's outer edges.
    quilt.source->insets = [&](const IndexPath& path) {
        // Reads block frames from the layout while it is still asking for insets; if item 8 had
        // not been placed yet, the recorded last frame would be empty.
        const QRectF mine = layout->blockFrameForItemAtIndexPath(path);
        const QRectF last = layout->blockFrameForItemAtIndexPath(IndexPath(0, 8));
        lastSeenWhileAsked = last;
        // Margins are 1 except where the block touches the quilt's outer edge, with top and bottom
        // treated as outer within 3 points. For item 0, with block (0, 0, 682.67, 384): left 0
        // since it starts at x 0, top 0, right 1, and bottom 1 since 387 < 768.
        return QMarginsF(mine.left() == 0 ? 0 : 1, mine.top() - 3 > 0 ? 1 : 0, mine.right() == last.right() ? 0 : 1,
                         mine.bottom() + 3 < 768 ? 1 : 0);
    };
    // Item 0's 2 × 2 blocks, less 1 on the right and 1 at the bottom.
    EXPECT_EQ(quilt.item(0), QRectF(0, 0, 384 * 16.0 / 9 - 1, 384 - 1));
    EXPECT_FALSE(lastSeenWhileAsked.isEmpty()) << "the last item had its blocks when the first was asked";
    const QRectF lastBlocks = quilt.layout->blockFrameForItemAtIndexPath(IndexPath(0, 8));
    EXPECT_EQ(quilt.item(8).right(), lastBlocks.right()) << "no seam at the quilt's end";
    // Item 1 lies under item 0 at column 0, row 2, block (0, 384, 341.33, 192): left 0, top 1,
    // right 1, and bottom 1 since 579 < 768.
    EXPECT_EQ(quilt.item(1), quilt.layout->blockFrameForItemAtIndexPath(IndexPath(0, 1)).adjusted(0, 1, -1, -1));
}

TEST(QuiltLayout, VerticallyTwoAcrossAndTooTallItemsAreCut)
{
    // 1024 / 512 = 2 blocks across, with rows of 288 going down.
    QuiltFixture quilt(QSizeF(1024, 768), QSizeF(512, 288), ScrollDirection::Vertical);
    quilt.source->counts = {5};
    EXPECT_EQ(quilt.item(0), QRectF(0, 0, 512, 288));
    EXPECT_EQ(quilt.layout->blocksAcross(), 2);
    EXPECT_EQ(quilt.item(1), QRectF(512, 0, 512, 288));
    EXPECT_EQ(quilt.item(2), QRectF(0, 288, 512, 288));
    // Five items in two columns take three rows: 3 × 288.
    EXPECT_EQ(quilt.view->contentSize(), QSizeF(1024, 3 * 288));

    // 300 / 100 = 3 rows, so a 1 × 5 item is cut to 1 × 3, 300 high.
    QuiltFixture tall(QSizeF(600, 300), QSizeF(100, 100), ScrollDirection::Horizontal);
    tall.source->counts = {2};
    tall.source->blocks = [](const IndexPath& path) { return path.item == 0 ? QSize(1, 5) : QSize(1, 1); };
    EXPECT_EQ(tall.item(0), QRectF(0, 0, 100, 300));
    // Column 0 is filled by the cut item, so item 1 starts column 1.
    EXPECT_EQ(tall.item(1), QRectF(100, 0, 100, 100));
}

TEST(QuiltLayout, TheElementsInARectangleAreExactlyThoseThatIntersectIt)
{
    QuiltFixture quilt(QSizeF(1024, 768), QSizeF(341, 192), ScrollDirection::Horizontal);
    quilt.source->counts = {300};
    // (item × 7) % 5 runs through all five values every five items: item 0 is 2 × 2, item 1 is 1 ×
    // 3, item 2 is 1 × 1, item 3 is 3 × 1, item 4 is 1 × 1.
    quilt.source->blocks = [](const IndexPath& path) {
        const int kind = (path.item * 7) % 5;
        return kind == 0 ? QSize(2, 2) : kind == 1 ? QSize(3, 1) : kind == 2 ? QSize(1, 3) : QSize(1, 1);
    };
    // Collected in item order, so expected comes out ascending by item.
    std::vector<CollectionViewLayoutAttributes> all;
    for (int item = 0; item < 300; ++item)
        all.push_back(*quilt.view->layoutAttributesForItemAtIndexPath(IndexPath(0, item)));
    // Windows of 700 × 300 at y 100 start 200 left of the content and step 157, so each overlaps
    // the one before and the last may run past the end.
    for (double x = -200; x < quilt.view->contentSize().width(); x += 157) {
        const QRectF rect(x, 100, 700, 300);
        std::vector<IndexPath> expected;
        for (const auto& item : all) {
            if (item.frame.intersects(rect))
                expected.push_back(item.indexPath);
        }
        std::vector<IndexPath> found;
        for (const auto& item : quilt.layout->layoutAttributesForElementsInRect(rect))
            found.push_back(item.indexPath);
        // Sorting found puts it in expected's order, so equality shows that no item is missing or
        // extra, whatever order the layout returns.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected) << x;
    }
}
