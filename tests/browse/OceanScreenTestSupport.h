/*
 * Fixture for main-screen tests. Each test gets a loopback catalogue server with canned schedule,
 * feed and search answers, and a virtual loop clock starting at a fixed UTC time. Wi-Fi
 * reachability is forced, one named profile is made current, and analytics go into a recorded
 * reporter. SetUp saves the settings and the reachability override it changes, and TearDown puts
 * them back after releasing the window, the shared stores and the cache files. Tests call
 * showOcean to make the screen the window's root, settle to run until network activity ends, and
 * the tap helpers, each of which advances the virtual clock one second after the touch.
 */
#pragma once

// The main screen in a window against the loopback catalogue: a schedule and a feed answered
// by the server, a named current profile, analytics kept in a queue of their own, a virtual
// clock, a chosen device and Wi-Fi.

#include <gtest/gtest.h>

#include "CatalogueServerFixture.h"
#include "TestLoop.h"
#include "app/AppDelegate.h"
#include "app/MainStoryboard.h"
#include "browse/OceanViewController.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "model/Program.h"
#include "network/JsonCacheFiles.h"
#include "network/JsonFetcher.h"
#include "network/NetworkActivityIndicatorHandler.h"
#include "platform/core/Calendar.h"
#include "platform/core/Device.h"
#include "platform/core/Files.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/media/ScriptedMedia.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/reporting/AnalyticsReporter.h"
#include "QueuedAnalytics.h"
#include "platform/ui/window/Application.h"
#include "platform/ui/window/Renderer.h"
#include "platform/ui/input/TouchInjector.h"
#include "platform/ui/window/Window.h"
#include "store/DataHandler.h"
#include "store/UserProfile.h"

#include "player/LivePreviewTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>

#include <memory>

namespace oceantest {

// Seconds in an hour. The schedule below multiplies it by 1000 because its times are in
// milliseconds.
constexpr double hour = 3600;

// A programme of the feed.
inline QJsonObject feedItem(const QString& id, const QString& source, const QString& seriesId = {},
                            const QString& size = {})
{
    // Title and image id come from the id, so id X gets title "Tittel X" and image "img-X".
    // Source, series and size are written only when non-empty, so an unset key is absent rather
    // than empty.
    QJsonObject item { { "programId", id }, { "title", "Tittel " + id }, { "imageId", "img-" + id } };
    if (!source.isEmpty())
        item.insert("source", source);
    if (!seriesId.isEmpty())
        item.insert("seriesId", seriesId);
    if (!size.isEmpty())
        item.insert("size", size);
    return item;
}

// A feed of `count` programmes: two plugs, then items of no particular source, each its own series.
inline QJsonArray feedOf(int count)
{
    QJsonArray feed;
    for (int i = 0; i < count; ++i)
        feed.append(feedItem(QStringLiteral("PROG%1").arg(i, 8, 10, QChar('0')), i < 2 ? "plugs" : "",
                             QStringLiteral("S%1").arg(i)));
    return feed;
}

// Subclasses choose the device. The server comes from CatalogueServerTest, while the loop, time
// zone and media belong to this fixture.
class OceanScreenTest : public CatalogueServerTest {
protected:
    void SetUp() override
    {
        CatalogueServerTest::SetUp();
        // Saved before the override is set, so TearDown can restore whatever was there before,
        // including no override at all.
        savedStatus_ = platform::net::Reachability::statusOverride();
        platform::net::Reachability::setStatusOverride(platform::net::NetworkStatus::ReachableViaWiFi);
        // Removed so that a cached feed left by an earlier test cannot reach the screen before the
        // server answers.
        removeCacheFiles();
        // Every key's current value is saved before any of them is changed, and TearDown writes
        // back the same list.
        for (const char* key : { "catalogueBaseURL", "storePageURL", "birthdaySongProgramId", "birthdaySongTitle" })
            savedSettings_.append({ key, platform::Settings::instance().value(key) });
        platform::Settings::instance().setValue("catalogueBaseURL", url("/v1/").toString());
        platform::Settings::instance().setValue("storePageURL", "https://store.example/pobbo");
        // The live tile's preview resolves its stream from this server too.
        preview = std::make_unique<livepreviewtest::LivePreviewService>(server, loop);
        // Any search-index request gets an empty list as its answer.
        server.setCannedAnswer("GET", "/v1/search/indexelements", catalogue::Answer::json(QJsonArray {}));
        // By default the channel is on air and the feed holds 12 programmes. A test can replace
        // either answer before calling showOcean.
        answerSchedule(true);
        answerFeed(feedOf(12));

        registerMainStoryboard();
        isNorwegianIp = true;
        // Resets static state on the screen class, so one test's first feed request does not carry
        // over into the next.
        OceanViewController::resetFirstFeedRequestForTests();

        recordedAnalytics_ = std::make_unique<RecordedAnalytics>();
        // An ASSERT in SetUp stops the test if the recorded queue could not be made.
        ASSERT_TRUE(recordedAnalytics_->isValid());
        // The shared logger is reset before its reporter and account are set, so events from
        // earlier tests are not kept.
        analytics().resetForTests();
        analytics().setReporter(recordedAnalytics_->reporter());
        analytics().setGAAccount("UA-ocean");

        useNamedProfile();
        // The application's window: alerts and root switches go there.
        platform::ui::Application::shared().resetForTests();
        window = platform::ui::Application::shared().window();
        touches = std::make_unique<platform::ui::TouchInjector>(window);
        // Touch gestures advance the virtual loop instead of waiting in real time.
        touches->setClockAdvance([this](double seconds) { loop.advance(seconds); });
    }

    void TearDown() override
    {
        // The preview service and touch injector go before the window they use. The root screen is
        // cleared so the screen leaves the window before the window is released.
        preview.reset();
        touches.reset();
        window->setRootScreen(nullptr);
        window.reset();
        platform::ui::Application::shared().resetForTests();
        // One second of virtual time and a settle let timers and requests started while closing
        // run out before the stores are reset.
        loop.advance(1);
        settle();
        analytics().resetForTests();
        analytics().setReporter(nullptr);
        recordedAnalytics_.reset();
        // The shared fetcher and data handler are reset, their store file is removed and
        // background work is awaited, so the next test starts without a profile.
        JsonFetcher::resetSharedForTests();
        DataHandler::resetSharedForTests();
        QFile::remove(platform::Files::documentsPath() + "/PobboModel.sqlite");
        platform::BackgroundQueue::waitForIdle();
        removeCacheFiles();
        for (const auto& [key, value] : savedSettings_)
            platform::Settings::instance().setValue(key, value);
        platform::net::Reachability::setStatusOverride(savedStatus_);
        // Tests may set the global IP flag to false, so it is put back to true here.
        isNorwegianIp = true;
        CatalogueServerTest::TearDown();
    }

    static void removeCacheFiles()
    {
        for (const QString& name : { JsonCacheFiles::jsonCacheFileName, JsonCacheFiles::jsonCacheUsageFileName })
            QFile::remove(JsonCacheFiles::documentsFilePath(name));
    }

    static ZULGoogleAnalyticsLogger& analytics() { return ZULGoogleAnalyticsLogger::defaultGALogger(); }

    // One profile with a name, current.
    static void useNamedProfile()
    {
        DataHandler& store = DataHandler::sharedDataHandler();
        // Saves a profile with an empty image. loadLastActiveUser then makes it the current user.
        store.saveNewUserProfileWithImage(QImage(), QStringLiteral("Ada"), -1, -1, QStringLiteral("colorset-1"),
                                          std::nullopt);
        store.loadLastActiveUser();
    }

    // A schedule whose last programme ends an hour from now (on air), or an hour ago.
    void answerSchedule(bool onAir)
    {
        const double nowMs = platform::MainLoop::nowSeconds() * 1000;
        // On air, the start is now minus 3600·1000 ms; off air, it is now minus 10800·1000 ms.
        // With a duration of 7200·1000 ms, the programme ends one hour ahead or one hour back.
        const double startMs = nowMs - (onAir ? 1 : 3) * hour * 1000;
        const QJsonObject programme { { "programId", "LIVE00000001" }, { "title", "Nå" }, { "actualStart", startMs },
                                      { "plannedStart", startMs }, { "duration", 2 * hour * 1000 } };
        const QJsonObject entry { { "channelId", "zulpobbo" }, { "mediaUrl", "zulpobbo" },
                                  { "epg", QJsonObject { { "programEpg", QJsonArray { programme } } } } };
        // This single channel entry is the whole schedule the screen receives.
        server.setCannedAnswer("GET", "/v1/channels", catalogue::Answer::json(QJsonArray { entry }));
    }

    void answerFeed(const QJsonArray& feed)
    {
        server.setCannedAnswer("GET", "/v1/categories/barn/programs", catalogue::Answer::json(feed));
    }

    // Runs the loop until no request is in flight and the posted work is done.
    void settle()
    {
        // EXPECT rather than ASSERT, so a timeout is reported but the posted work below is still
        // drained.
        EXPECT_TRUE(loop.runUntil([] { return NetworkActivityIndicatorHandler::defaultIndicator().numberOfActivities() == 0; }));
        loop.drainPosted();
        if (window)
            window->layoutIfNeeded();
        // Drained again because layout can post further work.
        loop.drainPosted();
    }

    // The main screen as the window's root, its feed loaded.
    std::shared_ptr<OceanViewController> showOcean()
    {
        auto ocean = std::make_shared<OceanViewController>();
        ocean->setScene("Main", "Ocean");
        window->setRootScreen(ocean);
        // settle returns only once the schedule and feed requests have ended, so the screen is
        // returned with its feed laid out.
        settle();
        return ocean;
    }

    // The analytics events so far, as "category|action|label".
    QStringList events() const
    {
        return recordedAnalytics_->events();
    }

    void tapCell(int row)
    {
        const auto cell = window->viewWithAccessibilityLabel(QStringLiteral("Cell%1").arg(row));
        // ASSERT in a void helper only returns from the helper. The caller goes on, but the test
        // is already marked failed.
        ASSERT_TRUE(cell) << "no tile Cell" << row << " on display";
        touches->tap(*cell);
        // One second of virtual time lets the tap's presentation run.
        loop.advance(1);
    }

    void tapLabel(const QString& label)
    {
        const auto view = window->viewWithAccessibilityLabel(label);
        ASSERT_TRUE(view) << label.toStdString();
        touches->tap(*view);
        loop.advance(1);
    }

    // The screen as a PNG in the build folder.
    void savePicture(const QString& name)
    {
        // Pictures go into a folder under the working directory, which is created when missing.
        // The window is rendered at scale 1.
        const QString folder = QDir::current().absoluteFilePath("screen-pictures");
        QDir().mkpath(folder);
        platform::ui::Renderer::writePng(platform::ui::Renderer::renderWindow(*window, 1), folder + "/" + name + ".png");
    }

    // A fixed clock start together with a UTC device zone makes schedule and birthday checks give
    // the same answer on every machine.
    TestLoop loop { QDateTime(QDate(2026, 1, 12), QTime(12, 0), Qt::UTC) };
    platform::ScopedDeviceTimeZone zone { QTimeZone::utc() };
    platform::media::ScriptedMedia::Installation media;
    std::shared_ptr<platform::ui::Window> window;
    std::unique_ptr<platform::ui::TouchInjector> touches;
    std::unique_ptr<livepreviewtest::LivePreviewService> preview;

private:
    // Empty when no override was set before the test.
    std::optional<platform::net::NetworkStatus> savedStatus_;
    QList<QPair<QString, QString>> savedSettings_;
    std::unique_ptr<RecordedAnalytics> recordedAnalytics_;
};

} // namespace oceantest
