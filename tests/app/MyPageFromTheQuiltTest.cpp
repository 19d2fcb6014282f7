// The app's window against the loopback demo catalogue, driven by touches only: the main screen's
// my-page button opens My page for a named profile that watched a few demo episodes some days
// ago; the page shows them under "Sist sett" with their pictures and bars, and the newer episodes
// of their series that the demo server answers; its exit button goes back to the main screen.
// The photo held for 1.5 s opens the photo screen, whose picture replaces the placeholder on My
// page and on the main screen's button; the colour button opens the colour and theme chooser.

#include "DemoCatalogueWalk.h"

#include "browse/MyPageViewController.h"
#include "profiles/CaptureImageViewController.h"
#include "profiles/ColorAndThemeSelectorViewController.h"
#include "catalogue/demo/DemoCatalogue.h"
#include "Views/ButtonWithBackground.h"
#include "Views/MyPageEpisodeCollectionViewCell.h"
#include "store/UserProfile.h"
#include "store/WatchedEpisode.h"

#include <QBuffer>

using namespace oceantest;
using platform::ui::IndexPath;

namespace {

class MyPageFromTheQuilt : public DemoCatalogueWalkOnDevices {
protected:
    void SetUp() override
    {
        DemoCatalogueWalkOnDevices::SetUp();
        ImageFetcher::sharedFetcher().invalidateImageCache();
    }

    // The child watched the oldest available episode of the first `count` series that have
    // newer ones, a minute after it came out, for 40 % of its length.
    QStringList watchDemoEpisodes(int count)
    {
        const auto catalogue = server.demo().catalogue();
        const qint64 nowMs = server.demo().nowMs();
        QStringList watched;
        for (int series = 0; series < catalogue->allSeries().size() && watched.size() < count; ++series) {
            QList<int> available;
            for (int index : catalogue->episodesOf(series)) {
                const auto& programme = catalogue->programs()[index];
                // Still available for some days, so the page's clock cannot outrun it.
                const bool lasts = !programme.rights.availableTo || *programme.rights.availableTo > nowMs + 7 * 86'400'000LL;
                if (programme.isAvailableAt(nowMs) && lasts && !programme.rights.geoblocked
                    && !programme.partDurationsMs.isEmpty())
                    available.append(index);
            }
            if (available.size() < 3)
                continue;
            const auto oldest = std::min_element(available.begin(), available.end(), [&](int a, int b) {
                return *catalogue->programs()[a].rights.availableFrom < *catalogue->programs()[b].rights.availableFrom;
            });
            const auto& programme = catalogue->programs()[*oldest];
            const HttpResult answer = get("/v1/programs/" + programme.programId);
            if (!answer.json().isObject())
                continue;
            DataHandler& store = DataHandler::sharedDataHandler();
            store.addEpisodeToWatched(Program(answer.json().object()), programme.durationMs() / 1000.0 * 0.4);
            store.getWatchedEpisodeWithId(programme.programId)
                ->setTimeUpdated(QDateTime::fromMSecsSinceEpoch(*programme.rights.availableFrom + 60'000, Qt::UTC));
            store.saveContext();
            watched << programme.programId;
        }
        return watched;
    }
};

} // namespace

TEST_P(MyPageFromTheQuilt, TheMyPageButtonOpensLastSeenAndNewEpisodes)
{
    const QStringList watched = watchDemoEpisodes(3);
    ASSERT_EQ(watched.size(), 3) << "the demo catalogue has series with several episodes";

    auto ocean = showOcean();
    settleAll();
    touches->tap(*ocean->myPageButton());
    settleAll();
    auto myPage = std::dynamic_pointer_cast<MyPageViewController>(ocean->presentedViewController());
    ASSERT_TRUE(myPage) << "My page is up";
    settleAll();

    const auto top = myPage->topCollectionView();
    ASSERT_EQ(top->numberOfItemsInSection(0), 3);
    for (int item = 0; item < 3; ++item) {
        auto tile = std::dynamic_pointer_cast<MyPageEpisodeCollectionViewCell>(top->cellForItemAtIndexPath(IndexPath(0, item)));
        ASSERT_TRUE(tile);
        EXPECT_TRUE(watched.contains(tile->programId()));
        EXPECT_FALSE(tile->episodeImageView()->image().isNull()) << "the tile's picture came";
        EXPECT_NEAR(tile->actualProgressWidthPercentageConstraint()->multiplier(), 0.4, 0.01);
    }
    EXPECT_FALSE(myPage->recentEpisodesArray().isEmpty()) << "the demo server answered new episodes";
    const bool pad = platform::Device::current().isPad();
    const auto newTiles = pad ? myPage->bottomCollectionView() : top;
    const int section = pad ? 0 : 1;
    EXPECT_GT(newTiles->numberOfItemsInSection(section), 0);
    saveScreen(QStringLiteral("app-my-page"));

    touches->tap(*myPage->exitButton());
    settleAll();
    EXPECT_FALSE(ocean->presentedViewController()) << "back on the main screen";
    EXPECT_TRUE(ocean->checkIfOceanShouldReload());
}

TEST_P(MyPageFromTheQuilt, AHeldPhotoTakesANewOneAndTheColourButtonOpensTheChooser)
{
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(QColor(250, 170, 60));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", 90);
    useScriptedCamera(jpeg);

    auto ocean = showOcean();
    settleAll();
    touches->tap(*ocean->myPageButton());
    settleAll();
    auto myPage = std::dynamic_pointer_cast<MyPageViewController>(ocean->presentedViewController());
    ASSERT_TRUE(myPage);
    const auto photoView = myPage->profileImageView();
    ASSERT_FALSE(photoView->subviews().empty()) << "no photo yet: the placeholder";

    // Held for 1.5 s (the visible lower part of the round photo).
    touches->down(0, photoView->frame().center() + QPointF(0, photoView->frame().height() / 4));
    loop.advance(1.6);
    touches->up(0);
    settleAll();
    const auto photo = std::dynamic_pointer_cast<CaptureImageViewController>(myPage->presentedViewController());
    ASSERT_TRUE(photo) << "the photo screen";
    EXPECT_FALSE(photo->isCreatingNewUserProfile());
    touches->tap(*photo->captureImageButton());
    ASSERT_TRUE(loop.runUntil([&] {
        loop.drainPosted();
        return !photo->userImage().isNull();
    }));
    loop.advance(1.5);
    touches->tap(*photo->nextButton());
    settleAll();
    EXPECT_FALSE(myPage->presentedViewController()) << "back on My page";
    ASSERT_TRUE(DataHandler::sharedDataHandler().currentUserProfile()->image());
    EXPECT_TRUE(photoView->subviews().empty()) << "the placeholder gave way to the photo";
    const QImage shown = photoView->image().pixels();
    ASSERT_FALSE(shown.isNull());
    EXPECT_GT(shown.pixelColor(shown.width() / 2, shown.height() / 2).red(), 200);
    saveScreen(QStringLiteral("app-my-page-new-photo"));

    touches->tap(*myPage->colorButton());
    settleAll();
    const auto chooser = std::dynamic_pointer_cast<ColorAndThemeSelectorViewController>(myPage->presentedViewController());
    ASSERT_TRUE(chooser) << "the colour and theme chooser";
    saveScreen(QStringLiteral("app-my-page-colour-chooser"));
    touches->tap(*chooser->closeButton());
    settleAll();
    EXPECT_FALSE(myPage->presentedViewController());

    touches->tap(*myPage->exitButton());
    settleAll();
    EXPECT_FALSE(ocean->presentedViewController());
    const QImage button = ocean->myPageButton()->image().pixels();
    ASSERT_FALSE(button.isNull());
    EXPECT_GT(button.pixelColor(button.width() / 2, button.height() / 2).red(), 200)
        << "the main screen's button shows the new photo";
}

INSTANTIATE_TEST_SUITE_P(Devices, MyPageFromTheQuilt, walkDevices());
