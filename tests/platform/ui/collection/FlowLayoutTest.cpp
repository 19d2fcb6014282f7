/*
 * Checks FlowLayout frames against hand-computed rectangles. FlowFixture builds a view of a given
 * size and scroll direction; each test then sets the layout's spacing and insets and the source's
 * counts and sizes before reading frames. item() and header() read the view's layout attributes,
 * and header() returns an empty rectangle when there are none. The cases cover negative line
 * spacing with section headers, columns filling top to bottom when scrolling horizontally, and
 * rows filling across when scrolling vertically, including how spare room is spread.
 */
#include <gtest/gtest.h>

#include "CollectionViewTestSupport.h"

using namespace platform::ui;

namespace {

struct FlowFixture {
    std::shared_ptr<TileSource> source = std::make_shared<TileSource>();
    std::shared_ptr<FlowLayout> layout = std::make_shared<FlowLayout>();
    std::shared_ptr<CollectionView> view;

    FlowFixture(const QSizeF& viewSize, ScrollDirection direction)
    {
        layout->setScrollDirection(direction);
        view = makeCollectionView(QRectF(QPointF(0, 0), viewSize), layout, source);
    }

    // Dereferences the attributes unchecked, so it may only be asked about items that exist.
    QRectF item(int section, int item) { return view->layoutAttributesForItemAtIndexPath(IndexPath(section, item))->frame; }
    QRectF header(int section)
    {
        auto attributes = view->layoutAttributesForSupplementaryElementOfKind(CollectionElementKind::sectionHeader,
                                                                              IndexPath(section, 0));
        // Missing attributes become an empty rectangle, so a section without a header compares
        // equal to QRectF().
        return attributes ? attributes->frame : QRectF();
    }
};

} // namespace

TEST(FlowLayout, NegativeLineSpacingOverlapsNeighboursAndHeadersSeparateSections)
{
    // A row of tiles as the programme page has it: insets 24, spacing -10, 1-point headers
    // from the second section on.
    FlowFixture flow(QSizeF(1024, 150), ScrollDirection::Horizontal);
    flow.layout->setSectionInset(QMarginsF(24, 0, 24, 0));
    flow.layout->setMinimumLineSpacing(-10);
    flow.source->counts = {3, 2};
    flow.source->itemSize = [](const IndexPath&) { return QSizeF(200, 150); };
    flow.source->headerSizeForSection = [](int section) { return section == 0 ? QSizeF() : QSizeF(1, 150); };

    // Each item starts 200 − 10 = 190 after the previous one: 24, 214, 404.
    EXPECT_EQ(flow.item(0, 0), QRectF(24, 0, 200, 150));
    EXPECT_EQ(flow.item(0, 1), QRectF(214, 0, 200, 150));
    EXPECT_EQ(flow.item(0, 2), QRectF(404, 0, 200, 150));
    // 224 − 214 = 10.
    EXPECT_EQ(flow.item(0, 0).right() - flow.item(0, 1).left(), 10) << "neighbours overlap by the spacing";
    EXPECT_EQ(flow.header(0), QRectF()) << "a zero header takes no room";
    // Section 0 ends at 404 + 200 + 24 (right inset) = 628, where the 1-point header sits; section
    // 1 starts after the header and its left inset, at 628 + 1 + 24 = 653.
    EXPECT_EQ(flow.header(1), QRectF(628, 0, 1, 150));
    EXPECT_EQ(flow.item(1, 0), QRectF(653, 0, 200, 150));
    EXPECT_EQ(flow.item(1, 1), QRectF(843, 0, 200, 150));
    // The last item ends at 843 + 200 = 1043, plus the 24 right inset gives 1067.
    EXPECT_EQ(flow.view->contentSize(), QSizeF(1067, 150));

    // Overlapping cells stack in item order, the later on top.
    flow.view->layoutIfNeeded();
    const auto& subviews = flow.view->subviews();
    auto position = [&](const IndexPath& path) {
        auto cell = flow.view->cellForItemAtIndexPath(path);
        // Gives the cell's index among the subviews, where a higher index is later in stacking
        // order; a cell not found gives subviews.size().
        return std::find(subviews.begin(), subviews.end(), cell) - subviews.begin();
    };
    EXPECT_LT(position(IndexPath(0, 0)), position(IndexPath(0, 1)));
    EXPECT_LT(position(IndexPath(0, 1)), position(IndexPath(0, 2)));
}

TEST(FlowLayout, ColumnsFillDownwardsAndSpreadWhenFull)
{
    FlowFixture flow(QSizeF(500, 150), ScrollDirection::Horizontal);
    flow.layout->setItemSize(QSizeF(100, 40));
    flow.layout->setMinimumInteritemSpacing(10);
    flow.layout->setMinimumLineSpacing(10);
    flow.source->counts = {7};
    flow.source->itemSize = [](const IndexPath& path) { return path.item == 4 ? QSizeF(60, 40) : QSizeF(100, 40); };

    struct Expected {
        int item;
        QRectF frame;
    };
    // A 150-point column holds three 40-point items with 10 spacing (140), not four (190). A full
    // column spreads its 30 spare points over two gaps, 15 each, giving y = 0, 55, 110. Columns
    // start 100 + 10 apart. Item 4, 60 wide, sits (100 − 60) / 2 = 20 into its column, and the
    // lone item 6 sits at (150 − 40) / 2 = 55.
    const Expected expected[] = {
        {0, {0, 0, 100, 40}},   {1, {0, 55, 100, 40}},  {2, {0, 110, 100, 40}},  // full: spread out
        {3, {110, 0, 100, 40}}, {4, {130, 55, 60, 40}}, {5, {110, 110, 100, 40}}, // narrower: centred in the column
        {6, {220, 55, 100, 40}},                                                   // alone: centred across
    };
    for (const Expected& e : expected)
        EXPECT_EQ(flow.item(0, e.item), e.frame) << e.item;
    // Three columns: 220 + 100 = 320.
    EXPECT_EQ(flow.view->contentSize(), QSizeF(320, 150));
}

TEST(FlowLayout, VerticallyRowsFillAcrossAndTheLastRowKeepsTheMinimumSpacing)
{
    FlowFixture flow(QSizeF(300, 500), ScrollDirection::Vertical);
    flow.layout->setItemSize(QSizeF(90, 50));
    flow.layout->setMinimumInteritemSpacing(10);
    flow.layout->setMinimumLineSpacing(5);
    flow.layout->setSectionInset(QMarginsF(0, 8, 0, 8));
    flow.source->counts = {5};
    // Three 90-wide items need 270 of 300; a full row spreads the spare 30 over two gaps, 15 each,
    // giving x = 0, 105, 210.
    EXPECT_EQ(flow.item(0, 0), QRectF(0, 8, 90, 50));
    EXPECT_EQ(flow.item(0, 1), QRectF(105, 8, 90, 50));
    EXPECT_EQ(flow.item(0, 2), QRectF(210, 8, 90, 50));
    // The second row starts at 8 + 50 + 5 = 63; it has only two items, so they keep the minimum 10
    // gap: x = 0 and 100.
    EXPECT_EQ(flow.item(0, 3), QRectF(0, 63, 90, 50));
    EXPECT_EQ(flow.item(0, 4), QRectF(100, 63, 90, 50));
    // 8 + 50 + 5 + 50 + 8 = 121.
    EXPECT_EQ(flow.view->contentSize(), QSizeF(300, 121));
}
