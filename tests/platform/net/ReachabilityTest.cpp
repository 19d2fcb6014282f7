/*
 * Tests the reachability monitor. It covers how system reachability and transport medium map to a
 * status, the status names read from the command line, and the process-wide status override. The
 * override sets what every monitor reports. Only monitors whose notifier is running post a changed
 * notification, each naming itself as the object. Delivery is on the main thread even when the
 * override is set from another thread. The fixture saves and restores the override and records the
 * object of every notification it observes.
 */
#include <gtest/gtest.h>

#include "TestLoop.h"
#include "platform/core/MainLoop.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/Reachability.h"

#include <QNetworkInformation>

#include <thread>
#include <vector>

using platform::net::NetworkStatus;
using platform::net::Reachability;

namespace {

// Puts the process-wide status back as the test found it.
class ReachabilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The override is process-wide, so restoring it in TearDown keeps one test's status from
        // reaching the next.
        saved_ = Reachability::statusOverride();
        platform::NotificationCenter::defaultCenter().addObserver(
            this, Reachability::changedNotification(), nullptr, [this](const platform::Notification& notification) {
                // Every delivery must come on the main thread, which the cross-thread test relies
                // on.
                EXPECT_TRUE(platform::MainLoop::isMainThread());
                senders_.push_back(notification.object);
            });
    }
    void TearDown() override
    {
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        Reachability::setStatusOverride(saved_);
    }

    TestLoop loop_;
    std::optional<NetworkStatus> saved_;
    std::vector<const void*> senders_;
};

} // namespace

TEST(ReachabilityMapping, SystemValuesGiveTheStatus)
{
    using R = QNetworkInformation::Reachability;
    using T = QNetworkInformation::TransportMedium;
    struct Case {
        R reachability;
        T medium;
        NetworkStatus expected;
    };
    // Only Online depends on the medium: cellular gives WWAN and any other medium gives WiFi.
    // Disconnected, Local and Site give NotReachable. Unknown reachability counts as WiFi whatever
    // the medium.
    for (const Case& c : {Case{R::Online, T::WiFi, NetworkStatus::ReachableViaWiFi},
                          Case{R::Online, T::Ethernet, NetworkStatus::ReachableViaWiFi},
                          Case{R::Online, T::Unknown, NetworkStatus::ReachableViaWiFi},
                          Case{R::Online, T::Cellular, NetworkStatus::ReachableViaWWAN},
                          Case{R::Disconnected, T::WiFi, NetworkStatus::NotReachable},
                          Case{R::Local, T::Ethernet, NetworkStatus::NotReachable},
                          Case{R::Site, T::Cellular, NetworkStatus::NotReachable},
                          Case{R::Unknown, T::Unknown, NetworkStatus::ReachableViaWiFi},
                          Case{R::Unknown, T::Cellular, NetworkStatus::ReachableViaWiFi}}) {
        SCOPED_TRACE(testing::Message() << int(c.reachability) << "/" << int(c.medium));
        EXPECT_EQ(Reachability::statusForSystemValues(int(c.reachability), int(c.medium)), c.expected);
    }
}

TEST(ReachabilityMapping, StatusNamesOfTheCommandLine)
{
    EXPECT_EQ(Reachability::statusFromName("wifi"), NetworkStatus::ReachableViaWiFi);
    // Names match after trimming and in any case; unknown or empty names give no status.
    EXPECT_EQ(Reachability::statusFromName(" Cellular "), NetworkStatus::ReachableViaWWAN);
    EXPECT_EQ(Reachability::statusFromName("NONE"), NetworkStatus::NotReachable);
    EXPECT_EQ(Reachability::statusFromName("offline"), std::nullopt);
    EXPECT_EQ(Reachability::statusFromName(""), std::nullopt);
    // For each of the three statuses, the name from nameOfStatus reads back as the same status.
    for (NetworkStatus status :
         {NetworkStatus::NotReachable, NetworkStatus::ReachableViaWiFi, NetworkStatus::ReachableViaWWAN})
        EXPECT_EQ(Reachability::statusFromName(Reachability::nameOfStatus(status)), status);
}

TEST_F(ReachabilityTest, TheProcessStatusRulesEveryMonitorAndNotifiesOnlyStartedOnes)
{
    auto started = Reachability::reachabilityForInternetConnection();
    auto stopped = Reachability::reachabilityForInternetConnection();
    auto neverStarted = Reachability::reachabilityForInternetConnection();
    // Each call gives a separate monitor: one started, one started then stopped, one never
    // started, and one destroyed while started.
    auto destroyed = Reachability::reachabilityForInternetConnection();
    ASSERT_TRUE(started->startNotifier());
    ASSERT_TRUE(started->startNotifier());  // twice: still one notice per change
    stopped->startNotifier();
    stopped->stopNotifier();
    destroyed->startNotifier();
    destroyed.reset();

    Reachability::setStatusOverride(NetworkStatus::NotReachable);
    // Only started posts, once despite two startNotifier calls. The destroyed one posts nothing.
    // Every living monitor still reads the new status.
    EXPECT_EQ(senders_, std::vector<const void*>{started.get()});
    for (const auto& monitor : {started, stopped, neverStarted})
        EXPECT_EQ(monitor->currentReachabilityStatus(), NetworkStatus::NotReachable);

    Reachability::setStatusOverride(NetworkStatus::ReachableViaWWAN);
    // The second change adds one more notice from started, making two.
    EXPECT_EQ(senders_.size(), 2u);
    EXPECT_EQ(stopped->currentReachabilityStatus(), NetworkStatus::ReachableViaWWAN);

    // A stopped notifier can be started again. The notices then come from started first, then
    // stopped.
    stopped->startNotifier();
    senders_.clear();
    Reachability::setStatusOverride(NetworkStatus::ReachableViaWiFi);
    EXPECT_EQ(senders_, (std::vector<const void*>{started.get(), stopped.get()}));
}

TEST_F(ReachabilityTest, AStatusSetOffTheMainThreadIsNoticedOnIt)
{
    auto monitor = Reachability::reachabilityForInternetConnection();
    monitor->startNotifier();
    // Joining means the status is set before the check. No notice has come yet, because delivery
    // is posted to the main thread rather than made on the setting thread.
    std::thread([] { Reachability::setStatusOverride(NetworkStatus::NotReachable); }).join();
    EXPECT_TRUE(senders_.empty());
    // Running the posted work delivers the notice here on the main thread.
    loop_.drainPosted();
    EXPECT_EQ(senders_, std::vector<const void*>{monitor.get()});
    EXPECT_EQ(monitor->currentReachabilityStatus(), NetworkStatus::NotReachable);
}

TEST_F(ReachabilityTest, AMonitorStoppedByAnEarlierObserverGetsNoNotice)
{
    auto first = Reachability::reachabilityForInternetConnection();
    auto second = Reachability::reachabilityForInternetConnection();
    first->startNotifier();
    second->startNotifier();
    // Keyed on &first, this observer hears only first's notices and stops second from inside one.
    // The fixture's observer, added earlier in SetUp, still records first, and second must then
    // post nothing.
    platform::NotificationCenter::defaultCenter().addObserver(
        &first, Reachability::changedNotification(), first.get(),
        [&second](const platform::Notification&) { second->stopNotifier(); });
    Reachability::setStatusOverride(NetworkStatus::NotReachable);
    // Removed before the monitors go out of scope, so the lambda's reference to second cannot
    // outlive it.
    platform::NotificationCenter::defaultCenter().removeObserver(&first);
    EXPECT_EQ(senders_, std::vector<const void*>{first.get()});
}

TEST_F(ReachabilityTest, WithoutAProcessStatusTheSystemAnswers)
{
    Reachability::setStatusOverride(std::nullopt);
    auto monitor = Reachability::reachabilityForInternetConnection();
    monitor->startNotifier();
    const NetworkStatus status = monitor->currentReachabilityStatus();
    // With no system backend the monitor falls back to ReachableViaWiFi. Otherwise it must agree
    // with the mapping applied to the backend's current values.
    if (Reachability::systemBackendName().isEmpty()) {
        EXPECT_EQ(status, NetworkStatus::ReachableViaWiFi);
    } else {
        auto* information = QNetworkInformation::instance();
        ASSERT_TRUE(information);
        EXPECT_EQ(status, Reachability::statusForSystemValues(int(information->reachability()),
                                                              int(information->transportMedium())));
    }
}
