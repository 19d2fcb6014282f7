#pragma once

#include "helpers/BirthdayHelper.h"
#include "model/Program.h"
#include "platform/core/Files.h"
#include "platform/reporting/CrashReporter.h"
#include "store/DataHandler.h"
#include "store/GlobalSettings.h"
#include "store/UserProfile.h"
#include "support/TestLoop.h"

#include <QFile>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include "model/QtPrinters.h" // readable Qt values in failure messages

namespace storetest {

// Each test gets its own data root (so its own store file), a virtual clock and a fresh
// DataHandler; the binary's own data root comes back afterwards.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousRoot_ = platform::Files::dataRoot();
        platform::Files::setDataRoot(root_.path());
        DataHandler::resetSharedForTests();
        BirthdayHelper::sharedInstance().resetForTests();
        platform::reporting::CrashReporter::shared().stop();
    }

    void TearDown() override
    {
        DataHandler::resetSharedForTests();
        platform::Files::setDataRoot(previousRoot_);
    }

    static DataHandler& store() { return DataHandler::sharedDataHandler(); }

    // Closes the store and opens it again from its file.
    static DataHandler& reopen()
    {
        DataHandler::resetSharedForTests();
        return DataHandler::sharedDataHandler();
    }

    static QString storePath() { return platform::Files::documentsPath() + QStringLiteral("/PobboModel.sqlite"); }

    // Makes a named profile, with an optional photo (the first one fills the default profile), and
    // makes it current.
    static DataHandler::UserProfilePtr makeCurrentProfile(const QString& name, const QImage& photo = {})
    {
        store().saveNewUserProfileWithImage(photo, name, -1, -1, std::nullopt, std::nullopt);
        for (const auto& profile : store().getUserProfiles()) {
            if (profile->name() == name)
                store().setCurrentUserProfile(profile);
        }
        return store().currentUserProfile();
    }

    TestLoop loop;

private:
    QTemporaryDir root_;
    QString previousRoot_;
};

// Runs `work` on a connection of the test's own to the store file, to look behind the store.
inline void withRawDatabase(const QString& path, const std::function<void(QSqlDatabase&)>& work)
{
    const QString name = QStringLiteral("store-test-raw-connection");
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(path);
        database.open();
        work(database);
        database.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Rows of an entity's table in the file; -1 when the table cannot be read.
inline int rowsInFile(const QString& path, const QString& entity)
{
    int rows = -1;
    withRawDatabase(path, [&](QSqlDatabase& database) {
        QSqlQuery query(database);
        if (query.exec(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(entity)) && query.next())
            rows = query.value(0).toInt();
    });
    return rows;
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace storetest
