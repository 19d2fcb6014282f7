/*
 * Tests three view helpers against the platform UI toolkit: whether a collection-view item lies
 * wholly inside the visible bounds, scrolling a scroll view so that a rectangle's centre lands in
 * the middle, and the horizontal edge-fade mask. Geometry is checked with worked offsets. The
 * centring cases run on a TestLoop so that the animated scroll can be advanced in virtual time.
 * The mask is checked both as layer data and as the alpha of rendered pixels.
 */
#include <gtest/gtest.h>

#include "helpers/CommonTools.h"
#include "helpers/Tools.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/collection/FlowLayout.h"
#include "platform/ui/view/GradientLayer.h"
#include "platform/ui/window/Renderer.h"
#include "platform/ui/collection/ScrollView.h"
#include "platform/ui/view/View.h"
#include "support/TestLoop.h"

#include "model/QtPrinters.h" // readable Qt values in failure messages

using platform::ui::CollectionView;
using platform::ui::IndexPath;

namespace {

// Ten plain cells.
class TenItems : public platform::ui::CollectionViewDataSource {
public:
    int numberOfItemsInSection(CollectionView&, int) override { return 10; }
    std::shared_ptr<platform::ui::CollectionViewCell> cellForItemAtIndexPath(CollectionView& view,
                                                                             const IndexPath& indexPath) override
    {
        // Cells are reused under the identifier registered in SetUp.
        return view.dequeueReusableCell(QStringLiteral("Cell"), indexPath);
    }
};

// A 300 x 100 strip of 100-point items, 10 points apart (items at x = 0, 110, 220, 330, ...),
// placed away from the origin of the view holding it so that a missing conversion shows.
class FullyVisibleCellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto layout = std::make_shared<platform::ui::FlowLayout>();
        layout->setScrollDirection(platform::ui::ScrollDirection::Horizontal);
        layout->setItemSize(QSizeF(100, 100));
        layout->setMinimumLineSpacing(10);
        // The frame origin is (20, 30) inside the holder, so a visibility check done in holder
        // coordinates would be 20 points off horizontally.
        collectionView = std::make_shared<CollectionView>(QRectF(20, 30, 300, 100), layout);
        collectionView->registerCellClass<platform::ui::CollectionViewCell>(QStringLiteral("Cell"));
        collectionView->setDataSource(source);
        holder->addSubview(collectionView);
        // Items are laid out before the tests ask for their frames.
        collectionView->layoutIfNeeded();
    }

    std::shared_ptr<TenItems> source = std::make_shared<TenItems>();
    std::shared_ptr<platform::ui::View> holder = std::make_shared<platform::ui::View>(QRectF(0, 0, 600, 400));
    std::shared_ptr<CollectionView> collectionView;
};

TEST_F(FullyVisibleCellTest, WholeItemsOnlyWithEdgesCountingAsInside)
{
    struct Case {
        double offset;
        int item;
        bool fullyVisible;
    };
    // The content is 10 × 100 + 9 × 10 = 1090 wide, so the largest offset is 1090 − 300 = 790.
    // There, item 9 spans 990..1090 and meets the right edge exactly.
    const Case cases[] = {
        { 0, 0, true },
        { 0, 2, false },    // 220..320 sticks out on the right
        { 20, 2, true },    // 200..300: right edge on the edge
        { 20, 0, false },   // -20..80 sticks out on the left
        { 110, 1, true },
        { 110, 3, false },
        { 790, 9, true },   // the last item at the end of the content (1090 wide)
    };
    // The same cases run again after the view is removed from its holder, so the result must not
    // depend on a superview.
    for (const bool held : { true, false }) {
        if (!held)
            collectionView->removeFromSuperview();
        for (const Case& c : cases) {
            collectionView->setContentOffset(QPointF(c.offset, 0));
            EXPECT_EQ(Tools::isCellAtIndexPathFullyVisibleInCollectionView(collectionView, IndexPath(0, c.item)),
                      c.fullyVisible)
                << "offset " << c.offset << " item " << c.item << (held ? " in its holder" : " without a holder");
        }
    }
}

TEST_F(FullyVisibleCellTest, ItemsTallerThanTheViewOrUnknownAreNotFullyVisible)
{
    // Item 99 and section 3 do not exist, and a null view has no items; all three answer false.
    EXPECT_FALSE(Tools::isCellAtIndexPathFullyVisibleInCollectionView(collectionView, IndexPath(0, 99)));
    EXPECT_FALSE(Tools::isCellAtIndexPathFullyVisibleInCollectionView(collectionView, IndexPath(3, 0)));
    EXPECT_FALSE(Tools::isCellAtIndexPathFullyVisibleInCollectionView(nullptr, IndexPath(0, 0)));

    collectionView->setFrame(QRectF(20, 30, 300, 90));
    // The layout is redone so that the shorter frame is taken into account.
    collectionView->layoutIfNeeded();
    EXPECT_FALSE(Tools::isCellAtIndexPathFullyVisibleInCollectionView(collectionView, IndexPath(0, 0)))
        << "a 100-point item in a 90-point view is cut at the bottom";
}

class CenteringScrollTest : public ::testing::Test {
protected:
    // A content of 1000 × 500 in a 100 × 50 view gives offsets from 0 to 900 across and from 0 to
    // 450 down.
    void SetUp() override { scrollView->setContentSize(QSizeF(1000, 500)); }

    TestLoop loop;
    std::shared_ptr<platform::ui::ScrollView> scrollView =
        std::make_shared<platform::ui::ScrollView>(QRectF(0, 0, 100, 50));
};

TEST_F(CenteringScrollTest, TheRectanglesCentreComesToTheMiddleWithinTheContent)
{
    struct Case {
        QRectF rect;
        QPointF offset;
    };
    // First case: the centre (410, 205) minus half the view (50, 25) gives (360, 180). At the
    // start, the centre (5, 5) would give (−45, −20), which is held at 0. At the end, (945, 470)
    // is held at (900, 450).
    const Case cases[] = {
        { QRectF(400, 200, 20, 10), QPointF(360, 180) },
        { QRectF(100, 100, 300, 200), QPointF(200, 175) },  // larger than the view: still centred
        { QRectF(0, 0, 10, 10), QPointF(0, 0) },            // held at the start of the content
        { QRectF(990, 490, 10, 10), QPointF(900, 450) },    // and at its end
    };
    for (const Case& c : cases) {
        // Each case starts from the same middle offset, so no result can carry over from the
        // previous case.
        scrollView->setContentOffset(QPointF(500, 250));
        CommonTools::scrollRectToVisibleCenteredOn(c.rect, scrollView, false);
        EXPECT_EQ(scrollView->contentOffset(), c.offset) << "centre " << c.rect.center().x() << ", " << c.rect.center().y();
    }
    // The call with no scroll view must return without crashing.
    CommonTools::scrollRectToVisibleCenteredOn(QRectF(0, 0, 10, 10), nullptr, false);
}

TEST_F(CenteringScrollTest, AnimatedScrollArrivesAfterTheAnimation)
{
    CommonTools::scrollRectToVisibleCenteredOn(QRectF(400, 200, 20, 10), scrollView, true);
    // The offset has not moved yet when the animated call returns.
    EXPECT_EQ(scrollView->contentOffset(), QPointF(0, 0));
    // Advancing just past the animation's duration lands the offset on (360, 180), the same target
    // as in the unanimated case.
    loop.advance(platform::ui::ScrollView::scrollAnimationDuration + 0.1);
    EXPECT_EQ(scrollView->contentOffset(), QPointF(360, 180));
}

TEST(GradientMaskTest, FadesInOverTheFirstAndOutOverTheLastTenthInsideTenPointMargins)
{
    const auto mask = CommonTools::rightAndLeftGradientMask(QSizeF(300, 80));
    // A 10-point margin on each side leaves 300 − 2 × 10 = 280 points of width.
    EXPECT_EQ(mask->frame(), QRectF(10, 0, 280, 80));
    QList<double> alphas;
    for (const QColor& color : mask->colors()) {
        EXPECT_EQ(color.rgb(), QColor(Qt::white).rgb());
        alphas << color.alphaF();
    }
    EXPECT_EQ(alphas, (QList<double> { 0, 1, 1, 0 }));
    // The stops sit a tenth of 280, that is 28 points, in from each end.
    EXPECT_EQ(mask->locations(), (QList<double> { 0, 0.1, 0.9, 1 }));
    EXPECT_EQ(mask->startPoint().y(), mask->endPoint().y()) << "horizontal";
    EXPECT_LT(mask->startPoint().x(), mask->endPoint().x()) << "left to right";

    // 15 − 20 would be negative, so the width is held at 0.
    EXPECT_EQ(CommonTools::rightAndLeftGradientMask(QSizeF(15, 80))->frame().width(), 0)
        << "a view narrower than the margins is masked out whole";
    // A null view must be accepted without crashing.
    CommonTools::addRightAndLeftGradientMaskToView(nullptr);
}

TEST(GradientMaskTest, TheMaskedViewFadesAtBothSides)
{
    auto view = std::make_shared<platform::ui::View>(QRectF(0, 0, 300, 80));
    view->setBackgroundColor(Qt::red);
    CommonTools::addRightAndLeftGradientMaskToView(view);
    ASSERT_NE(view->layer()->mask(), nullptr);

    // Rendering at scale 1.0 makes pixel x equal to point x.
    const QImage image = platform::ui::Renderer::snapshot(*view, 1.0);
    const auto alphaAt = [&](int x) { return image.pixelColor(x, 40).alpha(); };
    EXPECT_EQ(alphaAt(5), 0) << "inside the 10-point margin";
    EXPECT_EQ(alphaAt(294), 0);
    // The fade-in runs from x = 10 to x = 38, so x = 24 is part way and brighter than x = 14.
    EXPECT_GT(alphaAt(24), alphaAt(14)) << "fading in over the first 28 points";
    EXPECT_LT(alphaAt(24), 255);
    EXPECT_EQ(alphaAt(40), 255);
    EXPECT_EQ(image.pixelColor(150, 40), QColor(Qt::red));
    EXPECT_EQ(alphaAt(260), 255);
    // x = 280 is 10 points before the right fade ends at 290, against x = 19, which is 9 points
    // after the left fade starts; the tolerance covers that point and rounding.
    EXPECT_NEAR(alphaAt(280), alphaAt(19), 3) << "the same fade out on the right";
}

} // namespace
