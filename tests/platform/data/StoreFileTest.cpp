/*
 * Checks how the store treats its file. A store written with model version 1 opens under version 2
 * with its rows, links and new defaults intact. Damaged, foreign or newer files and badly named
 * models are refused with an error text, and the file is left unchanged. A failed save writes
 * nothing, rollback goes back to the last save, and stores open side by side keep apart. An object
 * stays readable after its store is gone. StoreFile adds helpers that write raw bytes or run raw
 * SQL on the test's file outside the store.
 */
#include "StoreTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>

using namespace storetest;

class StoreFile : public StoreTest {
protected:
    // Overwrites the store file with the given bytes; if the file cannot be opened, ASSERT_TRUE
    // fails the test and returns from this helper only.
    void writeFile(const QByteArray& bytes)
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Runs one SQL statement on the file through a raw connection, failing the test with the
    // statement text if it does not run.
    void execRaw(const QString& sql)
    {
        withRawDatabase(path(), [&](QSqlDatabase& database) {
            QSqlQuery query(database);
            ASSERT_TRUE(query.exec(sql)) << sql.toStdString();
        });
    }
};

TEST_F(StoreFile, OlderModelVersionIsMigratedKeepingRowsAndLinks)
{
    {
        // Under version 1 the clip's source pointer has no inverse yet.
        auto store = openStore(1);
        auto profile = store->insert(QStringLiteral("Profile"));
        profile->setValue(QStringLiteral("name"), QStringLiteral("Anna"));
        profile->setValue(QStringLiteral("photo"), QByteArray("jpeg"));
        auto episode = store->insert(QStringLiteral("Episode"));
        profile->addRelated(QStringLiteral("watched"), episode);
        auto clip = store->insert(QStringLiteral("Clip"));
        clip->setRelatedOne(QStringLiteral("source"), episode);
        ASSERT_TRUE(store->save());
    }
    {
        auto store = openStore(2);
        ASSERT_TRUE(store);
        const auto profiles = store->fetchAll(QStringLiteral("Profile"));
        ASSERT_EQ(profiles.size(), 1);
        EXPECT_EQ(profiles[0]->value(QStringLiteral("name")).toString(), QStringLiteral("Anna"));
        EXPECT_EQ(profiles[0]->value(QStringLiteral("photo")).toByteArray(), QByteArray("jpeg"));
        // color is new in version 2 and has no default, so old rows read it as unset.
        EXPECT_FALSE(profiles[0]->value(QStringLiteral("color")).isValid());
        EXPECT_EQ(profiles[0]->value(QStringLiteral("themeChanges")), QVariant(0)); // the new attribute's default
        const auto episodes = profiles[0]->related(QStringLiteral("watched"));
        ASSERT_EQ(episodes.size(), 1);
        // The clip's one-way pointer got an inverse in version 2; the stored link shows on both sides.
        const auto clips = store->fetchAll(QStringLiteral("Clip"));
        ASSERT_EQ(clips.size(), 1);
        // clipsMade exists only in version 2; it must show the link that was stored from the
        // clip's side under version 1.
        EXPECT_EQ(episodes[0]->related(QStringLiteral("clipsMade")), clips);

        profiles[0]->setValue(QStringLiteral("color"), QStringLiteral("blue"));
        auto settings = store->insert(QStringLiteral("Settings"));
        settings->setValue(QStringLiteral("animations"), true);
        auto newClip = store->insert(QStringLiteral("Clip"));
        // Setting the link from the new inverse side must also set the new clip's source.
        episodes[0]->addRelated(QStringLiteral("clipsMade"), newClip);
        ASSERT_TRUE(store->save());
    }
    // Reopening checks that the changes made under version 2 were saved.
    auto store = openStore(2);
    EXPECT_EQ(store->fetchAll(QStringLiteral("Profile"))[0]->value(QStringLiteral("color")).toString(), QStringLiteral("blue"));
    EXPECT_EQ(store->fetchAll(QStringLiteral("Settings"))[0]->value(QStringLiteral("animations")), QVariant(true));
    const auto clips = store->fetchAll(QStringLiteral("Clip"));
    ASSERT_EQ(clips.size(), 2);
    // The old clip, linked through source, and the new one, linked through clipsMade, point at the
    // same episode.
    EXPECT_EQ(clips[0]->relatedOne(QStringLiteral("source")), clips[1]->relatedOne(QStringLiteral("source")));
}

TEST_F(StoreFile, UnusableFilesAreRefusedAndLeftUntouched)
{
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    // With a fixed seed, each call gives the same bytes for the same size, so a failing case
    // repeats from run to run.
    const auto randomBytes = [](int size) {
        QRandomGenerator generator(4711);
        QByteArray bytes(size, Qt::Uninitialized);
        for (char& byte : bytes)
            byte = char(generator.bounded(256));
        return bytes;
    };
    const QList<Case> cases {
        { "random bytes", [&] { writeFile(randomBytes(8192)); } },
        { "database header, broken pages",
          [&] { writeFile(QByteArray("SQLite format 3\0\x10\0\x01\x01\0\x40\x20\x20", 24) + randomBytes(8168)); } },
        { "a store with a damaged page",
          [&] {
              {
                  auto store = openStore();
                  // The large photo makes the file longer than five 4096-byte blocks.
                  store->insert(QStringLiteral("Profile"))->setValue(QStringLiteral("photo"), randomBytes(40000));
                  ASSERT_TRUE(store->save());
              }
              QByteArray bytes = fileBytes(path());
              // At least 20481 bytes means the block from offset 16384 to 20479 lies inside the
              // file before it is overwritten.
              ASSERT_GT(bytes.size(), 5 * 4096);
              // Random bytes replace the fifth block and keep the file size unchanged.
              bytes.replace(4 * 4096, 4096, randomBytes(4096));
              writeFile(bytes);
          } },
        { "another program's database", [this] { execRaw(QStringLiteral("CREATE TABLE notes (text TEXT)")); } },
        { "another model's store",
          [this] {
              // A valid store written under another model name, which opening as FamilyModel must
              // refuse.
              auto model = familyModel();
              model.name = QStringLiteral("OtherModel");
              ASSERT_TRUE(ObjectStore::open(model, path()));
          } },
        { "a newer model version", [this] { ASSERT_TRUE(openStore(2)); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's file so make starts from nothing.
        QFile::remove(path());
        c.make();
        // The exact bytes are kept to prove that the failed open writes nothing.
        const QByteArray before = fileBytes(path());
        ASSERT_FALSE(before.isEmpty());

        QString error;
        // Every case opens with version 1 of FamilyModel, so the file written under version 2
        // counts as newer.
        EXPECT_FALSE(ObjectStore::open(familyModel(1), path(), &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(fileBytes(path()), before);
        // The failed open must not leave a journal file beside the store.
        EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral("-journal")));
        // The caller goes on in memory.
        auto fallback = ObjectStore::openInMemory(familyModel(1), &error);
        ASSERT_TRUE(fallback);
        EXPECT_TRUE(fallback->path().isEmpty());
        fallback->insert(QStringLiteral("Profile"));
        EXPECT_TRUE(fallback->save());
    }
}

TEST_F(StoreFile, AMissingFolderIsAnError)
{
    QString error;
    // The file's folder does not exist, and open fails with an error text.
    EXPECT_FALSE(ObjectStore::open(familyModel(), QFileInfo(path()).dir().filePath(QStringLiteral("missing/Family.sqlite")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(StoreFile, ModelsWithUnsafeOrInconsistentNamesAreRefused)
{
    // Each case alters one thing in a fresh copy of the family model: entities 0 and 2 are Profile
    // and Clip, and Profile's attributes 0 and 1 are name and photo. So the case clash renames
    // photo to NAME against name, and the inverse case makes Episode's owner name clips, which
    // names no inverse back.
    const QList<std::pair<const char*, std::function<void(ModelDescription&)>>> cases {
        { "entity name with a quote", [](ModelDescription& m) { m.entities[0].name = QStringLiteral("Pro\"file"); } },
        { "entity name with a space", [](ModelDescription& m) { m.entities[2].name = QStringLiteral("My Clip"); } },
        { "reserved prefix", [](ModelDescription& m) { m.entities[2].name = QStringLiteral("sqlite_clip"); } },
        { "leading underscore", [](ModelDescription& m) { m.entities[0].attributes[0].name = QStringLiteral("_pk"); } },
        { "attribute injection", [](ModelDescription& m) { m.entities[0].attributes[0].name = QStringLiteral("name; DROP TABLE x"); } },
        { "names equal but for case", [](ModelDescription& m) { m.entities[0].attributes[1].name = QStringLiteral("NAME"); } },
        { "unknown destination", [](ModelDescription& m) { m.entities[0].relationships[0].destination = QStringLiteral("Nobody"); } },
        { "inverses not naming each other", [](ModelDescription& m) { m.entities[1].relationships[0].inverse = QStringLiteral("clips"); } },
        { "default of the wrong type", [](ModelDescription& m) { m.entities[0].attributes[0].defaultValue = 3; } },
        { "no model name", [](ModelDescription& m) { m.name.clear(); } },
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        ModelDescription model = familyModel();
        change(model);
        QString error;
        // Each altered model must fail to open even in memory, and give a reason.
        EXPECT_FALSE(ObjectStore::openInMemory(model, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST_F(StoreFile, AFailedSaveWritesNothingAndKeepsTheChangesPending)
{
    auto store = openStore();
    auto profile = store->insert(QStringLiteral("Profile"));
    profile->setValue(QStringLiteral("name"), QStringLiteral("Anna"));
    // This first save stores Anna with no episodes, which the file must still hold after the
    // failed save.
    ASSERT_TRUE(store->save());

    // Make the last step of the next save fail: writing the profile's list.
    execRaw(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"_link.Profile.watched\" BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // Three kinds of change wait for the next save: an update, an insert and a link.
    profile->setValue(QStringLiteral("name"), QStringLiteral("Ola"));
    auto episode = store->insert(QStringLiteral("Episode"));
    profile->addRelated(QStringLiteral("watched"), episode);
    QString error;
    EXPECT_FALSE(store->save(&error));
    EXPECT_FALSE(error.isEmpty());
    // The failure keeps every change pending in memory: the episode is still an insert and the
    // name is still Ola.
    EXPECT_TRUE(store->hasChanges());
    EXPECT_TRUE(episode->isInserted());
    EXPECT_EQ(profile->value(QStringLiteral("name")).toString(), QStringLiteral("Ola"));
    withRawDatabase(path(), [](QSqlDatabase& database) {
        QSqlQuery query(database);
        // The file still reads Anna and zero episodes, so none of the failed save's writes
        // remained.
        ASSERT_TRUE(query.exec(QStringLiteral("SELECT name, (SELECT count(*) FROM \"Episode\") FROM \"Profile\"")) && query.next());
        EXPECT_EQ(query.value(0).toString(), QStringLiteral("Anna"));
        EXPECT_EQ(query.value(1).toInt(), 0);
    });

    // Once the trigger is gone, the same pending changes save in full.
    execRaw(QStringLiteral("DROP TRIGGER refuse"));
    ASSERT_TRUE(store->save(&error)) << error.toStdString();
    EXPECT_FALSE(store->hasChanges());
    // Reopening checks the retried save on disk: Ola with one linked episode.
    store.reset();
    store = openStore();
    const auto profiles = store->fetchAll(QStringLiteral("Profile"));
    ASSERT_EQ(profiles.size(), 1);
    EXPECT_EQ(profiles[0]->value(QStringLiteral("name")).toString(), QStringLiteral("Ola"));
    EXPECT_EQ(profiles[0]->related(QStringLiteral("watched")).size(), 1);
    EXPECT_EQ(store->fetchAll(QStringLiteral("Episode")).size(), 1);
}

TEST_F(StoreFile, RollbackRestoresTheLastSavedState)
{
    auto store = openStore();
    auto profile = store->insert(QStringLiteral("Profile"));
    profile->setValue(QStringLiteral("name"), QStringLiteral("Anna"));
    auto episode = store->insert(QStringLiteral("Episode"));
    profile->addRelated(QStringLiteral("watched"), episode);
    ASSERT_TRUE(store->save());
    // This is the saved state rollback must restore: Anna with one watched episode.
    EXPECT_FALSE(store->hasChanges());

    profile->setValue(QStringLiteral("name"), QStringLiteral("Ola"));
    store->remove(episode);
    auto added = store->insert(QStringLiteral("Profile"));
    EXPECT_TRUE(store->hasChanges());
    // One rollback undoes the rename, the delete and the unsaved insert together.
    store->rollback();

    EXPECT_FALSE(store->hasChanges());
    EXPECT_EQ(profile->value(QStringLiteral("name")).toString(), QStringLiteral("Anna"));
    EXPECT_FALSE(episode->isDeleted());
    EXPECT_EQ(profile->related(QStringLiteral("watched")), QList<ManagedObjectPtr> { episode });
    // An object inserted after the last save ends up deleted by rollback, and fetchAll no longer
    // lists it.
    EXPECT_TRUE(added->isDeleted());
    EXPECT_EQ(store->fetchAll(QStringLiteral("Profile")), QList<ManagedObjectPtr> { profile });
}

TEST_F(StoreFile, StoresOpenAtOnceStayApartAndObjectsOutliveTheirStore)
{
    auto fileStore = openStore();
    // One file store and two in-memory stores with the same model, each holding its own data.
    auto memoryA = ObjectStore::openInMemory(familyModel());
    auto memoryB = ObjectStore::openInMemory(familyModel());
    fileStore->insert(QStringLiteral("Profile"));
    auto kept = memoryA->insert(QStringLiteral("Profile"));
    kept->setValue(QStringLiteral("name"), QStringLiteral("Anna"));
    memoryA->insert(QStringLiteral("Profile"));
    // memoryB has no changes, and saving it still succeeds.
    ASSERT_TRUE(fileStore->save() && memoryA->save() && memoryB->save());
    EXPECT_EQ(fileStore->fetchAll(QStringLiteral("Profile")).size(), 1);
    EXPECT_EQ(memoryA->fetchAll(QStringLiteral("Profile")).size(), 2);
    EXPECT_TRUE(memoryB->fetchAll(QStringLiteral("Profile")).isEmpty());

    // After memoryA is dropped, kept still reads its saved name but refuses changes and shows no
    // related objects.
    memoryA.reset();
    EXPECT_EQ(kept->value(QStringLiteral("name")).toString(), QStringLiteral("Anna"));
    EXPECT_FALSE(kept->setValue(QStringLiteral("name"), QStringLiteral("Ola")));
    EXPECT_TRUE(kept->related(QStringLiteral("watched")).isEmpty());
}
