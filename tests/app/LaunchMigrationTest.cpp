/*
 * Checks two one-time migrations the app runs on launch. One deletes old pictures from the
 * documents folder. The other turns the old seven-plus switch of each profile into an age limit.
 * Each records that it has run in DataHandler (isOldCacheDeleted, isOldBlockedValueUpdated), and a
 * later launch does not run it again. The shared DataHandler is reset between steps, so what is
 * checked is read back from storage.
 */
#include "AppDelegateFixture.h"

namespace {

using LaunchMigration = AppDelegateTest;

QString documentsFile(const QString& name)
{
    return platform::Files::documentsPath() + "/" + name;
}

void writeFile(const QString& path)
{
    ASSERT_TRUE(platform::Files::writeFile(path, "x"));
}

} // namespace

// Only files named with a lower-case ".jpeg" ending directly in the documents folder are deleted.
// Other endings, upper case, a suffix after .jpeg, files in subfolders and folders named .jpeg all
// stay.
TEST_F(LaunchMigration, OldPicturesInDocumentsAreDeletedOnceAndNothingElse)
{
    for (const char* name : {"a.jpeg", "b.jpeg", "keep.jpg", "keep.JPEG", "keep.jpeg.old", "keep.png"})
        writeFile(documentsFile(name));
    ASSERT_TRUE(platform::Files::createFolder(documentsFile("inner")));
    writeFile(documentsFile("inner/c.jpeg"));
    ASSERT_TRUE(platform::Files::createFolder(documentsFile("folder.jpeg")));

    app.launch();
    EXPECT_FALSE(platform::Files::exists(documentsFile("a.jpeg")));
    EXPECT_FALSE(platform::Files::exists(documentsFile("b.jpeg")));
    for (const char* kept : {"keep.jpg", "keep.JPEG", "keep.jpeg.old", "keep.png", "inner/c.jpeg", "folder.jpeg"})
        EXPECT_TRUE(platform::Files::exists(documentsFile(kept))) << kept;
    EXPECT_TRUE(DataHandler::sharedDataHandler().isOldCacheDeleted());

    // The next start does not look again.
    writeFile(documentsFile("late.jpeg"));
    app.resetForTests();
    app.setDelegate(std::make_shared<AppDelegate>());
    DataHandler::resetSharedForTests();
    app.launch();
    EXPECT_TRUE(platform::Files::exists(documentsFile("late.jpeg")));
}

TEST_F(LaunchMigration, TheOldSevenPlusSwitchBecomesAnAgeLimitOnce)
{
    struct Case {
        QString name;
        std::optional<bool> is7PlusBlocked;
        std::optional<int> blockedProgramsAge;
        int expected;
    };
    // A blocked switch with no limit becomes 6. A limit already set, 0 included, is kept whatever
    // the switch says. Not blocked or never set gives 0.
    const std::vector<Case> cases = {
        {"blocked", true, std::nullopt, 6},
        {"not blocked", false, std::nullopt, 0},
        {"never set", std::nullopt, std::nullopt, 0},
        {"has a limit", true, 9, 9},
        {"has no limit", true, 0, 0},
    };
    auto& store = DataHandler::sharedDataHandler();
    for (const Case& c : cases)
        store.saveNewUserProfileWithImage(QImage(), c.name, -1, -1, std::nullopt, std::nullopt);
    const auto profiles = store.getUserProfiles();
    ASSERT_EQ(profiles.size(), qsizetype(cases.size()));
    for (qsizetype i = 0; i < profiles.size(); ++i) {
        profiles[i]->setIs7PlusBlocked(cases[i].is7PlusBlocked);
        profiles[i]->setBlockedProgramsAge(cases[i].blockedProgramsAge);
    }
    store.saveContext();
    // Saving and then resetting makes launch() read the profiles from storage, not from memory.
    DataHandler::resetSharedForTests();

    app.launch();
    auto& reopened = DataHandler::sharedDataHandler();
    EXPECT_TRUE(reopened.isOldBlockedValueUpdated());
    // A second reset makes the checks read the migrated values as stored.
    DataHandler::resetSharedForTests();  // read back what was stored
    for (const auto& profile : DataHandler::sharedDataHandler().getUserProfiles()) {
        const auto found = std::find_if(cases.begin(), cases.end(), [&](const Case& c) { return c.name == profile->name(); });
        ASSERT_NE(found, cases.end());
        SCOPED_TRACE(found->name.toStdString());
        EXPECT_EQ(profile->blockedProgramsAge(), found->expected);
    }

    // Done once: a profile that lost its limit later keeps having none.
    auto first = DataHandler::sharedDataHandler().getUserProfiles().value(0);
    // A limit cleared after the migration stays cleared on the next launch, as the migration does
    // not run twice.
    first->setBlockedProgramsAge(std::nullopt);
    DataHandler::sharedDataHandler().saveContext();
    app.resetForTests();
    app.setDelegate(std::make_shared<AppDelegate>());
    app.launch();
    EXPECT_EQ(DataHandler::sharedDataHandler().getUserProfiles().value(0)->blockedProgramsAge(), std::nullopt);
}
