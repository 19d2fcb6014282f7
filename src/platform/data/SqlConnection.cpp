/*
 * Wraps one Qt SQLite connection registered under a unique name, and runs prepared statements with
 * bound values.
 */
#include "platform/data/SqlConnection.h"

#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace platform::data {

namespace {
// Pre-incremented, so names run "platform.data.store.1", "platform.data.store.2" and so on, never
// repeating within a process.
std::atomic<quint64> connectionCounter { 0 };
}

SqlConnection::SqlConnection(const QString& databaseName)
    : connectionName_(QStringLiteral("platform.data.store.%1").arg(++connectionCounter))
    , databaseName_(databaseName)
{
    database_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    database_.setDatabaseName(databaseName);
}

SqlConnection::~SqlConnection()
{
    database_.close();
    // The handle is dropped before removeDatabase, which Qt expects when no copy of the connection
    // is still in use.
    database_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
}

bool SqlConnection::open(QString* error)
{
    // Invalid when the QSQLITE driver could not be loaded by addDatabase.
    if (!database_.isValid()) {
        if (error)
            *error = QStringLiteral("The SQLite driver is not available.");
        return false;
    }
    if (!database_.open()) {
        if (error)
            *error = database_.lastError().text();
        return false;
    }
    return true;
}

bool runStatement(QSqlQuery& query, const QString& sql, const QVariantList& values, QString* error)
{
    bool ok = query.prepare(sql);
    if (ok) {
        for (const QVariant& value : values)
            query.addBindValue(value);
        ok = query.exec();
    }
    if (!ok && error)
        *error = query.lastError().text();
    return ok;
}

} // namespace platform::data
