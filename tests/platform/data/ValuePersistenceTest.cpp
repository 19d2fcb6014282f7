/*
 * Checks that the object store keeps typed attribute values through a save and a fresh open. It
 * also checks that a type's zero stays apart from an unset value, that defaults fill new objects
 * and can be cleared, that values of the wrong type are converted or refused, and that text which
 * looks like SQL is stored unchanged. Most tests write in an inner scope and let that store go
 * before calling openStore again, so the checks read only what save wrote. The index-based checks
 * assume fetchAll returns objects in insertion order.
 */
#include "StoreTestSupport.h"

#include <QDateTime>
#include <QSqlQuery>

#include <limits>

using namespace storetest;

namespace {

// One Profile attribute, with a value at its type's edge, that type's zero, and the metatype the
// value must have when read back.
struct TypeCase {
    const char* attribute;
    QVariant value;    // a telling non-zero value
    QVariant zero;     // the type's zero, which must stay distinct from unset
    QMetaType::Type readType;
};

const QList<TypeCase>& typeCases()
{
    // Built once as a function-local static. The name mixes non-ASCII letters and an emoji. The
    // explicit length of 8 keeps the photo's bytes after its embedded zeros, and day and visits
    // sit at the ends of their integer ranges.
    static const QList<TypeCase> cases {
        { "name", QStringLiteral("Åse 😀 Ø"), QString(QLatin1String("")), QMetaType::QString },
        { "photo", QByteArray("\xff\xd8\x00jpeg\x00", 8), QByteArray(""), QMetaType::QByteArray },
        { "day", -32768, 0, QMetaType::Int },
        { "visits", std::numeric_limits<qint32>::max(), 0, QMetaType::Int },
        // Above 2^53: would lose its last digit on a trip through double.
        { "bigCount", qlonglong(9007199254740993LL), qlonglong(0), QMetaType::LongLong },
        { "ratio", 1234.5678, 0.0, QMetaType::Double },
        { "subtitles", true, false, QMetaType::Bool },
        { "birthday", QDateTime(QDate(2020, 2, 29), QTime(23, 59, 59, 123), Qt::UTC),
          QDateTime::fromMSecsSinceEpoch(0, Qt::UTC), QMetaType::QDateTime },
    };
    return cases;
}

} // namespace

class ValuePersistence : public StoreTest { };

TEST_F(ValuePersistence, EveryTypeKeepsValueZeroAndUnsetApartAcrossReopen)
{
    {
        auto store = openStore();
        // The first object gets every value, the second every zero and the third nothing, so after
        // reopening they are profiles 0, 1 and 2.
        auto withValues = store->insert(QStringLiteral("Profile"));
        auto withZeros = store->insert(QStringLiteral("Profile"));
        auto unset = store->insert(QStringLiteral("Profile"));
        for (const TypeCase& c : typeCases()) {
            ASSERT_TRUE(withValues->setValue(QString::fromLatin1(c.attribute), c.value)) << c.attribute;
            ASSERT_TRUE(withZeros->setValue(QString::fromLatin1(c.attribute), c.zero)) << c.attribute;
        }
        ASSERT_TRUE(store->save());
    }

    auto store = openStore();
    const auto profiles = store->fetchAll(QStringLiteral("Profile"));
    ASSERT_EQ(profiles.size(), 3);
    for (const TypeCase& c : typeCases()) {
        const QString attribute = QString::fromLatin1(c.attribute);
        const QVariant value = profiles[0]->value(attribute);
        const QVariant zero = profiles[1]->value(attribute);
        // The metatype is checked on its own, so a value that compares equal but comes back as
        // another type still fails.
        EXPECT_EQ(value.metaType().id(), c.readType) << c.attribute;
        EXPECT_EQ(value, c.value) << c.attribute;
        EXPECT_TRUE(zero.isValid()) << c.attribute << ": a stored zero must not read as unset";
        EXPECT_EQ(zero.metaType().id(), c.readType) << c.attribute;
        EXPECT_EQ(zero, c.zero) << c.attribute;
        EXPECT_FALSE(profiles[2]->value(attribute).isValid()) << c.attribute << ": unset must not read as zero";
    }
}

TEST_F(ValuePersistence, DefaultsFillNewObjectsAndCanBeUnset)
{
    {
        auto store = openStore();
        auto keepsDefault = store->insert(QStringLiteral("Profile"));
        EXPECT_EQ(keepsDefault->value(QStringLiteral("ageLimit")), QVariant(6));
        auto cleared = store->insert(QStringLiteral("Profile"));
        // An invalid QVariant clears the attribute, and after reopening the default is not applied
        // again, so profile 1 stays unset.
        ASSERT_TRUE(cleared->setValue(QStringLiteral("ageLimit"), QVariant()));
        ASSERT_TRUE(store->save());
    }
    auto store = openStore();
    const auto profiles = store->fetchAll(QStringLiteral("Profile"));
    ASSERT_EQ(profiles.size(), 2);
    EXPECT_EQ(profiles[0]->value(QStringLiteral("ageLimit")), QVariant(6));
    EXPECT_FALSE(profiles[1]->value(QStringLiteral("ageLimit")).isValid());
}

TEST_F(ValuePersistence, ValuesAreConvertedToTheAttributeTypeOrRefused)
{
    struct Case {
        const char* attribute;
        QVariant given;
        QVariant stored; // empty: refused
    };
    // An empty stored value means setValue must return false and leave the attribute unset. For
    // day, 12.0 becomes int 12 while 1.5 is refused, and 32768 is refused although -32768 stored
    // in the first test. visits refuses 2^40, bigCount refuses the quint64 maximum and 1e30, and
    // ratio widens 3 to 3.0.
    const QList<Case> cases {
        { "day", 12.0, 12 },
        { "day", 32768, {} },
        { "day", 1.5, {} },
        { "visits", qlonglong(1) << 40, {} },
        { "bigCount", std::numeric_limits<quint64>::max(), {} },
        { "bigCount", 1e30, {} },
        { "ratio", 3, 3.0 },
        { "subtitles", 1, true },
        { "subtitles", QStringLiteral("yes"), {} },
        { "name", 5, {} },
        { "photo", QStringLiteral("text"), {} },
        { "birthday", QStringLiteral("2020-01-01"), {} },
    };
    auto store = openStore();
    for (const Case& c : cases) {
        auto profile = store->insert(QStringLiteral("Profile"));
        const QString attribute = QString::fromLatin1(c.attribute);
        EXPECT_EQ(profile->setValue(attribute, c.given), c.stored.isValid()) << c.attribute << " <- " << c.given.toString().toStdString();
        EXPECT_EQ(profile->value(attribute), c.stored) << c.attribute;
        EXPECT_EQ(profile->value(attribute).metaType(), c.stored.metaType()) << c.attribute;
    }
    auto profile = store->insert(QStringLiteral("Profile"));
    // An attribute the entity does not have is refused rather than added.
    EXPECT_FALSE(profile->setValue(QStringLiteral("noSuchAttribute"), 1));
    // An invalid date means no date.
    ASSERT_TRUE(profile->setValue(QStringLiteral("birthday"), QDateTime::currentDateTimeUtc()));
    ASSERT_TRUE(profile->setValue(QStringLiteral("birthday"), QDateTime()));
    EXPECT_FALSE(profile->value(QStringLiteral("birthday")).isValid());
}

TEST_F(ValuePersistence, SqlLookingTextIsStoredVerbatim)
{
    // Each string carries quotes, comment markers, statement separators or placeholder-like
    // characters, and each must be stored and matched as plain text.
    const QStringList names {
        QStringLiteral("Robert'); DROP TABLE \"Profile\";--"),
        QStringLiteral("' OR '1'='1"),
        QStringLiteral("\"; DELETE FROM \"Episode\"; --"),
        QStringLiteral("?"),
        QStringLiteral(":name %1 \\0"),
    };
    {
        auto store = openStore();
        for (const QString& name : names) {
            auto profile = store->insert(QStringLiteral("Profile"));
            profile->setValue(QStringLiteral("name"), name);
            auto episode = store->insert(QStringLiteral("Episode"));
            episode->setValue(QStringLiteral("episodeId"), name);
            profile->addRelated(QStringLiteral("watched"), episode);
        }
        ASSERT_TRUE(store->save());
    }

    auto store = openStore();
    for (const QString& name : names) {
        // Exactly one hit shows the name matched only itself, not other rows or all rows.
        const auto matches = store->fetch({ QStringLiteral("Profile"), {}, true, QStringLiteral("name"), name });
        ASSERT_EQ(matches.size(), 1) << name.toStdString();
        EXPECT_EQ(matches[0]->value(QStringLiteral("name")).toString(), name);
        ASSERT_EQ(matches[0]->related(QStringLiteral("watched")).size(), 1);
        EXPECT_EQ(matches[0]->related(QStringLiteral("watched"))[0]->value(QStringLiteral("episodeId")).toString(), name);
    }
    // An episode count equal to the number of names shows that no name removed or added rows.
    EXPECT_EQ(store->fetchAll(QStringLiteral("Episode")).size(), names.size());
}
