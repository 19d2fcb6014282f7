#pragma once

// My page in a window over a plain presenter, against the loopback catalogue (the new-episode
// answer, programmes and pictures canned per test), with a named current profile whose watched
// episodes a test stores, on the virtual clock. Taps go through the touch injector.

#include "ProgramInfoTestSupport.h"

#include "browse/MyPageViewController.h"
#include "browse/ViewInfoPageFromMyPageTransition.h"
#include "Views/MyPageEpisodeCollectionViewCell.h"
#include "network/ImageFetcher.h"
#include "store/NewEpisode.h"
#include "store/UserProfile.h"
#include "store/WatchedEpisode.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QPainter>
#include <QUrlQuery>

namespace mypagetest {

using programinfotest::dayMs;
using programinfotest::openRights;

inline const QString newEpisodesPath = QStringLiteral("/v1/series/newepisodes");

// A programme as the catalogue sends it: an episode of `seriesId`, available for a week.
inline QJsonObject episodeJson(const QString& id, const QString& seriesId = QStringLiteral("SER1"),
                               const QString& number = QStringLiteral("3:10"))
{
    QJsonObject episode {{"programId", id},
                         {"title", "Tittel " + id},
                         {"imageId", "img-" + id},
                         {"episodeNumberOrDate", number},
                         {"duration", 600000},
                         {"usageRights", openRights()}};
    if (!seriesId.isEmpty())
        episode.insert("seriesId", seriesId);
    return episode;
}

// A picture the image client accepts (over 1024 bytes), as the image service sends it.
inline QByteArray pictureBytes(const QColor& colour)
{
    QImage image(320, 180, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    for (int i = 0; i < 40; ++i)
        painter.fillRect(QRect((i * 37) % 300, (i * 23) % 160, 20, 20), QColor::fromHsv((i * 47) % 360, 200, 200));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class MyPageTest : public programinfotest::ProgramInfoTest {
protected:
    void SetUp() override
    {
        ProgramInfoTest::SetUp();
        ImageFetcher::sharedFetcher().invalidateImageCache();
        answerNewEpisodes(QJsonArray {});
    }

    void TearDown() override
    {
        myPage.reset();
        ProgramInfoTest::TearDown();
    }

    void answerNewEpisodes(const QJsonArray& episodes) { answerNewEpisodes(QJsonValue(episodes), 200); }
    void answerNewEpisodes(const QJsonValue& answer, int status)
    {
        server.setCannedAnswer("POST", newEpisodesPath, catalogue::Answer::json(answer, status));
    }

    // The child watched the episode `seconds` long, a minute after the last one.
    void watch(const QJsonObject& episode, double seconds = 120)
    {
        loop.advance(60);
        DataHandler::sharedDataHandler().addEpisodeToWatched(Program(episode), seconds);
    }

    // My page over the presenter, appeared and settled.
    std::shared_ptr<MyPageViewController> openMyPage()
    {
        window = std::make_shared<platform::ui::Window>(platform::Device::current().screenSize());
        presenter = std::make_shared<PresenterScreen>();
        window->setRootScreen(presenter);
        input = std::make_unique<platform::ui::TouchInjector>(window);
        input->setClockAdvance([this](double seconds) { loop.advance(seconds); });
        myPage = std::dynamic_pointer_cast<MyPageViewController>(platform::ui::Storyboard::instantiate("Main", "MyPage"));
        EXPECT_TRUE(myPage);
        presenter->present(myPage, false);
        window->layoutIfNeeded();
        settleMyPage();
        return myPage;
    }

    // Lets requests, pictures and posted work finish.
    void settleMyPage()
    {
        for (int round = 0; round < 3; ++round) {
            settle();
            platform::BackgroundQueue::waitForIdle();
            loop.advance(0.5);
        }
        settle();
    }

    // The bodies of the new-episode requests so far, oldest first.
    QList<QJsonArray> newEpisodeRequests() const
    {
        QList<QJsonArray> bodies;
        for (const auto& request : server.requestsTo(newEpisodesPath))
            bodies.append(QJsonDocument::fromJson(request.body).array());
        return bodies;
    }

    // The image ids asked of the image service so far, in order.
    QStringList requestedImageIds() const
    {
        QStringList ids;
        for (const auto& request : server.requestsTo(QStringLiteral("/images")))
            ids << QUrlQuery(request.query).queryItemValue(QStringLiteral("glimmerId"));
        return ids;
    }

    static QStringList idsOf(const auto& records)
    {
        QStringList ids;
        for (const auto& record : records)
            ids << record->episodeId().value_or(QStringLiteral("-"));
        return ids;
    }

    QStringList storedNewEpisodeIds() const { return idsOf(DataHandler::sharedDataHandler().getAllNewEpisodes()); }

    std::shared_ptr<MyPageEpisodeCollectionViewCell> tile(const std::shared_ptr<platform::ui::CollectionView>& collection,
                                                          int section, int item) const
    {
        return std::dynamic_pointer_cast<MyPageEpisodeCollectionViewCell>(
            collection->cellForItemAtIndexPath(platform::ui::IndexPath(section, item)));
    }

    // The collection and section that show new episodes on this device.
    std::shared_ptr<platform::ui::CollectionView> newEpisodeCollection() const
    {
        return platform::Device::current().isPad() ? myPage->bottomCollectionView() : myPage->topCollectionView();
    }
    static int newEpisodeSection() { return platform::Device::current().isPad() ? 0 : 1; }

    void tapTile(const std::shared_ptr<platform::ui::CollectionView>& collection, int section, int item)
    {
        auto cell = tile(collection, section, item);
        ASSERT_TRUE(cell) << "no tile " << section << "/" << item << " on display";
        input->tap(*cell);
        settleMyPage();
    }

    std::shared_ptr<MyPageViewController> myPage;
};

} // namespace mypagetest
