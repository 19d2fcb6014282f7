// The main screen's quilt of tiles: geometry in the collection view, tile set-up and pictures,
// the live tile's check and preview, and the idle animation's timer.

#include "TileTestSupport.h"

#include "Views/BackgroundView.h"
#include "browse/AddProfileTileCollectionViewCell.h"
#include "browse/OceanQuilt.h"
#include "browse/ProgramFrameCollectionViewCell.h"
#include "network/ImageFetcherTestSupport.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/media/ScriptedMedia.h"
#include "player/LivePlayerView.h"
#include "player/LivePreviewTestSupport.h"

#include "catalogue/CatalogueServer.h"
#include "catalogue/routes/ImageRoutes.h"

using platform::ui::CollectionView;
using platform::ui::IndexPath;
using Tile = ProgramFrameCollectionViewCell;
using namespace tiletest;

namespace {

// Plays the main screen around the quilt: its tiles, the channel's buffer and on-air state, and
// its collection view's data source and delegate, which hand the tile calls to the quilt.
class QuiltScreen : public platform::ui::CollectionViewDataSource, public platform::ui::CollectionViewDelegate {
public:
    // The quilt reaches these fields only through the callbacks built in show(). It edits programs
    // in place, so its changes to the live tile's programme can be read back here.
    OceanQuilt::ProgramList programs;
    OceanQuilt::BufferList buffer;
    bool broadcasting = true;
    bool openingSearch = false;
    bool onTop = true;
    std::shared_ptr<CollectionView> collectionView;
    std::shared_ptr<OceanQuilt> quilt;

    // The quilt has a single section, and the item count follows programs, so a test that changes
    // programs must reload the collection view.
    int numberOfItemsInSection(CollectionView&, int) override { return int(programs.size()); }
    std::shared_ptr<platform::ui::CollectionViewCell> cellForItemAtIndexPath(CollectionView& view,
                                                                             const IndexPath& path) override
    {
        return quilt->cellForItemAtIndexPath(view, path);
    }
    void didEndDisplayingCell(CollectionView&, platform::ui::CollectionViewCell& cell, const IndexPath& path) override
    {
        quilt->didEndDisplayingCell(cell, path);
    }

    // Returns null when the row is not on display or its cell is not a programme frame cell.
    std::shared_ptr<Tile> tileAt(int row) const
    {
        return std::dynamic_pointer_cast<Tile>(collectionView->cellForItemAtIndexPath(IndexPath(0, row)));
    }
};

class OceanQuiltTest : public TileTest {
protected:
    void SetUp() override
    {
        TileTest::SetUp();
        // Image requests go to this test server, and the old base URL is kept so that TearDown can
        // restore it.
        server.routes().add(std::make_unique<catalogue::ImageRoutes>());
        ASSERT_TRUE(server.listen());
        previousBaseURL_ = platform::Settings::instance().imageServiceBaseURL();
        platform::Settings::instance().setValue("imageServiceBaseURL", server.url("/images").toString());
        preview = std::make_unique<livepreviewtest::LivePreviewService>(server, loop);
    }

    void TearDown() override
    {
        // The screen, and with it the quilt and its timers, goes first. Background work and posted
        // calls are then run out before the settings are restored.
        screen.reset();
        preview.reset();
        platform::BackgroundQueue::waitForIdle();
        loop.drainPosted();
        platform::Settings::instance().setValue("imageServiceBaseURL", previousBaseURL_);
        TileTest::TearDown();
    }

    // The quilt over the whole screen, showing `programs`.
    void show(OceanQuilt::ProgramList programs, bool voiceOver = false)
    {
        // The VoiceOver flag is global, so it is set here as well as passed to the quilt.
        platform::ui::Accessibility::setVoiceOverRunning(voiceOver);
        screen = std::make_shared<QuiltScreen>();
        screen->programs = std::move(programs);
        const QSizeF size = platform::Device::current().screenSize();
        screen->collectionView = std::make_shared<CollectionView>(QRectF(QPointF(0, 0), size));
        // The callbacks hold the screen only weakly. The screen owns the quilt, so a strong
        // capture would keep both alive through each other.
        std::weak_ptr<QuiltScreen> weakScreen = screen;
        OceanQuilt::Screen calls;
        // This callback returns a reference, so the quilt's replacement of the live tile's
        // programme lands in screen->programs.
        calls.programs = [weakScreen]() -> OceanQuilt::ProgramList& { return weakScreen.lock()->programs; };
        calls.bufferPrograms = [weakScreen] { return weakScreen.lock()->buffer; };
        calls.isBroadcasting = [weakScreen] { return weakScreen.lock()->broadcasting; };
        calls.isOpeningSearch = [weakScreen] { return weakScreen.lock()->openingSearch; };
        calls.isOnTop = [weakScreen] { return weakScreen.lock()->onTop; };
        // The quilt sets up the collection view before the data source and delegate are attached.
        // The final layout then creates the first cells.
        screen->quilt = std::make_shared<OceanQuilt>(screen->collectionView, voiceOver, calls);
        screen->quilt->setUpCollectionView();
        screen->collectionView->setDataSource(screen);
        screen->collectionView->setDelegate(screen);
        screen->collectionView->layoutIfNeeded();
    }

    QList<catalogue::LoggedRequest> imageRequests() const { return server.requestsTo(QStringLiteral("/images")); }

    // Waits for the image downloads under way to reach their tiles.
    void settleDownloads()
    {
        platform::BackgroundQueue::waitForIdle();
        // The predicate is never true, so this just runs the loop for 0.3 s.
        loop.runUntil([&] { return false; }, 0.3);
        loop.drainPosted();
    }

    static OceanQuilt::BufferList bufferOf(OceanQuilt::ProgramList programs)
    {
        // Each call makes a new shared list, so the quilt sees a different buffer object even when
        // the programmes are the same.
        return std::make_shared<const OceanQuilt::ProgramList>(std::move(programs));
    }

    catalogue::CatalogueServer server;
    platform::media::ScriptedMedia::Installation media;
    std::unique_ptr<livepreviewtest::LivePreviewService> preview;
    std::shared_ptr<QuiltScreen> screen;

private:
    QString previousBaseURL_;
};

// A series id is derived from the image id only when a series image is given, because a series
// image counts only with a series id.
std::shared_ptr<Program> withImages(std::shared_ptr<Program> program, const QString& imageId,
                                    std::optional<QString> seriesImageId = std::nullopt)
{
    program->setImageId(imageId);
    if (seriesImageId) {
        program->setSeriesId(QStringLiteral("serie-") + imageId);
        program->setSeriesImageId(seriesImageId);
    }
    return program;
}

// A typical first screenful: a large plug, small tiles, the live tile, a large tile.
OceanQuilt::ProgramList typicalTiles()
{
    auto plug = withImages(programme("Plugg", ProgramSource::plugs), "plug-image", QStringLiteral("plug-series"));
    plug->setPlugImageId(QStringLiteral("plug-own"));
    return {plug,
            withImages(programme("Liten 1", ProgramSource::recommended, "small"), "small-1"),
            withImages(programme("Liten 2", ProgramSource::recommended, "small"), "small-2"),
            withImages(programme("Direkte", ProgramSource::live, "small"), "live-image"),
            withImages(programme("Stor", ProgramSource::random, "large"), "large-image", QStringLiteral("large-series"))};
}

// ---- Geometry ----------------------------------------------------------------------------------

TEST_F(OceanQuiltTest, TilesMeetAtOnePointSeamsAndTouchTheQuiltsOuterEdges)
{
    show(typicalTiles());
    const auto frame = [&](int row) { return screen->collectionView->layoutAttributesForItemAtIndexPath({0, row})->frame; };
    // The block is 1024/3 ≈ 341.33 wide and 192 high. The large plug is therefore 2 × 341.33 − 1 ≈
    // 681.67 wide and 384 − 1 = 383 high.
    const double block = 1024.0 / 3;
    EXPECT_EQ(frame(0).topLeft(), QPointF(0, 0));
    EXPECT_NEAR(frame(0).width(), 2 * block - 1, 0.01);  // a seam to its right and below
    EXPECT_NEAR(frame(0).height(), 383, 0.01);
    // The small tiles go below the large one, a seam above each.
    EXPECT_NEAR(frame(1).top(), 385, 0.01);
    EXPECT_EQ(frame(1).left(), 0);
    EXPECT_NEAR(frame(2).bottom(), 768, 0.01) << "the bottom row reaches the quilt's edge";
    EXPECT_NEAR(frame(2).top(), 577, 0.01);
    // The last tile ends the quilt without a seam.
    EXPECT_NEAR(frame(4).right(), screen->collectionView->contentSize().width(), 0.01);
    EXPECT_EQ(frame(4).top(), 0);
}

TEST_F(OceanQuiltTest, WithVoiceOverAtLoadTheQuiltScrollsDownInTilesOfOneBlockAndNoPlugBoxes)
{
    show(typicalTiles(), true);
    const auto& geometry = screen->quilt->geometry();
    EXPECT_EQ(geometry.scrollDirection, platform::ui::ScrollDirection::Vertical);
    const auto first = screen->collectionView->layoutAttributesForItemAtIndexPath({0, 0})->frame;
    const auto second = screen->collectionView->layoutAttributesForItemAtIndexPath({0, 1})->frame;
    // About 512 wide, half the screen, within a point for a seam.
    EXPECT_NEAR(first.width(), 512, 1.0);  // W / 2, less a seam where it has a neighbour
    EXPECT_EQ(first.top(), second.top()) << "two tiles side by side";
    // No plug box appears, and after two seconds there is still none and no entrance transform.
    EXPECT_TRUE(screen->tileAt(0)->plugView()->isHidden());
    loop.advance(2);
    EXPECT_TRUE(screen->tileAt(0)->plugView()->isHidden());
    EXPECT_TRUE(screen->tileAt(0)->transform().isIdentity());
}

// ---- Tile set-up and pictures ------------------------------------------------------------------

TEST_F(OceanQuiltTest, TilesAskForTheirPictureAtTheirPixelWidthUnlessCached)
{
    // A cached 680-pixel picture of "small-2" is within 10 % of that tile's width, so no request
    // for it is expected.
    imagetest::seedCache({{"small-2", 680, imagetest::jpeg(680)}});
    ImageFetcher::sharedFetcher().reloadCache();
    auto tiles = typicalTiles();
    tiles.insert(3, programme("", ProgramSource::birthday, "large"));
    tiles.append(programme("", ProgramSource::addProfile, "large"));
    screen.reset();
    makeCurrentProfile(QStringLiteral("Ada"));
    show(tiles);
    // Waits up to 10 s for the plug's download to reach its tile, then lets the rest settle.
    loop.runUntil([&] { return !screen->tileAt(0)->getCurrentImage().isNull(); }, 10);
    settleDownloads();

    QStringList asked;
    for (const auto& request : imageRequests())
        asked << request.queryItem("glimmerId") + "@" + request.queryItem("width");
    // Downloads are asked for in no fixed order, so the list is sorted before it is compared.
    asked.sort();
    // Series image before the plug's own; a cached picture within 10 % needs no request; the
    // birthday and add-profile tiles load none; the live tile loads while the channel has a buffer.
    EXPECT_EQ(asked, QStringList({"plug-series@1363", "small-1@680"})) << asked.join(", ").toStdString();
    EXPECT_FALSE(screen->tileAt(2)->getCurrentImage().isNull()) << "set at once from the cache";
    EXPECT_FALSE(screen->tileAt(0)->getCurrentImage().isNull()) << "the download reached its tile";
    EXPECT_EQ(screen->tileAt(0)->getCurrentImageName(), "plug-series");
    EXPECT_EQ(screen->tileAt(0)->accessibilityLabel(), "Cell0");
    EXPECT_EQ(screen->tileAt(0)->accessibilityValue(), "Plugg");
    EXPECT_EQ(screen->tileAt(0)->programImageView()->accessibilityLabel(), "Plugg");

    auto addProfile = std::dynamic_pointer_cast<AddProfileTileCollectionViewCell>(screen->tileAt(int(tiles.size()) - 1));
    // Checked only when the last row is on display as an add-profile cell.
    if (addProfile) {
        EXPECT_EQ(addProfile->accessibilityLabel(), QStringLiteral("Cell%1").arg(tiles.size() - 1));
        EXPECT_EQ(addProfile->registerProfileImageView()->accessibilityLabel(), "Lag din egen ZUL Pobbo-side!");
    }
    const auto birthday = screen->tileAt(3);
    ASSERT_TRUE(birthday);
    EXPECT_EQ(birthday->birthdayView()->accessibilityLabel(), "Bursdagshilsen til deg");
    EXPECT_EQ(birthday->birthdayGreetingLabel()->text(), "Gratulerer med dagen, Ada!");
}

TEST_F(OceanQuiltTest, EveryTileIsReadByItsOwnRowAndProgrammeAlsoWhenReused)
{
    // Collects "label / value" for each row that is on display.
    const auto names = [&] {
        QStringList read;
        for (int row = 0; row < int(screen->programs.size()); ++row) {
            const auto cell = screen->collectionView->cellForItemAtIndexPath(IndexPath(0, row));
            if (cell)
                read << cell->accessibilityLabel() + " / " + cell->accessibilityValue();
        }
        return read.join(", ").toStdString();
    };
    auto tiles = typicalTiles();
    tiles.insert(1, programme("", ProgramSource::addProfile, "large"));
    show(tiles);
    // Six programmes but five names: the last large tile is not on display yet.
    EXPECT_EQ(names(), "Cell0 / Plugg, Cell1 / , Cell2 / Liten 1, Cell3 / Liten 2, Cell4 / Direkte")
        << "the add-profile tile too is named by its row";

    // Rebuilt in another order: the reused tiles take the names of their new places.
    std::swap(tiles[2], tiles[3]);
    // The list was [plug, add, L1, L2, live, Stor]. After the swap it is [plug, add, L2, L1, live,
    // Stor], and moving row 1 to 4 gives [plug, L2, L1, live, add, Stor].
    tiles.move(1, 4);
    screen->programs = tiles;
    screen->collectionView->reloadData();
    screen->collectionView->layoutIfNeeded();
    EXPECT_EQ(names(), "Cell0 / Plugg, Cell1 / Liten 2, Cell2 / Liten 1, Cell3 / Direkte, Cell4 / , Cell5 / Stor");
}

TEST_F(OceanQuiltTest, APictureArrivingAfterItsTileShowsAnotherProgrammeIsDropped)
{
    show(typicalTiles());
    // The quilt is rebuilt with other programmes while the first downloads are on their way.
    OceanQuilt::ProgramList rebuilt;
    for (int i = 0; i < 5; ++i)
        rebuilt.append(withImages(programme(QStringLiteral("Ny %1").arg(i), ProgramSource::random, "small"),
                                  QStringLiteral("ny-%1").arg(i)));
    screen->programs = rebuilt;
    screen->collectionView->reloadData();
    screen->collectionView->layoutIfNeeded();
    // Waits for all nine requests and for the last new tile's picture.
    loop.runUntil([&] { return imageRequests().size() == 9 && !screen->tileAt(4)->getCurrentImage().isNull(); }, 10);
    settleDownloads();
    for (int row = 0; row < 5; ++row) {
        const auto tile = screen->tileAt(row);
        ASSERT_TRUE(tile);
        const QImage own = ImageFetcher::sharedFetcher().getCachedImage(QStringLiteral("ny-%1").arg(row), 682);
        ASSERT_FALSE(own.isNull());
        // The pixels are compared, so a first-round picture that landed late on a reused tile
        // would fail here.
        EXPECT_EQ(tile->getCurrentImage().pixels(), own) << "row " << row << " shows its own picture only";
    }
    EXPECT_EQ(imageRequests().size(), 9) << "four first pictures, then five new ones";
}

TEST_F(OceanQuiltTest, EachPlaceInTheQuiltSlidesInOnceEvenAfterARebuild)
{
    show(typicalTiles());
    // All five rows are recorded as having slid in.
    EXPECT_EQ(screen->quilt->animatedIndexPathsArray().size(), 5);
    // Right after show, tile 1 is either moved by a transform or still animating.
    EXPECT_FALSE(screen->tileAt(1)->transform().isIdentity() && !screen->tileAt(1)->layer()->hasAnimations());
    loop.advance(2);
    screen->programs = typicalTiles();
    screen->collectionView->reloadData();
    screen->collectionView->layoutIfNeeded();
    EXPECT_FALSE(screen->tileAt(1)->layer()->hasAnimations()) << "no second entrance";
    EXPECT_EQ(screen->quilt->animatedIndexPathsArray().size(), 5);
}

// ---- Live tile ---------------------------------------------------------------------------------

TEST_F(OceanQuiltTest, LiveTileFollowsTheBufferAtOnceAndEveryTenSeconds)
{
    auto morning = programme("Morgen", ProgramSource::random);
    auto noon = programme("Middag", ProgramSource::random);
    auto buffer = bufferOf({morning, noon});
    show(typicalTiles());
    // initiateLiveTileTimer checks at once: on air, row 3 becomes the buffer's last programme,
    // marked live and small.
    screen->buffer = buffer;
    screen->quilt->initiateLiveTileTimer();
    // On air: the buffer's last programme.
    EXPECT_EQ(screen->programs[3], noon);
    EXPECT_EQ(noon->source(), ProgramSource::live);
    EXPECT_EQ(noon->size(), "small");
    screen->collectionView->layoutIfNeeded();
    auto live = screen->tileAt(3);
    ASSERT_TRUE(live);
    EXPECT_EQ(live->liveProgramTitleLabel()->text(), "Middag");
    EXPECT_TRUE(live->isUserInteractionEnabled());
    EXPECT_TRUE(livepreviewtest::waitForPreview(loop, *live->livePlayerView()));
    EXPECT_EQ(live->liveView()->accessibilityLabel(), "Middag på TV nå");
    EXPECT_FALSE(screen->quilt->isUpdatingLiveTile());

    // The same list again: nothing happens.
    const auto sameTile = live.get();
    loop.advance(10);
    screen->collectionView->layoutIfNeeded();
    EXPECT_EQ(screen->tileAt(3).get(), sameTile);

    // Off air with a new buffer: its first programme, no preview.
    screen->broadcasting = false;
    screen->buffer = bufferOf({morning, noon});
    // The next tick comes 10 s after the last one, so at 9.9 s row 3 still holds noon.
    loop.advance(9.9);
    EXPECT_EQ(screen->programs[3], noon) << "not before the tick";
    loop.advance(0.1);
    screen->collectionView->layoutIfNeeded();
    EXPECT_EQ(screen->programs[3], morning);
    live = screen->tileAt(3);
    EXPECT_EQ(live->liveProgramTitleLabel()->text(), "Morgen");
    EXPECT_FALSE(live->livePlayerView()->isPlayerRunning());

    // The buffer empties: "Ingen sending" on a tile that takes no taps.
    screen->buffer = nullptr;
    loop.advance(10);
    screen->collectionView->layoutIfNeeded();
    live = screen->tileAt(3);
    EXPECT_EQ(live->liveProgramTitleLabel()->text(), "Ingen sending");
    EXPECT_FALSE(live->isUserInteractionEnabled());
    EXPECT_EQ(screen->quilt->previousBufferArray(), nullptr);
}

TEST_F(OceanQuiltTest, PreviewStopsWhenTheLiveTileLeavesAndFollowsTheScreen)
{
    auto tiles = typicalTiles();
    // Thirty extra tiles make the quilt wide enough for an offset of 3000 to scroll the live tile
    // out of view.
    for (int i = 0; i < 30; ++i)
        tiles.append(withImages(programme(QStringLiteral("Mer %1").arg(i), ProgramSource::random, "small"), "mer"));
    show(tiles);
    screen->buffer = bufferOf({programme("Nå", ProgramSource::random)});
    screen->quilt->initiateLiveTileTimer();
    screen->collectionView->layoutIfNeeded();
    auto live = screen->tileAt(3);
    ASSERT_TRUE(live);
    EXPECT_TRUE(livepreviewtest::waitForPreview(loop, *live->livePlayerView()));

    // Removing the player stops both the preview and the live-tile timer; adding it back restarts
    // both.
    screen->quilt->removeLivePlayer();
    EXPECT_FALSE(live->livePlayerView()->isPlayerRunning());
    EXPECT_FALSE(screen->quilt->isLiveTileTimerValid());
    screen->quilt->addLivePlayer();
    EXPECT_TRUE(live->livePlayerView()->isPlayerRunning());
    EXPECT_TRUE(screen->quilt->isLiveTileTimerValid());

    // Scrolled away: the preview and the timer stop.
    screen->collectionView->setContentOffset(QPointF(3000, 0));
    screen->collectionView->layoutIfNeeded();
    EXPECT_FALSE(screen->tileAt(3));
    EXPECT_FALSE(live->livePlayerView()->isPlayerRunning());
    EXPECT_FALSE(screen->quilt->isLiveTileTimerValid());
    // With no live tile on screen neither call does anything.
    screen->quilt->addLivePlayer();
    EXPECT_FALSE(screen->quilt->isLiveTileTimerValid());
}

// ---- Idle animation ----------------------------------------------------------------------------

TEST_F(OceanQuiltTest, ALargeTileWellInViewAnimatesFourSecondsAfterTheStartThenAfterEachAnimation)
{
    // A plug slides: the next animation comes 4.5 s after it.
    show(typicalTiles());
    // The plug slides about 4 s after the timer starts: unchanged at 3.99 s, slid at 4.01 s. It is
    // still slid at 8.49 s and back at 8.53 s, so the next animation comes about 4.5 s after the
    // first.
    loop.advance(1);  // the entrances are over
    auto plug = screen->tileAt(0);
    screen->quilt->initiatePlugAnimationTimer();
    const QString before = plug->getCurrentImageName();
    loop.advance(3.99);
    EXPECT_EQ(plug->getCurrentImageName(), before);
    loop.advance(0.02);
    const QString slid = plug->getCurrentImageName();
    EXPECT_NE(slid, before) << "the plug slid to its other picture";
    loop.advance(4.48);
    EXPECT_EQ(plug->getCurrentImageName(), slid);
    loop.advance(0.04);
    EXPECT_EQ(plug->getCurrentImageName(), before);

    // Another large tile zooms: the next comes 9.3 s after it. The large tile half out of view
    // on the right is never chosen.
    auto tiles = typicalTiles();
    tiles[0] = withImages(programme("Stor først", ProgramSource::popular, "large"), "first");
    show(tiles);
    loop.advance(1);
    // A draw of 1 is never divisible, so the last candidate is chosen. That is tile 0, because the
    // large tile half out of view is not a candidate; if it were, it would be the last one and
    // would zoom.
    const platform::ScopedRandomSequence draws({1u});  // never divisible: the last candidate
    auto first = screen->tileAt(0);
    screen->quilt->initiatePlugAnimationTimer();
    loop.advance(4.01);
    EXPECT_FALSE(first->zoomAnimationImageView()->isHidden());
    EXPECT_TRUE(screen->tileAt(4)->zoomAnimationImageView()->isHidden());
    // At 9.31 s the zoom is over. At 13.29 s there is still none, and at 13.31 s, 9.3 s after the
    // first zoom, it starts again.
    loop.advance(5.3);
    EXPECT_TRUE(first->zoomAnimationImageView()->isHidden());
    loop.advance(3.98);
    EXPECT_TRUE(first->zoomAnimationImageView()->isHidden());
    loop.advance(0.02);
    EXPECT_FALSE(first->zoomAnimationImageView()->isHidden()) << "9.3 s after the first zoom";
}

TEST_F(OceanQuiltTest, APlugWithoutASeriesPictureNamesItsPlugPictureAndSlidesToItsProgrammePicture)
{
    auto tiles = typicalTiles();
    tiles[0] = withImages(programme("Plugg", ProgramSource::plugs, "large"), "I2");
    tiles[0]->setPlugImageId(QStringLiteral("PI2"));
    show(tiles);
    loop.runUntil([&] { return !screen->tileAt(0)->getCurrentImage().isNull(); }, 10);
    settleDownloads();
    auto plug = screen->tileAt(0);
    // Without a series image the set-up shows the plug picture "PI2". The slide at 4 s shows the
    // programme's own "I2", and the next animation 4.5 s later brings "PI2" back.
    EXPECT_EQ(plug->getCurrentImageName(), "PI2") << "the picture the set-up showed";

    loop.advance(1);
    screen->quilt->initiatePlugAnimationTimer();
    loop.advance(4.01);
    EXPECT_EQ(plug->getCurrentImageName(), "I2");
    loop.advance(4.5);
    EXPECT_EQ(plug->getCurrentImageName(), "PI2");
    const auto askedFor = [&] {
        QStringList ids;
        for (const auto& request : imageRequests())
            ids << request.queryItem("glimmerId");
        return ids;
    };
    loop.runUntil([&] { return askedFor().contains(QStringLiteral("I2")); }, 10);
    settleDownloads();
    const QStringList asked = askedFor();
    // The slide must ask for "I2" and must never send a request with an empty image id.
    EXPECT_FALSE(asked.contains(QString())) << asked.join(", ").toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("I2"))) << asked.join(", ").toStdString();
}

TEST_F(OceanQuiltTest, ScrollingHoldsTheChainAndItsEndStartsItAgain)
{
    show(typicalTiles());
    loop.advance(1);
    auto plug = screen->tileAt(0);
    const QString before = plug->getCurrentImageName();
    screen->quilt->initiatePlugAnimationTimer();
    loop.advance(2);
    // A scroll at 2 s stops the timer, so the 4 s slide does not happen by 7 s.
    screen->quilt->scrollViewDidScroll();
    EXPECT_FALSE(screen->quilt->isPlugAnimationTimerValid());
    loop.advance(5);
    EXPECT_EQ(plug->getCurrentImageName(), before);
    // A drag end without deceleration arms the timer again, and the slide follows 4 s later.
    screen->quilt->scrollViewDidEndDragging(false);
    loop.advance(4.01);
    EXPECT_NE(plug->getCurrentImageName(), before);

    // A scroll end while the screen is going away starts nothing, and neither does the re-arm.
    screen->onTop = false;
    // Once the screen is not on top, the re-arm after the slide does not run, and neither does a
    // deceleration end.
    loop.advance(0.6);
    EXPECT_FALSE(screen->quilt->isPlugAnimationTimerValid());
    screen->quilt->scrollViewDidEndDecelerating();
    EXPECT_FALSE(screen->quilt->isPlugAnimationTimerValid());
}

TEST_F(OceanQuiltTest, NoCandidateStopsTheChainAndAGoneQuiltRunsNothing)
{
    OceanQuilt::ProgramList smallOnly;
    for (int i = 0; i < 6; ++i)
        smallOnly.append(withImages(programme(QStringLiteral("Liten %1").arg(i), ProgramSource::random, "small"), "s"));
    show(smallOnly);
    screen->quilt->initiatePlugAnimationTimer();
    // With only small tiles there is no candidate at the 4 s tick, and the timer is not armed
    // again.
    loop.advance(4.1);
    EXPECT_FALSE(screen->quilt->isPlugAnimationTimerValid());

    screen->quilt->initiatePlugAnimationTimer();
    screen->quilt->initiateLiveTileTimer();
    std::weak_ptr<OceanQuilt> weakQuilt = screen->quilt;
    // Once the collection view no longer points at the screen as data source and the screen's
    // quilt is released, nothing else holds the quilt, although both timers were armed.
    screen->collectionView->setDataSource({});
    screen->quilt.reset();
    EXPECT_TRUE(weakQuilt.expired());
    // Thirty seconds covers both timers' periods.
    loop.advance(30);  // nothing fires on a quilt that is gone
}

} // namespace
