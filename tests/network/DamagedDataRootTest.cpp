// The app on a data root that holds every kind of damage the hostile-input faults used to leave
// behind at once: a store of unnamed profiles only, and caches that were last written before an
// answer they could not carry. It lists a profile, keeps its cached catalogue and pictures, and
// writes both caches again after fresh answers that still carry such keys.

#include "catalogue/routes/ImageRoutes.h"
#include "model/Series.h"
#include "network/ImageFetcher.h"
#include "network/JsonCacheFiles.h"
#include "network/JsonFetcher.h"
#include "network/NetworkActivityIndicatorHandler.h"
#include "platform/core/Files.h"
#include "platform/core/MainLoop.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Settings.h"
#include "store/DataHandler.h"
#include "store/UserProfile.h"
#include "support/TestLoop.h"

#include "CatalogueServerFixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using catalogue::Answer;
using platform::BackgroundQueue;
using platform::Files;
using platform::PropertyList;
using platform::Settings;

namespace {

class DamagedDataRoot : public CatalogueServerTest {
protected:
    void SetUp() override
    {
        CatalogueServerTest::SetUp();
        previousRoot = Files::dataRoot();
        Files::setDataRoot(root.path());
        for (const char* key : { "catalogueBaseURL", "imageServiceBaseURL" })
            savedSettings.append({ key, Settings::instance().value(key) });
        Settings::instance().setValue("catalogueBaseURL", url("/v1/").toString());
        Settings::instance().setValue("imageServiceBaseURL", url("/images").toString());
        server.routes().add(std::make_unique<catalogue::ImageRoutes>());
        server.setCannedAnswer("GET", "/v1/search/indexelements", Answer::json(QJsonArray {}));
        restart();
    }

    void TearDown() override
    {
        JsonFetcher::resetSharedForTests();
        DataHandler::resetSharedForTests();
        BackgroundQueue::waitForIdle();
        loop.drainPosted();
        Files::setDataRoot(previousRoot);
        ImageFetcher::sharedFetcher().reloadCache();
        for (const auto& [key, value] : savedSettings)
            Settings::instance().setValue(key, value);
        CatalogueServerTest::TearDown();
    }

    // A new start of the app on the same data root.
    void restart()
    {
        JsonFetcher::resetSharedForTests();
        DataHandler::resetSharedForTests();
        BackgroundQueue::waitForIdle();
        ImageFetcher::sharedFetcher().reloadCache();
    }

    void settle()
    {
        EXPECT_TRUE(loop.runUntil([] { return NetworkActivityIndicatorHandler::defaultIndicator().numberOfActivities() == 0; }));
        loop.drainPosted();
    }

    bool fetchImage(const QString& id)
    {
        bool delivered = false;
        ImageFetcher::sharedFetcher().fetchImageWithId(id, 300, [&](const QImage&) { delivered = true; }, nullptr);
        loop.runUntil([&] { return delivered; });
        return delivered;
    }

    // The quiet period passes and the background writes finish.
    void writeCaches()
    {
        loop.advance(11);
        BackgroundQueue::waitForIdle();
        loop.drainPosted();
    }

    static QJsonObject jsonCacheOnDisk()
    {
        const auto text = Files::readFile(JsonCacheFiles::documentsFilePath(JsonCacheFiles::jsonCacheFileName));
        return QJsonDocument::fromJson(text.value_or(QByteArray())).object();
    }

    TestLoop loop;
    QTemporaryDir root;
    QString previousRoot;
    QList<QPair<QString, QString>> savedSettings;
};

} // namespace

TEST_F(DamagedDataRoot, TheAppKeepsItsProfilesCataloguePicturesAndCacheWrites)
{
    const QString broken = QStringLiteral("s\u0001x");
    const QJsonArray oldFeed { QJsonObject { { "programId", "p1" }, { "title", "Old" } } };
    const QJsonArray freshFeed { QJsonObject { { "programId", "p1" }, { "title", "New" } } };

    // The session before: only unnamed profiles are left, the feed and a picture are cached.
    DataHandler::sharedDataHandler().saveNewDemoUserProfileWithImage(QImage(), std::nullopt, -1, -1, std::nullopt, std::nullopt);
    DataHandler::sharedDataHandler().saveNewDemoUserProfileWithImage(QImage(), std::nullopt, -1, -1, std::nullopt, std::nullopt);
    JsonFetcher::sharedFetcher().jsonCache().storeValue("programfeed", oldFeed, JsonCache::RecencyMove::usedProgram);
    JsonFetcher::sharedFetcher().jsonCache().writeCacheToDisk();
    ASSERT_TRUE(fetchImage("ep-1"));
    writeCaches();

    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        restart();
        ASSERT_EQ(DataHandler::sharedDataHandler().getUserProfiles().size(), 1);
        EXPECT_EQ(DataHandler::sharedDataHandler().getUserProfiles().first()->name(), std::nullopt);

        // The cached feed comes at once; the picture is still there after the start's clean-up.
        QList<QJsonArray> feeds;
        server.setCannedAnswer("GET", "/v1/categories/barn/programs", Answer::json(start == 0 ? freshFeed : oldFeed));
        JsonFetcher::sharedFetcher().fetchProgramFeed([&](const QJsonArray& feed) { feeds.append(feed); }, nullptr);
        ASSERT_FALSE(feeds.isEmpty());
        EXPECT_EQ(feeds.first(), start == 0 ? oldFeed : freshFeed);
        ImageFetcher::sharedFetcher().cleanAndWriteCacheToDisk();
        BackgroundQueue::waitForIdle();
        EXPECT_TRUE(ImageFetcher::sharedFetcher().isImageCached("ep-1", 300));

        // Fresh answers that carry keys no property list can hold still arrive ...
        server.setCannedAnswer("GET", "/v1/series/" + broken, Answer::json(QJsonObject { { "seriesId", broken }, { "title", "T" } }));
        bool seriesArrived = false;
        JsonFetcher::sharedFetcher().fetchSeriesInfo(broken, [&](const std::shared_ptr<Series>&) { seriesArrived = true; }, nullptr);
        settle();
        EXPECT_TRUE(seriesArrived);
        EXPECT_TRUE(fetchImage("img" + broken));
        EXPECT_TRUE(fetchImage(QStringLiteral("ep-%1").arg(start + 2)));

        // ... and both caches are written all the same.
        writeCaches();
        EXPECT_EQ(jsonCacheOnDisk().value("programfeed"), QJsonValue(start == 0 ? freshFeed : oldFeed));
        EXPECT_FALSE(jsonCacheOnDisk().contains(broken));
        const auto index = PropertyList::readFile(ImageFetcher::sharedFetcher().indexFilePath());
        ASSERT_TRUE(index);
        EXPECT_TRUE(index->toMap().contains(QStringLiteral("ep-%1").arg(start + 2)));
        EXPECT_TRUE(index->toMap().contains("ep-1"));
    }
    EXPECT_EQ(DataHandler::sharedDataHandler().getUserProfiles().size(), 1);
}
