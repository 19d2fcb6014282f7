/*
 * Builds on PlayerScreenTest to open the on-demand player on an episode list. SetUp points images
 * at the loopback catalogue and deletes the store's sqlite file. It then creates and loads a
 * profile, sends analytics to a RecordedAnalytics queue, and sets canned catalogue answers for
 * episodes E1–E3 and recommendations R1–R5. A test then calls openEpisodes, which builds a fresh
 * window and PresenterScreen and presents a PlayerViewController filled with the list, the current
 * programme and the recommendations. The remaining helpers advance the clock, bring back the
 * controls, and read back analytics values and stored watched times.
 */
#pragma once

// The on-demand player opened on one episode of a list, as the programme page hands it over, with
// a named current profile (for the watched list) and analytics hits kept to be read back. Each
// episode and recommendation is answered by the loopback catalogue with its own stream.

#include "PlayerScreenTestSupport.h"

#include "QueuedAnalytics.h"
#include "app/MainStoryboard.h"
#include "platform/core/Files.h"
#include "store/WatchedEpisode.h"

#include <QFile>

class OnDemandEpisodesTest : public PlayerScreenTest {
protected:
    void SetUp() override
    {
        PlayerScreenTest::SetUp();
        registerMainStoryboard();
        // The old value is kept in the base fixture's savedSettings list before it is overwritten.
        savedSettings.append({"imageServiceBaseURL", platform::Settings::instance().value("imageServiceBaseURL")});
        platform::Settings::instance().setValue("imageServiceBaseURL", url("/images").toString());
        // The shared handler is reset and its sqlite file deleted before the handler is used
        // again. This way profiles and watched entries from earlier tests are gone.
        DataHandler::resetSharedForTests();
        QFile::remove(platform::Files::documentsPath() + "/PobboModel.sqlite");
        DataHandler& store = DataHandler::sharedDataHandler();
        store.saveNewUserProfileWithImage(QImage(), QStringLiteral("Ada"), -1, -1, QStringLiteral("colorset-1"),
                                          std::nullopt);
        // Loading makes the new profile current, since watched entries belong to the current
        // profile.
        store.loadLastActiveUser();

        analyticsQueue = std::make_unique<RecordedAnalytics>();
        // A failed assertion in SetUp stops the test before any analytics are wired up.
        ASSERT_TRUE(analyticsQueue->isValid());
        auto& analytics = ZULGoogleAnalyticsLogger::defaultGALogger();
        analytics.resetForTests();
        analytics.setReporter(analyticsQueue->reporter());
        analytics.setGAAccount("UA-episodes");
        for (const char* id : {"E1", "E2", "E3"})
            answer(id, "SER1");
        for (const char* id : {"R1", "R2", "R3", "R4", "R5"})
            answer(id, id[1] == '2' ? "" : "RSER");
    }

    void TearDown() override
    {
        // The window exists only if openEpisodes ran. Clearing its root screen takes the player
        // down before the base teardown.
        if (window)
            window->setRootScreen(nullptr);
        // The logger drops the queue's reporter before the queue is destroyed, after the base
        // teardown.
        ZULGoogleAnalyticsLogger::defaultGALogger().setReporter(nullptr);
        PlayerScreenTest::TearDown();
        analyticsQueue.reset();
    }

    // Builds the model with the same title, image id, duration and series as the canned answer for
    // the same id.
    static std::shared_ptr<Program> programme(const QString& id, const QString& seriesId = QStringLiteral("SER1"))
    {
        auto made = std::make_shared<Program>();
        made->setProgramId(id);
        made->setTitle("Tittel " + id);
        made->setImageId("img-" + id);
        made->setDuration(600000);
        // An empty series id leaves the model's series unset rather than set to an empty string.
        if (!seriesId.isEmpty())
            made->setSeriesId(seriesId);
        return made;
    }

    // The programme and its stream, answered by the catalogue.
    void answer(const QString& id, const QString& seriesId)
    {
        QJsonObject answer {{"programId", id}, {"title", "Tittel " + id}, {"imageId", "img-" + id},
                            {"duration", 600000}, {"hasSubtitles", false}};
        if (!seriesId.isEmpty())
            answer.insert("seriesId", seriesId);
        server.setCannedAnswer("GET", "/v1/programs/" + id, catalogue::Answer::json(answer));
        // Each id gets its own stream path, so tests can tell from the stream which programme
        // plays.
        const QJsonObject element {{"mediaAssets", QJsonArray {QJsonObject {{"url", streamOf(id)}}}}, {"isLive", false}};
        server.setCannedAnswer("GET", "/mediaelement/" + id, catalogue::Answer::json(element));
    }

    static QString streamOf(const QString& id) { return "http://127.0.0.1:1/hls/" + id + "/0/master.m3u8"; }

    // The player on `current` of `episodes` (null: no list) with these recommendations, presented
    // as the programme page presents it.
    std::shared_ptr<PlayerViewController> openEpisodes(const QStringList& episodes, const QString& current,
                                                       const QStringList& recommended,
                                                       const QSizeF& tileSize = QSizeF(256, 144))
    {
        // Each call builds a new window sized to the current device's screen, plus a new injector,
        // so a test can open the player again after leaving.
        window = std::make_shared<platform::ui::Window>(platform::Device::current().screenSize());
        presenter = std::make_shared<PresenterScreen>();
        window->setRootScreen(presenter);
        input = std::make_unique<platform::ui::TouchInjector>(window);
        // Injected touches advance the test clock rather than wall time.
        input->setClockAdvance([this](double seconds) { loop.advance(seconds); });

        auto screen = std::make_shared<PlayerViewController>();
        auto list = std::make_shared<QList<std::shared_ptr<Program>>>();
        for (const QString& id : episodes)
            list->append(programme(id));
        // The list is handed over as a shared pointer to the same QList that the programme page
        // would pass.
        screen->setAllEpisodesArray(list);
        auto shown = programme(current);
        screen->setProgram(shown);
        QList<std::shared_ptr<Program>> recommendations;
        for (const QString& id : recommended)
            recommendations.append(programme(id, id == "R2" ? QString() : QStringLiteral("RSER")));
        screen->setRecommendedProgramsArray(recommendations);
        screen->setGlobalTimeForProgram(shown);
        screen->setRecommendedCellSize(tileSize);
        player = screen;
        // Presented without animation. The layout pass then gives every view its frame before the
        // first injected tap.
        presenter->present(screen, false);
        window->layoutIfNeeded();
        return screen;
    }

    // A tap on the picture brings back controls that hid themselves.
    void showControlsByTap()
    {
        // Taps only when the controls are hidden, because a tap on shown controls hides them.
        if (player->controllerView()->isHidden()) {
            input->tap(QPointF(300, 200));
            // 0.2 s lets the controls appear before the caller taps one of them.
            loop.advance(0.2);
        }
    }

    // Plays for `seconds` on the clock.
    void playFor(double seconds) { loop.advance(seconds); }

    QStringList events() const { return analyticsQueue->events(); }
    // The value of the last event with this action; -1 when none.
    qint64 lastValueOf(const QString& action) const
    {
        // Walks every queued hit and keeps the last match. With two hits for the same action,
        // valued 5 then 9, the result is 9.
        qint64 value = -1;
        for (const QVariantMap& hit : decodedHits(analyticsQueue->reporter()->queue())) {
            if (hit.value("t") == "event" && hit.value("ea") == action)
                value = hit.value("ev").toLongLong();
        }
        return value;
    }

    static std::optional<double> storedSeconds(const QString& id)
    {
        auto entry = DataHandler::sharedDataHandler().getWatchedEpisodeWithId(id);
        // nullopt when the profile has no entry for this id.
        return entry ? entry->watchedTime() : std::nullopt;
    }

    std::unique_ptr<RecordedAnalytics> analyticsQueue;
};
