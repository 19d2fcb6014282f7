/*
 * Checks that the shared system sound records each play request with its name, type, clock time
 * and whether it played. The requests are cleared before and after, since the record outlasts the
 * test.
 */
#include <gtest/gtest.h>

#include "TestLoop.h"
#include "platform/core/MainLoop.h"
#include "platform/services/SystemSound.h"

using platform::services::SystemSound;

TEST(SystemSound, RecordsEveryRequestAndPlaysNothingForAMissingSound)
{
    TestLoop loop;
    auto& sound = SystemSound::shared();
    sound.clearRequests();
    sound.setOutputEnabled(false);
    // Moving the clock off zero gives the recorded time a distinct value to match.
    loop.advance(1.25);
    const double askedAt = platform::MainLoop::nowSeconds();
    sound.playSound(QStringLiteral("Blink"), QStringLiteral("wav"));
    sound.setOutputEnabled(true);
    sound.playSound(QStringLiteral("NoSuchSound"), QStringLiteral("wav"));

    ASSERT_EQ(sound.requests().size(), 2);
    EXPECT_EQ(sound.requests()[0].name, "Blink");
    EXPECT_EQ(sound.requests()[0].type, "wav");
    EXPECT_DOUBLE_EQ(sound.requests()[0].time, askedAt);
    EXPECT_FALSE(sound.requests()[0].played) << "output off";
    // Output is on for this request, so only the missing sound keeps it from playing.
    EXPECT_FALSE(sound.requests()[1].played) << "not in the bundle";
    sound.clearRequests();
}
