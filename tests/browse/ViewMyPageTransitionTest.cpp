// The flight of the child's photo between the main screen's my-page button and My page's photo,
// both ways, and what the main screen is left with after it however it ends.

#include "OceanScreenTestSupport.h"

#include "Views/ButtonWithBackground.h"
#include "browse/MyPageViewController.h"
#include "browse/ViewMyPageTransition.h"
#include "helpers/Tools.h"
#include "platform/ui/animation/Animation.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/view/Layer.h"

#include <QBuffer>

using namespace oceantest;

namespace {

// The copy as shown: its bounds under its transform, about its centre.
QRectF shownFrame(const platform::ui::View& view)
{
    const QRectF bounds = view.bounds();
    const QPointF centre = view.center();
    const QTransform about = QTransform::fromTranslate(-bounds.width() / 2, -bounds.height() / 2) * view.transform()
                             * QTransform::fromTranslate(centre.x(), centre.y());
    // With an identity transform, the rect this returns equals the view's frame.
    return about.mapRect(QRectF(QPointF(0, 0), bounds.size()));
}

void expectNear(const QRectF& actual, const QRectF& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 0.01);
    EXPECT_NEAR(actual.y(), expected.y(), 0.01);
    EXPECT_NEAR(actual.width(), expected.width(), 0.01);
    EXPECT_NEAR(actual.height(), expected.height(), 0.01);
}

// Tests start from the main screen through tapMyPage. The flight's copy is read from
// transition->myPageButton(), which is a new view for each flight and is empty once no flight
// runs.
class ViewMyPageTransitionTest : public OceanScreenTest {
protected:
    void givePhoto()
    {
        // A solid 300 x 300 photo is stored as JPEG bytes in the current profile, so the flying
        // copy carries an image rather than a plain circle.
        QImage photo(300, 300, QImage::Format_RGB32);
        photo.fill(QColor(30, 160, 90));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        photo.save(&buffer, "JPEG");
        DataHandler::sharedDataHandler().currentUserProfile()->setImage(jpeg);
    }

    // The main screen, laid out, with its my-page button tapped (the flight just started).
    void tapMyPage()
    {
        ocean = showOcean();
        // Advancing one second and then settling brings the main screen to rest, so the tap starts
        // the flight from a laid-out button.
        loop.advance(1);
        settle();
        touches->tap(*ocean->myPageButton());
        transition = ocean->myPageTransition();
        // The cast yields null, and the assert fails, if the tap presented anything other than My
        // page.
        myPage = std::dynamic_pointer_cast<MyPageViewController>(ocean->presentedViewController());
        ASSERT_TRUE(myPage);
    }

    // The main screen's button and tiles as they are once no flight runs.
    void expectMainScreenWhole()
    {
        EXPECT_FALSE(ocean->myPageButton()->isHidden());
        EXPECT_TRUE(ocean->myPageButton()->isUserInteractionEnabled());
        EXPECT_EQ(ocean->collectionView()->alpha(), 1);
        EXPECT_TRUE(ocean->collectionView()->isUserInteractionEnabled());
        EXPECT_FALSE(transition->myPageButton());
        // Photo copies are recognised by the transition's two border widths, so any view on the
        // main screen with either width counts as a leftover copy.
        EXPECT_FALSE(ocean->view()->firstViewMatching([&](const platform::ui::View& view) {
            return view.layer()->borderWidth() == ViewMyPageTransition::borderWidth
                || view.layer()->borderWidth() == ViewMyPageTransition::returnBorderWidth;
        })) << "no photo copy left on the main screen";
    }

    std::shared_ptr<OceanViewController> ocean;
    std::shared_ptr<MyPageViewController> myPage;
    std::shared_ptr<ViewMyPageTransition> transition;
};

} // namespace

TEST_F(ViewMyPageTransitionTest, ThePhotoFliesOntoMyPagesPhotoAndBackOntoTheButton)
{
    givePhoto();
    tapMyPage();
    const QRectF buttonFrame = ocean->myPageButton()->frame();
    const auto copy = transition->myPageButton();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->superview(), ocean->view().get());
    EXPECT_EQ(transition->frameBeforeTransform(), buttonFrame);
    EXPECT_EQ(copy->layer()->borderWidth(), 3);
    EXPECT_EQ(copy->layer()->borderColor(), QColor(Qt::white));
    // A corner radius of half the button's width makes the copy a circle the size of the button.
    EXPECT_EQ(copy->layer()->cornerRadius(), buttonFrame.width() / 2);
    EXPECT_FALSE(copy->image().isNull());
    EXPECT_TRUE(ocean->myPageButton()->isHidden());
    EXPECT_FALSE(ocean->myPageButton()->isUserInteractionEnabled());
    EXPECT_FALSE(ocean->collectionView()->isUserInteractionEnabled());
    EXPECT_EQ(ocean->view()->backgroundColor().alpha(), 0) << "My page shows through as the tiles fade";

    loop.advance(0.2);
    savePicture("my-page-opening-pad");
    loop.advance(0.1);
    // At 0.3 s the tiles are still partly visible. At 0.4 s the copy sits on My page's photo and
    // the tiles' alpha is 0.
    EXPECT_GT(ocean->collectionView()->layer()->presentation()->opacity(), 0) << "0.35 s";
    loop.advance(0.1);
    expectNear(shownFrame(*copy), myPage->getProfileImageFrame());
    EXPECT_EQ(ocean->collectionView()->alpha(), 0);
    EXPECT_TRUE(myPage->isOnDisplay());

    // Back: a new copy starts on My page's photo, its border thickening from 3 to 6.
    touches->tap(*myPage->exitButton());
    const auto back = transition->myPageButton();
    ASSERT_TRUE(back);
    // The way back builds a new copy. The first copy is removed at once, and the tiles return
    // straight to full alpha.
    EXPECT_NE(back, copy);
    EXPECT_EQ(copy->superview(), nullptr);
    EXPECT_EQ(ocean->collectionView()->alpha(), 1);
    EXPECT_EQ(back->layer()->borderWidth(), 6);
    // The border animation is stored under the key "width" and animates borderWidth from 3, while
    // the model value is already the end value of 6.
    const auto border = std::dynamic_pointer_cast<platform::ui::BasicAnimation>(back->layer()->animationForKey("width"));
    ASSERT_TRUE(border);
    EXPECT_EQ(border->keyPath(), "borderWidth");
    EXPECT_EQ(border->fromValue().toDouble(), 3);
    EXPECT_EQ(border->duration(), 0.35);
    // The comparison is by pixel size against the profile photo zoomed by 1.5, as the button draws
    // it.
    EXPECT_EQ(back->image().pixels().size(), Tools::getZoomedProfileImage(1.5f).size()) << "the photo as the button shows it";
    loop.advance(0.2);
    savePicture("my-page-closing-pad");
    // At 0.2 s into the 0.35 s return, the copy's width lies between the button's width and the
    // width of My page's photo.
    const QRectF midway = back->layer()->presentation()->frame();
    EXPECT_GT(midway.width(), buttonFrame.width());
    EXPECT_LT(midway.width(), myPage->getProfileImageFrame().width());
    loop.advance(0.2);
    EXPECT_EQ(ocean->presentedViewController(), nullptr);
    EXPECT_EQ(back->superview(), nullptr);
    expectMainScreenWhole();
}

TEST_F(ViewMyPageTransitionTest, WithoutAPhotoAPlainCircleInTheThemesColourFlies)
{
    tapMyPage();
    const auto copy = transition->myPageButton();
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->image().isNull());
    EXPECT_EQ(copy->backgroundColor(), Tools::getThemeSecondaryColor());
}

TEST_F(ViewMyPageTransitionTest, AnInterruptedFlightLeavesTheMainScreenWhole)
{
    // Interrupted on the way in: My page does not open.
    tapMyPage();
    loop.advance(0.1);
    // Removing the copy's animations at 0.1 s cuts the flight short; the further 0.5 s runs past
    // where it would have ended.
    transition->myPageButton()->layer()->removeAllAnimations();
    loop.advance(0.5);
    EXPECT_EQ(ocean->presentedViewController(), nullptr);
    expectMainScreenWhole();

    // Interrupted on the way back: My page stays, and the main screen is whole beneath it.
    touches->tap(*ocean->myPageButton());
    myPage = std::dynamic_pointer_cast<MyPageViewController>(ocean->presentedViewController());
    ASSERT_TRUE(myPage);
    // Advancing 0.5 s lets this opening flight finish before the exit button is tapped.
    loop.advance(0.5);
    touches->tap(*myPage->exitButton());
    loop.advance(0.1);
    transition->myPageButton()->layer()->removeAllAnimations();
    loop.advance(0.5);
    // Cut short on the way back, the dismissal does not complete, yet the button, tiles and copies
    // are restored just as after a full flight.
    EXPECT_EQ(ocean->presentedViewController(), myPage);
    expectMainScreenWhole();
}
