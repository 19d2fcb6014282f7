/*
 * Tests NotificationCenter's matching and delivery rules. An observation matches a post when its
 * name is empty or equal to the posted name, and when its sender is null or the same pointer as
 * the posted sender. Matching observers run in the order they were added. A removal made inside a
 * handler already affects the post in flight, while an observation added inside a handler waits
 * for the next post. Observations can be removed one at a time by the id addObserver returns, or
 * by observer and name.
 */
#include <gtest/gtest.h>

#include "platform/core/NotificationCenter.h"

using namespace platform;

TEST(NotificationCenter, DeliversByNameAndSenderWithUserInfo)
{
    NotificationCenter center;
    int senderA = 0, senderB = 0, observer = 0;
    QStringList seen;
    // A null sender matches every sender, so this also fires for senderB, and userInfo carries the
    // pair given to post.
    center.addObserver(&observer, "changed", nullptr, [&](const Notification& n) { seen << "any:" + n.userInfo.value("k").toString(); });
    // Only posts whose sender is &senderA reach this one; senderA and senderB are separate ints,
    // so their addresses differ.
    center.addObserver(&observer, "changed", &senderA, [&](const Notification&) { seen << "fromA"; });
    // An empty name observes every notification name.
    center.addObserver(&observer, "", nullptr, [&](const Notification& n) { seen << "all:" + n.name; });

    // "changed" from senderB reaches the first and third observations, giving "any:v" and
    // "all:changed"; "other" from senderA then reaches only the catch-all.
    center.post("changed", &senderB, {{"k", "v"}});
    center.post("other", &senderA);
    EXPECT_EQ(seen, (QStringList{"any:v", "all:changed", "all:other"}));

    seen.clear();
    center.post("changed", &senderA);
    // With no userInfo, value("k") is an invalid QVariant whose toString() is empty, hence "any:".
    EXPECT_EQ(seen, (QStringList{"any:", "fromA", "all:changed"}));
}

TEST(NotificationCenter, ObserverRemovedDuringDeliveryIsNotCalledAfterwards)
{
    NotificationCenter center;
    int first = 0, second = 0;
    int secondCalls = 0;
    // This removes the second observer before its turn in the same post, so it is never called and
    // only one observation is left.
    center.addObserver(&first, "n", nullptr, [&](const Notification&) { center.removeObserver(&second); });
    center.addObserver(&second, "n", nullptr, [&](const Notification&) { ++secondCalls; });
    center.post("n");
    center.post("n");
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(center.observationCount(), 1u);
}

TEST(NotificationCenter, RemovingOneObservationOrByNameLeavesTheOthers)
{
    NotificationCenter center;
    int observer = 0;
    int a = 0, b = 0, c = 0;
    auto id = center.addObserver(&observer, "a", nullptr, [&](const Notification&) { ++a; });
    center.addObserver(&observer, "b", nullptr, [&](const Notification&) { ++b; });
    center.addObserver(&observer, "c", nullptr, [&](const Notification&) { ++c; });
    center.removeObservation(id);
    // Removing by observer and name drops only the "b" observation, leaving "c" in place.
    center.removeObserver(&observer, "b");
    for (const char* name : {"a", "b", "c"})
        center.post(name);
    EXPECT_EQ(std::tie(a, b, c), std::make_tuple(0, 0, 1));
}

TEST(NotificationCenter, ObserverAddedDuringDeliveryWaitsForTheNextPost)
{
    NotificationCenter center;
    int observer = 0, calls = 0;
    // Each call adds another observation. The first post must not run the one it adds, and the
    // second post runs exactly that one.
    center.addObserver(&observer, "n", nullptr, [&](const Notification&) {
        center.addObserver(&observer, "n", nullptr, [&](const Notification&) { ++calls; });
    });
    center.post("n");
    EXPECT_EQ(calls, 0);
    center.post("n");
    EXPECT_EQ(calls, 1);
}
