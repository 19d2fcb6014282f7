/*
 * Tests the parental-control helpers in Tools: which ratings the stored setting locks, how levels
 * read as text, and how a PIN is salted, hashed and compared with the stored hash. Before each
 * test the fixture saves the pinHashSalt setting, swaps in a fixed test salt and clears user
 * defaults. Afterwards it restores the salt and clears the defaults again, so tests never see each
 * other's PINs or settings.
 */
#include <gtest/gtest.h>

#include "helpers/Tools.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"

using platform::Settings;
using platform::UserDefaults;

namespace {

const QString testSalt = "00112233445566778899aabbccddeeff";

class ParentalControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedSalt = Settings::instance().value("pinHashSalt");
        Settings::instance().setValue("pinHashSalt", testSalt);
        UserDefaults::standard().resetForTesting();
    }
    void TearDown() override
    {
        Settings::instance().setValue("pinHashSalt", savedSalt);
        UserDefaults::standard().resetForTesting();
    }

    // Tools reads the level from user defaults under parentalControlSetting.
    static void setSetting(qint64 value) { UserDefaults::standard().setInteger(value, "parentalControlSetting"); }

    // Only the legal age is set; an empty optional gives a programme with no rating.
    static Program rated(std::optional<QString> legalAge)
    {
        Program program;
        program.setLegalAge(std::move(legalAge));
        return program;
    }

    QString savedSalt;
};

} // namespace

TEST_F(ParentalControlTest, TheSettingLocksFifteenAtOneAndEighteenAtAnyLevel)
{
    struct Case {
        qint64 setting;
        bool enabled, locks15, locks18;
    };
    // 0 turns control off, 1 locks both 15 and 18, and 2 locks only 18. -1 counts as enabled yet
    // locks neither. Any other rating, or none at all, is never locked at these levels.
    for (const Case& c : { Case { 0, false, false, false }, Case { 1, true, true, true }, Case { 2, true, false, true },
                           Case { -1, true, false, false } }) {
        SCOPED_TRACE(c.setting);
        setSetting(c.setting);
        EXPECT_EQ(Tools::isParentalControlEnabled(), c.enabled);
        EXPECT_EQ(Tools::isParentalControlEnabledForProgram(rated("15")), c.locks15);
        EXPECT_EQ(Tools::isParentalControlEnabledForProgram(rated("18")), c.locks18);
        for (const auto& other : { std::optional<QString>("A"), std::optional<QString>("12"), std::optional<QString>() })
            EXPECT_FALSE(Tools::isParentalControlEnabledForProgram(rated(other)));
    }
}

TEST(ParentalControlTexts, LevelsReadAsTheirAgeOrOff)
{
    // A value above 2, such as 7, still reads as 18, and both 0 and -1 read as Off.
    const std::pair<qint64, const char*> cases[] = { { 0, "Off" }, { -1, "Off" }, { 1, "15" }, { 2, "18" }, { 7, "18" } };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(Tools::stringForParentalControlInt(value), text) << value;
}

TEST_F(ParentalControlTest, DigestsAreLowerCaseHexOfTheTextFollowedByTheSalt)
{
    EXPECT_EQ(Tools::computeSHA256DigestForString(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Tools::computeSHA256DigestForString("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The salted hash is the digest of the text followed by the fixture's test salt.
    EXPECT_EQ(Tools::saltAndHashString("1234"), "3abe1c65e4a0391c03d1634b29a2e8f6fa520bfa66363275a7431b1b4109eff1");
}

TEST_F(ParentalControlTest, APinValidatesAgainstItsStoredHashOnly)
{
    EXPECT_FALSE(Tools::validateInputForTextHash(1234)); // nothing stored

    UserDefaults::standard().setObject(Tools::saltAndHashString("1234"), "parentalControlPinCode");
    EXPECT_TRUE(Tools::validateInputForTextHash(1234));
    EXPECT_FALSE(Tools::validateInputForTextHash(4321));
    // A negative PIN does not match the hash of its positive form.
    EXPECT_FALSE(Tools::validateInputForTextHash(-1234));

    // The PIN is its plain decimal form: 0042 was stored as "42".
    UserDefaults::standard().setObject(Tools::saltAndHashString("42"), "parentalControlPinCode");
    // Storing the hash of "42" and checking the number 42 shows the PIN is turned into plain
    // decimal text before hashing.
    EXPECT_TRUE(Tools::validateInputForTextHash(42));

    // Another salt no longer matches the stored hash.
    Settings::instance().setValue("pinHashSalt", "ffeeddccbbaa99887766554433221100");
    EXPECT_FALSE(Tools::validateInputForTextHash(42));
}

TEST_F(ParentalControlTest, AMissingOrMalformedSaltNeverValidates)
{
    // A hash made without a usable salt must not open the lock: the check fails closed.
    for (const QString& salt : { QString(), QString("0011"), QString("00112233445566778899aabbccddeeZZ"),
                                 QString("00112233445566778899aabbccddeeff00") }) {
        SCOPED_TRACE(salt.toStdString());
        Settings::instance().setValue("pinHashSalt", salt);
        // Each stored hash is built by hand from the PIN plus the bad salt, so a refusal here
        // comes from the salt check itself. The salts tried are empty, too short, not hex, and too
        // long.
        UserDefaults::standard().setObject(Tools::computeSHA256DigestForString("1234" + salt), "parentalControlPinCode");
        EXPECT_FALSE(Tools::validateInputForTextHash(1234));
    }
    // Upper-case digits are hexadecimal too.
    Settings::instance().setValue("pinHashSalt", testSalt.toUpper());
    UserDefaults::standard().setObject(Tools::saltAndHashString("1234"), "parentalControlPinCode");
    EXPECT_TRUE(Tools::validateInputForTextHash(1234));
}
