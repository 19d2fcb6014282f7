#pragma once

#include "platform/data/ModelDescription.h"
#include "platform/data/ObjectStore.h"

#include <QByteArray>
#include <QFile>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace storetest {

using namespace platform::data;

// A small model shaped like the app's: a profile with one attribute of every type, a list of
// watched episodes it owns (cascade, with an inverse) and a one-way list of clips; a clip points
// one way at the episode it came from.
//
// Version 2 adds what a later app version would: a text attribute, a counter with a default, a
// new entity, and an inverse for the clip's one-way pointer.
inline ModelDescription familyModel(int version = 1)
{
    EntityDescription profile { QStringLiteral("Profile"),
        {
            { QStringLiteral("name"), AttributeType::Text },
            { QStringLiteral("photo"), AttributeType::Binary },
            { QStringLiteral("day"), AttributeType::Integer16 },
            { QStringLiteral("visits"), AttributeType::Integer32 },
            { QStringLiteral("bigCount"), AttributeType::Integer64 },
            { QStringLiteral("ratio"), AttributeType::Double },
            { QStringLiteral("subtitles"), AttributeType::Boolean },
            { QStringLiteral("birthday"), AttributeType::Date },
            { QStringLiteral("ageLimit"), AttributeType::Integer16, 6 },
        },
        {
            { QStringLiteral("watched"), QStringLiteral("Episode"), true, QStringLiteral("owner"), DeleteRule::Cascade },
            { QStringLiteral("clips"), QStringLiteral("Clip"), true, {}, DeleteRule::Cascade },
        } };
    EntityDescription episode { QStringLiteral("Episode"),
        {
            { QStringLiteral("episodeId"), AttributeType::Text },
            { QStringLiteral("watchedTime"), AttributeType::Double },
        },
        { { QStringLiteral("owner"), QStringLiteral("Profile"), false, QStringLiteral("watched"), DeleteRule::Nullify } } };
    EntityDescription clip { QStringLiteral("Clip"),
        { { QStringLiteral("episodeId"), AttributeType::Text } },
        { { QStringLiteral("source"), QStringLiteral("Episode"), false, {}, DeleteRule::Nullify } } };
    ModelDescription model { QStringLiteral("FamilyModel"), version, { profile, episode, clip } };
    if (version >= 2) {
        model.entities[0].attributes.append({ QStringLiteral("color"), AttributeType::Text });
        model.entities[0].attributes.append({ QStringLiteral("themeChanges"), AttributeType::Integer32, 0 });
        model.entities[1].relationships.append({ QStringLiteral("clipsMade"), QStringLiteral("Clip"), true, QStringLiteral("source") });
        model.entities[2].relationships[0].inverse = QStringLiteral("clipsMade");
        model.entities.append({ QStringLiteral("Settings"), { { QStringLiteral("animations"), AttributeType::Boolean } } });
    }
    return model;
}

// Runs `work` on a connection of the test's own to the file, for looking behind the store.
inline void withRawDatabase(const QString& path, const std::function<void(QSqlDatabase&)>& work)
{
    const QString name = QStringLiteral("raw-test-connection");
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(path);
        database.open();
        work(database);
        database.close();
    }
    QSqlDatabase::removeDatabase(name);
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A fresh folder per test, holding the store file.
class StoreTest : public ::testing::Test {
protected:
    QString path() const { return dir_.filePath(QStringLiteral("Family.sqlite")); }

    std::unique_ptr<ObjectStore> openStore(int version = 1)
    {
        QString error;
        auto store = ObjectStore::open(familyModel(version), path(), &error);
        EXPECT_TRUE(store) << error.toStdString();
        return store;
    }

private:
    QTemporaryDir dir_;
};

} // namespace storetest
