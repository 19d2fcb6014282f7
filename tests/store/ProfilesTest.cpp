/*
 * Tests of DataHandler's profile and settings records as a user of the store sees them. Each test
 * runs against a fresh StoreTest data root. reopen() drops the shared handler so that the next
 * handler reads the file again. rowsInFile counts rows straight from the SQLite file, which shows
 * what actually reached disk rather than what the handler holds in memory. The groups cover a
 * fresh store, creating profiles, writing profile fields and deleting profiles.
 */
#include "StoreTestSupport.h"

#include <QImage>

using namespace storetest;

namespace {

// An 8x8 red image, small enough that the JPEG round trip can check the exact size and a single
// red pixel.
QImage redSquare()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

} // namespace

using FreshStoreTest = StoreTest;

TEST_F(FreshStoreTest, HoldsOneUnnamedDefaultProfileAndOneSettingsRecord)
{
    DataHandler& handler = store();
    ASSERT_EQ(handler.getNumberOfUserProfiles(), 1u);
    const auto profile = handler.getUserProfiles().first();
    EXPECT_FALSE(profile->name());
    // A birthday day and month of -1 mean no birthday is set.
    EXPECT_EQ(profile->dayBirthday(), -1);
    EXPECT_EQ(profile->monthBirthday(), -1);
    EXPECT_FALSE(profile->image());
    EXPECT_FALSE(profile->color());
    EXPECT_FALSE(profile->theme());
    EXPECT_FALSE(profile->blockedProgramsAge());
    EXPECT_TRUE(handler.isCurrentUserDefaultUser());
    // The default user counts as current even though no profile is current.
    EXPECT_EQ(handler.currentUserProfile(), nullptr);
    ASSERT_TRUE(handler.settings());
    EXPECT_FALSE(handler.settings()->animationSupport());
    EXPECT_FALSE(handler.settings()->airplaySupport());
    EXPECT_EQ(handler.storeFilePath(), storePath());

    // Opening again finds them and creates nothing more.
    reopen();
    // Row counts after reopening show that the first open stored its records and that the second
    // open found them instead of inserting new ones.
    EXPECT_EQ(rowsInFile(storePath(), QStringLiteral("UserProfile")), 1);
    EXPECT_EQ(rowsInFile(storePath(), QStringLiteral("GlobalSettings")), 1);
}

// The getters give defaults for every setting, but after reopening only airplay support is still
// unset (nullopt). Animation support and the two flags were stored with a value at creation.
TEST_F(FreshStoreTest, UnsetSettingsReadAsTheirDefaultsAndOnlySomeAreStored)
{
    DataHandler& handler = store();
    EXPECT_TRUE(handler.isAnimationSupported());
    EXPECT_FALSE(handler.isAirplaySupported());
    EXPECT_FALSE(handler.isOldCacheDeleted());
    EXPECT_FALSE(handler.isOldBlockedValueUpdated());
    // The blocked programs age is read from the current profile, so with none the getter gives 0.
    EXPECT_EQ(handler.getBlockedProgramsAge(), 0) << "no current profile";

    const auto settings = reopen().settings();
    EXPECT_EQ(settings->animationSupport(), true);
    EXPECT_EQ(settings->airplaySupport(), std::nullopt);
    EXPECT_EQ(settings->oldCacheDeleted(), false);
    EXPECT_EQ(settings->oldBlockedValueUpdated(), false);
}

TEST_F(FreshStoreTest, SettingsWritesSurviveReopening)
{
    store().setAirplaySupported(true);
    store().setAnimationSupported(false);
    store().setThatOldCacheIsDeleted();
    store().setThatOldBlockedValueUpdated();

    DataHandler& reopened = reopen();
    EXPECT_TRUE(reopened.isAirplaySupported());
    EXPECT_FALSE(reopened.isAnimationSupported());
    EXPECT_TRUE(reopened.isOldCacheDeleted());
    EXPECT_TRUE(reopened.isOldBlockedValueUpdated());
    // A single settings row after four writes means each write updated the one existing record.
    EXPECT_EQ(rowsInFile(storePath(), QStringLiteral("GlobalSettings")), 1);
}

using CreateProfileTest = StoreTest;

TEST_F(CreateProfileTest, FirstProfileFillsTheDefaultProfileWhetherOrNotItIsCurrent)
{
    // The body runs twice, so the store, documents folder and birthday counter are reset by hand
    // for each pass; the fixture's SetUp runs only once per test.
    for (const bool defaultIsCurrent : { true, false }) {
        SCOPED_TRACE(defaultIsCurrent ? "default profile current" : "no current profile");
        DataHandler::resetSharedForTests();
        platform::Files::removeFolder(platform::Files::documentsPath());
        BirthdayHelper::sharedInstance().resetForTests();

        DataHandler& handler = store();
        const auto defaultProfile = handler.getUserProfiles().first();
        if (defaultIsCurrent)
            handler.setCurrentUserProfile(defaultProfile);

        // The two numbers are the birthday day and month: 4 June here.
        handler.saveNewUserProfileWithImage(redSquare(), QStringLiteral("Ada"), 4, 6, QStringLiteral("blue"),
                                            QStringLiteral("ocean"));

        ASSERT_EQ(handler.getNumberOfUserProfiles(), 1u);
        const auto filled = handler.getUserProfiles().first();
        // Pointer equality: the default profile object itself was filled in, not replaced by a new
        // one.
        EXPECT_EQ(filled, defaultProfile) << "the same stored profile, filled";
        EXPECT_EQ(filled->name(), QStringLiteral("Ada"));
        EXPECT_EQ(filled->dayBirthday(), 4);
        EXPECT_EQ(filled->monthBirthday(), 6);
        EXPECT_EQ(filled->color(), QStringLiteral("blue"));
        EXPECT_EQ(filled->theme(), QStringLiteral("ocean"));
        // Filling the default profile counts as one image change and one theme change.
        EXPECT_EQ(filled->numberOfProfileImageChanges(), 1);
        EXPECT_EQ(filled->numberOfThemeChanges(), 1);
        EXPECT_TRUE(filled->image());
        // A complete birthday makes the birthday helper recompute at least once.
        EXPECT_GE(BirthdayHelper::sharedInstance().recomputeCount(), 1);
        EXPECT_FALSE(handler.isCurrentUserDefaultUser());

        const auto reopened = reopen().getUserProfiles();
        ASSERT_EQ(reopened.size(), 1);
        EXPECT_EQ(reopened.first()->name(), QStringLiteral("Ada"));
    }
}

// A birthday counts as incomplete only when a part is -1. Bo (-1, 3) causes no recompute, while Cy
// (0, 0) does, so 0 is not treated as unset.
TEST_F(CreateProfileTest, SecondProfileIsAddedAndTheCurrentProfileStays)
{
    const auto ada = makeCurrentProfile(QStringLiteral("Ada"));
    BirthdayHelper::sharedInstance().resetForTests();

    store().saveNewUserProfileWithImage(QImage(), QStringLiteral("Bo"), -1, 3, std::nullopt, std::nullopt);
    EXPECT_EQ(BirthdayHelper::sharedInstance().recomputeCount(), 0) << "no complete birthday given";
    store().saveNewUserProfileWithImage(QImage(), QStringLiteral("Cy"), 0, 0, std::nullopt, std::nullopt);
    EXPECT_EQ(BirthdayHelper::sharedInstance().recomputeCount(), 1);

    const auto profiles = store().getUserProfiles();
    ASSERT_EQ(profiles.size(), 3);
    EXPECT_EQ(profiles[0], ada) << "profiles come in the order they were stored";
    EXPECT_EQ(profiles[1]->name(), QStringLiteral("Bo"));
    EXPECT_EQ(profiles[2]->name(), QStringLiteral("Cy"));
    EXPECT_FALSE(profiles[1]->numberOfThemeChanges()) << "a new profile starts without counted changes";
    EXPECT_EQ(store().currentUserProfile(), ada);

    // Loading the last active user picks Cy, the most recently stored profile, and replaces Ada as
    // current.
    store().loadLastActiveUser();
    EXPECT_EQ(store().currentUserProfile(), profiles[2]);
}

// The demo save keeps the unnamed default row, so the file has 3 rows. A QString() name is a value
// and not nullopt, so that profile is listed while the default one is not.
TEST_F(CreateProfileTest, AnUnnamedProfileAmongNamedOnesIsNotListed)
{
    store().saveNewDemoUserProfileWithImage(QImage(), QStringLiteral("Ada"), -1, -1, std::nullopt, std::nullopt);
    store().saveNewDemoUserProfileWithImage(QImage(), QString(), -1, -1, std::nullopt, std::nullopt);

    EXPECT_EQ(rowsInFile(storePath(), QStringLiteral("UserProfile")), 3) << "the default profile stays in the store";
    const auto profiles = reopen().getUserProfiles();
    ASSERT_EQ(profiles.size(), 2) << "an empty name counts as a name";
    EXPECT_EQ(profiles[0]->name(), QStringLiteral("Ada"));
    EXPECT_EQ(profiles[1]->name(), QString());
}

// A damaged store, or names cleared in the app, can leave only unnamed profiles: the first
// stands for the default profile, and no load or write adds another row.
TEST_F(CreateProfileTest, AStoreOfUnnamedProfilesListsTheFirstAndNeverGrows)
{
    // The first extra profile has birthday 3/4, so a listed birthday of -1 proves the listed
    // profile is the original default row.
    store().saveNewDemoUserProfileWithImage(QImage(), std::nullopt, 3, 4, std::nullopt, std::nullopt);
    store().saveNewDemoUserProfileWithImage(QImage(), std::nullopt, -1, -1, std::nullopt, std::nullopt);
    ASSERT_EQ(rowsInFile(storePath(), QStringLiteral("UserProfile")), 3);

    // Three rounds of load, then write through the listed profile. A constant count of 3 rows
    // shows that neither loading nor updateColor inserts a replacement default.
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        DataHandler& reopened = reopen();
        const auto profiles = reopened.getUserProfiles();
        ASSERT_EQ(profiles.size(), 1);
        EXPECT_FALSE(profiles[0]->name());
        EXPECT_EQ(profiles[0]->dayBirthday(), -1) << "the first stored profile, the original default";
        EXPECT_TRUE(reopened.isCurrentUserDefaultUser());
        reopened.setCurrentUserProfile(profiles[0]);
        reopened.updateColor(QStringLiteral("green"));
        EXPECT_EQ(rowsInFile(storePath(), QStringLiteral("UserProfile")), 3);
    }
}

using ProfileWritesTest = StoreTest;

TEST_F(ProfileWritesTest, EveryFieldSurvivesReopening)
{
    const auto ada = makeCurrentProfile(QStringLiteral("Ada"));
    // The 123 ms part checks that millisecond precision survives the file.
    const QDateTime celebrated = QDateTime::fromMSecsSinceEpoch(1'770'000'000'123, Qt::UTC);
    const QDateTime themeOverride = celebrated.addDays(2);
    store().updateImage(redSquare());
    store().updateName(QStringLiteral("Ada Lovelace"));
    store().updateBirthdayWithDay(9, 11);
    store().updateColor(QStringLiteral("green"));
    store().updateTheme(QStringLiteral("space"));
    // Two theme updates plus the one counted when the default was filled give the 3 asserted
    // below.
    store().updateTheme(QStringLiteral("jungle"));
    store().setSubitlesEnabled(true);
    store().setBlockedProgramsAge(9);
    store().setLastBirthdayThemeOverride(themeOverride);
    // Set on the object directly; it reaches the file only through the updateUserProfile call that
    // follows.
    ada->setIs7PlusBlocked(true);
    store().updateUserProfile(ada);
    // Set after the profile update, which recomputes the celebration date from the birthday.
    store().setActualCelebratedBirthday(celebrated);

    DataHandler& reopened = reopen();
    const auto stored = reopened.getUserProfiles().first();
    reopened.setCurrentUserProfile(stored);
    EXPECT_EQ(stored->name(), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(stored->dayBirthday(), 9);
    EXPECT_EQ(stored->monthBirthday(), 11);
    EXPECT_EQ(stored->color(), QStringLiteral("green"));
    EXPECT_EQ(stored->theme(), QStringLiteral("jungle"));
    EXPECT_EQ(stored->numberOfThemeChanges(), 3) << "one by filling the default profile, two updates";
    // The filling counted one change even with a null photo, and updateImage adds the second.
    EXPECT_EQ(stored->numberOfProfileImageChanges(), 2);
    EXPECT_EQ(stored->isSubtitlesOn(), true);
    EXPECT_EQ(stored->is7PlusBlocked(), true);
    EXPECT_EQ(reopened.getBlockedProgramsAge(), 9);
    EXPECT_EQ(reopened.getActualBirthdayCelebrated(), celebrated);
    EXPECT_EQ(reopened.getLastBirthdayThemeOverride(), themeOverride);

    // The photo is JPEG data of the image.
    ASSERT_TRUE(stored->image());
    EXPECT_TRUE(stored->image()->startsWith("\xFF\xD8")) << "JPEG start of image";
    const QImage photo = QImage::fromData(*stored->image(), "JPEG");
    EXPECT_EQ(photo.size(), QSize(8, 8));
    // The bound is 240 rather than 255 because JPEG is lossy.
    EXPECT_GT(qRed(photo.pixel(4, 4)), 240);

    // Writes through the current profile set above; the same object is changed in place, so
    // `stored` sees the removal.
    reopened.updateImage(QImage());
    EXPECT_FALSE(stored->image()) << "a null image removes the photo";
    // Removing the photo is counted as a change too, which makes 3.
    EXPECT_EQ(stored->numberOfProfileImageChanges(), 3);
}

// getUserProfiles hands out a list copy, but the profile objects in it stay shared across later
// writes and inserts.
TEST_F(ProfileWritesTest, AProfileHandedOutBeforeAWriteIsTheListedObjectAfterIt)
{
    store().saveNewUserProfileWithImage(QImage(), QStringLiteral("Ada"), -1, -1, std::nullopt, std::nullopt);
    store().saveNewUserProfileWithImage(QImage(), QStringLiteral("Bo"), -1, -1, std::nullopt, std::nullopt);
    const QList<DataHandler::UserProfilePtr> before = store().getUserProfiles();

    // The change is made on the object first and then stored with updateUserProfile.
    before[1]->setBlockedProgramsAge(6);
    store().updateUserProfile(before[1]);
    store().saveNewUserProfileWithImage(QImage(), QStringLiteral("Cy"), -1, -1, std::nullopt, std::nullopt);

    const QList<DataHandler::UserProfilePtr> after = store().getUserProfiles();
    EXPECT_EQ(before.size(), 2) << "a list handed out earlier does not change";
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(after[1]->blockedProgramsAge(), 6);
}

TEST_F(ProfileWritesTest, WritesWithoutACurrentProfileChangeNothing)
{
    makeCurrentProfile(QStringLiteral("Ada"));
    // Clears the current profile, so the profile-level writes below have no target.
    store().setCurrentUserProfile(nullptr);

    store().updateName(QStringLiteral("Bo"));
    store().updateTheme(QStringLiteral("space"));
    store().updateBirthdayWithDay(1, 1);
    store().setBlockedProgramsAge(9);

    const auto ada = reopen().getUserProfiles().first();
    EXPECT_EQ(ada->name(), QStringLiteral("Ada"));
    // The default-fill change is the only one counted; the dropped updateTheme added none.
    EXPECT_EQ(ada->numberOfThemeChanges(), 1) << "only the filling of the default profile";
    EXPECT_EQ(ada->dayBirthday(), -1);
    EXPECT_FALSE(ada->blockedProgramsAge());
}

using DeleteProfileTest = StoreTest;

TEST_F(DeleteProfileTest, DeletingTheCurrentProfileClearsItAndItNeverComesBack)
{
    const auto ada = makeCurrentProfile(QStringLiteral("Ada"));
    store().saveNewUserProfileWithImage(QImage(), QStringLiteral("Bo"), -1, -1, std::nullopt, std::nullopt);

    store().deleteUserProfile(ada);
    EXPECT_EQ(store().currentUserProfile(), nullptr);
    ASSERT_EQ(store().getNumberOfUserProfiles(), 1u);
    EXPECT_EQ(store().getUserProfiles().first()->name(), QStringLiteral("Bo"));

    // Writes through the deleted profile, directly or as the current one, do nothing.
    ada->setName(QStringLiteral("Ada again"));
    store().updateUserProfile(ada);
    store().setCurrentUserProfile(ada);
    store().updateName(QStringLiteral("Ada again"));
    store().setBlockedProgramsAge(6);
    // The watched episode is dropped because the current profile is the deleted one.
    store().addEpisodeToWatched(Program(QJsonObject { { QStringLiteral("programId"), QStringLiteral("A") } }), 5);
    EXPECT_TRUE(store().getAllWatchedEpisodes().isEmpty());

    const auto profiles = reopen().getUserProfiles();
    ASSERT_EQ(profiles.size(), 1);
    EXPECT_EQ(profiles.first()->name(), QStringLiteral("Bo"));
    // Ada's row is gone from the file, not merely hidden from the list.
    EXPECT_EQ(rowsInFile(storePath(), QStringLiteral("UserProfile")), 1);
    EXPECT_EQ(rowsInFile(storePath(), QStringLiteral("WatchedEpisode")), 0);
}

TEST_F(DeleteProfileTest, AProfileThatIsNotListedIsNotDeleted)
{
    const auto ada = makeCurrentProfile(QStringLiteral("Ada"));
    store().saveNewDemoUserProfileWithImage(QImage(), std::nullopt, -1, -1, std::nullopt, std::nullopt);
    store().saveNewDemoUserProfileWithImage(QImage(), QStringLiteral("Bo"), -1, -1, std::nullopt, std::nullopt);
    ASSERT_EQ(rowsInFile(storePath(), QStringLiteral("UserProfile")), 3);

    // A profile of an earlier session of the store is not the listed object.
    DataHandler& reopened = reopen();
    // ada is an object from before reopening, so it is not the object now listed. The store
    // matches by object, so nothing is deleted and the list stays at Ada and Bo.
    reopened.deleteUserProfile(ada);
    EXPECT_EQ(reopened.getNumberOfUserProfiles(), 2u);

    // Only indexes 0 and 1 exist among the two listed profiles, so 2 is ignored and 1 removes Bo.
    reopened.deleteUserProfileAtIndex(2);
    EXPECT_EQ(reopened.getNumberOfUserProfiles(), 2u) << "no profile at that position";
    reopened.deleteUserProfileAtIndex(1);
    ASSERT_EQ(reopened.getNumberOfUserProfiles(), 1u);
    EXPECT_EQ(reopened.getUserProfiles().first()->name(), QStringLiteral("Ada"));
}

TEST_F(DeleteProfileTest, DeletingTheOnlyProfileBringsBackTheDefaultProfile)
{
    const auto ada = makeCurrentProfile(QStringLiteral("Ada"));
    store().deleteUserProfile(ada);

    ASSERT_EQ(store().getNumberOfUserProfiles(), 1u);
    // A new default object is listed, not the deleted Ada object.
    EXPECT_NE(store().getUserProfiles().first(), ada);
    EXPECT_TRUE(store().isCurrentUserDefaultUser());
}
