/*
 * Checks how BackendSettings picks the cast receiver id. The three built-in ids are read from
 * Settings under idKeys and described as test, dev and prod. receiverId returns the choice stored
 * in UserDefaults; when none is stored, it stores and returns the first built-in id. The fixture
 * saves the Settings values before each test and writes them back afterwards, resetting
 * UserDefaults both times, so ids set in one test do not reach the next.
 */
#include <gtest/gtest.h>

#include "helpers/BackendSettings.h"
#include "helpers/UUIDHelper.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"

#include <QUuid>

using platform::Settings;
using platform::UserDefaults;

namespace {

const QStringList idKeys { "castReceiverIdTest", "castReceiverIdDev", "castReceiverIdProd" };

class BackendSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const QString& key : idKeys)
            saved.append(Settings::instance().value(key));
        UserDefaults::standard().resetForTesting();
    }
    void TearDown() override
    {
        for (int i = 0; i < idKeys.size(); ++i)
            Settings::instance().setValue(idKeys.at(i), saved.at(i));
        UserDefaults::standard().resetForTesting();
    }

    // Writes the ids in idKeys order, so the list needs at least as many entries as idKeys.
    static void setIds(const QStringList& ids)
    {
        for (int i = 0; i < idKeys.size(); ++i)
            Settings::instance().setValue(idKeys.at(i), ids.at(i));
    }

    QStringList saved;
};

} // namespace

TEST_F(BackendSettingsTest, WithoutAStoredIdTheFirstBuiltInOneIsChosenAndKept)
{
    setIds({ "AAAA0001", "BBBB0002", "CCCC0003" });
    EXPECT_EQ(BackendSettings::receiverIds(), (QStringList { "AAAA0001", "BBBB0002", "CCCC0003" }));
    EXPECT_EQ(BackendSettings::receiverIdDescriptions(), (QStringList { "test", "dev", "prod" }));

    EXPECT_EQ(BackendSettings::receiverId(), "AAAA0001");
    // Reloading from disk shows that the chosen id was written out, not only held in memory.
    UserDefaults::standard().reloadFromDisk(); // saved at once
    EXPECT_EQ(UserDefaults::standard().stringForKey(BackendSettings::receiverIdDefaultsKey), "AAAA0001");

    UserDefaults::standard().setObject("CCCC0003", BackendSettings::receiverIdDefaultsKey);
    EXPECT_EQ(BackendSettings::receiverId(), "CCCC0003");
}

TEST_F(BackendSettingsTest, WithoutBuiltInIdsNothingIsStored)
{
    // With every built-in id empty, receiverId returns an empty string and leaves the key unset.
    setIds({ "", "", "" });
    EXPECT_EQ(BackendSettings::receiverId(), "");
    EXPECT_FALSE(UserDefaults::standard().objectForKey(BackendSettings::receiverIdDefaultsKey).isValid());
}

// Each call must return a different 36-character random-version UUID text that QUuid can parse.
TEST(UUIDHelperTest, GivesANewUUIDTextEachTime)
{
    const QString first = UUIDHelper::generateUUID();
    const QString second = UUIDHelper::generateUUID();
    EXPECT_EQ(first.size(), 36);
    EXPECT_FALSE(QUuid::fromString(first).isNull());
    EXPECT_EQ(QUuid::fromString(first).version(), QUuid::Random);
    EXPECT_NE(first, second);
}
