// The image client against the loopback server's image service: downloads, quick fetches, error
// answers, the quiet-period write, and the service's own answers.

#include "ImageFetcherTestSupport.h"

#include "catalogue/routes/ImageRoutes.h"
#include "network/NetworkActivityIndicatorHandler.h"
#include "platform/core/MainLoop.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpError.h"
#include "support/TestLoop.h"

#include "CatalogueServerFixture.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImageReader>
#include <QScopeGuard>
#include <QTcpServer>
#include <QThread>

#include <memory>
#include <optional>

using catalogue::Answer;
using catalogue::ImageRoutes;
using platform::BackgroundQueue;
using platform::Files;
using namespace imagetest;

namespace {

// What one fetch reported.
struct Outcome {
    // Each success adds its picture, so a quick fetch that reports twice leaves two images here.
    QList<QImage> images;
    // Only the last failure is kept, because each call overwrites the previous one.
    std::optional<FetchError> error;
    // This stays true only while every success so far arrived on the main thread.
    bool successOnMainThread = true;
    // calls() counts every success, plus one if any failure arrived.
    int calls() const { return int(images.size()) + (error ? 1 : 0); }
};

class ImageFetcherDownloadTest : public CatalogueServerTest {
protected:
    void SetUp() override
    {
        CatalogueServerTest::SetUp();
        // The loopback server gets the image service on top of the routes the base fixture sets
        // up.
        server.routes().add(std::make_unique<ImageRoutes>());
        // The settings instance outlives the test, so the base URL it had before is saved here and
        // put back in TearDown.
        previousBaseURL = platform::Settings::instance().imageServiceBaseURL();
        platform::Settings::instance().setValue("imageServiceBaseURL", url("/images").toString());
        // The activity count is shared, so it is zeroed to make each test's counts start from
        // nothing.
        activity.setNumberOfActivities(0);
        clearCacheFolder();
        fetcher.reloadCache();
    }

    void TearDown() override
    {
        // The outcomes were locals of the test body, which has ended: a fetch still in flight
        // after a failed wait must not report into them.
        testBodyRunning.reset();
        // The blocks were already cut loose above, so any callbacks run while the queue drains and
        // posted work runs simply return without touching anything.
        BackgroundQueue::waitForIdle();
        // Callbacks already posted to the main loop run now, so they cannot fire during the next
        // test.
        loop.drainPosted();
        clearCacheFolder();
        fetcher.reloadCache();
        platform::Settings::instance().setValue("imageServiceBaseURL", previousBaseURL);
        CatalogueServerTest::TearDown();
    }

    ImageFetcher::SuccessBlock successInto(Outcome& outcome)
    {
        // The outcome is captured by reference. The weak pointer lets the block check whether the
        // test body that owns the outcome is still running.
        return [&outcome, running = std::weak_ptr(testBodyRunning)](const QImage& image) {
            if (running.expired())
                return;
            outcome.images.append(image);
            outcome.successOnMainThread = outcome.successOnMainThread && platform::MainLoop::isMainThread();
        };
    }
    ImageFetcher::FailureBlock failureInto(Outcome& outcome)
    {
        // Failures are ignored in the same way once the test body has ended.
        return [&outcome, running = std::weak_ptr(testBodyRunning)](const FetchError& error) {
            if (!running.expired())
                outcome.error = error;
        };
    }

    Outcome fetch(const QString& id, int width)
    {
        Outcome outcome;
        fetcher.fetchImageWithId(id, width, successInto(outcome), failureInto(outcome));
        // This waits only for the first report. EXPECT is used rather than ASSERT, so on a timeout
        // the test goes on with an empty outcome.
        EXPECT_TRUE(loop.runUntil([&] { return outcome.calls() > 0; })) << "no outcome for " << id.toStdString();
        return outcome;
    }

    // The requests that reached the image service.
    QList<catalogue::LoggedRequest> imageRequests() const { return server.requestsTo("/images"); }

    // A quiet pause in which an unwanted second outcome or request would show.
    void settle() { loop.runUntil([] { return false; }, 0.2); }

    TestLoop loop;
    ImageFetcher& fetcher = ImageFetcher::sharedFetcher();
    NetworkActivityIndicatorHandler& activity = NetworkActivityIndicatorHandler::defaultIndicator();
    QString previousBaseURL;
    // TearDown resets this pointer, which expires every weak copy held by outstanding success and
    // failure blocks.
    std::shared_ptr<bool> testBodyRunning = std::make_shared<bool>(true);
};

} // namespace

// --- Downloads -----------------------------------------------------------------------------------

TEST_F(ImageFetcherDownloadTest, ADownloadIsStoredIndexedAndServedNextTimeWithoutARequest)
{
    Outcome first;
    fetcher.fetchImageWithId("serie-abc", 320, successInto(first), failureInto(first));
    // The count is already 1 when the call returns, so the download is counted before anything has
    // been answered.
    EXPECT_EQ(activity.numberOfActivities(), 1u) << "the download counts as network activity";
    ASSERT_TRUE(loop.runUntil([&] { return first.calls() > 0; }));

    ASSERT_EQ(first.images.size(), 1);
    // 320 × 180 is the service's 16:9 shape at that width.
    EXPECT_EQ(first.images[0].size(), QSize(320, 180));
    EXPECT_TRUE(first.successOnMainThread);
    EXPECT_EQ(activity.numberOfActivities(), 0u);
    EXPECT_EQ(fetcher.imageDictionary().value("serie-abc"), (ImageWidthFiles { { 320, "serie-abc@320.jpeg" } }));
    EXPECT_EQ(fetcher.cacheUsageArray(), (ImageUsageList { { "serie-abc", 320 } }));
    EXPECT_TRUE(Files::isExcludedFromBackup(pathOf("serie-abc@320.jpeg")));

    const qsizetype requests = imageRequests().size();
    Outcome cached;
    // The band for 300 runs from 270 to 330, so the kept 320 is a hit and no request is sent.
    fetcher.fetchImageWithId("serie-abc", 300, successInto(cached), failureInto(cached));
    EXPECT_EQ(cached.images.size(), 1) << "a hit is served before the call returns";
    EXPECT_EQ(imageRequests().size(), requests);
}

TEST_F(ImageFetcherDownloadTest, TheIdTravelsPercentEncodedAndNamesItsFileSafely)
{
    // The id holds the characters a query string treats specially, plus a slash, a dot run and a
    // percent sign.
    const QString id = QStringLiteral("a&b c/../d#e%20f");
    Outcome outcome = fetch(id, 200);
    ASSERT_EQ(outcome.images.size(), 1) << (outcome.error ? outcome.error->domain.toStdString() : "");

    const catalogue::LoggedRequest request = imageRequests().last();
    // The service reads back exactly the id that was sent, so every special character survived the
    // encoding.
    EXPECT_EQ(request.queryItem("glimmerId"), id);
    EXPECT_EQ(request.queryItem("width"), "200");
    EXPECT_TRUE(Files::exists(pathOf(ImageCacheFileName::fileNameFor(id, 200))));
    // "/../" turns into four underscores and "%" into one. Because characters were replaced, the
    // ".." marker follows.
    EXPECT_TRUE(ImageCacheFileName::fileNameFor(id, 200).startsWith("a&b c____d#e_20f.."));
}

TEST_F(ImageFetcherDownloadTest, IdsThatLookLikePathsAreStoredOnlyInsideTheCacheFolder)
{
    // Every file below the data root but the record of backup marks.
    const auto filesBelowRoot = [] {
        QStringList files;
        // The exclusion record is left out of the list because marking a file for backup exclusion
        // may change it, which would make it look like a new file.
        for (const platform::FileEntry& entry : Files::listRecursive(Files::dataRoot()).value_or(QList<platform::FileEntry>())) {
            if (!entry.isFolder && QFileInfo(entry.absolutePath) != QFileInfo(Files::exclusionRecordPath()))
                files.append(entry.absolutePath);
        }
        return files;
    };
    const QStringList before = filesBelowRoot();

    const QStringList ids { "../../x", "a%2F..%2Fb", "..", "%2e%2e%2fy" };
    for (const QString& id : ids) {
        Outcome outcome = fetch(id, 120);
        EXPECT_EQ(outcome.images.size(), 1) << id.toStdString();
        EXPECT_EQ(fetcher.getCachedImage(id, 120).width(), 120) << id.toStdString() << " is served from its file";
    }
    QStringList added;
    for (const QString& file : filesBelowRoot())
        if (!before.contains(file))
            added.append(file);
    // Exactly one new file per id, each one directly in the cache folder, shows that none of the
    // path-like ids reached outside it.
    ASSERT_EQ(added.size(), ids.size()) << added.join(", ").toStdString();
    for (const QString& file : added)
        EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(folder()).absoluteFilePath()) << file.toStdString();
}

TEST_F(ImageFetcherDownloadTest, AnswersAreJudgedByTheirBodyWhateverTheirStatus)
{
    // An error status is no failure of its own: the service's error pages are told by their body.
    struct Case {
        const char* id;
        Answer answer;
        const char* error;  // nullptr: the picture is shown and cached
    };
    const Case cases[] {
        { "ep-short", { 200, "image/jpeg", paddedJpeg(1023), {} }, "gave server error" },
        { "ep-garbage", { 200, "image/jpeg", QByteArray(4096, 'x'), {} }, "returned nil" },
        { "ep-exact", { 200, "image/jpeg", paddedJpeg(1024), {} }, nullptr },
        { "ep-500", Answer::json(QJsonObject { { "error", "down" } }, 500), "gave server error" },
        { "ep-404-empty", { 404, "", {}, {} }, "gave server error" },
        { "ep-404-page", Answer::text(QByteArray(4096, 'x'), "text/html", 404), "returned nil" },
        { "ep-503-picture", { 503, "image/jpeg", jpeg(300), {} }, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        server.setCannedAnswer("GET", "/images", c.answer);
        const Outcome outcome = fetch(c.id, 300);
        if (!c.error) {
            ASSERT_EQ(outcome.images.size(), 1);
            EXPECT_FALSE(outcome.images[0].isNull());
            EXPECT_TRUE(pictureFileExists(c.id, 300));
            continue;
        }
        ASSERT_TRUE(outcome.error);
        // The message is "Image", then the id, then the case's words.
        EXPECT_EQ(*outcome.error, FetchError::unusableAnswer(QStringLiteral("Image %1 %2").arg(c.id, c.error)));
        EXPECT_FALSE(fetcher.imageDictionary().contains(c.id)) << "no entry without a written picture";
        EXPECT_FALSE(pictureFileExists(c.id, 300));
    }
    EXPECT_EQ(activity.numberOfActivities(), 0u);
}

TEST_F(ImageFetcherDownloadTest, ARequestWithoutAnAnswerFailsWithTheClientsError)
{
    // Listening and then closing leaves a local port with nothing behind it, so the connection is
    // refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    platform::Settings::instance().setValue("imageServiceBaseURL", QStringLiteral("http://127.0.0.1:%1/images").arg(port));

    const Outcome outcome = fetch("ep-refused", 300);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain, platform::net::httpErrorDomain);
    // The error comes from the HTTP client's own domain and code, not from judging an answer.
    EXPECT_EQ(outcome.error->code, platform::net::CannotConnect);
    EXPECT_EQ(activity.numberOfActivities(), 0u);
}

TEST_F(ImageFetcherDownloadTest, AnEmptyIdOrNoWidthFailsAtOnceAndSendsNothing)
{
    struct Case {
        const char* id;
        int width;
        FetchError error;
    };
    const Case cases[] {
        { "", 300, FetchError::notFound("Id is empty!") },
        // A view not yet laid out has no width to ask for.
        { "ep-unsized", 0, FetchError::unsendableRequest("Image ep-unsized cannot be fetched at width 0") },
        { "ep-negative", -20, FetchError::unsendableRequest("Image ep-negative cannot be fetched at width -20") },
    };
    for (const Case& c : cases) {
        // The quick fetch and the plain fetch must refuse bad input in the same way.
        for (bool quick : { false, true }) {
            SCOPED_TRACE(testing::Message() << c.id << " " << c.width << (quick ? " quick" : ""));
            Outcome outcome;
            if (quick)
                fetcher.fetchQuickImageWithId(c.id, c.width, successInto(outcome), failureInto(outcome));
            else
                fetcher.fetchImageWithId(c.id, c.width, successInto(outcome), failureInto(outcome));
            // The failure arrives synchronously, before any request could be made.
            ASSERT_TRUE(outcome.error) << "fails before the call returns";
            EXPECT_EQ(*outcome.error, c.error);
            EXPECT_TRUE(outcome.images.isEmpty());
        }
    }
    // The pause gives any request that was sent anyway time to reach the server.
    settle();
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_EQ(activity.numberOfActivities(), 0u);
    EXPECT_TRUE(fetcher.imageDictionary().isEmpty());

    // A picture already kept is still served at once to a quick fetch of no width.
    seedCache({ { "serie-kept", 300, jpeg(300) } });
    fetcher.reloadCache();
    Outcome kept;
    // The kept picture is looked at before the width is refused, so width 0 still yields the
    // cached image.
    fetcher.fetchQuickImageWithId("serie-kept", 0, successInto(kept), failureInto(kept));
    settle();
    EXPECT_EQ(kept.images.size(), 1);
    EXPECT_FALSE(kept.error);
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(ImageFetcherDownloadTest, ASecondWidthJoinsTheDictionaryLoadedAtStart)
{
    seedCache({ { "serie-x", 300, jpeg(300) } });
    fetcher.reloadCache();

    // 300 lies outside the 900 to 1100 band for 1000, so this downloads. The new width joins the
    // entry read from disk.
    Outcome outcome = fetch("serie-x", 1000);
    ASSERT_EQ(outcome.images.size(), 1);
    EXPECT_EQ(fetcher.imageDictionary().value("serie-x"),
              (ImageWidthFiles { { 300, "serie-x@300.jpeg" }, { 1000, "serie-x@1000.jpeg" } }));
}

TEST_F(ImageFetcherDownloadTest, FetchesFromABackgroundThreadReportOnTheMainThread)
{
    Outcome outcome;
    // This fetch passes only a success block.
    const std::unique_ptr<QThread> worker(
        QThread::create([&] { fetcher.fetchImageWithId("ep-bg", 256, successInto(outcome)); }));
    worker->start();
    // The thread uses this fixture: it is joined on every way out of the test, a failed wait too.
    const auto join = qScopeGuard([&] { worker->wait(); });
    ASSERT_TRUE(loop.runUntil([&] { return outcome.calls() > 0; }));
    EXPECT_TRUE(outcome.successOnMainThread);
    EXPECT_EQ(activity.numberOfActivities(), 0u);
}

// --- Quick fetch ---------------------------------------------------------------------------------

TEST_F(ImageFetcherDownloadTest, QuickFetchUpgradesOnlyWhenTheCachedWidthIsUnderHalf)
{
    seedCache({ { "serie-q", 300, jpeg(300) }, { "serie-q", 120, jpeg(120) } });
    fetcher.reloadCache();

    Outcome enough;
    // 300 is exactly half of 600 and not under half, so the largest cached picture is enough and
    // nothing is downloaded.
    fetcher.fetchQuickImageWithId("serie-q", 600, successInto(enough), failureInto(enough));
    ASSERT_EQ(enough.images.size(), 1);
    EXPECT_EQ(enough.images[0].width(), 300) << "the largest cached width";
    settle();
    EXPECT_EQ(enough.calls(), 1);
    EXPECT_EQ(server.requestCount(), 0);
    // The quick hit moved the served 300 entry to the front.
    EXPECT_EQ(fetcher.cacheUsageArray().first(), (ImageUse { "serie-q", 300 }));

    Outcome upgraded;
    // 300 is under half of 601, so the cached picture is served at once and the 601 download
    // follows as a second success.
    fetcher.fetchQuickImageWithId("serie-q", 601, successInto(upgraded), failureInto(upgraded));
    ASSERT_EQ(upgraded.images.size(), 1);
    ASSERT_TRUE(loop.runUntil([&] { return upgraded.calls() == 2; }));
    EXPECT_EQ(upgraded.images[1].width(), 601);
    ASSERT_EQ(imageRequests().size(), 1);
    EXPECT_TRUE(imageRequests()[0].query.contains("width=601"));
}

TEST_F(ImageFetcherDownloadTest, QuickFetchOfALargestPictureWithoutAReadableFileDownloadsIt)
{
    // The smaller width of each id is sound, yet only the largest is looked at.
    seedCache({ { "gone", 300, jpeg(300) }, { "gone", 120, jpeg(120) },
                { "broken", 300, QByteArray(3000, 'x') }, { "broken", 120, jpeg(120) } });
    // The index still names gone@300 after reload, but its file no longer exists.
    Files::removeFile(pathOf("gone@300.jpeg"));
    fetcher.reloadCache();

    for (const QString id : { "gone", "broken" }) {
        SCOPED_TRACE(id.toStdString());
        const qsizetype requests = imageRequests().size();
        Outcome outcome;
        fetcher.fetchQuickImageWithId(id, 300, successInto(outcome), failureInto(outcome));
        ASSERT_TRUE(loop.runUntil([&] { return outcome.calls() > 0; }));
        settle();
        EXPECT_FALSE(outcome.error);
        // Nothing is served at once even though the 120 file is sound, because only the largest
        // width is looked at.
        ASSERT_EQ(outcome.images.size(), 1) << "only the downloaded picture";
        EXPECT_EQ(outcome.images[0].width(), 300);
        ASSERT_EQ(imageRequests().size(), requests + 1);
        EXPECT_EQ(imageRequests().last().queryItem("width"), "300");
        EXPECT_FALSE(QImage(pathOf(ImageCacheFileName::fileNameFor(id, 300))).isNull()) << "the file is sound again";
        // The download writes the 300 file again under the existing entry, next to 120.
        EXPECT_EQ(fetcher.imageDictionary().value(id).keys(), (QList<int> { 120, 300 }));
    }
}

// --- The quiet period ----------------------------------------------------------------------------

TEST_F(ImageFetcherDownloadTest, IndexFilesAreWrittenTenSecondsAfterTheLastDownload)
{
    fetch("ep-1", 300);
    // The advance of 9 comes before the second download, which restarts the wait.
    loop.advance(9);
    fetch("ep-2", 300);
    EXPECT_TRUE(fetcher.isCacheHandlingPending());
    // This is 9.5 after the second download, still short of 10, so nothing has been written.
    loop.advance(9.5);
    BackgroundQueue::waitForIdle();
    EXPECT_FALSE(Files::exists(fetcher.indexFilePath())) << "a download restarts the quiet period";

    // Now 10.5 has passed since the second download, so the quiet period ends and the write is
    // queued.
    loop.advance(1);
    ASSERT_TRUE(BackgroundQueue::waitForIdle());
    const auto written = platform::PropertyList::readFile(fetcher.indexFilePath());
    ASSERT_TRUE(written);
    EXPECT_EQ(written->toMap().keys(), (QStringList { "ep-1", "ep-2" }));
    // The most recent download leads the written usage list.
    EXPECT_EQ(ImageCacheFiles::readUsage(fetcher.usageFilePath()),
              (ImageUsageList { { "ep-2", 300 }, { "ep-1", 300 } }));
}

// An id the index files cannot carry would stop both from being written again, and the next
// start's clean-up would then delete every picture downloaded since.
TEST_F(ImageFetcherDownloadTest, AnIdTheIndexCannotCarryIsShownButNotCached)
{
    fetch("ep-1", 300);
    const QString surrogate(QChar(0xD800));
    // The three ids hold a control character, a noncharacter and a lone high surrogate.
    for (const QString& id : { QStringLiteral("bad\u0001id"), QStringLiteral("bad\uFFFEid"), "bad" + surrogate + "id" }) {
        SCOPED_TRACE(id.toStdString());
        const Outcome outcome = fetch(id, 300);
        EXPECT_EQ(outcome.images.size(), 1) << "the picture is still delivered";
        EXPECT_FALSE(fetcher.imageDictionary().contains(id));
        EXPECT_FALSE(fetcher.isImageCached(id, 300));
        // Marking such an id as used must not slip it into the usage list either, as the written
        // list below confirms.
        fetcher.usedImage(id, 300);
    }
    fetch("ep-2", 300);
    loop.advance(10);
    ASSERT_TRUE(BackgroundQueue::waitForIdle());
    const auto written = platform::PropertyList::readFile(fetcher.indexFilePath());
    ASSERT_TRUE(written);
    EXPECT_EQ(written->toMap().keys(), (QStringList { "ep-1", "ep-2" }));
    EXPECT_EQ(ImageCacheFiles::readUsage(fetcher.usageFilePath()),
              (ImageUsageList { { "ep-2", 300 }, { "ep-1", 300 } }));

    // After a restart and its clean-up both pictures are still there.
    fetcher.reloadCache();
    // The clean-up after reload keeps what the written files name, so both downloads survive.
    fetcher.cleanAndWriteCacheToDisk();
    ASSERT_TRUE(BackgroundQueue::waitForIdle());
    EXPECT_TRUE(fetcher.isImageCached("ep-1", 300));
    EXPECT_TRUE(fetcher.isImageCached("ep-2", 300));
}

// --- The image service ---------------------------------------------------------------------------

TEST_F(ImageFetcherDownloadTest, TheServiceDrawsAJpegOfTheAskedWidthIn16To9OfAtLeast1KiB)
{
    // Widths run from 1 to 4096, the full range the service accepts.
    for (int width : { 1, 100, 1024, 4096 }) {
        const HttpResult result = get(QStringLiteral("/images?glimmerId=serie-a&width=%1").arg(width));
        ASSERT_EQ(result.status, 200) << width;
        EXPECT_EQ(result.header("Content-Type"), "image/jpeg");
        const QImage image = QImage::fromData(result.body, "JPEG");
        EXPECT_EQ(image.size(), QSize(width, ImageRoutes::heightForWidth(width)));
        // Even a 1-pixel-wide picture reaches the minimum size, so it is never judged to be a
        // short error body.
        EXPECT_GE(result.body.size(), ImageRoutes::minimumPictureBytes) << "never taken for an error page";
    }
    // 1024 × 9 / 16 = 576.
    EXPECT_EQ(ImageRoutes::heightForWidth(1024), 576);
    EXPECT_EQ(get("/images?glimmerId=serie-a&width=300").body, get("/images?glimmerId=serie-a&width=300").body)
        << "the same id and width give the same picture";
}

TEST_F(ImageFetcherDownloadTest, TheServiceRefusesBadWidthsAndIds)
{
    // Widths of 0 and 4097 are just outside the accepted range. The rest have a width that is not
    // a number, a missing parameter, or an empty id.
    for (const char* query : { "glimmerId=a&width=0", "glimmerId=a&width=4097", "glimmerId=a&width=wide",
                               "glimmerId=a", "width=300", "glimmerId=&width=300" })
        EXPECT_EQ(get(QStringLiteral("/images?") + query).status, 400) << query;
}

TEST_F(ImageFetcherDownloadTest, TheServiceAsksItsLookupForTitlesAndUnknownIds)
{
    server.routes().clear();
    QStringList asked;
    // The lookup records each id asked and returns a title only for serie-known. For every other
    // id it returns an empty string.
    server.routes().add(std::make_unique<ImageRoutes>([&asked](const QString& id) {
        asked.append(id);
        return id == "serie-known" ? QStringLiteral("Known title") : QString();
    }));
    // An empty string from the lookup makes the service answer 404.
    EXPECT_EQ(get("/images?glimmerId=serie-unknown&width=300").status, 404);
    EXPECT_EQ(get("/images?glimmerId=serie-known&width=300").status, 200);
    EXPECT_EQ(asked, (QStringList { "serie-unknown", "serie-known" }));
}

TEST(ImageRoutesPicture, ColourComesFromTheIdAndTheTitleIsDrawn)
{
    EXPECT_EQ(ImageRoutes::colourForId("serie-a"), ImageRoutes::colourForId("serie-a"));
    EXPECT_NE(ImageRoutes::colourForId("serie-a"), ImageRoutes::colourForId("serie-b"));
    ASSERT_TRUE(ImageRoutes::canDrawText()) << "the tests run as a GUI application with fonts";
    // The same id and width with and without a title give different pictures, so the title is
    // drawn into the image.
    EXPECT_NE(ImageRoutes::picture("serie-a", "Title", 400), ImageRoutes::picture("serie-a", "", 400));
}

TEST_F(ImageFetcherDownloadTest, TheDemoCatalogueLendsItsTitles)
{
    const auto titles = catalogue::demoCatalogueTitles(server);
    const auto catalogue = server.demo().catalogue();
    ASSERT_FALSE(catalogue->allSeries().isEmpty());
    const auto& series = catalogue->allSeries().first();
    EXPECT_EQ(titles(series.imageId), series.title);
    // An id the catalogue does not know maps to itself, which gives the service a non-empty title
    // to draw.
    EXPECT_EQ(titles("kanal-somewhere"), "kanal-somewhere") << "ids outside the catalogue draw themselves";
}
