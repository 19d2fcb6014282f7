/*
 * Checks that the app-usage logger turns each lifecycle moment into one committed map whose single
 * key is "ac", and that a meter that cannot be made, or that refuses commits, is simply done
 * without. TearDown clears both AppUsageMeter test switches, so a test that stops midway does not
 * hand a broken meter to the next. events() flattens the committed maps to their "ac" values in
 * commit order.
 */
#include <gtest/gtest.h>

#include "helpers/TNSLogger.h"
#include "platform/reporting/AppUsageMeter.h"

#include <QStringList>

using platform::reporting::AppUsageMeter;

namespace {

class MeasurementAppUsage : public ::testing::Test {
protected:
    void TearDown() override
    {
        AppUsageMeter::setFailsToMakeForTests(false);
        AppUsageMeter::setRefusesCommitsForTests(false);
    }

    static QStringList events(const TNSLogger& logger)
    {
        QStringList values;
        for (const QVariantMap& committed : logger.tnsLogger()->committed()) {
            // Each commit must carry the "ac" entry alone; a second key fails here instead of
            // being quietly dropped from the returned list.
            EXPECT_EQ(committed.size(), 1);
            values << committed.value("ac").toString();
        }
        return values;
    }
};

TEST_F(MeasurementAppUsage, EachMomentIsOneCommitUnderAc)
{
    TNSLogger logger("zul", "ZUL-Pobbo");
    ASSERT_TRUE(logger.tnsLogger());
    EXPECT_EQ(logger.tnsLogger()->siteId(), "zul");
    EXPECT_EQ(logger.tnsLogger()->applicationName(), "ZUL-Pobbo");
    EXPECT_TRUE(logger.tnsLogger()->isDebug());

    logger.logAppStarted();
    logger.logAppBackground();
    logger.logAppForeground();
    logger.logAppClosed();
    // Four moments must give four commits, in the order they were logged.
    EXPECT_EQ(events(logger), (QStringList { AppUsageMeter::startedEvent(), AppUsageMeter::backgroundEvent(),
                                             AppUsageMeter::foregroundEvent(), AppUsageMeter::closedEvent() }));
}

// A meter that could not be made, or that refuses what it gets, leaves the app unmeasured and
// nothing else.
TEST_F(MeasurementAppUsage, AFailingMeterIsCarriedOnWithout)
{
    AppUsageMeter::setFailsToMakeForTests(true);
    TNSLogger unmade("zul", "ZUL-Pobbo");
    // With no meter made, the logging calls below must still return without effect.
    EXPECT_FALSE(unmade.tnsLogger());
    unmade.logAppStarted();
    unmade.commitWithExceptionSuppression({ { "ac", "start" } });
    AppUsageMeter::setFailsToMakeForTests(false);

    TNSLogger refused("zul", "ZUL-Pobbo");
    ASSERT_TRUE(refused.tnsLogger());
    AppUsageMeter::setRefusesCommitsForTests(true);
    refused.logAppStarted();
    refused.commitWithExceptionSuppression({ { "ac", "start" } });
    // Refused commits leave nothing recorded. The switch is then cleared to show the same logger
    // keeps working: only the later foreground event appears.
    EXPECT_TRUE(refused.tnsLogger()->committed().isEmpty());
    AppUsageMeter::setRefusesCommitsForTests(false);
    refused.logAppForeground();
    EXPECT_EQ(events(refused), QStringList { AppUsageMeter::foregroundEvent() });
}

} // namespace
