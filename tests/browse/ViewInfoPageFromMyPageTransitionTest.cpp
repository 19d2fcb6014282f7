// The programme page's transition from My page: back without a change to "Sist sett" the picture
// flies onto its tile; after one the list is scrolled to its start, refreshed, and the picture
// sucked into its first tile. No way back leaves the picture behind.

#include "MyPageTestSupport.h"

#include "helpers/Tools.h"
#include "platform/ui/animation/SuckInEffect.h"
#include "platform/ui/view/Layer.h"

using namespace mypagetest;
using platform::ui::IndexPath;

namespace {

constexpr int tag = ViewInfoPageFromMyPageTransition::imageToAnimateTag;

class ViewInfoPageFromMyPage : public MyPageTest {
protected:
    // Two watched episodes; the second tile (the older one) opens its programme page.
    std::shared_ptr<platform::ui::ImageView> openSecondTile()
    {
        watch(first);
        watch(episodeJson("SECOND", "S2"));
        answerProgram(first);
        openMyPage();
        tapTile(myPage->topCollectionView(), 0, 1);
        EXPECT_TRUE(myPage->presentedViewController());
        const auto picture = myPage->infoPageTransition()->imageToAnimate();
        EXPECT_EQ(myPage->view()->viewWithTag(tag), picture);
        return picture;
    }

    bool suckInRuns() const
    {
        return myPage->view()->layer()->sublayerNamed(QString::fromLatin1(platform::ui::SuckInEffect::layerName)) != nullptr;
    }

    const QJsonObject first = episodeJson("FIRST", "S1");
};

} // namespace

TEST_F(ViewInfoPageFromMyPage, WithoutAChangeThePictureFliesBackOntoItsTile)
{
    const auto picture = openSecondTile();
    QRectF tileFrame(QPointF(), picture->bounds().size());
    tileFrame.moveCenter(picture->center());
    EXPECT_EQ(tileFrame, myPage->topCollectionView()->convertRectToView(
                             tile(myPage->topCollectionView(), 0, 1)->frame(), myPage->view().get()));

    myPage->dismiss(true);
    EXPECT_FALSE(suckInRuns());
    loop.advance(0.3);
    EXPECT_EQ(myPage->presentedViewController(), nullptr);
    EXPECT_EQ(picture->frame(), tileFrame);
    EXPECT_EQ(myPage->view()->viewWithTag(tag), nullptr);
}

TEST_F(ViewInfoPageFromMyPage, AfterAChangeThePictureGoesIntoTheFirstTileOfTheRefreshedList)
{
    const auto picture = openSecondTile();
    const QImage tilePicture = picture->image().pixels();
    watch(first, 400);  // watched on: it moves to the top
    myPage->topCollectionView()->setContentOffset(QPointF(40, 0), false);

    myPage->dismiss(true);
    EXPECT_EQ(myPage->topCollectionView()->contentOffset(), QPointF(0, 0));
    EXPECT_EQ(tile(myPage->topCollectionView(), 0, 0)->programId(), "FIRST") << "refreshed before it shows";
    EXPECT_FALSE(myPage->selectedFromCollectionView()) << "the return is handled";
    EXPECT_EQ(picture->frame(), QRectF(QPointF(0, 0), Tools::screenSizeOrientationIndependent()));
    // The page played nothing, so the tile's own picture goes in.
    EXPECT_EQ(picture->image().pixels(), tilePicture);
    EXPECT_TRUE(suckInRuns());
    loop.advance(0.45);
    EXPECT_TRUE(myPage->presentedViewController()) << "the suck-in takes 0.5 s";
    loop.advance(0.1);
    EXPECT_EQ(myPage->presentedViewController(), nullptr);
    EXPECT_EQ(myPage->view()->viewWithTag(tag), nullptr);
}
