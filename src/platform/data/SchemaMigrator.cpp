/*
 * Brings an opened SQLite file up to a compiled model in two phases. First it only reads: an
 * integrity check, the table list, the metadata rows and the columns of existing tables. Every
 * needed change is collected as a Statement and then run in one transaction. Integrity and
 * ownership are checked before any planning, so a refused file is never written, and the metadata
 * rows are the last statements planned.
 */
#include "platform/data/SchemaMigrator.h"

#include "platform/data/AttributeValues.h"
#include "platform/data/Errors.h"
#include "platform/data/SqlConnection.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace platform::data {

namespace {

// One step of the update: SQL text built from quoted names, and the values it binds in order.
struct Statement {
    QString sql;
    QVariantList values = {};
};

// The two keys of the metadata table: which model wrote the file and at which version.
const QString modelKey = QStringLiteral("model");
const QString versionKey = QStringLiteral("version");

// SQLite names are case-insensitive, so every look-up below uses lower case.
bool tableNames(QSqlDatabase& database, QSet<QString>* names, QString* error)
{
    QSqlQuery query(database);
    if (!runStatement(query, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"), {}, error))
        return false;
    while (query.next())
        names->insert(query.value(0).toString().toLower());
    return true;
}

bool columnNames(QSqlDatabase& database, const QString& table, QSet<QString>* names, QString* error)
{
    QSqlQuery query(database);
    if (!runStatement(query, QStringLiteral("PRAGMA table_info(%1)").arg(quotedName(table)), {}, error))
        return false;
    while (query.next())
        names->insert(query.value(1).toString().toLower());
    return true;
}

// A missing key reads back as an empty string with success, so a file without a model row fails
// the name comparison and one without a version row fails the number check.
bool readMetadata(QSqlDatabase& database, const QString& key, QString* value, QString* error)
{
    QSqlQuery query(database);
    if (!runStatement(query, QStringLiteral("SELECT \"value\" FROM %1 WHERE \"key\" = ?").arg(quotedName(metadataTableName())),
                      { key }, error))
        return false;
    *value = query.next() ? query.value(0).toString() : QString();
    return true;
}

// A read-only look through the whole file; catches random bytes and broken pages before
// anything is written.
bool checkIntegrity(QSqlDatabase& database, QString* error)
{
    QSqlQuery query(database);
    QString driverError;
    // A file that is not SQLite at all fails here, when the statement runs, rather than with a
    // verdict.
    if (!runStatement(query, QStringLiteral("PRAGMA quick_check"), {}, &driverError))
        return failWith(error, QStringLiteral("The store file cannot be read as a database (%1).").arg(driverError));
    // A healthy file answers with a single row "ok"; otherwise only the first reported problem
    // goes into the message.
    const QString verdict = query.next() ? query.value(0).toString() : QString();
    if (verdict != QLatin1String("ok"))
        return failWith(error, QStringLiteral("The store file is damaged (%1).").arg(verdict));
    return true;
}

// Refuses, in this order: no metadata table, another model name, a version that is not a whole
// number of at least 1, and a version above the model's; with a model at version 2, "1" and "2"
// pass, "0" and "3" are refused.
bool checkOwnership(QSqlDatabase& database, const CompiledModel& model, const QSet<QString>& tables, QString* error)
{
    if (!tables.contains(metadataTableName().toLower()))
        return failWith(error, QStringLiteral("The file is a database, but not an object store."));
    QString storedModel;
    QString storedVersion;
    QString driverError;
    if (!readMetadata(database, modelKey, &storedModel, &driverError) || !readMetadata(database, versionKey, &storedVersion, &driverError))
        return failWith(error, QStringLiteral("The store's description cannot be read (%1).").arg(driverError));
    if (storedModel != model.name)
        return failWith(error, QStringLiteral("The store holds model \"%1\", not \"%2\".").arg(storedModel, model.name));
    bool isNumber = false;
    const int version = storedVersion.toInt(&isNumber);
    if (!isNumber || version < 1)
        return failWith(error, QStringLiteral("The store's model version \"%1\" is not valid.").arg(storedVersion));
    if (version > model.version)
        return failWith(error, QStringLiteral("The store was written by version %1 of model \"%2\"; this program knows up to version %3.")
                               .arg(version).arg(model.name).arg(model.version));
    return true;
}

QString createLinkTable(const QString& table)
{
    // The primary key keeps each source and target pair to one row, which INSERT OR IGNORE relies
    // on when pairs are moved over.
    return QStringLiteral("CREATE TABLE %1 (\"source\" INTEGER NOT NULL, \"target\" INTEGER NOT NULL, "
                          "PRIMARY KEY (\"source\", \"target\"))")
        .arg(quotedName(table));
}

QString createLinkIndex(const QString& table)
{
    // The index name drops the first five characters, the length of "_link", and puts "_index" in
    // front, so a table "_linkA" gets index "_indexA".
    return QStringLiteral("CREATE INDEX %1 ON %2 (\"target\")")
        .arg(quotedName(QStringLiteral("_index") + table.mid(QStringLiteral("_link").size())), quotedName(table));
}

// Picks the link table of every relationship pair. A pair whose table exists under the other
// side's name (a one-way relationship that later got its inverse) keeps using that table; when
// both exist, the other side's pairs are moved over.
void planLinkTables(CompiledModel& model, const QSet<QString>& tables, QList<Statement>* statements)
{
    // Lower-cased names of link tables already dealt with, so each pair is planned once even
    // though both of its sides are visited.
    QSet<QString> planned;
    for (int e = 0; e < model.entities.size(); ++e) {
        for (int r = 0; r < model.entities[e].relationships.size(); ++r) {
            // Copied rather than referenced, so it stays as read even when the model is changed
            // below.
            const CompiledRelationship relationship = model.entities[e].relationships[r];
            // Only the side marked as source plans the pair.
            if (!relationship.selfIsSource || planned.contains(relationship.linkTable.toLower()))
                continue;
            planned.insert(relationship.linkTable.toLower());
            QString alternative;
            if (relationship.inverse >= 0) {
                const CompiledEntity& destination = model.entities[relationship.destination];
                alternative = linkTableName(destination.name, destination.relationships[relationship.inverse].name);
            }
            const bool hasPreferred = tables.contains(relationship.linkTable.toLower());
            const bool hasAlternative = !alternative.isEmpty() && alternative != relationship.linkTable
                && tables.contains(alternative.toLower());
            // Only the other side's table exists: it is adopted as it stands, with no rows moved.
            if (hasAlternative && !hasPreferred) {
                model.useLinkTable(e, r, alternative, false);
                planned.insert(alternative.toLower());
            } else if (hasAlternative) {
                statements->append({ QStringLiteral("INSERT OR IGNORE INTO %1 (\"source\", \"target\") SELECT \"target\", \"source\" FROM %2")
                                         .arg(quotedName(relationship.linkTable), quotedName(alternative)) });
                statements->append({ QStringLiteral("DROP TABLE %1").arg(quotedName(alternative)) });
            } else if (!hasPreferred) {
                statements->append({ createLinkTable(relationship.linkTable) });
                statements->append({ createLinkIndex(relationship.linkTable) });
            }
        }
    }
    model.collectLinkColumns();
}

bool planEntityTables(QSqlDatabase& database, const CompiledModel& model, const QSet<QString>& tables,
                      QList<Statement>* statements, QString* error)
{
    for (const CompiledEntity& entity : model.entities) {
        const QString table = quotedName(entity.name);
        if (!tables.contains(entity.name.toLower())) {
            // AUTOINCREMENT keeps SQLite from reusing the row ids of deleted rows, so ordering by
            // "_pk" follows the order of first saves.
            QStringList columns { QStringLiteral("\"_pk\" INTEGER PRIMARY KEY AUTOINCREMENT") };
            for (const CompiledAttribute& attribute : entity.attributes)
                columns.append(quotedName(attribute.name) + QLatin1Char(' ') + sqlColumnType(attribute.type));
            statements->append({ QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns.join(QStringLiteral(", "))) });
            continue;
        }
        // An existing table only gains columns; columns the model no longer names stay, and tables
        // of entities it no longer has are left alone.
        QSet<QString> columns;
        QString driverError;
        if (!columnNames(database, entity.name, &columns, &driverError))
            return failWith(error, QStringLiteral("The store's table %1 cannot be read (%2).").arg(entity.name, driverError));
        // A table of the entity's name without "_pk" is not ours, and the file is refused.
        if (!columns.contains(QStringLiteral("_pk")))
            return failWith(error, QStringLiteral("The store's table %1 is not an entity table.").arg(entity.name));
        for (const CompiledAttribute& attribute : entity.attributes) {
            if (columns.contains(attribute.name.toLower()))
                continue;
            statements->append({ QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                     .arg(table, quotedName(attribute.name), sqlColumnType(attribute.type)) });
            // Rows stored before the attribute existed take its default, as new objects do.
            if (!isUnset(attribute.defaultValue))
                statements->append({ QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, quotedName(attribute.name)),
                                     { toSqlValue(attribute.type, attribute.defaultValue) } });
        }
    }
    return true;
}

bool runInTransaction(QSqlDatabase& database, const QList<Statement>& statements, QString* error)
{
    // The first failing statement stops the run; it or a failed commit rolls everything back, so
    // the file stays as it was and the message carries the driver's error.
    if (!database.transaction())
        return failWith(error, QStringLiteral("The store cannot be updated (%1).").arg(database.lastError().text()));
    QString driverError;
    bool ok = true;
    for (const Statement& statement : statements) {
        QSqlQuery query(database);
        if (!runStatement(query, statement.sql, statement.values, &driverError)) {
            ok = false;
            break;
        }
    }
    if (ok && !database.commit()) {
        ok = false;
        driverError = database.lastError().text();
    }
    if (!ok) {
        database.rollback();
        return failWith(error, QStringLiteral("The store cannot be updated (%1).").arg(driverError));
    }
    return true;
}

} // namespace

QString metadataTableName()
{
    return QStringLiteral("_store_metadata");
}

bool prepareSchema(QSqlDatabase& database, CompiledModel& model, QString* error)
{
    // Integrity goes first so that a damaged or non-database file is refused before any table is
    // read.
    if (!checkIntegrity(database, error))
        return false;
    QSet<QString> tables;
    QString driverError;
    if (!tableNames(database, &tables, &driverError))
        return failWith(error, QStringLiteral("The store file cannot be read as a database (%1).").arg(driverError));

    QList<Statement> statements;
    bool versionChanges = true;
    // No tables at all means a new file: it gets the metadata table here and its model and version
    // rows below.
    if (tables.isEmpty()) {
        statements.append({ QStringLiteral("CREATE TABLE %1 (\"key\" TEXT PRIMARY KEY, \"value\" TEXT)").arg(quotedName(metadataTableName())) });
    } else {
        if (!checkOwnership(database, model, tables, error))
            return false;
        QString storedVersion;
        // The version already passed checkOwnership, so the read is not checked again; the rows
        // are rewritten only when the number differs.
        readMetadata(database, versionKey, &storedVersion, nullptr);
        versionChanges = storedVersion.toInt() != model.version;
    }

    if (!planEntityTables(database, model, tables, &statements, error))
        return false;
    // Runs after the entity tables and before the metadata rows, and may switch relationships of
    // the model to tables found in the file.
    planLinkTables(model, tables, &statements);
    if (versionChanges) {
        const QString upsert = QStringLiteral("INSERT OR REPLACE INTO %1 (\"key\", \"value\") VALUES (?, ?)").arg(quotedName(metadataTableName()));
        statements.append({ upsert, { modelKey, model.name } });
        statements.append({ upsert, { versionKey, QString::number(model.version) } });
    }
    // Opening a file that is already up to date writes nothing.
    return statements.isEmpty() || runInTransaction(database, statements, error);
}

} // namespace platform::data
