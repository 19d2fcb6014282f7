#pragma once

// The programme page in a window over a plain presenter, against the loopback catalogue (programme
// and series answers canned per test, pictures from the server's image service), with a named
// current profile, on the virtual clock. Taps go through the touch injector.

#include "../player/PlayerScreenTestSupport.h"

#include "app/AppDelegate.h"
#include "app/MainStoryboard.h"
#include "browse/ProgramInfoViewController.h"
#include "Views/CustomButton.h"
#include "model/Program.h"
#include "network/JsonCacheFiles.h"
#include "platform/core/Files.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/reporting/AnalyticsReporter.h"
#include "QueuedAnalytics.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/screen/Storyboard.h"
#include "store/DataHandler.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

namespace programinfotest {

constexpr double dayMs = 24 * 3600 * 1000.0;

// Usage rights open since yesterday for a week.
inline QJsonObject openRights(bool geoblocked = false)
{
    const double now = platform::MainLoop::nowSeconds() * 1000;
    return QJsonObject {{"availableFrom", now - dayMs}, {"availableTo", now + 7 * dayMs}, {"geoblocked", geoblocked}};
}

// An episode of a series; `number` is its episodeNumberOrDate.
inline QJsonObject episode(const QString& id, int season, const QString& number, bool available = true)
{
    return QJsonObject {{"programId", id},
                        {"title", "Episode " + id},
                        {"imageId", "img-" + id},
                        {"seriesId", "SER1"},
                        {"seriesImageId", "simg-SER1"},
                        {"seasonId", season},
                        {"episodeNumberOrDate", number},
                        {"duration", 600000},
                        {"isAvailable", available},
                        {"usageRights", openRights()}};
}

// Seasons 1..n with the given names.
inline QJsonArray seasons(const QStringList& names)
{
    QJsonArray list;
    for (int i = 0; i < names.size(); ++i)
        list.append(QJsonObject {{"id", i + 1}, {"name", names.at(i)}});
    return list;
}

class ProgramInfoTest : public PlayerScreenTest {
protected:
    void SetUp() override
    {
        PlayerScreenTest::SetUp();
        savedSettings.append({"imageServiceBaseURL", platform::Settings::instance().value("imageServiceBaseURL")});
        platform::Settings::instance().setValue("imageServiceBaseURL", url("/images").toString());
        registerMainStoryboard();
        freshStore();

        // Analytics hits kept in a queue of their own, to be read back.
        recordedAnalytics_ = std::make_unique<RecordedAnalytics>();
        ASSERT_TRUE(recordedAnalytics_->isValid());
        auto& analytics = ZULGoogleAnalyticsLogger::defaultGALogger();
        analytics.resetForTests();
        analytics.setReporter(recordedAnalytics_->reporter());
        analytics.setGAAccount("UA-programinfo");
    }

    void TearDown() override
    {
        if (window)
            window->setRootScreen(nullptr);
        page.reset();
        isNorwegianIp = true;
        ZULGoogleAnalyticsLogger::defaultGALogger().setReporter(nullptr);
        PlayerScreenTest::TearDown();
        recordedAnalytics_.reset();
    }

    // A new case within a test: no window, an empty store and JSON cache, one named profile.
    void startCase()
    {
        if (window)
            window->setRootScreen(nullptr);
        page.reset();
        input.reset();
        window.reset();
        loop.advance(1);
        freshStore();
        server.clearRequestLog();
    }

    void freshStore()
    {
        JsonFetcher::resetSharedForTests();
        DataHandler::resetSharedForTests();
        QFile::remove(platform::Files::documentsPath() + "/PobboModel.sqlite");
        for (const QString& name : {JsonCacheFiles::jsonCacheFileName, JsonCacheFiles::jsonCacheUsageFileName})
            QFile::remove(JsonCacheFiles::documentsFilePath(name));
        isNorwegianIp = true;
        DataHandler& store = DataHandler::sharedDataHandler();
        store.saveNewUserProfileWithImage(QImage(), QStringLiteral("Ada"), -1, -1, QStringLiteral("colorset-1"),
                                          std::nullopt);
        store.loadLastActiveUser();
        platform::ui::Accessibility::clearRecordedPosts();
    }

    // The series "SER1" of `programs` in `seasonList`, as the programme answer carries it.
    static QJsonObject series(const QJsonArray& seasonList, const QJsonArray& programs)
    {
        return QJsonObject {{"title", "Bamse og venner"}, {"seasonIds", seasonList}, {"programs", programs}};
    }

    // The catalogue's answer for one programme: the episode with its series and recommendations.
    void answerProgram(QJsonObject programme, const QJsonObject& seriesObject = {}, const QJsonArray& more = {})
    {
        if (!seriesObject.isEmpty())
            programme.insert("series", seriesObject);
        programme.insert("more", more);
        server.setCannedAnswer("GET", "/v1/programs/" + programme.value("programId").toString(),
                               catalogue::Answer::json(programme));
    }

    void answerSeries(const QString& seriesId, const QJsonArray& seasonList, const QJsonArray& programs)
    {
        QJsonObject answer = series(seasonList, programs);
        answer.insert("seriesId", seriesId);
        server.setCannedAnswer("GET", "/v1/series/" + seriesId, catalogue::Answer::json(answer));
    }

    // Every episode of the series answered as a programme of its own.
    void answerEpisodes(const QJsonArray& seasonList, const QJsonArray& programs, const QJsonArray& more = {})
    {
        for (const QJsonValue& entry : programs)
            answerProgram(entry.toObject(), series(seasonList, programs), more);
    }

    // The page of `programme` over the presenter, loaded.
    std::shared_ptr<ProgramInfoViewController> openPage(const std::shared_ptr<Program>& programme,
                                                         const QString& presenterScene = {})
    {
        window = std::make_shared<platform::ui::Window>(platform::Device::current().screenSize());
        presenter = std::make_shared<PresenterScreen>();
        // The search screen presents as itself; other scenes through the plain presenter.
        std::shared_ptr<platform::ui::Screen> presenting = presenter;
        if (presenterScene == QStringLiteral("Search"))
            presenting = platform::ui::Storyboard::instantiate("Main", presenterScene);
        else if (!presenterScene.isEmpty())
            presenter->setScene("Main", presenterScene);
        window->setRootScreen(presenting);
        input = std::make_unique<platform::ui::TouchInjector>(window);
        input->setClockAdvance([this](double seconds) { loop.advance(seconds); });
        page = std::dynamic_pointer_cast<ProgramInfoViewController>(platform::ui::Storyboard::instantiate("Main", "ProgramInfo"));
        EXPECT_TRUE(page);
        page->setProgram(programme);
        presenting->present(page, false);
        window->layoutIfNeeded();
        settlePage();
        return page;
    }

    static std::shared_ptr<Program> programmeWithId(const QString& id, const QString& source = {},
                                                     const QString& seriesId = "SER1")
    {
        auto programme = std::make_shared<Program>();
        if (!id.isEmpty())
            programme->setProgramId(id);
        if (!seriesId.isEmpty())
            programme->setSeriesId(seriesId);
        if (!source.isEmpty())
            programme->setSource(source);
        return programme;
    }

    // Lets requests, pictures and the row's reveal finish.
    void settlePage()
    {
        settle();
        loop.advance(1.1);
        platform::BackgroundQueue::waitForIdle();
        settle();
        loop.advance(0.6);
        window->layoutIfNeeded();
    }

    // The child watched `episodeJson` for `seconds`.
    static void watched(const QJsonObject& episodeJson, double seconds)
    {
        DataHandler::sharedDataHandler().addEpisodeToWatched(Program(episodeJson), seconds);
    }

    QStringList programIdsOf(const QList<std::shared_ptr<Program>>& list) const
    {
        QStringList ids;
        for (const auto& entry : list)
            ids << entry->programId().value_or("-");
        return ids;
    }

    QStringList seasonNames() const
    {
        QStringList names;
        for (const auto& season : page->seasonsArray().value_or(QList<ProgramInfoSeason>()))
            names << (season.isFilm() ? QStringLiteral("film") : season.name());
        return names;
    }

    // The analytics events so far, as "category|action|label".
    QStringList events() const
    {
        return recordedAnalytics_->events();
    }

    std::shared_ptr<ProgramInfoViewController> page;

private:
    std::unique_ptr<RecordedAnalytics> recordedAnalytics_;
};

} // namespace programinfotest
