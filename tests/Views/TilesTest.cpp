// The tiles: the touch-feedback overlay, the watched bar (set, hidden, animated), the named
// picture layers, the title shortening and the not-available look of geo-blocked episodes.

#include "Views/MyPageEpisodeCollectionViewCell.h"
#include "Views/TouchFeedbackCollectionViewCell.h"
#include "ViewsTestSupport.h"

#include "app/AppDelegate.h"
#include "platform/ui/text/Fonts.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace platform::ui;
using viewstest::ViewsTest;

namespace {

class TilesTest : public ViewsTest {
protected:
    void TearDown() override
    {
        // isNorwegianIp is global, so it is put back to true before the base teardown. A test that
        // sets it to false cannot then change the next test.
        isNorwegianIp = true;
        ViewsTest::TearDown();
    }

    std::shared_ptr<MyPageEpisodeCollectionViewCell> tile(const QRectF& frame = QRectF(0, 0, 240, 160))
    {
        // The cell is added to the window and laid out, so its subviews have frames before any
        // content is set. The default size is 240 × 160.
        auto cell = std::make_shared<MyPageEpisodeCollectionViewCell>(frame);
        window->addSubview(cell);
        cell->layoutIfNeeded();
        return cell;
    }

    static double watchedWidth(const EpisodeCommonCollectionViewCell& cell)
    {
        // Reads the presentation layer, which holds the animated width at the current clock rather
        // than the final model value.
        return cell.actualProgressView()->layer()->presentation()->bounds().width();
    }
};

// A tile whose overlay covers its picture only, as the programme page's tiles do.
class PictureTile : public TouchFeedbackCollectionViewCell {
public:
    PictureTile()
        : picture(std::make_shared<View>())
    {
        // The picture sits inside contentView, the same parent the overlay uses, so their frames
        // share coordinates.
        contentView()->addSubview(picture);
    }
    // Names the view whose frame the overlay copies.
    std::shared_ptr<View> getViewForApplyingConstraints() override { return picture; }
    void layoutSubviews() override
    {
        // The picture's frame is set before the base layout runs, so the overlay is sized from the
        // new frame and not the previous one.
        picture->setFrame(QRectF(10, 20, 100, 50));
        TouchFeedbackCollectionViewCell::layoutSubviews();
    }
    std::shared_ptr<View> picture;
};

} // namespace

TEST_F(TilesTest, TheOverlayDarkensTheNamedViewWhileHighlighted)
{
    auto plain = std::make_shared<TouchFeedbackCollectionViewCell>(QRectF(0, 0, 200, 120));
    plain->layoutIfNeeded();
    auto overlay = plain->touchFeedbackView();
    EXPECT_EQ(overlay->superview(), plain->contentView().get());
    EXPECT_EQ(overlay->frame(), QRectF(0, 0, 200, 120));
    // A z position of 300 keeps the overlay above the rest of the cell's content.
    EXPECT_EQ(overlay->layer()->zPosition(), 300);
    EXPECT_EQ(overlay->backgroundColor(), QColor(Qt::black));
    EXPECT_EQ(overlay->alpha(), 0);
    plain->didHighlightCell();
    EXPECT_EQ(overlay->alpha(), 0.5);
    // The presentation layer already holds the model value, so highlighting has no animation.
    EXPECT_EQ(overlay->layer()->presentation()->opacity(), 0.5) << "no animation";
    plain->didUnhighlightCell();
    EXPECT_EQ(overlay->alpha(), 0);

    auto picture = std::make_shared<PictureTile>();
    picture->setFrame(QRectF(0, 0, 200, 120));
    picture->layoutIfNeeded();
    // The overlay copies the named picture's frame instead of the whole cell.
    EXPECT_EQ(picture->touchFeedbackView()->frame(), QRectF(10, 20, 100, 50));
}

TEST_F(TilesTest, TheBarIsClampedWhileItsValueReportsTheUnclampedFraction)
{
    chooseColors(QStringLiteral("colorset-2"));
    auto cell = tile();
    const double track = cell->grayProgressView()->frame().width();
    ASSERT_GT(track, 0);
    struct Case {
        float fraction;
        double multiplier;
        const char* value;
    };
    // Each case pairs a fraction with a multiplier and a spoken value. -0.2 gives multiplier 0 but
    // "-20 prosent"; 0.456 rounds to "46 prosent"; 1.5 gives multiplier 1 but "150 prosent". The
    // bar is clamped, but the value is not.
    const Case cases[] = {{-0.2f, 0, "-20 prosent"}, {0, 0, "0 prosent"}, {0.456f, 0.456f, "46 prosent"},
                          {1, 1, "100 prosent"}, {1.5f, 1, "150 prosent"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        cell->setProgressPercentage(c.fraction);
        cell->layoutIfNeeded();
        EXPECT_FLOAT_EQ(cell->actualProgressWidthPercentageConstraint()->multiplier(), c.multiplier);
        // The laid-out width must equal the track width times the clamped multiplier.
        EXPECT_NEAR(cell->actualProgressView()->frame().width(), track * c.multiplier, 1e-3);
        EXPECT_EQ(cell->actualProgressView()->accessibilityLabel(), QStringLiteral("Allerede sett"));
        EXPECT_EQ(cell->actualProgressView()->accessibilityValue(), QString::fromLatin1(c.value));
    }
    EXPECT_EQ(cell->actualProgressView()->backgroundColor(), secondaryOf(QStringLiteral("colorset-2")));
    // After five settings, one constraint remains, which shows each setting replaced the width
    // constraint instead of adding another.
    EXPECT_EQ(cell->progressContainerView()->constraints().size(), 1u) << "the width constraint is replaced";
}

TEST_F(TilesTest, HidingLeavesAFourPointBarAtOnePercent)
{
    useDevice(QStringLiteral("phone-667"));
    auto cell = tile();
    cell->setProgressPercentage(0.7f);
    // Hiding makes the container transparent and sets it to 4 points tall, with a 0.01 width
    // multiplier, regardless of the fraction set before.
    cell->hideProgressView(true);
    EXPECT_EQ(cell->progressContainerView()->alpha(), 0);
    EXPECT_EQ(cell->progressViewHeightConstraint()->constant(), 4);
    EXPECT_FLOAT_EQ(cell->actualProgressWidthPercentageConstraint()->multiplier(), 0.01f);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->progressContainerView()->frame().height(), 4);

    cell->hideProgressView(false);
    EXPECT_EQ(cell->progressContainerView()->alpha(), 1);
    // Showing again sets the height by device: 20 on a phone and 24 on a pad. A second call after
    // switching device applies the new device's value.
    EXPECT_EQ(cell->progressViewHeightConstraint()->constant(), 20) << "phone";
    useDevice(QStringLiteral("pad"));
    cell->hideProgressView(false);
    EXPECT_EQ(cell->progressViewHeightConstraint()->constant(), 24) << "pad";
}

TEST_F(TilesTest, AnUpdateGrowsTheBarOver1Point1SecondsAndEndsAsAProportion)
{
    auto cell = tile();
    cell->setProgressPercentage(0.2f);
    cell->layoutIfNeeded();
    const double track = cell->grayProgressView()->frame().width();

    cell->updateProgressPercentageTo(0.8f);
    // Right after the call, the presentation still shows the old width of 0.2 times the track.
    EXPECT_NEAR(watchedWidth(*cell), track * 0.2, 1e-3) << "starts where it was";
    // 0.55 seconds is half the 1.1-second animation, so the width must lie strictly between 0.3
    // and 0.7 of the track.
    loop.advance(0.55);
    const double halfway = watchedWidth(*cell);
    EXPECT_GT(halfway, track * 0.3);
    EXPECT_LT(halfway, track * 0.7);
    // 0.55 + 0.56 = 1.11 seconds, just past the end of the animation.
    loop.advance(0.56);
    EXPECT_NEAR(watchedWidth(*cell), track * 0.8, 1e-3);
    EXPECT_FLOAT_EQ(cell->actualProgressWidthPercentageConstraint()->multiplier(), 0.8f);
    // Once done, the bar is held by a multiplier of 0.8 with constant 0, so later layouts keep the
    // proportion for any track width.
    EXPECT_EQ(cell->actualProgressWidthPercentageConstraint()->constant(), 0);

    // The same fraction again: nothing moves, and the multiplier stays.
    cell->updateProgressPercentageTo(0.8f);
    // 0.5 + 0.7 = 1.2 seconds, past a full animation, and the multiplier is checked after it.
    loop.advance(0.5);
    EXPECT_NEAR(watchedWidth(*cell), track * 0.8, 1e-3);
    loop.advance(0.7);
    EXPECT_FLOAT_EQ(cell->actualProgressWidthPercentageConstraint()->multiplier(), 0.8f);

    // Past the end: clamped to a full bar.
    cell->updateProgressPercentageTo(3.0f);
    // 1.2 seconds lets the clamped animation finish.
    loop.advance(1.2);
    EXPECT_FLOAT_EQ(cell->actualProgressWidthPercentageConstraint()->multiplier(), 1.0f);

    // A tile that goes away mid-animation is left alone.
    cell->updateProgressPercentageTo(0.1f);
    cell->removeFromSuperview();
    cell.reset();
    // The clock passes the end of the animation after the tile has been released, and the test
    // expects nothing to touch it.
    loop.advance(1.2);
}

TEST_F(TilesTest, NamedPictureLayersAreReplacedNotStacked)
{
    auto picture = std::make_shared<View>(QRectF(0, 0, 120, 90));
    // Counts the picture's direct sublayers that carry the given name.
    const auto count = [&](const QString& name) {
        return std::count_if(picture->layer()->sublayers().begin(), picture->layer()->sublayers().end(),
                             [&](const auto& layer) { return layer->name() == name; });
    };
    // Each helper runs twice, and the second run must replace its named layer rather than add one.
    for (int i = 0; i < 2; ++i) {
        EpisodeCommonCollectionViewCell::addBottomGradientToView(picture);
        EpisodeCommonCollectionViewCell::addDarkLayerToView(picture);
    }
    EXPECT_EQ(count("gradientBottom"), 1);
    EXPECT_EQ(count("darkLayer"), 1);
    auto gradient = std::dynamic_pointer_cast<GradientLayer>(picture->layer()->sublayerNamed("gradientBottom"));
    ASSERT_TRUE(gradient);
    // On a pad the 120 × 90 picture gets a gradient over its lower half, starting at y 45 with a
    // height of 45.
    EXPECT_EQ(gradient->frame(), QRectF(0, 45, 120, 45)) << "the lower half on a pad";
    EXPECT_EQ(gradient->opacity(), 0.5);
    // The gradient starts at the bottom edge in opaque black and fades to clear.
    EXPECT_EQ(gradient->startPoint(), QPointF(0, 1));
    EXPECT_EQ(gradient->colors(), (QList<QColor> {QColor(0, 0, 0, 255), QColor(0, 0, 0, 0)}));
    EXPECT_EQ(picture->layer()->sublayerNamed("darkLayer")->opacity(), 0.1);

    useDevice(QStringLiteral("phone-568"));
    EpisodeCommonCollectionViewCell::addBottomGradientToView(picture);
    // On a phone the gradient covers two thirds: 90 × 2/3 = 60 tall, starting at y 30.
    EXPECT_EQ(picture->layer()->sublayerNamed("gradientBottom")->frame(), QRectF(0, 30, 120, 60)) << "two thirds on a phone";

    EpisodeCommonCollectionViewCell::removeImageGradient(picture);
    EXPECT_EQ(count("gradientBottom"), 0);
    EXPECT_EQ(count("darkLayer"), 0);
    // Removing again when both layers are gone must do nothing.
    EpisodeCommonCollectionViewCell::removeImageGradient(picture);  // nothing left to remove
}

TEST_F(TilesTest, ATitleIsShortenedToMakeRoomForItsSubtitle)
{
    auto cell = tile(QRectF(0, 0, 200, 120));
    // The shortened text must fit the cell's 200-point width in the label's own font.
    const QFontMetricsF metrics(cell->episodeTitleLabel()->font());

    cell->setTitleLabel(QStringLiteral("Et veldig langt navn på en episode som ikke får plass"), QStringLiteral("Sesong 2"));
    const QString shown = cell->episodeTitleLabel()->text();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("... Sesong 2"))) << shown.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(shown), 200);
    // One character fewer cut would not have fitted.
    const QString original = QStringLiteral("Et veldig langt navn på en episode som ikke får plass");
    // The number of title characters kept is the shown length minus the length of the ellipsis and
    // subtitle.
    const qsizetype kept = shown.size() - QStringLiteral("... Sesong 2").size();
    EXPECT_TRUE(original.startsWith(shown.left(kept)));
    // One more kept character would overflow, so the shortening keeps as many as fit.
    EXPECT_GT(metrics.horizontalAdvance(original.left(kept + 1) + QStringLiteral("... Sesong 2")), 200);
    // The last character belongs to the subtitle, which carries its own light font. The title's
    // first character carries no font attribute.
    const auto subtitleFont = cell->episodeTitleLabel()->attributedText().attributesAt(int(shown.size()) - 1).font;
    ASSERT_TRUE(subtitleFont);
    EXPECT_EQ(Fonts::nameOf(*subtitleFont), QStringLiteral("LFTEtica-Light"));
    EXPECT_FALSE(cell->episodeTitleLabel()->attributedText().attributesAt(0).font) << "the title keeps the label's font";
    // The picture's accessibility label keeps the full, unshortened title.
    EXPECT_EQ(cell->episodeImageView()->accessibilityLabel(),
              QStringLiteral("Et veldig langt navn på en episode som ikke får plass"));

    const QString longTitle = QStringLiteral("Et veldig langt navn på en episode som ikke får plass i det hele tatt");
    cell->setTitleLabel(longTitle, QString());
    EXPECT_EQ(cell->episodeTitleLabel()->text(), longTitle) << "no subtitle: never shortened";

    cell->setTitleLabel(QStringLiteral("Abc"), QStringLiteral("en undertittel som er altfor lang for denne flisen"));
    // A title under four characters is never cut, even when the subtitle cannot fit.
    EXPECT_TRUE(cell->episodeTitleLabel()->text().startsWith(QStringLiteral("Abc "))) << "under four characters stays";
}

TEST_F(TilesTest, AGeoBlockedTileOutsideNorwayIsVeiledAndTakesNoTouches)
{
    auto cell = tile(QRectF(300, 200, 240, 160));
    cell->setTitleLabel(QStringLiteral("Episode"), QString());
    cell->setIsGeoBlocked(true);

    // While inside Norway, the blocked flag changes nothing, and no label is created.
    isNorwegianIp = true;
    cell->checkGeoblock();
    EXPECT_EQ(cell->contentView()->alpha(), 1) << "in Norway every tile is available";
    EXPECT_EQ(cell->geoblockLabel(), nullptr);

    isNorwegianIp = false;
    cell->checkGeoblock();
    // Outside Norway, a blocked tile fades its content to 0.4 and stops taking touches. Its label
    // is made on this first need.
    EXPECT_EQ(cell->contentView()->alpha(), 0.4);
    EXPECT_FALSE(cell->isUserInteractionEnabled());
    ASSERT_NE(cell->geoblockLabel(), nullptr);
    EXPECT_EQ(cell->geoblockLabel()->text(), QStringLiteral("Ikke tilgjengelig i utlandet"));
    EXPECT_EQ(cell->geoblockLabel()->superview(), cell.get());
    // The label's top is at 80, half of the tile's 160-point height, in the tile's own
    // coordinates, even though the tile sits at y 200. It is 211 × 21.
    EXPECT_EQ(cell->geoblockLabel()->frame(), QRectF(cell->episodeTitleLabel()->frame().left(), 80, 211, 21))
        << "in the middle of the tile's own height, wherever the tile lies";
    auto veil = cell->layer()->sublayerNamed(QStringLiteral("gradientBottom"));
    ASSERT_TRUE(veil);
    // The veil covers the whole tile at 0.3 opacity.
    EXPECT_EQ(veil->frame(), QRectF(0, 0, 240, 160));
    EXPECT_EQ(veil->opacity(), 0.3);
    EXPECT_FALSE(veil->isHidden());
    // (400, 260) falls inside the tile's frame, yet the hit test returns the window.
    EXPECT_EQ(window->hitTest(QPointF(400, 260)), window) << "touches pass the tile by";
    renderWindow(QStringLiteral("tile-geoblocked"));

    // Reused for an available episode, and later for a blocked one in a smaller size.
    cell->setIsGeoBlocked(false);
    // Reuse hides the label and the veil rather than removing them, so both can be shown again.
    cell->checkGeoblock();
    EXPECT_EQ(cell->contentView()->alpha(), 1);
    EXPECT_TRUE(cell->isUserInteractionEnabled());
    EXPECT_TRUE(cell->geoblockLabel()->isHidden());
    EXPECT_TRUE(veil->isHidden());

    cell->setFrame(QRectF(0, 0, 200, 100));
    cell->setIsGeoBlocked(true);
    cell->checkGeoblock();
    // In the smaller tile the label's top becomes 50, half of 100, and the veil is resized to the
    // new frame.
    EXPECT_EQ(cell->geoblockLabel()->frame().top(), 50);
    EXPECT_EQ(veil->frame(), QRectF(0, 0, 200, 100));
    EXPECT_EQ(std::count_if(cell->layer()->sublayers().begin(), cell->layer()->sublayers().end(),
                            [](const auto& layer) { return layer->name() == "gradientBottom"; }),
              1)
        << "one veil, made once";
}

TEST_F(TilesTest, APictureGetsTheDarkLayerOnPhonesOnlyAndAlwaysTheGradient)
{
    const Image picture = Image::solidColor(QColor(90, 160, 220), QSizeF(160, 90));
    auto onPad = tile();
    // On a pad the picture gets the gradient but not the dark layer.
    onPad->setEpisodeImage(picture);
    EXPECT_EQ(onPad->episodeImageView()->image(), picture);
    EXPECT_TRUE(onPad->episodeImageView()->layer()->sublayerNamed("gradientBottom"));
    EXPECT_FALSE(onPad->episodeImageView()->layer()->sublayerNamed("darkLayer"));

    useDevice(QStringLiteral("phone-568"));
    auto onPhone = tile();
    // On a phone, made after the device switch, the picture gets both layers.
    onPhone->setEpisodeImage(picture);
    EXPECT_TRUE(onPhone->episodeImageView()->layer()->sublayerNamed("gradientBottom"));
    EXPECT_TRUE(onPhone->episodeImageView()->layer()->sublayerNamed("darkLayer"));

    EXPECT_TRUE(onPhone->tagView()->isHidden());
    // The new tag stays hidden until showNewTag is called.
    onPhone->showNewTag();
    EXPECT_FALSE(onPhone->tagView()->isHidden());
}
