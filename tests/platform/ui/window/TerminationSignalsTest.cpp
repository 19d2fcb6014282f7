/*
 * Raises SIGTERM, SIGINT and SIGHUP in turn against a freshly reset and launched application.
 * After raise returns the app is not yet terminating. The loop then delivers active, background
 * and terminate to the delegate, in that order.
 */
#include <gtest/gtest.h>

#include "RecordingDelegate.h"
#include "TestLoop.h"

#include "platform/ui/window/Application.h"

#include <csignal>

using namespace platform::ui;

TEST(TerminationSignals, ASignalRunsTheTerminationRulesOnTheMainThread)
{
    ASSERT_TRUE(Application::installTerminationSignalHandlers());
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        auto& app = Application::shared();
        app.resetForTests();
        auto delegate = std::make_shared<RecordingDelegate>();
        app.setDelegate(delegate);
        app.launch();

        ASSERT_EQ(std::raise(signalNumber), 0);
        // The handler itself only wakes the main thread; the rules run there.
        EXPECT_FALSE(app.isTerminating()) << signalNumber;

        TestLoop loop;
        EXPECT_TRUE(loop.runUntil([&] { return delegate->calls.contains("terminate"); }, 5.0)) << signalNumber;
        EXPECT_TRUE(app.isTerminating());
        EXPECT_EQ(delegate->calls, (QStringList{"launch", "active", "background", "terminate"}));
    }
    Application::shared().resetForTests();
}
