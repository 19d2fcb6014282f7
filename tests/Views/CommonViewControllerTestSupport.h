/*
 * Supplies the screen-base tests with two pieces. RecordingScreen logs the two connectivity hooks
 * and labels its view with its name. ScreenBaseTest forces a WiFi reachability status and resets
 * the shared mini player. It then builds a window at the current device's screen size, plus a
 * touch injector whose timing runs on the fixture's virtual clock. TearDown undoes these steps in
 * reverse and restores the reachability override that was in force before.
 */
#pragma once

// A screen on the screen base that records its hooks, and a fixture with a window, a virtual
// clock, a chosen device, a known connection and a fresh mini player.

#include <gtest/gtest.h>

#include "TestLoop.h"
#include "Views/CommonViewController.h"
#include "platform/core/Device.h"
#include "platform/net/Reachability.h"
#include "platform/ui/input/TouchInjector.h"
#include "platform/ui/window/Window.h"
#include "player/MinimizedPlayerView.h"

#include <QStringList>

#include <memory>

class RecordingScreen : public CommonViewController {
public:
    // The name becomes the view's accessibility label once the view loads, so tests can find a
    // screen by it.
    explicit RecordingScreen(QString name = QStringLiteral("RecordingScreen")) : name_(std::move(name)) { }

    void internetConnectionNotAvailable() override { log << QStringLiteral("notAvailable"); }
    void internetConnectionAvailable() override { log << QStringLiteral("available"); }

    QStringList log;

protected:
    void viewDidLoad() override
    {
        CommonViewController::viewDidLoad();
        view()->setAccessibilityLabel(name_);
        view()->setBackgroundColor(QColor(0x2a, 0x9d, 0xd8));
    }

private:
    QString name_;
};

class ScreenBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The previous override, possibly none, is saved so TearDown can put it back.
        savedStatus_ = platform::net::Reachability::statusOverride();
        setConnection(platform::net::NetworkStatus::ReachableViaWiFi);
        MinimizedPlayerView::resetSharedInstanceForTests();
        window = std::make_shared<platform::ui::Window>(platform::Device::current().screenSize());
        touches = std::make_unique<platform::ui::TouchInjector>(window);
        // Timed gestures advance the fixture's virtual clock instead of waiting in real time.
        touches->setClockAdvance([this](double seconds) { loop.advance(seconds); });
    }
    void TearDown() override
    {
        // The injector goes before the window it was made with. Clearing the root and advancing
        // one second lets the screens unload before the shared mini player is reset for the next
        // test.
        touches.reset();
        window->setRootScreen(nullptr);
        window.reset();
        loop.advance(1);
        MinimizedPlayerView::resetSharedInstanceForTests();
        platform::net::Reachability::setStatusOverride(savedStatus_);
    }

    static void setConnection(platform::net::NetworkStatus status)
    {
        platform::net::Reachability::setStatusOverride(status);
    }

    // A screen made the window's root (loaded and on display).
    std::shared_ptr<RecordingScreen> showRoot(const QString& name = QStringLiteral("RecordingScreen"))
    {
        auto screen = std::make_shared<RecordingScreen>(name);
        window->setRootScreen(screen);
        return screen;
    }

    TestLoop loop;
    std::shared_ptr<platform::ui::Window> window;
    std::unique_ptr<platform::ui::TouchInjector> touches;

private:
    std::optional<platform::net::NetworkStatus> savedStatus_;
};
