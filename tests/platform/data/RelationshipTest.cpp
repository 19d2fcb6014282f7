/*
 * Checks the store's relationship rules on the family model. Setting either side of the
 * watched/owner pair updates the other side and moves an episode between profiles. Deleting a
 * profile cascades to the objects in its lists, while deleting or taking out a listed object only
 * shrinks the lists that hold it. Deleted or foreign objects refuse changes. Most tests write in
 * one store, drop it and reopen the file, so both the in-memory graph and the saved rows are
 * checked; rowCount looks at link tables through a separate raw connection.
 */
#include "StoreTestSupport.h"

#include <QSqlQuery>

using namespace storetest;

namespace {

// Returns the table's row count, or -1 when the query fails or gives no row, so a missing table
// does not pass as empty.
int rowCount(QSqlDatabase& database, const QString& table)
{
    QSqlQuery query(database);
    // The name is quoted because link table names contain dots.
    query.exec(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table));
    return query.next() ? query.value(0).toInt() : -1;
}

} // namespace

class Relationships : public StoreTest { };

TEST_F(Relationships, InverseFollowsAndAnEpisodeMovesBetweenOwners)
{
    {
        auto store = openStore();
        auto anna = store->insert(QStringLiteral("Profile"));
        anna->setValue(QStringLiteral("name"), QStringLiteral("Anna"));
        auto ola = store->insert(QStringLiteral("Profile"));
        ola->setValue(QStringLiteral("name"), QStringLiteral("Ola"));
        // Saving the profiles first means the later moves change saved rows, not only pending
        // inserts.
        ASSERT_TRUE(store->save());
        auto episode = store->insert(QStringLiteral("Episode"));
        ASSERT_TRUE(anna->addRelated(QStringLiteral("watched"), episode));
        EXPECT_EQ(episode->relatedOne(QStringLiteral("owner")), anna);
        ASSERT_TRUE(store->save());

        // Joining another owner's list takes the episode out of the former owner's list...
        ASSERT_TRUE(ola->addRelated(QStringLiteral("watched"), episode));
        EXPECT_TRUE(anna->related(QStringLiteral("watched")).isEmpty());
        EXPECT_EQ(ola->related(QStringLiteral("watched")), QList<ManagedObjectPtr> { episode });
        EXPECT_EQ(episode->relatedOne(QStringLiteral("owner")), ola);
        ASSERT_TRUE(store->save());
        // ...and so does changing the owner from the episode's side.
        ASSERT_TRUE(episode->addRelated(QStringLiteral("owner"), anna));
        EXPECT_TRUE(ola->related(QStringLiteral("watched")).isEmpty());
        EXPECT_EQ(anna->related(QStringLiteral("watched")), QList<ManagedObjectPtr> { episode });
        // setRelatedOne makes the same kind of move, back to Ola.
        ASSERT_TRUE(episode->setRelatedOne(QStringLiteral("owner"), ola));
        EXPECT_TRUE(anna->related(QStringLiteral("watched")).isEmpty());
        ASSERT_TRUE(store->save());
    }
    auto store = openStore();
    // Sorted by name, Anna comes first and Ola second; Ola was the last owner set, so only she
    // keeps the episode.
    const auto profiles = store->fetchAll(QStringLiteral("Profile"), QStringLiteral("name"));
    ASSERT_EQ(profiles.size(), 2);
    EXPECT_TRUE(profiles[0]->related(QStringLiteral("watched")).isEmpty());
    ASSERT_EQ(profiles[1]->related(QStringLiteral("watched")).size(), 1);
    EXPECT_EQ(store->fetchAll(QStringLiteral("Episode"))[0]->relatedOne(QStringLiteral("owner")), profiles[1]);
}

TEST_F(Relationships, DeletingAProfileCascadesToItsListsOnly)
{
    {
        auto store = openStore();
        // Each profile gets three episodes and three clips, six of each in all.
        for (const char* name : { "Anna", "Ola" }) {
            auto profile = store->insert(QStringLiteral("Profile"));
            profile->setValue(QStringLiteral("name"), QString::fromLatin1(name));
            for (int i = 0; i < 3; ++i) {
                profile->addRelated(QStringLiteral("watched"), store->insert(QStringLiteral("Episode")));
                profile->addRelated(QStringLiteral("clips"), store->insert(QStringLiteral("Clip")));
            }
        }
        ASSERT_TRUE(store->save());
    }
    {
        auto store = openStore();
        const auto profiles = store->fetchAll(QStringLiteral("Profile"), QStringLiteral("name"));
        // The lists are not read before the delete: the cascade must find them itself.
        ASSERT_TRUE(store->remove(profiles[0]));
        EXPECT_TRUE(profiles[0]->isDeleted());
        // Three of the six episodes and clips remain, and the cascade is visible before save.
        EXPECT_EQ(store->fetchAll(QStringLiteral("Episode")).size(), 3);
        EXPECT_EQ(store->fetchAll(QStringLiteral("Clip")).size(), 3);
        ASSERT_TRUE(store->save());
    }
    auto store = openStore();
    const auto profiles = store->fetchAll(QStringLiteral("Profile"));
    ASSERT_EQ(profiles.size(), 1);
    EXPECT_EQ(profiles[0]->value(QStringLiteral("name")).toString(), QStringLiteral("Ola"));
    EXPECT_EQ(profiles[0]->related(QStringLiteral("watched")).size(), 3);
    EXPECT_EQ(profiles[0]->related(QStringLiteral("clips")).size(), 3);
    EXPECT_EQ(store->fetchAll(QStringLiteral("Episode")).size(), 3);
    // The store is closed first so the raw connection reads the file as saved.
    store.reset();
    withRawDatabase(path(), [](QSqlDatabase& database) {
        // Only Ola's three links remain in each link table; Anna's went with her.
        EXPECT_EQ(rowCount(database, QStringLiteral("_link.Profile.watched")), 3);
        EXPECT_EQ(rowCount(database, QStringLiteral("_link.Profile.clips")), 3);
    });
}

TEST_F(Relationships, NullifyAndOneWayListsDropDeletedAndRemovedObjects)
{
    {
        auto store = openStore();
        auto profile = store->insert(QStringLiteral("Profile"));
        for (int i = 0; i < 3; ++i) {
            auto episode = store->insert(QStringLiteral("Episode"));
            episode->setValue(QStringLiteral("episodeId"), QString::number(i));
            profile->addRelated(QStringLiteral("watched"), episode);
            auto clip = store->insert(QStringLiteral("Clip"));
            clip->setValue(QStringLiteral("episodeId"), QString::number(i));
            profile->addRelated(QStringLiteral("clips"), clip);
        }
        ASSERT_TRUE(store->save());
    }
    {
        auto store = openStore();
        auto profile = store->fetchAll(QStringLiteral("Profile"))[0];
        // Sorting by episodeId gives the order 0, 1, 2 in which they were made.
        const auto episodes = store->fetchAll(QStringLiteral("Episode"), QStringLiteral("episodeId"));
        const auto clips = store->fetchAll(QStringLiteral("Clip"), QStringLiteral("episodeId"));
        // Deleting an episode (nullify) leaves its owner; the profile's list loses it.
        store->remove(episodes[0]);
        EXPECT_FALSE(profile->isDeleted());
        // The nullify rule leaves the profile in place; its watched list drops from 3 to 2.
        EXPECT_EQ(profile->related(QStringLiteral("watched")).size(), 2);
        // A clip deleted while the one-way list is not yet read, and one only taken out.
        store->remove(clips[0]);
        // removeRelated only takes clips[1] out of the list; the clip itself stays stored.
        ASSERT_TRUE(profile->removeRelated(QStringLiteral("clips"), clips[1]));
        EXPECT_EQ(profile->related(QStringLiteral("clips")), QList<ManagedObjectPtr> { clips[2] });
        ASSERT_TRUE(store->save());
    }
    auto store = openStore();
    auto profile = store->fetchAll(QStringLiteral("Profile"))[0];
    EXPECT_EQ(profile->related(QStringLiteral("watched")).size(), 2);
    ASSERT_EQ(profile->related(QStringLiteral("clips")).size(), 1);
    // Only the clip with episodeId 2 is left: clips[0] was deleted and clips[1] taken out.
    EXPECT_EQ(profile->related(QStringLiteral("clips"))[0]->value(QStringLiteral("episodeId")).toString(), QStringLiteral("2"));
    // The clip taken out of the list is still stored, unattached.
    EXPECT_EQ(store->fetchAll(QStringLiteral("Clip")).size(), 2);
}

TEST_F(Relationships, DeletedObjectsReadUnsetAndRefuseChanges)
{
    auto store = openStore();
    auto profile = store->insert(QStringLiteral("Profile"));
    profile->setValue(QStringLiteral("name"), QStringLiteral("Anna"));
    auto episode = store->insert(QStringLiteral("Episode"));
    profile->addRelated(QStringLiteral("watched"), episode);
    ASSERT_TRUE(store->save());
    auto other = store->insert(QStringLiteral("Profile"));

    // Removing the saved profile cascades through watched to its episode.
    store->remove(profile);
    EXPECT_TRUE(episode->isDeleted()); // cascade
    // A deleted object reads every attribute as unset and refuses setValue.
    EXPECT_FALSE(profile->value(QStringLiteral("name")).isValid());
    EXPECT_FALSE(profile->setValue(QStringLiteral("name"), QStringLiteral("Ola")));
    EXPECT_TRUE(profile->related(QStringLiteral("watched")).isEmpty());
    // A deleted episode cannot be added to another profile's list.
    EXPECT_FALSE(other->addRelated(QStringLiteral("watched"), episode));
    ASSERT_TRUE(store->save());
    // After save the deleted profile still reads unset.
    EXPECT_FALSE(profile->value(QStringLiteral("name")).isValid());

    // Wrong destination, another store's object, a to-one given two objects.
    auto otherStore = ObjectStore::openInMemory(familyModel());
    // A second store with the same model; its objects belong to it alone.
    auto foreignEpisode = otherStore->insert(QStringLiteral("Episode"));
    auto clip = store->insert(QStringLiteral("Clip"));
    // watched holds Episodes, so a Clip is refused.
    EXPECT_FALSE(other->addRelated(QStringLiteral("watched"), clip));
    EXPECT_FALSE(other->addRelated(QStringLiteral("watched"), foreignEpisode));
    // A store removes only its own objects.
    EXPECT_FALSE(store->remove(foreignEpisode));
    auto fresh = store->insert(QStringLiteral("Episode"));
    // A to-one relationship takes at most one object, so a list of two fails.
    EXPECT_FALSE(fresh->setRelated(QStringLiteral("owner"), { other, other }));
    // None of the refused calls added anything to other's list.
    EXPECT_TRUE(other->related(QStringLiteral("watched")).isEmpty());
}
