/*
 * save() runs only when hasChanges() finds something, opens a transaction, and runs four writers
 * in order: deletes, inserts, updates, then links. It stops at the first failure. Row ids that the
 * database assigns to new objects are kept in a side hash, so writeLinks can use them before the
 * objects own them. Only after the commit does markSaved put the new objects into the identity map
 * and clear every change flag. If anything fails, the in-memory state is left exactly as before
 * the call.
 */
#include "platform/data/StoreContext.h"

#include "platform/data/AttributeValues.h"
#include "platform/data/Errors.h"
#include "platform/data/ObjectData.h"
#include "platform/data/SqlConnection.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

// Saving: every pending change written in one transaction, or none of them.

namespace platform::data {

bool StoreContext::hasChanges() const
{
    // Any pending insert counts; otherwise loaded rows are scanned for a pending delete, changed
    // values or a changed relationship.
    if (!inserted_.empty())
        return true;
    for (const auto& rows : rows_) {
        for (const ManagedObjectPtr& object : rows) {
            const ObjectData& data = dataOf(*object);
            if (data.lifecycle == ObjectLifecycle::Deleting || data.valuesChanged)
                return true;
            for (const RelationshipState& state : data.relationships) {
                if (state.changed)
                    return true;
            }
        }
    }
    return false;
}

bool StoreContext::writeDeletes(QString* error)
{
    QSqlQuery query(connection_->database());
    // Index e lines rows_ up with the model's entities.
    for (int e = 0; e < int(rows_.size()); ++e) {
        const CompiledEntity& entity = model_->entities[e];
        for (const ManagedObjectPtr& object : rows_[e]) {
            const ObjectData& data = dataOf(*object);
            if (data.lifecycle != ObjectLifecycle::Deleting)
                continue;
            if (!runStatement(query, QStringLiteral("DELETE FROM %1 WHERE \"_pk\" = ?").arg(quotedName(entity.name)), { data.rowId }, error))
                return false;
            // Also removes every link row that names the deleted row through any of the entity's
            // link columns, so no link outlives its row.
            for (const LinkColumn& link : entity.linkColumns) {
                const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quotedName(link.table), quotedName(link.column));
                if (!runStatement(query, sql, { data.rowId }, error))
                    return false;
            }
        }
    }
    return true;
}

bool StoreContext::writeInserts(QHash<const ManagedObject*, qint64>* newRowIds, QString* error)
{
    QSqlQuery query(connection_->database());
    for (const ManagedObjectPtr& object : inserted_) {
        const ObjectData& data = dataOf(*object);
        const CompiledEntity& entity = data.entityModel();
        QStringList columns;
        QStringList placeholders;
        QVariantList values;
        // Writes every attribute in model order, each converted by toSqlValue.
        for (int a = 0; a < entity.attributes.size(); ++a) {
            columns.append(quotedName(entity.attributes[a].name));
            placeholders.append(QStringLiteral("?"));
            values.append(toSqlValue(entity.attributes[a].type, data.values[a]));
        }
        // An entity with no attributes has no column list, so it is inserted with DEFAULT VALUES.
        const QString sql = columns.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedName(entity.name))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quotedName(entity.name), columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
        if (!runStatement(query, sql, values, error))
            return false;
        // The database-assigned key goes into newRowIds rather than the object, since the
        // transaction may still roll back.
        newRowIds->insert(object.get(), query.lastInsertId().toLongLong());
    }
    return true;
}

bool StoreContext::writeUpdates(QString* error)
{
    QSqlQuery query(connection_->database());
    for (const auto& rows : rows_) {
        for (const ManagedObjectPtr& object : rows) {
            const ObjectData& data = dataOf(*object);
            // Only saved rows with changed values; new rows were written in full by writeInserts
            // and deleting rows are gone.
            if (data.lifecycle != ObjectLifecycle::Saved || !data.valuesChanged)
                continue;
            const CompiledEntity& entity = data.entityModel();
            QStringList assignments;
            QVariantList values;
            // Every attribute is written, not just the changed ones.
            for (int a = 0; a < entity.attributes.size(); ++a) {
                assignments.append(quotedName(entity.attributes[a].name) + QStringLiteral(" = ?"));
                values.append(toSqlValue(entity.attributes[a].type, data.values[a]));
            }
            // The row id is bound last, matching the WHERE placeholder that follows the SET list.
            values.append(data.rowId);
            const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE \"_pk\" = ?").arg(quotedName(entity.name), assignments.join(QStringLiteral(", ")));
            if (!runStatement(query, sql, values, error))
                return false;
        }
    }
    return true;
}

// Rewrites the link rows of every changed relationship from the object's side. Both sides of a
// pair are kept in step in memory, so rewriting either side, or both, gives the same rows.
bool StoreContext::writeLinks(const QHash<const ManagedObject*, qint64>& newRowIds, QString* error)
{
    // A saved object uses its own row id; an object inserted in this transaction has row id 0, so
    // its id is looked up in newRowIds.
    auto rowIdOf = [&](const ManagedObject& object) {
        const ObjectData& data = dataOf(object);
        return data.rowId != 0 ? data.rowId : newRowIds.value(&object);
    };
    QSqlQuery query(connection_->database());
    // knownObjects() includes pending inserts, so links of new objects are written too.
    for (ManagedObject* object : knownObjects()) {
        const ObjectData& data = dataOf(*object);
        if (!data.isLive())
            continue;
        for (int r = 0; r < int(data.relationships.size()); ++r) {
            const RelationshipState& state = data.relationships[r];
            if (!state.changed)
                continue;
            const CompiledRelationship& relationship = data.entityModel().relationships[r];
            const QString table = quotedName(relationship.linkTable);
            const QString self = quotedName(relationship.selfColumn());
            const QString other = quotedName(relationship.otherColumn());
            // Deletes all link rows on this side, then inserts one per current target.
            if (!runStatement(query, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, self), { rowIdOf(*object) }, error))
                return false;
            const QString insertSql = QStringLiteral("INSERT OR IGNORE INTO %1 (%2, %3) VALUES (?, ?)").arg(table, self, other);
            for (const auto& weak : state.targets) {
                const ManagedObjectPtr target = weak.lock();
                // Skipping deleted targets matters because writeDeletes has already removed their
                // link rows; inserting here would link to rows that no longer exist.
                if (!target || !dataOf(*target).isLive())
                    continue;
                if (!runStatement(query, insertSql, { rowIdOf(*object), rowIdOf(*target) }, error))
                    return false;
            }
        }
    }
    return true;
}

void StoreContext::markSaved(const QHash<const ManagedObject*, qint64>& newRowIds)
{
    // Inserted objects enter the identity map first, so the loop below clears their flags too.
    for (const ManagedObjectPtr& object : inserted_) {
        ObjectData& data = dataOf(*object);
        data.rowId = newRowIds.value(object.get());
        data.lifecycle = ObjectLifecycle::Saved;
        rows_[data.entity].insert(data.rowId, object);
    }
    inserted_.clear();
    for (auto& rows : rows_) {
        for (auto it = rows.begin(); it != rows.end();) {
            ObjectData& data = dataOf(*it.value());
            // The current values become the baseline for later change tracking.
            data.savedValues = data.values;
            data.valuesChanged = false;
            for (RelationshipState& state : data.relationships)
                state.changed = false;
            // Deleting objects become Gone and leave the identity map, so they are never saved
            // again.
            if (data.lifecycle == ObjectLifecycle::Deleting) {
                data.lifecycle = ObjectLifecycle::Gone;
                it = rows.erase(it);
            } else {
                ++it;
            }
        }
    }
}

bool StoreContext::save(QString* error)
{
    // Nothing pending: the database is not touched.
    if (!hasChanges())
        return true;
    QSqlDatabase& database = connection_->database();
    if (!database.transaction())
        return failWith(error, QStringLiteral("Saving failed (%1).").arg(database.lastError().text()));
    // Row ids of new objects become theirs only once the transaction has committed.
    QHash<const ManagedObject*, qint64> newRowIds;
    QString driverError;
    // The && chain stops at the first failure. Inserts come before links because writeLinks needs
    // the row ids that writeInserts collects.
    bool ok = writeDeletes(&driverError) && writeInserts(&newRowIds, &driverError) && writeUpdates(&driverError)
        && writeLinks(newRowIds, &driverError);
    // A failed commit is handled like a failed write.
    if (ok && !database.commit()) {
        ok = false;
        driverError = database.lastError().text();
    }
    if (!ok) {
        // Only the database is rolled back; in-memory flags are untouched, so the same changes
        // stay pending for the next save.
        database.rollback();
        return failWith(error, QStringLiteral("Saving failed (%1).").arg(driverError));
    }
    markSaved(newRowIds);
    return true;
}

} // namespace platform::data
