/*
 * Fixture for the on-demand player screen: SetUp points the catalogue and media-element settings
 * at the loopback server, cans a programme and its stream, and resets the shared player, audio,
 * mini-player and analytics state. A test calls openPlayer to present a player over a plain
 * presenter screen, then drives it with settle, which waits out network activity and posted work,
 * and becomeReady, which makes the scripted engine load and preroll. TearDown releases the views
 * before resetting the shared state and restores the settings it changed.
 */
#pragma once

#include <gtest/gtest.h>

#include "CatalogueServerFixture.h"
#include "TestLoop.h"

#include "Views/CustomAlertView.h"
#include "helpers/TNSStreamingLogger.h"
#include "model/Program.h"
#include "platform/core/Device.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "network/JsonFetcher.h"
#include "network/NetworkActivityIndicatorHandler.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Settings.h"
#include "platform/media/AudioSession.h"
#include "platform/media/ScriptedMedia.h"
#include "platform/ui/window/Accessibility.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/window/Renderer.h"
#include "platform/ui/input/TouchInjector.h"
#include "platform/ui/window/Window.h"
#include "player/MinimizedPlayerView.h"
#include "player/PlayerViewController.h"
#include "player/ZULPlayer.h"
#include "store/DataHandler.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

// A screen that only presents: the player's presenter in the tests.
class PresenterScreen : public platform::ui::Screen {
protected:
    // Gives the presenter a plain coloured root view so there is something to present over.
    void loadView() override
    {
        auto root = std::make_shared<platform::ui::ScreenView>();
        root->setBackgroundColor(QColor(0x2a, 0x9d, 0xd8));
        setView(root);
    }
};

// The on-demand player screen in a window on the current device, against the loopback catalogue
// server (programme and media-element answers canned per test) and the scripted video backend,
// on a virtual clock. Taps go through the touch injector.
class PlayerScreenTest : public CatalogueServerTest {
protected:
    // The id used in every canned path and in the player's programme; the stream URL is the one
    // the canned media element hands back.
    static constexpr const char* programId = "MSUS12000118";
    static constexpr const char* streamUrl = "http://127.0.0.1:1/hls/MSUS12000118/0/master.m3u8";

    void SetUp() override
    {
        CatalogueServerTest::SetUp();
        // The three settings are saved before they are overwritten, so TearDown can put back the
        // values the process had.
        for (const char* key : {"catalogueBaseURL", "mediaElementBaseURL", "mediaElementApiKey"})
            savedSettings.append({key, platform::Settings::instance().value(key)});
        platform::Settings::instance().setValue("catalogueBaseURL", url("/v1/").toString());
        platform::Settings::instance().setValue("mediaElementBaseURL", url("/mediaelement/").toString());
        platform::Settings::instance().setValue("mediaElementApiKey", "0123456789abcdef0123456789abcdef");
        // Search is answered with an empty array so that request completes rather than staying in
        // flight.
        server.setCannedAnswer("GET", "/v1/search/indexelements", catalogue::Answer::json(QJsonArray {}));
        answerProgramme();
        answerStream();
        // Shared singletons carry state between tests, so each one is reset before the test
        // starts.
        ZULPlayer::sharedPlayer().resetForTests();
        platform::media::AudioSession::shared().reset();
        MinimizedPlayerView::resetSharedInstanceForTests();
        auto& analytics = ZULGoogleAnalyticsLogger::defaultGALogger();
        analytics.resetForTests();
        analytics.setGAAccount(QStringLiteral("UA-12345-1"));
    }

    void TearDown() override
    {
        // The injector, window and player are released before the shared singletons are reset, so
        // no view still holds them.
        input.reset();
        window.reset();
        player.reset();
        ZULPlayer::sharedPlayer().resetForTests();
        platform::media::AudioSession::shared().reset();
        platform::ui::Accessibility::setVoiceOverRunning(false);
        MinimizedPlayerView::resetSharedInstanceForTests();
        ZULGoogleAnalyticsLogger::defaultGALogger().resetForTests();
        JsonFetcher::resetSharedForTests();
        DataHandler::resetSharedForTests();
        // Background work finishes before the settings are restored, so none of it runs against
        // restored values.
        platform::BackgroundQueue::waitForIdle();
        for (const auto& [key, value] : savedSettings)
            platform::Settings::instance().setValue(key, value);
        CatalogueServerTest::TearDown();
    }

    // Any status other than 200 is canned with a null body and that status.
    void answerProgramme(bool hasSubtitles = true, int status = 200)
    {
        const QJsonObject programme {{"programId", programId}, {"title", "Bamsens tur"}, {"imageId", "img1"},
                                     {"duration", 600000}, {"hasSubtitles", hasSubtitles}};
        server.setCannedAnswer("GET", QStringLiteral("/v1/programs/%1").arg(programId),
                               catalogue::Answer::json(status == 200 ? QJsonValue(programme) : QJsonValue(), status));
    }

    void answerStream(int status = 200)
    {
        const QJsonObject element {{"mediaAssets", QJsonArray {QJsonObject {{"url", streamUrl}}}}, {"isLive", false}};
        server.setCannedAnswer("GET", QStringLiteral("/mediaelement/%1").arg(programId),
                               catalogue::Answer::json(status == 200 ? QJsonValue(element) : QJsonValue(), status));
    }

    // Counts every request the server has seen for a path.
    int requestsFor(const QString& path) const { return int(server.requestsTo(path).size()); }
    int programmeRequests() const { return requestsFor(QStringLiteral("/v1/programs/%1").arg(programId)); }
    int streamRequests() const { return requestsFor(QStringLiteral("/mediaelement/%1").arg(programId)); }

    // The window with the presenter, and the player presented over it without animation: it
    // starts loading as it appears.
    template <typename Player = PlayerViewController>
    std::shared_ptr<Player> openPlayer()
    {
        window = std::make_shared<platform::ui::Window>(platform::Device::current().screenSize());
        presenter = std::make_shared<PresenterScreen>();
        window->setRootScreen(presenter);
        input = std::make_unique<platform::ui::TouchInjector>(window);
        // The injector's gestures advance the virtual clock, so gesture timing follows the test
        // loop rather than real time.
        input->setClockAdvance([this](double seconds) { loop.advance(seconds); });

        auto screen = std::make_shared<Player>();
        auto programme = std::make_shared<Program>();
        programme->setProgramId(QString::fromLatin1(programId));
        programme->setTitle(QStringLiteral("Bamsens tur"));
        screen->setProgram(programme);
        // The player opens with no recommendations and its time set for the programme, then is
        // presented without animation over the presenter.
        screen->setRecommendedProgramsArray(std::nullopt);
        screen->setGlobalTimeForProgram(programme);
        player = screen;
        presenter->present(screen, false);
        window->layoutIfNeeded();
        return screen;
    }

    // Runs the loop until no request is in flight, then the work that was posted.
    void settle()
    {
        // runUntil reports whether the condition was met, so a request that never ends fails the
        // test.
        EXPECT_TRUE(loop.runUntil(
            [] { return NetworkActivityIndicatorHandler::defaultIndicator().numberOfActivities() == 0; }))
            << "a request did not complete";
        // Posted work can post more work, so four rounds are drained before laying out.
        for (int turn = 0; turn < 4; ++turn)
            loop.drainPosted();
        window->layoutIfNeeded();
    }

    // The engine's most recent playback; null before the player has asked for one.
    platform::media::ScriptedPlayback* playback() const { return platform::media::ScriptedMedia::instance().latest(); }

    // The stream loads and prerolls: the engine reports ready.
    void becomeReady()
    {
        settle();
        // ASSERT returns from becomeReady alone; the calling test carries on unless it checks for
        // a fatal failure.
        ASSERT_TRUE(playback()) << "the engine made no player";
        playback()->becomeReady();
        playback()->completePrerolls();
        settle();
    }

    // The dialogs on the player's view.
    std::vector<std::shared_ptr<CustomAlertView>> dialogs() const
    {
        // Only the player view's direct subviews are searched.
        std::vector<std::shared_ptr<CustomAlertView>> found;
        for (const auto& view : player->view()->subviews()) {
            if (auto dialog = std::dynamic_pointer_cast<CustomAlertView>(view))
                found.push_back(dialog);
        }
        return found;
    }

    // The button of the view tree that carries `text` as its title or accessibility label.
    static std::shared_ptr<platform::ui::Button> buttonNamed(const std::shared_ptr<platform::ui::View>& root,
                                                             const QString& text)
    {
        // Matches either the accessibility label or the current title, and returns null when no
        // button matches.
        return std::dynamic_pointer_cast<platform::ui::Button>(root->firstViewMatching([&](const platform::ui::View& view) {
            auto button = dynamic_cast<const platform::ui::Button*>(&view);
            return button && (button->accessibilityLabel() == text || button->currentTitle() == text);
        }));
    }

    // Writes what the window shows to the build folder, for a person to look at.
    void saveSnapshot(const QString& name)
    {
        window->layoutIfNeeded();
        QDir().mkpath(QStringLiteral("screens"));
        // Rendered at scale 1 into "screens/<name>.png" in the working directory.
        platform::ui::Renderer::writePng(platform::ui::Renderer::renderWindow(*window, 1),
                                         QStringLiteral("screens/%1.png").arg(name));
    }

    TestLoop loop;
    platform::media::ScriptedMedia::Installation media;
    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<PresenterScreen> presenter;
    std::shared_ptr<PlayerViewController> player;
    std::unique_ptr<platform::ui::TouchInjector> input;
    // Each saved setting's key and its value before SetUp, put back in TearDown.
    QList<QPair<QString, QString>> savedSettings;
};
