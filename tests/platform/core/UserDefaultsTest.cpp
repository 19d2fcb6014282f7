/*
 * Tests UserDefaults, a key-value store kept as a property-list dictionary on disk. Each setter
 * writes the file at once and returns whether that write worked. Typed getters convert between
 * kinds or fall back to empty values, and registered defaults answer only from memory. Damaged or
 * unwritable files never cost the values held in memory. Most tests share the standard() instance,
 * which is reset before and after each test; the last two build their own instance on a path that
 * cannot be written.
 */
#include <gtest/gtest.h>

#include "platform/core/Files.h"
#include "platform/core/PropertyList.h"
#include "platform/core/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QSize>
#include <QTemporaryDir>

using platform::PropertyList;
using platform::UserDefaults;

namespace {

// A missing or unreadable file gives an empty map, so it reads the same as a file with no keys.
QVariantMap fileContents(const QString& path)
{
    const auto value = PropertyList::readFile(path);
    return value ? value->toMap() : QVariantMap();
}

// Puts exact bytes on disk, bypassing UserDefaults and PropertyList, and creates parent folders
// first. A failed ASSERT here returns only from this helper.
void writeRaw(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

} // namespace

class UserDefaultsTest : public ::testing::Test {
protected:
    // The shared singleton is reset on both sides of every test, so no value leaks from one test
    // into another.
    void SetUp() override { defaults.resetForTesting(); }
    void TearDown() override { defaults.resetForTesting(); }

    UserDefaults& defaults = UserDefaults::standard();
};

TEST_F(UserDefaultsTest, LivesInThePreferencesFolderOfTheDataRoot)
{
    EXPECT_EQ(defaults.filePath(), platform::Files::dataRoot() + "/Library/Preferences/no.pobbo.app.plist");
}

TEST_F(UserDefaultsTest, EveryKindOfValueSurvivesAReload)
{
    const QDateTime closed(QDate(2026, 1, 12), QTime(10, 30, 15, 250), Qt::UTC);
    const QVariantMap dictionary { { "a", qlonglong(1) }, { "b", QVariantList { "x", true } } };
    EXPECT_TRUE(defaults.setInteger(2, "defaultVideoQuality"));
    EXPECT_TRUE(defaults.setBool(true, "turnOffSubtitles"));
    EXPECT_TRUE(defaults.setDouble(0.1, "volume"));
    EXPECT_TRUE(defaults.setObject(QStringLiteral("Pobbo/1.0"), "text"));
    EXPECT_TRUE(defaults.setObject(closed, "kLastCloseDate"));
    EXPECT_TRUE(defaults.setObject(QByteArray("\x00\x01", 2), "data"));
    EXPECT_TRUE(defaults.setObject(dictionary, "dictionary"));
    EXPECT_TRUE(defaults.setObject(QVariantList { "1", 2.5 }, "array"));

    // This drops the in-memory values and rereads the file, so every check below sees what was
    // actually saved.
    defaults.reloadFromDisk();

    EXPECT_EQ(defaults.integerForKey("defaultVideoQuality"), 2);
    EXPECT_TRUE(defaults.boolForKey("turnOffSubtitles"));
    // Exact equality holds: 0.1 survives being written as text and read back.
    EXPECT_EQ(defaults.doubleForKey("volume"), 0.1);
    EXPECT_EQ(defaults.stringForKey("text"), "Pobbo/1.0");
    EXPECT_EQ(defaults.dateForKey("kLastCloseDate"), closed);
    EXPECT_EQ(defaults.dataForKey("data"), QByteArray("\x00\x01", 2));
    EXPECT_EQ(defaults.dictionaryForKey("dictionary"), dictionary);
    EXPECT_EQ(defaults.arrayForKey("array"), (QVariantList { "1", 2.5 }));
    // Integers are stored as qlonglong.
    EXPECT_EQ(defaults.objectForKey("defaultVideoQuality"), QVariant(qlonglong(2)));
}

TEST_F(UserDefaultsTest, EachChangeReachesTheFileAtOnce)
{
    defaults.setInteger(1, "kNumberOfPhotoChanges");
    EXPECT_EQ(fileContents(defaults.filePath()).value("kNumberOfPhotoChanges"), QVariant(qlonglong(1)));

    defaults.removeObjectForKey("kNumberOfPhotoChanges");
    EXPECT_FALSE(fileContents(defaults.filePath()).contains("kNumberOfPhotoChanges"));
    defaults.reloadFromDisk();
    EXPECT_FALSE(defaults.objectForKey("kNumberOfPhotoChanges").isValid());

    // Storing nothing removes the key, as removeObjectForKey does.
    defaults.setInteger(3, "k");
    // An invalid QVariant is treated as a removal.
    defaults.setObject(QVariant(), "k");
    EXPECT_FALSE(fileContents(defaults.filePath()).contains("k"));
}

TEST_F(UserDefaultsTest, AbsentKeysReadAsEmptyValues)
{
    EXPECT_EQ(defaults.integerForKey("absent"), 0);
    EXPECT_FALSE(defaults.boolForKey("absent"));
    EXPECT_EQ(defaults.doubleForKey("absent"), 0.0);
    EXPECT_TRUE(defaults.stringForKey("absent").isNull());
    EXPECT_FALSE(defaults.dateForKey("absent").isValid());
    EXPECT_TRUE(defaults.dataForKey("absent").isNull());
    EXPECT_TRUE(defaults.dictionaryForKey("absent").isEmpty());
    EXPECT_TRUE(defaults.arrayForKey("absent").isEmpty());
    EXPECT_FALSE(defaults.objectForKey("absent").isValid());
}

TEST_F(UserDefaultsTest, TypedGettersConvertBetweenNumbersBooleansAndText)
{
    const struct {
        QVariant stored;
        qlonglong integer;
        bool boolean;
        double real;
        QString text;
    } cases[] = {
        { QVariant(qlonglong(7)), 7, true, 7.0, "7" },
        { QVariant(qlonglong(0)), 0, false, 0.0, "0" },
        { QVariant(3.9), 3, true, 3.9, "3.9" },
        { QVariant(-3.9), -3, true, -3.9, "-3.9" },
        { QVariant(true), 1, true, 1.0, "1" },
        { QVariant(false), 0, false, 0.0, "0" },
        { QVariant(QStringLiteral("42")), 42, true, 42.0, "42" },
        { QVariant(QStringLiteral(" 2.5 ")), 2, true, 2.5, " 2.5 " },
        { QVariant(QStringLiteral("YES")), 0, true, 0.0, "YES" },
        { QVariant(QStringLiteral("no")), 0, false, 0.0, "no" },
        { QVariant(QStringLiteral("abc")), 0, false, 0.0, "abc" },
        { QVariant(QByteArray("42")), 0, false, 0.0, QString() },
        { QVariant(QVariantList { 1 }), 0, false, 0.0, QString() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString() + " of type " + c.stored.typeName());
        defaults.setObject(c.stored, "value");
        EXPECT_EQ(defaults.integerForKey("value"), c.integer);
        EXPECT_EQ(defaults.boolForKey("value"), c.boolean);
        EXPECT_DOUBLE_EQ(defaults.doubleForKey("value"), c.real);
        EXPECT_EQ(defaults.stringForKey("value"), c.text);
    }
    // Kinds that do not match read as empty.
    defaults.setObject(QStringLiteral("2026-01-12T10:00:00Z"), "value");
    EXPECT_FALSE(defaults.dateForKey("value").isValid());
    EXPECT_TRUE(defaults.dataForKey("value").isNull());
    EXPECT_TRUE(defaults.dictionaryForKey("value").isEmpty());
    EXPECT_TRUE(defaults.arrayForKey("value").isEmpty());
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAnswerWhenNothingIsStoredAndAreNeverSaved)
{
    // A second registerDefaults call replaces UserAgent and keeps quality, which
    // dictionaryRepresentation reports as qlonglong.
    defaults.registerDefaults({ { "UserAgent", QStringLiteral("Pobbo/1.0 (test)") }, { "quality", 1 } });
    EXPECT_EQ(defaults.stringForKey("UserAgent"), "Pobbo/1.0 (test)");
    EXPECT_EQ(defaults.integerForKey("quality"), 1);

    defaults.setInteger(2, "quality");
    EXPECT_EQ(defaults.integerForKey("quality"), 2) << "a stored value wins";
    defaults.removeObjectForKey("quality");
    EXPECT_EQ(defaults.integerForKey("quality"), 1) << "the default shows again";

    defaults.registerDefaults({ { "UserAgent", QStringLiteral("Pobbo/2.0") } });
    EXPECT_EQ(defaults.stringForKey("UserAgent"), "Pobbo/2.0");
    EXPECT_EQ(defaults.dictionaryRepresentation().value("quality"), QVariant(qlonglong(1)));

    defaults.setBool(true, "other");
    EXPECT_TRUE(defaults.synchronize());
    const QVariantMap onDisk = fileContents(defaults.filePath());
    // Only the stored key reaches the file; registered defaults are never written.
    EXPECT_EQ(onDisk.keys(), QStringList { "other" });

    defaults.reloadFromDisk();
    EXPECT_FALSE(defaults.objectForKey("UserAgent").isValid()) << "a new start has no registered defaults";
}

TEST_F(UserDefaultsTest, DamagedFileReadsAsEmptyAndIsKeptUntilTheNextWrite)
{
    const QString path = defaults.filePath();
    // A truncated file, cut off inside a key.
    const QByteArray damaged = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>kLastClo";
    writeRaw(path, damaged);

    defaults.reloadFromDisk();
    EXPECT_TRUE(defaults.dictionaryRepresentation().isEmpty());
    EXPECT_FALSE(defaults.lastError().isEmpty());
    EXPECT_EQ(platform::Files::readFile(path), damaged) << "reading changes nothing on disk";

    // The first successful write keeps the damaged bytes in a copy at path + ".damaged", then
    // writes a fresh dictionary.
    ASSERT_TRUE(defaults.setInteger(0, "kNumberOfThemeChanges"));
    EXPECT_EQ(fileContents(path), (QVariantMap { { "kNumberOfThemeChanges", qlonglong(0) } }));
    EXPECT_EQ(platform::Files::readFile(path + ".damaged"), damaged);

    // A well-formed file that is not a dictionary counts as damaged too.
    writeRaw(path, *PropertyList::serialize(QVariantList { 1 }));
    defaults.reloadFromDisk();
    EXPECT_TRUE(defaults.dictionaryRepresentation().isEmpty());
}

TEST_F(UserDefaultsTest, RefusesValuesAPropertyListCannotHold)
{
    // Values that PropertyList cannot serialize are refused, even inside a map, and nothing is
    // stored.
    EXPECT_FALSE(defaults.setObject(QSize(1, 2), "size"));
    EXPECT_FALSE(defaults.setObject(QVariantMap { { "inner", QSize(1, 2) } }, "map"));
    EXPECT_FALSE(defaults.objectForKey("size").isValid());
    EXPECT_FALSE(defaults.objectForKey("map").isValid());
}

TEST_F(UserDefaultsTest, KeepsValuesInMemoryWhenTheFileCannotBeWritten)
{
    QTemporaryDir dir;
    // The preferences file would have to live inside a plain file: every save fails.
    writeRaw(dir.filePath("blocker"), "not a folder");
    UserDefaults blocked(dir.filePath("blocker/prefs.plist"));

    // The save fails, but the value stays in memory and lastError describes the failure;
    // synchronize fails again for the same reason.
    EXPECT_FALSE(blocked.setInteger(5, "n"));
    EXPECT_EQ(blocked.integerForKey("n"), 5);
    EXPECT_FALSE(blocked.lastError().isEmpty());
    EXPECT_FALSE(blocked.synchronize());
}

TEST_F(UserDefaultsTest, SavesAfterAnEarlierFailureOnceWritingWorksAgain)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("prefs");
    writeRaw(folder, "a file where the folder should be");
    UserDefaults later(folder + "/p.plist");
    EXPECT_FALSE(later.setInteger(1, "a"));

    QFile::remove(folder);
    // Once the blocking file is gone, synchronize retries the failed save, and the missing prefs
    // folder is created on the way.
    EXPECT_TRUE(later.synchronize());
    EXPECT_EQ(fileContents(folder + "/p.plist"), (QVariantMap { { "a", qlonglong(1) } }));
}
