/*
 * Checks that the store keeps the app running on in-memory records whenever the file cannot be
 * used, and leaves the file untouched. A file that is not a database, or one written by a newer
 * model version, stays byte for byte the same, even across another start. A read that fails during
 * a session yields a fresh unnamed profile that is never written, while the file keeps Ada for the
 * next start. reporterMentions confirms a breadcrumb mentioning the store, and useTheStore runs
 * ordinary writes to prove that nothing reaches the file.
 */
#include "StoreTestSupport.h"

#include "platform/data/ObjectStore.h"
#include "store/PobboModel.h"

using namespace storetest;

namespace {

// Substring match over every breadcrumb line; true on the first hit.
bool reporterMentions(const QString& text)
{
    for (const QString& line : platform::reporting::CrashReporter::shared().breadcrumbs()) {
        if (line.contains(text))
            return true;
    }
    return false;
}

// True only when the file opened and all bytes were written.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Works with the store as a user would: a profile, a photo change, a watched episode, settings.
void useTheStore(DataHandler& handler)
{
    handler.saveNewUserProfileWithImage(QImage(), QStringLiteral("Ada"), 1, 2, std::nullopt, std::nullopt);
    handler.loadLastActiveUser();
    handler.updateName(QStringLiteral("Ada L"));
    handler.addEpisodeToWatched(Program(QJsonObject { { QStringLiteral("programId"), QStringLiteral("A") } }), 5);
    handler.setAnimationSupported(false);
    // Called last, so that any write the store would attempt has happened before the file is
    // compared.
    handler.saveContext();
}

} // namespace

using StoreFailureTest = StoreTest;

TEST_F(StoreFailureTest, AFileThatCannotBeOpenedIsLeftAsItIsAndTheAppRunsInMemory)
{
    struct Case {
        const char* what;
        std::function<void()> makeFile;
    };
    // Each case writes its own file into place before the store opens.
    const Case cases[] = {
        { "not a database",
          [] { ASSERT_TRUE(writeBytes(storePath(), QByteArray("this is no database, but the child's data may be in it").repeated(200))); } },
        { "written by a newer version",
          [] {
              // A valid store file whose model version is one above the app's, holding one named
              // profile, opened through ObjectStore directly.
              platform::data::ModelDescription newer = PobboModel::description();
              newer.version += 1;
              auto file = platform::data::ObjectStore::open(newer, storePath());
              ASSERT_TRUE(file);
              auto profile = file->insert(QStringLiteral("UserProfile"));
              profile->setValue(QStringLiteral("name"), QStringLiteral("From the future"));
              ASSERT_TRUE(file->save());
          } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataHandler::resetSharedForTests();
        platform::Files::removeFolder(platform::Files::documentsPath());
        platform::reporting::CrashReporter::shared().stop();
        platform::Files::documentsPath(); // creates the folder again
        c.makeFile();
        // The file's bytes are captured before the store opens, for comparison once the handler is
        // gone.
        const QByteArray before = fileBytes(storePath());
        ASSERT_FALSE(before.isEmpty());

        DataHandler& handler = store();
        EXPECT_TRUE(handler.storeFilePath().isEmpty()) << "running in memory";
        EXPECT_TRUE(reporterMentions(QStringLiteral("store"))) << "the crash reporter was told";
        ASSERT_EQ(handler.getNumberOfUserProfiles(), 1u);
        EXPECT_TRUE(handler.isCurrentUserDefaultUser());

        useTheStore(handler);
        EXPECT_EQ(handler.currentUserProfile()->name(), QStringLiteral("Ada L"));
        EXPECT_EQ(handler.getAllWatchedEpisodes().size(), 1);
        EXPECT_FALSE(handler.isAnimationSupported());

        // The handler is dropped before comparing, so nothing written at shutdown can slip past
        // the check.
        DataHandler::resetSharedForTests();
        EXPECT_EQ(fileBytes(storePath()), before) << "nothing written to the file";
        EXPECT_TRUE(store().storeFilePath().isEmpty()) << "still refused at the next start";
    }
}

TEST_F(StoreFailureTest, AFailedReadGivesAFreshProfileThatNeverReachesTheFile)
{
    const auto ada = makeCurrentProfile(QStringLiteral("Ada"));
    // Renames the profile table over a separate raw connection, making the store's next read of
    // profiles fail.
    const auto renameProfileTable = [](const char* from, const char* to) {
        withRawDatabase(storePath(), [&](QSqlDatabase& database) {
            QSqlQuery query(database);
            ASSERT_TRUE(query.exec(QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%2\"").arg(from, to)))
                << query.lastError().text().toStdString();
        });
    };

    // The profiles cannot be read for a moment.
    renameProfileTable("UserProfile", "UserProfileAway");
    DataHandler& handler = store();
    // Reloads while the table is away; the table is restored straight after, so any later write to
    // the file could succeed.
    handler.loadData();
    renameProfileTable("UserProfileAway", "UserProfile");

    const auto fallback = handler.currentUserProfile();
    ASSERT_TRUE(fallback);
    EXPECT_NE(fallback, ada);
    EXPECT_FALSE(fallback->name());
    // The fallback is the only listed profile.
    EXPECT_EQ(handler.getUserProfiles(), QList<DataHandler::UserProfilePtr>({ fallback }));
    ASSERT_TRUE(handler.settings());
    EXPECT_TRUE(reporterMentions(QStringLiteral("store")));

    // The app goes on working on the fresh records, in memory only, though the file could
    // take writes again.
    useTheStore(handler);
    EXPECT_TRUE(handler.storeFilePath().isEmpty());
    // The file still has Ada's one profile row, one settings row and no episodes.
    EXPECT_EQ(rowsInFile(storePath(), QStringLiteral("UserProfile")), 1);
    EXPECT_EQ(rowsInFile(storePath(), QStringLiteral("GlobalSettings")), 1);
    EXPECT_EQ(rowsInFile(storePath(), QStringLiteral("WatchedEpisode")), 0);

    // The next start finds the file as it was.
    const auto profiles = reopen().getUserProfiles();
    ASSERT_EQ(profiles.size(), 1);
    EXPECT_EQ(profiles.first()->name(), QStringLiteral("Ada"));
}
