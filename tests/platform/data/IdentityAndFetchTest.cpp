/*
 * Checks that the store hands out one shared object per stored row, reached by fetch or by either
 * side of a relationship, before and after save and after reopening the file. It also checks how
 * fetchAll and fetch order and filter rows while inserts, edits and deletes are still unsaved. An
 * unknown entity or sort attribute gives an empty list and an error text. An entity's makeObject
 * factory decides the class of the objects that insert and loading create. Each test gets its
 * store file from StoreTest's fresh folder.
 */
#include "StoreTestSupport.h"

using namespace storetest;

class IdentityAndFetch : public StoreTest { };

TEST_F(IdentityAndFetch, ARowIsOneObjectBeforeAndAfterSaveAndOnEveryPath)
{
    auto store = openStore();
    auto profile = store->insert(QStringLiteral("Profile"));
    auto episode = store->insert(QStringLiteral("Episode"));
    ASSERT_TRUE(profile->addRelated(QStringLiteral("watched"), episode));
    // An unsaved insert is already visible to fetchAll, as the very pointer insert returned.
    EXPECT_EQ(store->fetchAll(QStringLiteral("Profile")), QList<ManagedObjectPtr> { profile });
    ASSERT_TRUE(store->save());

    EXPECT_EQ(store->fetchAll(QStringLiteral("Profile")), QList<ManagedObjectPtr> { profile });
    EXPECT_EQ(store->fetchAll(QStringLiteral("Episode")), QList<ManagedObjectPtr> { episode });
    // Only the watched side was set; the owner side is reached through the inverse and must give
    // back the same profile pointer.
    EXPECT_EQ(episode->relatedOne(QStringLiteral("owner")), profile);
    // After a successful save the object no longer counts as inserted.
    EXPECT_FALSE(profile->isInserted());
}

TEST_F(IdentityAndFetch, AfterReopenEveryPathLeadsToTheSameObjects)
{
    {
        auto store = openStore();
        // Two profiles with two episodes each, so the reopened store holds 2 profiles and 4
        // episodes.
        for (int p = 0; p < 2; ++p) {
            auto profile = store->insert(QStringLiteral("Profile"));
            for (int e = 0; e < 2; ++e)
                profile->addRelated(QStringLiteral("watched"), store->insert(QStringLiteral("Episode")));
        }
        ASSERT_TRUE(store->save());
    }
    auto store = openStore();
    // Reach the episodes first through the relationship, then fetch them.
    const auto profiles = store->fetchAll(QStringLiteral("Profile"));
    ASSERT_EQ(profiles.size(), 2);
    // Loading the first profile's list creates episode objects before any episode fetch; the later
    // fetch must reuse them, which contains() checks by pointer equality.
    const auto ofFirst = profiles[0]->related(QStringLiteral("watched"));
    const auto episodes = store->fetchAll(QStringLiteral("Episode"));
    ASSERT_EQ(episodes.size(), 4);
    for (const auto& episode : ofFirst)
        EXPECT_TRUE(episodes.contains(episode));
    for (const auto& episode : episodes)
        EXPECT_TRUE(profiles.contains(episode->relatedOne(QStringLiteral("owner"))));
    // A repeated fetch yields the same objects in the same order.
    EXPECT_EQ(store->fetchAll(QStringLiteral("Profile")), profiles);
}

TEST_F(IdentityAndFetch, FetchSeesUnsavedChangesSortsAndMatches)
{
    auto store = openStore();
    // The unset time tests where a null sorts: first when ascending, last when descending.
    const QList<QVariant> times { 30.0, QVariant(), 10.0, 20.0 };
    QList<ManagedObjectPtr> episodes;
    for (const QVariant& time : times) {
        auto episode = store->insert(QStringLiteral("Episode"));
        episode->setValue(QStringLiteral("watchedTime"), time);
        episode->setValue(QStringLiteral("episodeId"), QStringLiteral("a"));
        episodes.append(episode);
    }
    ASSERT_TRUE(store->save());
    auto late = store->insert(QStringLiteral("Episode"));
    late->setValue(QStringLiteral("watchedTime"), 5.0);
    // episodes[3] holds time 20; removing it leaves times 30, unset and 10, plus the unsaved late
    // one at 5.
    store->remove(episodes[3]);
    episodes[0]->setValue(QStringLiteral("episodeId"), QStringLiteral("b"));

    // Store order: saved rows as first saved, then unsaved inserts; the deleted one is left out.
    EXPECT_EQ(store->fetchAll(QStringLiteral("Episode")), (QList<ManagedObjectPtr> { episodes[0], episodes[1], episodes[2], late }));
    // Ascending by watchedTime gives unset, 5, 10, 30, so the unsaved insert sorts among the saved
    // rows.
    EXPECT_EQ(store->fetchAll(QStringLiteral("Episode"), QStringLiteral("watchedTime")),
              (QList<ManagedObjectPtr> { episodes[1], late, episodes[2], episodes[0] }));
    EXPECT_EQ(store->fetchAll(QStringLiteral("Episode"), QStringLiteral("watchedTime"), false),
              (QList<ManagedObjectPtr> { episodes[0], episodes[2], late, episodes[1] }));
    // The fields here are entity, sort key, ascending, match attribute and match value. Only
    // episodes[1] and [2] still hold "a": [0] was changed to "b" without saving and [3] is
    // deleted.
    EXPECT_EQ(store->fetch({ QStringLiteral("Episode"), {}, true, QStringLiteral("episodeId"), QStringLiteral("a") }),
              (QList<ManagedObjectPtr> { episodes[1], episodes[2] }));
    // A null match value picks rows whose attribute is unset, here only late.
    EXPECT_EQ(store->fetch({ QStringLiteral("Episode"), {}, true, QStringLiteral("episodeId"), QVariant() }),
              QList<ManagedObjectPtr> { late });

    QString error;
    // A failure gives an empty list and fills the optional error text.
    EXPECT_TRUE(store->fetchAll(QStringLiteral("NoSuchEntity"), {}, true, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_TRUE(store->fetchAll(QStringLiteral("Episode"), QStringLiteral("noSuchAttribute"), true, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

namespace {

// An entity class with typed accessors, as the app's stored entities are written.
class TypedProfile : public ManagedObject {
public:
    QString name() const { return value(QStringLiteral("name")).toString(); }
    void setName(const QString& name) { setValue(QStringLiteral("name"), name); }
};

} // namespace

TEST_F(IdentityAndFetch, EntitiesCanHaveTheirOwnObjectClass)
{
    ModelDescription model = familyModel();
    // entities[0] is Profile, so only profiles get the typed class and episodes keep the default
    // one.
    model.entities[0].makeObject = [] { return std::make_shared<TypedProfile>(); };
    {
        auto store = ObjectStore::open(model, path());
        ASSERT_TRUE(store);
        // The cast is null unless insert built the object through makeObject.
        auto profile = std::dynamic_pointer_cast<TypedProfile>(store->insert(QStringLiteral("Profile")));
        ASSERT_TRUE(profile);
        profile->setName(QStringLiteral("Anna"));
        profile->addRelated(QStringLiteral("watched"), store->insert(QStringLiteral("Episode")));
        ASSERT_TRUE(store->save());
    }
    // Reopening with the same model checks that rows loaded from the file are also made by the
    // factory.
    auto store = ObjectStore::open(model, path());
    const auto profiles = objectsAs<TypedProfile>(store->fetchAll(QStringLiteral("Profile")));
    ASSERT_EQ(profiles.size(), 1);
    EXPECT_EQ(profiles[0]->name(), QStringLiteral("Anna"));
    const auto owner = store->fetchAll(QStringLiteral("Episode"))[0]->relatedOne(QStringLiteral("owner"));
    // The inverse reached from an episode is the same typed object that fetchAll returned.
    EXPECT_EQ(owner, profiles[0]);
    // Episodes are not TypedProfile objects, so converting their list yields nothing.
    EXPECT_TRUE(objectsAs<TypedProfile>(store->fetchAll(QStringLiteral("Episode"))).isEmpty());
}
