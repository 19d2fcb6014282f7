// The main screen's programme tile: plug box, entrance, picture animations, live and birthday
// faces, and the add-profile tile.

#include "TileTestSupport.h"

#include "Views/BackgroundView.h"
#include "browse/AddProfileTileCollectionViewCell.h"
#include "browse/OceanQuiltGeometry.h"
#include "browse/ProgramFrameCollectionViewCell.h"
#include "network/ImageFetcherTestSupport.h"
#include "platform/core/MainLoop.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/view/GradientLayer.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/view/LayoutConstraint.h"
#include "platform/ui/window/Renderer.h"
#include "platform/ui/text/TextLayout.h"
#include "platform/core/Settings.h"
#include "platform/media/ScriptedMedia.h"
#include "player/LivePlayerView.h"
#include "player/LivePreviewTestSupport.h"

#include "catalogue/CatalogueServer.h"
#include "catalogue/routes/ImageRoutes.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>

#include <cmath>

using platform::ui::Fonts;
using platform::ui::TextMeasure;
using Prototype = ProgramFrameCollectionViewCell::Prototype;
using namespace tiletest;

namespace {

// Fixture shared by every tile test here: it builds tiles sized the way the quilt sizes them and
// reads their drawn positions while animations run on the test's main loop.
class ProgramTileTest : public TileTest {
protected:
    // A tile of that prototype laid out at the quilt's size for it on the current device.
    std::shared_ptr<ProgramFrameCollectionViewCell> makeTile(Prototype prototype, std::shared_ptr<Program> program,
                                                             int size = 2)
    {
        // The add-profile prototype needs its own subclass, which the add-profile test later
        // reaches with a static_cast; every other prototype is the base cell configured by its
        // prototype.
        auto cell = prototype == Prototype::AddProfile ? std::make_shared<AddProfileTileCollectionViewCell>()
                                                       : std::make_shared<ProgramFrameCollectionViewCell>(prototype);
        // The device is read at call time, so a test that switches devices with useDevice must do
        // so before it calls makeTile.
        const bool pad = platform::Device::current().isPad();
        const QSizeF block = pad ? QSizeF(341.33, 192) : QSizeF(222.22, 125);
        // A size above 1 spans two blocks each way plus a one-point seam: on the pad 341.33 * 2 +
        // 1 = 683.66 wide and 192 * 2 + 1 = 385 high, on the phone 222.22 * 2 + 1 = 445.44 wide,
        // the tile widths used in the plug-width table.
        cell->setFrame(size > 1 ? QRectF(0, 0, block.width() * 2 + 1, block.height() * 2 + 1)
                                : QRectF(QPointF(0, 0), block));
        cell->setProgram(std::move(program));
        cell->setProgramSize(size);
        // The tests below expect no plug box on the live and add-profile tiles, which are among
        // the ones flagged here.
        cell->setIsSpecialCell(prototype == Prototype::Live || prototype == Prototype::Birthday
                               || prototype == Prototype::AddProfile);
        // Layout runs here so frames and constraint constants are settled before any test reads
        // them.
        cell->layoutIfNeeded();
        return cell;
    }

    // Reads the horizontal translation of the presentation layer, that is where the tile is drawn
    // at this moment, so a test can see intermediate positions as it advances the loop.
    static double dx(const platform::ui::View& view)
    {
        return view.layer()->presentation()->transform().dx();
    }
};

// ---- Plug box ----------------------------------------------------------------------------------

TEST_F(ProgramTileTest, PlugWidthFollowsTheWiderTextWithinTheTile)
{
    // Each row gives the two measured text widths, the tile width and the whole-number box width
    // plugWidthFor must return on that device.
    struct Case {
        const char* device;
        double title, subtext, tileWidth;
        int expected;
    } cases[] = {
        {"phone-667", 100, 50, 445.44, 212},  // short texts: the base box
        {"phone-667", 20, 151, 445.44, 183},  // 151 + 30 + 2, narrower than the short box
        {"phone-667", 600, 10, 445.44, 417},  // the tile's width - 28 at most
        {"pad", 200, 120, 683.66, 347},
        {"pad", 320, 0, 683.66, 352},
        {"pad", 2000, 0, 683.66, 655},  // 683.66 - 30 cut to 653, plus 2
    };
    // The device is switched per row because the base box and the limits differ between phone and
    // pad; for the phone's 600-wide title the cap gives 445.44 - 28 = 417.44, returned as 417.
    for (const Case& c : cases) {
        useDevice(c.device);
        EXPECT_EQ(ProgramFrameCollectionViewCell::plugWidthFor(c.title, c.subtext, c.tileWidth), c.expected)
            << c.device << " " << c.title << "/" << c.subtext;
    }
}

// No device is chosen here, so the expected 347 and font sizes belong to the fixture's default
// device; 347 is also what the pad row with two short texts gives.
TEST_F(ProgramTileTest, LargeTileShowsTitleAndSecondLineInTheThemedBox)
{
    auto program = programme("Kaptein Kvikkmus", ProgramSource::plugs);
    program->setPlugTitle(QStringLiteral("Nye episoder"));
    auto tile = makeTile(Prototype::Big, program);
    tile->updatePlugView();

    const auto& plug = *tile->plugView();
    EXPECT_FALSE(plug.isHidden());
    // The corner radius together with clipping keeps the labels and the background inside the
    // rounded box.
    EXPECT_EQ(plug.layer()->cornerRadius(), 3);
    EXPECT_TRUE(plug.clipsToBounds());
    EXPECT_EQ(tile->plugTitleLabel()->text(), "Kaptein Kvikkmus");
    EXPECT_EQ(tile->plugSubtextLabel()->text(), "Nye episoder");
    EXPECT_EQ(Fonts::nameOf(tile->plugTitleLabel()->font()), "LFTEtica-SemiBold");
    EXPECT_EQ(tile->plugTitleLabel()->font().pixelSize(), 13);
    EXPECT_EQ(Fonts::nameOf(tile->plugSubtextLabel()->font()), "LFTEtica-Light");
    EXPECT_EQ(tile->plugSubtextLabel()->font().pixelSize(), 23);
    // With a second line present the title sits a fixed 19 from the top, instead of being centred
    // as in the next test.
    EXPECT_EQ(tile->titleLabelTopConstraint()->constant(), 19);
    // Short texts: the base box, 315 + 32.
    EXPECT_EQ(tile->plugWidth(), 347);
    EXPECT_DOUBLE_EQ(plug.frame().width(), 347);
}

TEST_F(ProgramTileTest, TitleAloneIsCentredInTheLargeLightFont)
{
    // With no plug title the lone title switches to the light face at size 20 and must be centred
    // vertically within half a point.
    useDevice("phone-667");
    auto tile = makeTile(Prototype::Big, programme("Fjellbamsen"));
    tile->updatePlugView();

    const auto& title = *tile->plugTitleLabel();
    EXPECT_EQ(Fonts::nameOf(title.font()), "LFTEtica-Light");
    EXPECT_EQ(title.font().pixelSize(), 20);
    EXPECT_NEAR(title.frame().center().y(), tile->plugView()->bounds().height() / 2, 0.5);
    // 212 is the phone's base box, the same value the first table row gives for two short texts.
    EXPECT_EQ(tile->plugWidth(), 212);
}

TEST_F(ProgramTileTest, PlugBoxNeverOnSmallOrSpecialTilesAndBoundedInTheLayout)
{
    auto small = makeTile(Prototype::Small, programme("Liten"), 1);
    // The box is forced visible first, so the check proves updatePlugView hides it rather than it
    // merely starting hidden.
    small->plugView()->setHidden(false);
    small->updatePlugView();
    EXPECT_TRUE(small->plugView()->isHidden());

    auto live = makeTile(Prototype::Live, programme("Direkte", ProgramSource::live));
    live->updatePlugView();
    EXPECT_TRUE(live->plugView()->isHidden());
    // A special tile also gets no title text in its plug label.
    EXPECT_TRUE(live->plugTitleLabel()->text().isEmpty());

    // A tile too narrow for its text: no narrower than 60 in the layout.
    auto narrow = makeTile(Prototype::Big, programme("En tittel som er altfor lang for flisen"));
    // Shrinking the frame after layout makes the next update measure against a 50-point-wide tile.
    narrow->setFrame(QRectF(0, 0, 50, 100));
    narrow->updatePlugView();
    // The computed width is 50 - 28 = 22, while the layout constraint is raised to 60, so the two
    // values differ on purpose here.
    EXPECT_EQ(narrow->plugWidth(), 22);
    EXPECT_EQ(narrow->plugViewWidthConstraint()->constant(), 60);
}

// ---- Entrance ----------------------------------------------------------------------------------

TEST_F(ProgramTileTest, EntranceSlidesTheFirstScreenfulInFromTheLongerSide)
{
    // Each row gives the row index passed to animateCell, the starting horizontal offset, the
    // delay before moving and the slide duration; with zero duration the tile waits at its offset
    // and then jumps into place.
    struct Case {
        const char* device;
        unsigned row;
        double offset, delay, duration;
    } cases[] = {
        {"pad", 2, 1024, 0.2, 0.5},
        {"pad", 7, 1024, 0.1, 0.5},
        {"pad", 8, 1024.0 / 3, 0.2, 0},  // first row placed without movement; its delay stays
        {"phone-667", 4, 667, 0.1, 0.5},
        {"phone-667", 5, 667.0 / 3, 0.2, 0},
    };
    for (const Case& c : cases) {
        useDevice(c.device);
        auto tile = makeTile(Prototype::Big, programme("Flis"));
        // The row doubles as the layer's z position, so tiles of later rows are stacked above
        // those of earlier rows.
        tile->animateCell(c.row);
        SCOPED_TRACE(std::string(c.device) + " row " + std::to_string(c.row));
        EXPECT_EQ(tile->layer()->zPosition(), c.row);
        // The plug box stays hidden while the tile slides and only appears once it has landed.
        EXPECT_TRUE(tile->plugView()->isHidden());
        EXPECT_NEAR(dx(*tile), c.offset, 0.01);
        // Advances to just short of the delay: for the pad's row 2 that is 0.19 s, and the tile
        // must still sit at 1024.
        loop.advance(c.delay - 0.01);
        EXPECT_NEAR(dx(*tile), c.offset, 0.01) << "moved before its delay";
        // This lands halfway through the slide, 0.45 s in for pad row 2, where the tile must be
        // strictly between its start and its end.
        loop.advance(0.01 + c.duration / 2);
        // Rows with zero duration have no midpoint to check.
        if (c.duration > 0) {
            EXPECT_GT(dx(*tile), 0.5);
            EXPECT_LT(dx(*tile), c.offset - 0.5);
        }
        // The extra millisecond passes the slide's end, so the drawn offset must be exactly zero.
        loop.advance(c.duration / 2 + 0.001);
        EXPECT_NEAR(dx(*tile), 0, 1e-9);
        // The plug box grows in after the slide, from a dot at its lower left corner.
        EXPECT_FALSE(tile->plugView()->isHidden());
        EXPECT_TRUE(tile->shouldAnimatePlugView());
        // presentationFrame gives the box as drawn right now: still under two points wide, centred
        // near the lower-left corner of its final frame.
        const QRectF dot = tile->plugView()->presentationFrame();
        EXPECT_LT(dot.width(), 2);
        EXPECT_NEAR(dot.center().x(), tile->plugView()->frame().left(), 1.5);
        EXPECT_NEAR(dot.center().y(), tile->plugView()->frame().bottom(), 1.5);
        // 0.6 s lets the grow animation finish, after which the flag clears and the drawn frame
        // equals the laid-out frame.
        loop.advance(0.6);
        EXPECT_FALSE(tile->shouldAnimatePlugView());
        EXPECT_EQ(tile->plugView()->presentationFrame(), tile->plugView()->frame());
    }
}

TEST_F(ProgramTileTest, NoEntranceOnTheSmallestPhoneOrWithVoiceOver)
{
    // The smallest phone gets no entrance at all: the transform stays identity and no animation is
    // added.
    useDevice("phone-480");
    auto tile = makeTile(Prototype::Big, programme("Flis"));
    tile->animateCell(1);
    EXPECT_TRUE(tile->transform().isIdentity());
    EXPECT_FALSE(tile->layer()->hasAnimations());

    useDevice("pad");
    // With VoiceOver running even the pad skips the slide, leaving the tile at offset zero with no
    // animations.
    platform::ui::Accessibility::setVoiceOverRunning(true);
    auto other = makeTile(Prototype::Big, programme("Flis"));
    other->animateCell(1);
    EXPECT_FALSE(other->layer()->hasAnimations());
    EXPECT_EQ(dx(*other), 0);
}

TEST_F(ProgramTileTest, AnimationsSwitchedOffKeepTheOffsetButMoveAtOnce)
{
    // With animations switched off in the store the tile still starts 1024 out and keeps its
    // delay, but moves to zero in one step instead of sliding.
    store().setAnimationSupported(false);
    auto tile = makeTile(Prototype::Big, programme("Flis"));
    tile->animateCell(1);
    EXPECT_NEAR(dx(*tile), 1024, 0.01);
    // 0.15 s later the tile is already home with no intermediate positions in between.
    loop.advance(0.15);
    EXPECT_NEAR(dx(*tile), 0, 1e-9);
    // The box shows at full size at once.
    loop.advance(0.01);
    EXPECT_FALSE(tile->plugView()->isHidden());
    EXPECT_EQ(tile->plugView()->presentationFrame(), tile->plugView()->frame());

    // The same store setting makes animateImage on a promoted tile keep the series picture showing
    // and never reveal the zoom copy.
    auto plug = programme("Plugg", ProgramSource::plugs);
    plug->setImageId(QStringLiteral("I"));
    auto promoted = makeTile(Prototype::Big, plug);
    promoted->animateImage();
    EXPECT_TRUE(promoted->isSeriesImageShowing());
    EXPECT_TRUE(promoted->zoomAnimationImageView()->isHidden());
}

// ---- Picture animations ------------------------------------------------------------------------

// A JPEG of one colour, as the image service would send it.
QByteArray solidJpeg(int width, const QColor& colour)
{
    // Height is 9/16 of the width in integer arithmetic: a width of 1367 gives 12303 / 16 = 768
    // pixels.
    QImage image(width, width * 9 / 16, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // A flat fill keeps its colour closely enough through JPEG compression for the centre checks
    // to use thresholds such as above 150.
    image.save(&buffer, "JPEG", 90);
    return data;
}

// Seeds the fetcher's cache with three single-colour pictures so the picture animations find them
// without any network.
class TileImageTest : public ProgramTileTest {
protected:
    void SetUp() override
    {
        ProgramTileTest::SetUp();
        // The tile asks for its picture's pixel width: 683.66 points at scale 2 on the pad.
        imagetest::seedCache({{"S", 1367, solidJpeg(1367, Qt::red)},
                              {"P", 1367, solidJpeg(1367, Qt::green)},
                              {"I", 1367, solidJpeg(1367, Qt::blue)}});
        // reloadCache makes the fetcher pick up the seeded entries; red, green and blue then tell
        // the series, plug and programme pictures apart when a test samples the tile.
        ImageFetcher::sharedFetcher().reloadCache();
    }

    // Samples the middle pixel of the tile's current image; one point is enough because every
    // seeded picture is a single flat colour.
    static QColor centreColour(const ProgramFrameCollectionViewCell& tile)
    {
        const QImage pixels = tile.getCurrentImage().pixels();
        return pixels.pixelColor(pixels.width() / 2, pixels.height() / 2);
    }
};

TEST_F(TileImageTest, PromotionSlidesBetweenItsTwoPicturesAndNamesTheOneShown)
{
    auto plug = programme("Plugg", ProgramSource::plugs);
    plug->setSeriesId(QStringLiteral("serie"));
    plug->setSeriesImageId(QStringLiteral("S"));
    plug->setPlugImageId(QStringLiteral("P"));
    plug->setImageId(QStringLiteral("I"));
    auto tile = makeTile(Prototype::Big, plug);
    // The red picture set here matches S, and the tile reports S as its current picture before any
    // animation.
    tile->setImage(platform::ui::Image(QImage::fromData(solidJpeg(683, Qt::red))));
    EXPECT_EQ(tile->getCurrentImageName(), "S");

    // The name switches to the plug picture as soon as the slide starts, before any time has
    // passed.
    tile->animateImage();
    EXPECT_EQ(tile->getCurrentImageName(), "P") << "the plug's own picture";
    // A quarter second in, the old picture has moved left past -100 while the incoming one is
    // still more than 100 from the left edge.
    loop.advance(0.25);
    EXPECT_LT(tile->programImageView()->presentationFrame().left(), -100) << "the old picture slides out left";
    EXPECT_GT(tile->animationImageView()->presentationFrame().left(), 100);
    // After 0.55 s the slide is over: green is current, the main view is back at the origin and
    // the helper view is parked one picture-width to the right for the next slide.
    loop.advance(0.3);
    EXPECT_GT(centreColour(*tile).green(), 150);
    EXPECT_EQ(tile->programImageView()->frame().topLeft(), QPointF(0, 0));
    EXPECT_DOUBLE_EQ(tile->animationImageView()->frame().left(), tile->programImageView()->frame().width());

    // A second slide goes back to the series picture, so repeated calls alternate between the two.
    tile->animateImage();
    loop.advance(0.6);
    EXPECT_EQ(tile->getCurrentImageName(), "S");
    EXPECT_GT(centreColour(*tile).red(), 150);

    // Without a plug picture it slides between the programme's picture and the series image.
    plug->setPlugImageId(std::nullopt);
    tile->animateImage();
    loop.advance(0.6);
    EXPECT_GT(centreColour(*tile).blue(), 150);
    EXPECT_EQ(tile->getCurrentImageName(), "I");
}

TEST_F(TileImageTest, ZoomEnlargesACopyByATenthAndChangesNothing)
{
    auto program = programme("Zoom");
    program->setImageId(QStringLiteral("I"));
    program->setSeriesImageId(QStringLiteral("S"));
    auto tile = makeTile(Prototype::Big, program);
    // With the series picture marked as not showing, animateImage zooms here instead of sliding.
    tile->setIsSeriesImageShowing(false);
    tile->setImage(platform::ui::Image(QImage::fromData(solidJpeg(683, Qt::blue))));
    // The picture's frame before zooming; the copy must grow about this same centre and come back
    // to exactly this frame.
    const QRectF picture = tile->programImageView()->frame();

    tile->animateImage();
    // The zoom works on a copy in its own view holding the same image, so the main picture view is
    // never resized.
    const auto& copy = *tile->zoomAnimationImageView();
    EXPECT_FALSE(copy.isHidden());
    EXPECT_EQ(copy.image(), tile->getCurrentImage());
    // The timeline checked below: 2.5 s growing to 110 percent, a 0.3 s hold, then the way back,
    // with the copy hidden between 5.2 s and 5.31 s.
    loop.advance(2.5);
    EXPECT_NEAR(copy.presentationFrame().width(), picture.width() * 1.1, 0.01);
    EXPECT_NEAR(copy.presentationFrame().height(), picture.height() * 1.1, 0.01);
    EXPECT_EQ(copy.presentationFrame().center(), picture.center());
    loop.advance(0.3);
    EXPECT_NEAR(copy.presentationFrame().width(), picture.width() * 1.1, 0.01) << "pauses 0.3 s";
    loop.advance(2.4);
    EXPECT_FALSE(copy.isHidden());
    loop.advance(0.11);
    EXPECT_TRUE(copy.isHidden());
    // Once hidden, the copy's frame is back on the picture's, so the next zoom starts from the
    // right size.
    EXPECT_EQ(copy.frame(), picture);
    EXPECT_EQ(tile->getCurrentImageName(), "I");
    // Zooming again for 5.4 s still leaves the name at I, since the zoom never swaps pictures.
    tile->animateImage();
    loop.advance(5.4);
    EXPECT_EQ(tile->getCurrentImageName(), "I");
}

TEST_F(ProgramTileTest, DownloadedSlidePictureLandsOnlyOnTheTileThatAskedForIt)
{
    // A local catalogue server with image routes serves the plug pictures, so they are really
    // downloaded over the fetcher's normal path.
    catalogue::CatalogueServer server;
    server.routes().add(std::make_unique<catalogue::ImageRoutes>());
    ASSERT_TRUE(server.listen());
    auto& settings = platform::Settings::instance();
    // The old base URL is kept so it can be put back at the end, as the setting outlives this
    // test.
    const QString previousBaseURL = settings.imageServiceBaseURL();
    settings.setValue("imageServiceBaseURL", server.url("/images").toString());

    // One slide whose plug picture is not cached yet; with reuseMeanwhile the tile is reused for
    // another programme while the download is still pending.
    const auto slideOnce = [&](const QString& imageId, bool reuseMeanwhile) {
        auto plug = programme("Plugg", ProgramSource::plugs);
        plug->setPlugImageId(imageId);
        auto tile = makeTile(Prototype::Big, plug);
        tile->animateImage();
        if (reuseMeanwhile) {
            tile->prepareForReuse();
            tile->setProgram(programme("Annen"));
        }
        // Waits until the fetcher has cached the picture at 1367 pixels; on failure the server's
        // request count tells a missing request from a slow one.
        EXPECT_TRUE(loop.runUntil([&] { return ImageFetcher::sharedFetcher().isImageCached(imageId, 1367); }))
            << server.requestCount() << " requests";
        // The index names the picture before the background task has handed it to the main
        // thread: wait for that hand-over, then run it.
        EXPECT_TRUE(platform::BackgroundQueue::waitForIdle());
        loop.drainPosted();
        // 0.6 s is longer than the 0.55 s slide seen above, so any picture that was applied has
        // finished sliding in.
        loop.advance(0.6);
        return tile->getCurrentImage();
    };
    // The untouched tile ends with the downloaded picture while the reused one ends with none, so
    // a download for the old programme never reaches the new one.
    EXPECT_FALSE(slideOnce(QStringLiteral("kept"), false).isNull());
    EXPECT_TRUE(slideOnce(QStringLiteral("late"), true).isNull());

    settings.setValue("imageServiceBaseURL", previousBaseURL);
}

// ---- Live tile ---------------------------------------------------------------------------------

// A picture of the channel as the scripted stream shows it: sky, sun and a green hill.
QImage channelPicture()
{
    // A 16:9 frame: sky fill, then a sun, a hill wider than the frame and a red rounded box
    // painted over it.
    QImage frame(640, 360, QImage::Format_RGB32);
    frame.fill(QColor(120, 190, 240));
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 210, 60));
    // The sun is centred at (500, 80) with radius 45; antialiasing only softens its edge, so its
    // centre keeps the exact fill colour the test samples.
    painter.drawEllipse(QPointF(500, 80), 45, 45);
    painter.setBrush(QColor(90, 170, 70));
    painter.drawEllipse(QRectF(-200, 230, 1040, 400));
    painter.setBrush(QColor(230, 80, 90));
    painter.drawRoundedRect(QRectF(140, 190, 90, 70), 10, 10);
    return frame;
}

TEST_F(ProgramTileTest, LiveTileShowsTheProgrammeOnAirOrNoBroadcast)
{
    catalogue::CatalogueServer server;
    ASSERT_TRUE(server.listen());
    // Scripted media replaces real playback, so the test hands the player its frames directly.
    platform::media::ScriptedMedia::Installation media;
    livepreviewtest::LivePreviewService service(server, loop);
    auto tile = makeTile(Prototype::Live, programme("Morgenkaffe", ProgramSource::live), 1);
    // Kept as a reference so the assertions follow the same player view across all the updates
    // below.
    const auto& player = *tile->livePlayerView();

    // First argument true, second true: the programme title shows, the no-broadcast view is hidden
    // and the player starts.
    tile->updateLiveViewWithProgram(true, true);
    EXPECT_EQ(tile->liveProgramTitleLabel()->text(), "Morgenkaffe");
    EXPECT_TRUE(tile->noBroadcastView()->isHidden());
    EXPECT_FALSE(player.isHidden());
    // ASSERT ends the test if no preview appears, because the pixel check below needs a running
    // player.
    ASSERT_TRUE(livepreviewtest::waitForPreview(loop, player));
    EXPECT_EQ(Fonts::nameOf(tile->liveProgramTitleLabel()->font()), "LFTEtica-SemiBold");

    // The stream's picture fills the preview under the caption.
    tile->liveView()->setHidden(false);  // as the quilt shows the live face
    // latest() is the most recently created scripted player; presenting a frame and draining
    // posted work gets the frame onto the view before the snapshot.
    platform::media::ScriptedMedia::instance().latest()->presentFrame(channelPicture());
    loop.drainPosted();
    // Snapshot at scale 2, also written out as a PNG for people to inspect.
    const QImage shown = platform::ui::Renderer::snapshot(*tile, 2);
    QDir().mkpath(QStringLiteral("snapshots"));
    EXPECT_TRUE(platform::ui::Renderer::writePng(shown, QStringLiteral("snapshots/live-tile-preview.png")));
    // Maps the sun's centre from the 640 x 360 picture to the player's bounds and then into tile
    // coordinates; doubling the point matches the snapshot's scale.
    const QPointF sun = tile->livePlayerView()->convertPointToView(QPointF(player.bounds().width() * 500 / 640,
                                                                     player.bounds().height() * 80 / 360),
                                                             tile.get());
    EXPECT_EQ(shown.pixelColor((sun * 2).toPoint()), QColor(255, 210, 60));

    // Second argument false: the player is hidden and stopped while the programme stays on air.
    tile->updateLiveViewWithProgram(true, false);
    EXPECT_TRUE(player.isHidden());
    EXPECT_FALSE(player.isPlayerRunning());

    // First argument false: the no-broadcast text and view show, and the player stays hidden and
    // stopped even though the second argument is true.
    tile->updateLiveViewWithProgram(false, true);
    EXPECT_EQ(tile->liveProgramTitleLabel()->text(), "Ingen sending");
    EXPECT_FALSE(tile->noBroadcastView()->isHidden());
    EXPECT_TRUE(player.isHidden());
    EXPECT_FALSE(player.isPlayerRunning());
    EXPECT_TRUE(tile->plugView()->isHidden());

    // One gradient, under the caption, over the lower half of the tile on the pad.
    int gradients = 0;
    std::size_t gradientIndex = 0;
    const auto& sublayers = tile->liveView()->layer()->sublayers();
    // After three updates the live view must still hold exactly one gradient, found by its layer
    // name.
    for (std::size_t i = 0; i < sublayers.size(); ++i) {
        if (sublayers[i]->name() == "gradientBottom") {
            ++gradients;
            gradientIndex = i;
        }
    }
    EXPECT_EQ(gradients, 1);
    // One index below the on-TV label's layer means the gradient is drawn directly beneath that
    // label.
    EXPECT_EQ(gradientIndex + 1, tile->liveOnTVLabel()->layer()->indexInSuperlayer());
    // A size-1 pad tile is 341.33 x 192, so the gradient runs from y 96 to 192, the lower half.
    EXPECT_EQ(sublayers[gradientIndex]->frame(), QRectF(0, 96, 341.33, 96));

    // A tile that goes away stops its preview.
    tile->updateLiveViewWithProgram(true, true);
    // A pointer to the player lets the test check it after the tile itself has been destroyed.
    const auto kept = tile->livePlayerView();
    tile.reset();
    EXPECT_FALSE(kept->isPlayerRunning());
}

TEST_F(ProgramTileTest, LiveConstantsFollowTheTileSize)
{
    // Each row gives the live-now image width, the on-TV label's leading inset, the title's bottom
    // space and the title font for one tile size on one device.
    struct Case {
        const char* device;
        int size;
        double liveNow, leading, bottom;
        const char* titleFont;
    } cases[] = {
        {"pad", 1, 62, 11, 30, "LFTEtica-SemiBold"},
        {"pad", 2, 165, 15, 47, "LFTEtica-Light"},
        {"phone-667", 1, 50, 6, 18, "LFTEtica-SemiBold"},
        {"phone-667", 2, 100, 8, 30, "LFTEtica-Light"},
    };
    for (const Case& c : cases) {
        useDevice(c.device);
        auto tile = makeTile(Prototype::Live, programme("Direkte", ProgramSource::live), c.size);
        // Second argument false keeps the player stopped, so only layout is checked.
        tile->updateLiveViewWithProgram(true, false);
        // A second layout pass applies the constants the update just set, so the frames can be
        // compared with them.
        tile->layoutIfNeeded();
        SCOPED_TRACE(std::string(c.device) + " size " + std::to_string(c.size));
        EXPECT_EQ(tile->liveNowImageViewWidthConstraint()->constant(), c.liveNow);
        EXPECT_EQ(tile->liveOnTVLeadingConstraint()->constant(), c.leading);
        EXPECT_EQ(tile->liveTitleBottomSpaceConstraint()->constant(), c.bottom);
        EXPECT_EQ(tile->liveNowImageView()->frame().width(), c.liveNow);
        EXPECT_EQ(tile->liveOnTVLabel()->frame().left(), c.leading);
        // The bottom space is measured up from the tile's bottom edge: on the pad's size-1 tile,
        // 192 - 30 = 162.
        EXPECT_NEAR(tile->liveProgramTitleLabel()->frame().bottom(), tile->bounds().height() - c.bottom, 1e-9);
        EXPECT_EQ(Fonts::nameOf(tile->liveProgramTitleLabel()->font()), c.titleFont);
    }
}

// ---- Birthday tile -----------------------------------------------------------------------------

QImage photoOfColour(const QColor& colour)
{
    QImage photo(120, 120, QImage::Format_RGB32);
    photo.fill(colour);
    return photo;
}

TEST_F(ProgramTileTest, BirthdayTileGreetsTheChildAndFollowsProfileEdits)
{
    auto profile = makeCurrentProfile(QStringLiteral("Ada"));
    auto& center = platform::NotificationCenter::defaultCenter();
    // The count before the tile exists, to check that it comes back to this once the tile is gone.
    const auto beforeTile = center.observationCount();
    auto tile = makeTile(Prototype::Birthday, programme("", ProgramSource::birthday));
    tile->updateBirthdayView();
    const auto observing = center.observationCount();
    tile->updateBirthdayView();
    EXPECT_EQ(center.observationCount(), observing) << "observed once however often it is filled";

    EXPECT_FALSE(tile->birthdayView()->isHidden());
    EXPECT_EQ(tile->birthdayGreetingLabel()->text(), "Gratulerer med dagen, Ada!");
    // With no profile photo the present picture shows instead of the photo, and the greeting's top
    // constant is -40.
    EXPECT_FALSE(tile->birthdayPresentImageView()->isHidden());
    EXPECT_TRUE(tile->birthdayProfileImageView()->isHidden());
    EXPECT_EQ(tile->birthdayGreetingTopSpaceConstraint()->constant(), -40);

    // Edited photo and name: the tile follows.
    store().updateImage(photoOfColour(Qt::magenta));
    store().updateName(QStringLiteral("Ada Marie"));
    // Posting this notification is what makes the tile re-read the edited profile in this test.
    center.post("profileEditedNotification");
    EXPECT_EQ(tile->birthdayGreetingLabel()->text(), "Gratulerer med dagen, Ada Marie!");
    EXPECT_TRUE(tile->birthdayPresentImageView()->isHidden());
    const auto& photo = *tile->birthdayProfileImageView();
    EXPECT_FALSE(photo.isHidden());
    // A 280-wide photo with corner radius 140, half its width, is drawn as a circle inside an
    // 8-point ring.
    EXPECT_EQ(photo.frame().width(), 280);
    EXPECT_EQ(photo.layer()->cornerRadius(), 140);
    EXPECT_EQ(photo.layer()->borderWidth(), 8);
    EXPECT_EQ(tile->birthdayGreetingTopSpaceConstraint()->constant(), -20);

    EXPECT_EQ(center.observationCount(), observing);
    // A tile that is gone hears nothing more.
    tile.reset();
    // Destroying the tile removes its observation, bringing the count back to where it started.
    EXPECT_EQ(center.observationCount(), beforeTile);
}

TEST_F(ProgramTileTest, BirthdayGreetingKeepsClearOfThePhotoRingOnEveryDevice)
{
    // The longest name the wizard takes, in wide letters, and an everyday one.
    const QString names[] = {QStringLiteral("Ada"), QStringLiteral("WWWWWWWWWWWWWWW")};
    // Every device is checked with both names, so the geometry holds on the smallest and the
    // largest quilts.
    for (const char* device : {"pad", "phone-736", "phone-667", "phone-568", "phone-480"}) {
        useDevice(device);
        // A large tile of the quilt on this device, less its seam.
        const QSizeF block = OceanQuiltGeometry::forCurrentDevice(false).blockSize;
        // Uses the quilt's own block size, two blocks less one seam point each way, rather than
        // makeTile's figures.
        const QSizeF size(2 * block.width() - 1, 2 * block.height() - 1);
        for (const QString& name : names) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(device, name).toStdString());
            // Giving the profile a photo shows the ring, so the greeting is laid out below it.
            makeCurrentProfile(name, photoOfColour(Qt::magenta));
            // Built by hand rather than with makeTile so the size comes from this device's quilt
            // geometry.
            auto tile = std::make_shared<ProgramFrameCollectionViewCell>(Prototype::Birthday);
            tile->setFrame(QRectF(QPointF(0, 0), size));
            tile->setProgram(programme("", ProgramSource::birthday));
            tile->setProgramSize(2);
            tile->setIsSpecialCell(true);
            tile->updateBirthdayView();
            tile->layoutIfNeeded();

            const QRectF ring = tile->birthdayProfileImageView()->frame();
            const auto& greeting = *tile->birthdayGreetingLabel();
            const QRectF label = greeting.frame();
            // The label centres its text in its frame.
            const double textHeight = greeting.sizeThatFits(QSizeF(label.width(), 0)).height();
            // Text centred in the label starts half the spare height below the label's top; if the
            // text is taller than the label, max keeps that start at the label's top.
            const double textTop = label.top() + std::max(0.0, (label.height() - textHeight) / 2);
            // At least 4 points must separate the bottom of the photo ring from the top of the
            // text.
            EXPECT_GE(textTop - ring.bottom(), 4) << "room between the ring and the greeting";
            EXPECT_GE(ring.top(), 0);
            EXPECT_LE(textTop + textHeight, size.height()) << "the greeting stays on the tile";
            EXPECT_EQ(tile->birthdayGreetingTopSpaceConstraint()->constant(), device == std::string("pad") ? -20 : -10);
        }
    }
}

// ---- Add-profile tile --------------------------------------------------------------------------

TEST_F(ProgramTileTest, AddProfileTileShowsItsPictureAndText)
{
    auto tile = makeTile(Prototype::AddProfile, programme("", ProgramSource::addProfile));
    // makeTile built an AddProfileTileCollectionViewCell for this prototype, so the cast reaches
    // the subclass's accessors.
    auto& addProfile = static_cast<AddProfileTileCollectionViewCell&>(*tile);
    ASSERT_TRUE(addProfile.registerProfileImageView());
    EXPECT_FALSE(addProfile.registerProfileImageView()->image().isNull());
    // The caption is found by tag 10 and must be a Label with some text.
    auto label = std::dynamic_pointer_cast<platform::ui::Label>(tile->viewWithTag(10));
    ASSERT_TRUE(label);
    EXPECT_FALSE(label->text().isEmpty());
    tile->updatePlugView();
    // After an update the add-profile tile has no plug view at all, not merely a hidden one.
    EXPECT_FALSE(tile->plugView());
}

} // namespace

namespace {

// ---- Looks -------------------------------------------------------------------------------------

TEST_F(ProgramTileTest, TileFacesRenderForPeopleToLookAt)
{
    // A profile named Ada gives the birthday tile someone to greet.
    makeCurrentProfile(QStringLiteral("Ada"));
    // White board big enough for all six tiles at the pad's sizes: the birthday tile placed at y
    // 790 ends at 790 + 385 = 1175, inside the 1180 height.
    auto board = std::make_shared<platform::ui::View>(QRectF(0, 0, 1400, 1180));
    board->setBackgroundColor(Qt::white);
    // Moves a tile to its spot keeping its size, adds it to the board and lays it out again there.
    const auto place = [&](const std::shared_ptr<ProgramFrameCollectionViewCell>& tile, QPointF at) {
        tile->setFrame(QRectF(at, tile->frame().size()));
        board->addSubview(tile);
        tile->layoutIfNeeded();
    };

    auto plug = programme("Kaptein Kvikkmus", ProgramSource::plugs);
    plug->setPlugTitle(QStringLiteral("Nye episoder hver fredag"));
    auto large = makeTile(Prototype::Big, plug);
    // Pictures drawn by the image routes at 1367 pixels and marked as scale 2.
    large->setImage(platform::ui::Image(catalogue::ImageRoutes::picture("kvikkmus", "Kaptein Kvikkmus", 1367), 2));
    large->updatePlugView();
    place(large, {0, 0});

    auto titleOnly = makeTile(Prototype::Big, programme("Fjellbamsen"));
    titleOnly->setImage(platform::ui::Image(catalogue::ImageRoutes::picture("fjell", "Fjellbamsen", 1367), 2));
    titleOnly->updatePlugView();
    place(titleOnly, {700, 0});

    auto live = makeTile(Prototype::Live, programme("Morgenkaffe", ProgramSource::live), 1);
    live->liveView()->setHidden(false);
    // Both arguments false gives the no-broadcast face.
    live->updateLiveViewWithProgram(false, false);
    place(live, {0, 400});
    auto onAir = makeTile(Prototype::Live, programme("Morgenkaffe", ProgramSource::live), 2);
    onAir->setImage(platform::ui::Image(catalogue::ImageRoutes::picture("kaffe", "Morgenkaffe", 1367), 2));
    onAir->liveView()->setHidden(false);
    // On air with the player not started, so no stream is needed for the snapshot.
    onAir->updateLiveViewWithProgram(true, false);
    place(onAir, {350, 400});

    auto birthday = makeTile(Prototype::Birthday, programme("", ProgramSource::birthday));
    birthday->updateBirthdayView();
    place(birthday, {0, 790});
    place(makeTile(Prototype::AddProfile, programme("", ProgramSource::addProfile)), {700, 790});
    // One second lets pending layout and animations settle before the snapshot.
    loop.advance(1);

    // Scale 1 with the board at the origin, so board points are snapshot pixels.
    const QImage picture = platform::ui::Renderer::snapshot(*board, 1);
    QDir().mkpath(QStringLiteral("snapshots"));
    EXPECT_TRUE(platform::ui::Renderer::writePng(picture, QStringLiteral("snapshots/programme-tiles.png")));
    // The plug box is painted in the theme colour on the large tile.
    const QRectF box = large->plugView()->frame();
    // Sampling 4 points in from the lower-left corner keeps clear of the box's 3-point rounded
    // corner; the large tile sits at (0, 0), so its plug frame is already in board coordinates.
    EXPECT_EQ(picture.pixelColor(int(box.left() + 4), int(box.bottom() - 4)), large->plugView()->backgroundColor());
}

} // namespace
