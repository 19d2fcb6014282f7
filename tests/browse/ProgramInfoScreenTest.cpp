// The programme page as the child sees and touches it: the tiles, their taps, the folded seasons
// and their fan-out, the "Se også" row, on pad and phone.

#include "ProgramInfoTestSupport.h"

#include "browse/InfoPageEpisodeCollectionViewCell.h"
#include "platform/core/NotificationCenter.h"
#include "browse/ViewInfoPageTransition.h"
#include "platform/core/Random.h"
#include "player/ViewPlayerTransition.h"

using namespace programinfotest;
using platform::ui::IndexPath;

namespace {

// A long series: `perSeason` episodes in each season, numbered, the first season's first current.
QJsonArray longSeries(const QList<int>& perSeason)
{
    // Ids are S<season>E<n>, listed season by season. For {20,15,15} that gives 50 programmes, and
    // index 25 is S2E6: 20 from season 1, then the sixth of season 2.
    QJsonArray programs;
    for (int s = 0; s < perSeason.size(); ++s)
        for (int e = 0; e < perSeason.at(s); ++e)
            programs.append(episode(QStringLiteral("S%1E%2").arg(s + 1).arg(e + 1), s + 1,
                                    QStringLiteral("%1:%2").arg(e + 1).arg(perSeason.at(s))));
    return programs;
}

// R1 carries a series id, SER9, which a later test answers as a series of its own. R2 has only its
// own picture.
QJsonArray seeAlso()
{
    return QJsonArray {QJsonObject {{"programId", "R1"}, {"title", "Reven"}, {"imageId", "img-R1"},
                                    {"seriesImageId", "simg-R1"}, {"seriesId", "SER9"}},
                       QJsonObject {{"programId", "R2"}, {"title", "Ugla"}, {"imageId", "img-R2"}}};
}

class ProgramInfoScreenTest : public ProgramInfoTest {
protected:
    // Null when the cell is absent or of another type. This is why the "Se også" label tile, item
    // 0 of the recommendations section, is read with `cellForItemAtIndexPath` instead.
    std::shared_ptr<InfoPageEpisodeCollectionViewCell> tile(const IndexPath& path)
    {
        return std::dynamic_pointer_cast<InfoPageEpisodeCollectionViewCell>(
            page->collectionView()->cellForItemAtIndexPath(path));
    }

    // The value is checked only when one is given. Views with interaction disabled never match, so
    // a tap cannot land on an inert copy.
    std::shared_ptr<platform::ui::View> viewLabelled(const QString& label, const QString& value = {})
    {
        return window->firstViewMatching([&](const platform::ui::View& view) {
            return view.accessibilityLabel() == label && (value.isEmpty() || view.accessibilityValue() == value)
                && view.isUserInteractionEnabled();
        });
    }

    void tapLabelled(const QString& label, const QString& value = {})
    {
        auto view = viewLabelled(label, value);
        // An assertion in a void helper returns only from the helper, so the calling test goes on
        // after a failed lookup.
        ASSERT_TRUE(view) << label.toStdString();
        input->tap(*view);
    }
};

} // namespace

TEST_F(ProgramInfoScreenTest, TheRowShowsSeasonsWithTheCurrentTileMarkedOnEveryDevice)
{
    struct Case {
        const char* device;
        QSizeF tile;
    };
    for (const Case& c : {Case {"pad", QSizeF(283, 219)}, Case {"phone-667", QSizeF(184.75, 140.796875)},
                          Case {"phone-736", QSizeF(202, 156.5)}}) {
        SCOPED_TRACE(c.device);
        platform::ScopedDevice device(*platform::Device::fromName(c.device));
        startCase();
        const QJsonArray programs {episode("E11", 1, "1:3"), episode("E12", 1, "2:3"), episode("E13", 1, "3:3"),
                                   episode("E21", 2, "1:2"), episode("E22", 2, "2:2")};
        // E13 is watched for 200 seconds. With newest tiles first it sits at (1,0), the tile
        // expected to show progress without a mark.
        watched(programs.at(2).toObject(), 200);
        answerEpisodes(seasons({"Sesong 1", "Sesong 2"}), programs, seeAlso());
        // "plugs" keeps the requested E12 current, at (1,1): section 1 is "Sesong 1" because
        // "Sesong 2" comes first.
        openPage(programmeWithId("E12", "plugs"));

        auto current = tile(IndexPath(1, 1));
        ASSERT_TRUE(current);
        EXPECT_EQ(current->frame().size(), c.tile);
        EXPECT_EQ(current->program()->programId(), "E12");
        EXPECT_FALSE(current->viewForBorder()->isHidden());
        EXPECT_EQ(current->accessibilityLabel(), "Episode 2");
        EXPECT_EQ(current->accessibilityHint(), "Dobbelklikk for å spille av");
        auto watchedTile = tile(IndexPath(1, 0));
        ASSERT_TRUE(watchedTile);
        EXPECT_TRUE(watchedTile->viewForBorder()->isHidden());
        EXPECT_FALSE(watchedTile->progressContainerView()->isHidden());
        EXPECT_FALSE(watchedTile->episodeImageView()->image().isNull()) << "the picture arrived";
        // Only the recommendations have a separator before them.
        const auto separator = [&](int section) {
            const auto header = page->collectionView()->layoutAttributesForSupplementaryElementOfKind(
                platform::ui::CollectionElementKind::sectionHeader, IndexPath(section, 0));
            return header ? header->frame.width() : 0.0;
        };
        EXPECT_EQ(separator(0), 0);
        EXPECT_EQ(separator(1), 0);
        EXPECT_EQ(separator(2), 1);
        saveSnapshot(QStringLiteral("programinfo-series-%1").arg(c.device));
    }
}

TEST_F(ProgramInfoScreenTest, ATileTapPlaysItsEpisodeAndMovesTheMark)
{
    const QJsonArray programs {episode("E11", 1, "1:2"), episode("E12", 1, "2:2")};
    answerEpisodes(seasons({"Sesong 1"}), programs);
    openPage(programmeWithId("E11", "plugs"));
    // One season of two, newest first, so E11 is item 1 and the "Episode 2" tile tapped below is
    // E12 at (0,0).
    ASSERT_EQ(page->currentProgramIndexPath(), IndexPath(0, 1));

    tapLabelled("Episode 2");
    // Half a second lets the player presentation finish before it is looked up.
    loop.advance(0.5);
    auto player = std::dynamic_pointer_cast<PlayerViewController>(page->presentedViewController());
    ASSERT_TRUE(player);
    // Kept in the fixture so the player outlives this scope.
    this->player = player;
    EXPECT_EQ(player->program()->programId(), "E12");
    EXPECT_EQ(page->currentProgramIndexPath(), IndexPath(0, 0));
    EXPECT_FALSE(tile(IndexPath(0, 0))->viewForBorder()->isHidden());
    EXPECT_TRUE(tile(IndexPath(0, 1))->viewForBorder()->isHidden());
    const QStringList logged = events();
    // Exactly one tile-play event and no main-button play event, so the tap counts as an episode
    // choice.
    EXPECT_EQ(logged.filter("|Play episode|").size(), 1) << logged.join("\n").toStdString();
    EXPECT_TRUE(logged.filter("|Play main|").isEmpty());
    // The player starts on the tapped tile's picture.
    EXPECT_EQ(player->transitionImageView()->image().pixels(), tile(IndexPath(0, 0))->episodeImageView()->image().pixels());

    // The picture the page hands its closing transition: the played tile's, from the cache.
    EXPECT_FALSE(page->getSelectedProgramImage().isNull());
    const auto background = page->backgroundImageView()->image();
    page->setMainImage(platform::ui::Image());
    // Setting a null image must leave the background unchanged. The pixels are compared before and
    // after.
    EXPECT_EQ(page->backgroundImageView()->image().pixels(), background.pixels()) << "a null picture is ignored";

    // Back from the player after watching: the tile shows the progress and keeps its mark.
    watched(programs.at(1).toObject(), 300);
    input->tap(*player->exitButton());
    // 1.5 seconds covers the dismissal. Afterwards nothing is presented and the tap flag is
    // cleared.
    loop.advance(1.5);
    EXPECT_EQ(page->presentedViewController(), nullptr);
    EXPECT_FALSE(page->didTapOnProgram());
    auto back = tile(IndexPath(0, 0));
    EXPECT_FALSE(back->progressContainerView()->isHidden());
    EXPECT_FALSE(back->viewForBorder()->isHidden());
    EXPECT_EQ(page->program()->programId(), "E12");
    EXPECT_EQ(page->exitButton()->accessibilityValue(), page->titleLabel()->text());
}

TEST_F(ProgramInfoScreenTest, TheSeeAlsoTitleStaysAtTheLeftEdgeOnceItsTileScrollsPast)
{
    const QJsonArray programs {episode("E11", 1, "1:2"), episode("E12", 1, "2:2")};
    QJsonArray many;
    // Six recommendations make the row wide enough to scroll the label tile off the left edge.
    for (int i = 0; i < 6; ++i)
        many.append(QJsonObject {{"programId", QStringLiteral("R%1").arg(i)}, {"title", QStringLiteral("Tips %1").arg(i)},
                                 {"imageId", QStringLiteral("img-R%1").arg(i)}});
    answerEpisodes(seasons({"Sesong 1"}), programs, many);
    openPage(programmeWithId("E11"));
    auto row = page->collectionView();
    // The pinned copy starts invisible while the season title shows.
    EXPECT_EQ(page->stickySeMoreView()->alpha(), 0);
    EXPECT_EQ(page->seasonStickyTitleLabel()->text(), "Sesong 1");

    // Scrolled along in quick steps until the narrow label tile has passed the left edge.
    std::shared_ptr<platform::ui::CollectionViewCell> label = row->cellForItemAtIndexPath(IndexPath(1, 0));
    ASSERT_TRUE(label);
    // Steps of 40 points, bounded by the maximum offset, until the label tile's frame lies more
    // than 20 points left of the page.
    for (double x = row->contentOffset().x(); x < row->maximumContentOffset().x(); x += 40) {
        row->setContentOffset(QPointF(x, 0));
        window->layoutIfNeeded();
        // The frame comes from layout attributes, because the cell may already have left the
        // screen.
        if (row->convertRectToView(row->layoutAttributesForItemAtIndexPath(IndexPath(1, 0))->frame, page->view().get()).left() < -20)
            break;
    }
    EXPECT_EQ(page->stickySeMoreView()->alpha(), 1);
    // The cell may be gone. If it is still shown it must be invisible while the pinned copy takes
    // its place.
    if (auto stillShown = row->cellForItemAtIndexPath(IndexPath(1, 0)))
        EXPECT_EQ(stillShown->alpha(), 0);
    EXPECT_EQ(page->seasonStickyTitleLabel()->alpha(), 0);
    saveSnapshot("programinfo-see-also-pinned");
}

TEST_F(ProgramInfoScreenTest, ASeeAlsoSeriesTileOpensThatSeriesOnAPageOfItsOwn)
{
    const QJsonArray programs {episode("E11", 1, "1:1")};
    answerEpisodes(seasons({"Sesong 1"}), programs, seeAlso());
    // G1 is given SER9, the series id R1 carries, and it is answered both as a series and as a
    // programme.
    QJsonObject other = episode("G1", 1, "1:1");
    other.insert("seriesId", "SER9");
    answerSeries("SER9", seasons({"Sesong 1"}), QJsonArray {other});
    answerProgram(other, series(seasons({"Sesong 1"}), QJsonArray {other}));
    openPage(programmeWithId("E11"));
    EXPECT_EQ(page->recommendedSectionIndex(), 1);
    saveSnapshot("programinfo-see-also");

    // "Se også" with value "Reven" picks R1's tile, not the label tile.
    tapLabelled("Se også", "Reven");
    auto nested = std::dynamic_pointer_cast<ProgramInfoViewController>(page->presentedViewController());
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->transitioningDelegate().get(), page->infoPageTransition().get());
    // The tapped tile's picture grows over this page and becomes the new page's background.
    const auto picture = page->infoPageTransition()->imageToAnimate();
    ASSERT_TRUE(picture);
    QRectF tileFrame(QPointF(), picture->bounds().size());  // the frame while it is not transformed
    tileFrame.moveCenter(picture->center());
    EXPECT_EQ(page->view()->viewWithTag(ViewInfoPageTransition::imageToAnimateTag), picture);
    EXPECT_EQ(nested->backgroundImageView()->image().pixels(), picture->image().pixels());
    // The nested page opens G1, but this page's list still holds R1.
    EXPECT_EQ(page->recommendedProgramsArray().at(0)->programId(), "R1") << "the page's own list keeps its ids";
    settlePage();
    EXPECT_EQ(nested->program()->programId(), "G1");
    EXPECT_EQ(nested->program()->seriesId(), "SER9");
    EXPECT_FALSE(nested->backButton()->isHidden());
    const QStringList logged = events();
    EXPECT_EQ(logged.filter("|Show info page|").size(), 1) << logged.join("\n").toStdString();
    // Exactly one page-open event and one also-watch choice event.
    EXPECT_EQ(logged.filter("|Choose also watch|").size(), 1);

    // Back: the picture flies onto the tapped tile of this page and goes.
    input->tap(*nested->backButton());
    // 0.1 seconds into the back animation the picture is still in this page. After another 0.2 it
    // is back on its tile frame and removed.
    loop.advance(0.1);
    EXPECT_EQ(page->view()->viewWithTag(ViewInfoPageTransition::imageToAnimateTag), picture);
    loop.advance(0.2);
    EXPECT_EQ(page->presentedViewController(), nullptr);
    EXPECT_EQ(picture->frame(), tileFrame);
    EXPECT_EQ(page->view()->viewWithTag(ViewInfoPageTransition::imageToAnimateTag), nullptr);
}

TEST_F(ProgramInfoScreenTest, TheSeeAlsoRowFollowsItsSeparatorWithoutAGapAndTitlesItsFirstTile)
{
    for (const char* device : {"pad", "phone-667"}) {
        SCOPED_TRACE(device);
        platform::ScopedDevice scoped(*platform::Device::fromName(device));
        startCase();
        answerEpisodes(seasons({"Sesong 1"}), QJsonArray {episode("E11", 1, "1:1")}, seeAlso());
        openPage(programmeWithId("E11"));
        ASSERT_EQ(page->recommendedSectionIndex(), 1);
        auto row = page->collectionView();
        // Converts a view's bounds into page coordinates, so pieces of different cells can be
        // compared.
        const auto inPage = [&](const platform::ui::View& view) {
            return view.convertRectToView(view.bounds(), page->view().get());
        };
        const auto lastEpisode = tile(IndexPath(0, 0));
        const auto label = row->cellForItemAtIndexPath(IndexPath(1, 0));
        const auto first = tile(IndexPath(1, 1));
        ASSERT_TRUE(lastEpisode && label && first);

        // From the last episode to the first recommendation: about one seam and margin, not a tile.
        const double gap = inPage(*first->episodeImageView()).left() - inPage(*lastEpisode->episodeImageView()).right();
        // A third of a tile's width is the bound: a whole tile or label-sized gap fails.
        EXPECT_LT(gap, page->getCellSize().width() / 3) << gap;
        // "Se også" stands over the first recommendation's picture, where a season's name stands.
        const auto title = label->viewWithTag(ProgramInfoViewController::seeMoreLabelTag);
        ASSERT_TRUE(title);
        // Within half a point horizontally, and not below the picture's top.
        EXPECT_NEAR(inPage(*title).left(), inPage(*first->episodeImageView()).left(), 0.5);
        EXPECT_LE(inPage(*title).bottom(), inPage(*first->episodeImageView()).top() + 0.5);
        EXPECT_GT(inPage(*title).width(), 60);
        saveSnapshot(QStringLiteral("programinfo-see-also-row-%1").arg(QString::fromLatin1(device)));
        // The window root, page and presenter are dropped so the next device's `startCase` builds
        // from nothing.
        window->setRootScreen(nullptr);
        page.reset();
        presenter.reset();
    }
}

TEST_F(ProgramInfoScreenTest, AStackedSeasonFansOutWhenTappedAndTakesNoTouchesMeanwhile)
{
    // A fixed random sequence keeps the fan-out and its snapshots the same on every run.
    platform::ScopedRandomSequence random({0, 89, 45});
    const QJsonArray programs = longSeries({20, 15, 15});
    answerProgram(programs.first().toObject(), series(seasons({"Sesong 1", "Sesong 2", "Sesong 3"}), programs));
    openPage(programmeWithId("S1E1", "plugs"));
    auto row = page->collectionView();
    // Section 0 is "Sesong 3" with 15 episodes, folded to one stack tile because it is not
    // current.
    EXPECT_EQ(page->numberOfItemsInSection(*row, 0), 1);
    row->scrollToItemAtIndexPath(IndexPath(0, 0), platform::ui::CollectionViewScrollPosition::Left, false);
    window->layoutIfNeeded();
    auto stack = tile(IndexPath(0, 0));
    ASSERT_TRUE(stack);
    EXPECT_FALSE(stack->seasonFoldImageView()->isHidden());
    EXPECT_EQ(stack->accessibilityLabel(), "Sesong 3");
    EXPECT_EQ(stack->accessibilityHint(), "Dobbelklikk for å vise episoder");
    EXPECT_TRUE(stack->episodeNumberLabel()->text().isEmpty());
    saveSnapshot("programinfo-folded");

    tapLabelled("Sesong 3");
    // The tap starts the fold update and turns off touches on the row until it ends.
    EXPECT_TRUE(page->isUpdatingSeasonFold());
    EXPECT_FALSE(row->isUserInteractionEnabled());
    EXPECT_EQ(events().filter("Program Info|Expand season|").size(), 1);
    window->layoutIfNeeded();
    // After layout the section holds all 15 tiles.
    EXPECT_EQ(page->numberOfItemsInSection(*row, 0), 15);
    auto fanned = tile(IndexPath(0, 1));
    ASSERT_TRUE(fanned);
    // The presentation transform is checked, not the model one, since the tile animates from the
    // stack.
    EXPECT_FALSE(fanned->layer()->presentation()->transform().isIdentity()) << "starts stacked on the first tile";
    // An earlier tile sits above the next one, so the fan-out uncovers them in order.
    EXPECT_GT(fanned->layer()->zPosition(), tile(IndexPath(0, 2))->layer()->zPosition());
    loop.advance(0.2);
    saveSnapshot("programinfo-fanning-out");

    // A tap meanwhile does nothing.
    input->tap(*page->playButton());
    EXPECT_EQ(page->presentedViewController(), nullptr);
    // About 0.6 seconds in total and the fold is done: touches return and the transform is
    // identity.
    loop.advance(0.4);
    EXPECT_FALSE(page->isUpdatingSeasonFold());
    EXPECT_TRUE(row->isUserInteractionEnabled());
    EXPECT_FALSE(page->didTapOnProgram());
    EXPECT_TRUE(fanned->layer()->presentation()->transform().isIdentity());
    EXPECT_TRUE(page->isSeasonExpanded(0));
    saveSnapshot("programinfo-expanded");
}

TEST_F(ProgramInfoScreenTest, ThePlayerMovingIntoAFoldedSeasonOpensItAndLandsOnTheTile)
{
    const QJsonArray programs = longSeries({20, 15, 15});
    answerEpisodes(seasons({"Sesong 1", "Sesong 2", "Sesong 3"}), programs);
    openPage(programmeWithId("S1E1", "plugs"));
    // Presents the player, whose switch notification moves the page below.
    input->tap(*page->playButton());
    auto player = std::dynamic_pointer_cast<PlayerViewController>(page->presentedViewController());
    ASSERT_TRUE(player);
    this->player = player;
    loop.advance(0.5);

    // Season 2 is the middle section, folded.
    ASSERT_FALSE(page->isSeasonExpanded(1));
    // Index 25 is S2E6: 20 season-1 episodes, then the sixth of season 2.
    auto to = std::make_shared<Program>(programs.at(25).toObject());  // S2E6
    // Posted with the player as sender and the page's selected programme as `fromProgram`.
    platform::NotificationCenter::defaultCenter().post(
        PlayerViewController::playerProgramSwitchNotification(), player.get(),
        {{"fromProgram", QVariant::fromValue(page->selectedProgram())}, {"toProgram", QVariant::fromValue(to)}});
    EXPECT_TRUE(page->isUpdatingSeasonFold());
    const IndexPath target = *page->currentProgramIndexPath();
    // Section 1 is "Sesong 2". With 15 episodes newest first, E6 is at 15 − 6 = 9.
    EXPECT_EQ(target, IndexPath(1, 9));
    loop.advance(0.6);
    window->layoutIfNeeded();
    auto landed = tile(target);
    ASSERT_TRUE(landed);
    EXPECT_FALSE(landed->viewForBorder()->isHidden());
    const QRectF onPage = page->collectionView()->convertRectToView(landed->frame(), page->view().get());
    // The landed tile is centred on the page to within one point.
    EXPECT_NEAR(onPage.center().x(), page->view()->bounds().center().x(), 1);
    EXPECT_EQ(page->playerTransition()->imageToAnimate()->tag(), ViewPlayerTransition::imageToAnimateTag);
}
