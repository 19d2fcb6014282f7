#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

class QSqlQuery;

namespace platform::data {

// One SQLite connection under a name of its own, so any number of stores can be open at once.
// The connection is closed and unregistered when the object goes.
class SqlConnection {
public:
    // `databaseName` is a file path or ":memory:".
    explicit SqlConnection(const QString& databaseName);
    ~SqlConnection();

    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    bool open(QString* error);
    QSqlDatabase& database() { return database_; }
    const QString& databaseName() const { return databaseName_; }

private:
    QString connectionName_;
    QString databaseName_;
    QSqlDatabase database_;
};

// Prepares `sql`, binds `values` in order and runs it. The statement text is built from
// quoted model names only; every value goes through a bound parameter.
bool runStatement(QSqlQuery& query, const QString& sql, const QVariantList& values, QString* error);

} // namespace platform::data
