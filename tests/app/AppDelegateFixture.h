#pragma once

#include <gtest/gtest.h>

#include "TestLoop.h"

#include "app/AppDelegate.h"
#include "app/MainStoryboard.h"
#include "helpers/AkamaiLoggerHelper.h"
#include "helpers/BirthdayHelper.h"
#include "helpers/TNSLogger.h"
#include "helpers/TNSStreamingLogger.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "network/NetworkActivityIndicatorHandler.h"
#include "platform/core/Files.h"
#include "model/Program.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/media/ScriptedMedia.h"
#include "platform/reporting/AnalyticsReporter.h"
#include "QueuedAnalytics.h"
#include "platform/reporting/CrashReporter.h"
#include "platform/services/LocalNotifications.h"
#include "platform/ui/window/Accessibility.h"
#include "platform/ui/window/Application.h"
#include "player/ZULPlayer.h"
#include "profiles/SelectUserViewController.h"
#include "store/DataHandler.h"
#include "store/UserProfile.h"

#include <QStringList>

#include <memory>

// A fresh application with an AppDelegate on the virtual clock, every shared recorder reset and
// an empty store.
// The catalogue answers nothing unless a test points "catalogueBaseURL" at a server; the
// launch's geo-IP check then fails at once and leaves the flag true. The analytics collector is
// unreachable too, so a send round (every 20 s of the clock) never takes the queued hits away.
class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetShared();
        platform::Settings::instance().setValue(QStringLiteral("catalogueBaseURL"), QStringLiteral("http://127.0.0.1:1/v1/"));
        platform::Settings::instance().setValue(QStringLiteral("analyticsEndpoint"), QStringLiteral("http://127.0.0.1:1/collect"));
        platform::Settings::instance().setValue(QStringLiteral("analyticsTrackingId"), QStringLiteral("UA-test"));
        registerMainStoryboard();
        app.setDelegate(delegate);
        delegate->setWindow(app.window());
    }

    void TearDown() override
    {
        // Let requests still in flight finish here, not in the next test.
        loop.runUntil([] { return NetworkActivityIndicatorHandler::defaultIndicator().numberOfActivities() == 0; });
        resetShared();
    }

    static void resetShared()
    {
        platform::services::LocalNotifications::shared().resetForTests();
        platform::ui::Application::shared().resetForTests();  // takes the notification receiver again
        platform::UserDefaults::standard().resetForTesting();
        platform::reporting::CrashReporter::shared().stop();
        platform::ui::Accessibility::setVoiceOverRunning(false);
        ZULGoogleAnalyticsLogger::defaultGALogger().resetForTests();
        ZULPlayer::sharedPlayer().resetForTests();
        BirthdayHelper::sharedInstance().resetForTests();
        TNSStreamingLogger::sharedTNSStreamingLogger().resetForTests();
        AkamaiLoggerHelper::resetForTests();
        SelectUserViewController::clearShouldLoadBirthdayUserProfile();
        isNorwegianIp = true;
        // A store and a Documents folder as on a new device.
        DataHandler::resetSharedForTests();
        platform::Files::removeFolder(platform::Files::documentsPath());
    }

    // The "ac" values the app-usage meter received, in order.
    QStringList appUsageEvents() const
    {
        QStringList events;
        if (auto logger = delegate->tnsLogger(); logger && logger->tnsLogger())
            for (const auto& committed : logger->tnsLogger()->committed())
                events << committed.value(QStringLiteral("ac")).toString();
        return events;
    }

    std::shared_ptr<platform::reporting::AnalyticsTracker> tracker() const
    {
        return ZULGoogleAnalyticsLogger::defaultGALogger().getTracker();
    }

    // The hits queued for the analytics collector, oldest first, decoded ("t", "ec", "cd", ...).
    static QList<QVariantMap> analyticsHits()
    {
        return decodedHits(platform::reporting::AnalyticsReporter::shared().queue());
    }

    // The events sent as "category/action/label" ("-" for no label).
    QStringList analyticsEvents() const
    {
        QStringList events;
        for (const auto& hit : analyticsHits())
            if (hit.value(QStringLiteral("t")) == QStringLiteral("event"))
                events << QStringLiteral("%1/%2/%3").arg(hit.value(QStringLiteral("ec")).toString(),
                                                         hit.value(QStringLiteral("ea")).toString(),
                                                         hit.value(QStringLiteral("el"), QStringLiteral("-")).toString());
        return events;
    }

    // The engine plays a programme on the scripted backend (installed for the rest of the
    // test), with `listener` as its delegate; the backend's record starts empty.
    platform::media::ScriptedPlayback* startPlaying(std::shared_ptr<PlayerDelegate> listener, bool playing = true)
    {
        if (!scriptedMedia)
            scriptedMedia.emplace();
        auto& player = ZULPlayer::sharedPlayer();
        ZULPlayer::setDelegate(std::move(listener));
        auto program = std::make_shared<Program>();
        program->setProgramId(QStringLiteral("MSUS12345618"));
        program->setDuration(600000);
        program->setMediaUrl(QStringLiteral("http://127.0.0.1:1/hls/MSUS12345618/0/master.m3u8"));
        player.setGlobalStartTime(0);
        player.setUpWithProgram(program, [] { }, [](const platform::media::Error&) { });
        for (int turn = 0; turn < 4; ++turn)
            loop.drainPosted();
        auto* playback = platform::media::ScriptedMedia::instance().latest();
        EXPECT_TRUE(playback) << "no player was made";
        if (!playback)
            return nullptr;
        playback->becomeReady();
        playback->completePrerolls();
        if (playing)
            player.play();
        else
            player.pause();
        EXPECT_EQ(player.isPlaying(), playing);
        playback->clearCommands();
        return playback;
    }

    TestLoop loop;
    std::optional<platform::media::ScriptedMedia::Installation> scriptedMedia;
    platform::ui::Application& app = platform::ui::Application::shared();
    std::shared_ptr<AppDelegate> delegate = std::make_shared<AppDelegate>();
};
