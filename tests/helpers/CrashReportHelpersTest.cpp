/*
 * Tests the crash-report logging helpers on the shared CrashReporter. logCrashlytics adds a
 * breadcrumb that starts with a fixed origin string, and the object, bool and int variants set
 * custom keys. The reporter is stopped before and after each test, and each test expects only its
 * own entries.
 */
#include <gtest/gtest.h>

#include "helpers/Tools.h"
#include "platform/reporting/CrashReporter.h"

#include "model/QtPrinters.h" // readable Qt values in failure messages

using platform::reporting::CrashReporter;

namespace {

class CrashReportHelpersTest : public ::testing::Test {
protected:
    void SetUp() override { CrashReporter::shared().stop(); }
    void TearDown() override { CrashReporter::shared().stop(); }
};

TEST_F(CrashReportHelpersTest, BreadcrumbsCarryTheFixedOrigin)
{
    // The origin, line number included, is the same text for every call, whoever the caller is.
    Tools::logCrashlytics(QStringLiteral("X"));
    // The message is kept as given, so % and %@ are not treated as format directives.
    Tools::logCrashlytics(QStringLiteral("100% done, %@ stays as written"));
    EXPECT_EQ(CrashReporter::shared().breadcrumbs(),
              (QStringList { "+[Tools logCrashlytics:] line 455 $ X",
                             "+[Tools logCrashlytics:] line 455 $ 100% done, %@ stays as written" }));
}

TEST_F(CrashReportHelpersTest, KeysHoldTheLastValueOfTheirKind)
{
    Tools::logCrashlyticsObject(QStringLiteral("OceanViewController"), QStringLiteral("Class_Name"));
    Tools::logCrashlyticsObject(QStringLiteral("MSUI12345678"), QStringLiteral("Program_ID"));
    Tools::logCrashlyticsBool(true, QStringLiteral("is_ondemand_porgram"));
    Tools::logCrashlyticsBool(false, QStringLiteral("is_AirPlay_On"));
    // A second value for a key replaces the first, so is_AirPlay_On ends up true.
    Tools::logCrashlyticsBool(true, QStringLiteral("is_AirPlay_On"));
    Tools::logCrashlyticsInt(12, QStringLiteral("number_Of_Ocean_Programs"));
    // Zero is stored as a real value, not dropped.
    Tools::logCrashlyticsInt(0, QStringLiteral("number_Of_Profiles"));

    const QVariantMap keys = CrashReporter::shared().keys();
    EXPECT_EQ(keys.value("Class_Name"), QVariant(QStringLiteral("OceanViewController")));
    EXPECT_EQ(keys.value("Program_ID"), QVariant(QStringLiteral("MSUI12345678")));
    EXPECT_EQ(keys.value("is_ondemand_porgram"), QVariant(true));
    EXPECT_EQ(keys.value("is_AirPlay_On"), QVariant(true));
    EXPECT_EQ(keys.value("number_Of_Ocean_Programs"), QVariant(12));
    EXPECT_EQ(keys.value("number_Of_Profiles"), QVariant(0));
    EXPECT_TRUE(CrashReporter::shared().breadcrumbs().isEmpty()) << "keys write no breadcrumbs";
}

} // namespace
