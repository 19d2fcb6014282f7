#include "platform/data/StoreContext.h"

#include "platform/data/AttributeValues.h"
#include "platform/data/ObjectData.h"
#include "platform/data/SchemaMigrator.h"
#include "platform/data/SqlConnection.h"

#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace platform::data {

Q_LOGGING_CATEGORY(storeLog, "platform.data")

// ManagedObject keeps its state private; the context reaches it through this friend.
struct ObjectAccess {
    static ObjectData& data(const ManagedObject& object) { return *object.data_; }
    static const std::weak_ptr<StoreContext>& context(const ManagedObject& object) { return object.context_; }
};

namespace {

bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

ObjectData& dataOf(const ManagedObject& object)
{
    return ObjectAccess::data(object);
}

} // namespace

std::shared_ptr<StoreContext> StoreContext::open(const ModelDescription& description, const QString& databaseName, QString* error)
{
    CompiledModel model;
    if (!CompiledModel::compile(description, &model, error))
        return nullptr;
    auto connection = std::make_unique<SqlConnection>(databaseName);
    QString driverError;
    if (!connection->open(&driverError)) {
        fail(error, QStringLiteral("The store file cannot be opened (%1).").arg(driverError));
        return nullptr;
    }
    if (!prepareSchema(connection->database(), model, error))
        return nullptr;
    return std::make_shared<StoreContext>(std::move(connection), std::make_shared<const CompiledModel>(std::move(model)));
}

StoreContext::StoreContext(std::unique_ptr<SqlConnection> connection, std::shared_ptr<const CompiledModel> model)
    : connection_(std::move(connection))
    , model_(std::move(model))
    , rows_(model_->entities.size())
{
}

StoreContext::~StoreContext() = default;

QList<ManagedObject*> StoreContext::knownObjects() const
{
    QList<ManagedObject*> objects;
    for (const auto& rows : rows_) {
        for (const ManagedObjectPtr& object : rows)
            objects.append(object.get());
    }
    for (const ManagedObjectPtr& object : inserted_)
        objects.append(object.get());
    return objects;
}

QString StoreContext::selectColumns(int entity, const QString& tableAlias) const
{
    const QString prefix = tableAlias + QLatin1Char('.');
    QStringList columns { prefix + quotedName(QStringLiteral("_pk")) };
    for (const CompiledAttribute& attribute : model_->entities[entity].attributes)
        columns.append(prefix + quotedName(attribute.name));
    return columns.join(QStringLiteral(", "));
}

ManagedObjectPtr StoreContext::materialize(int entity, const QSqlQuery& row)
{
    const qint64 rowId = row.value(0).toLongLong();
    if (const auto existing = rows_[entity].constFind(rowId); existing != rows_[entity].cend())
        return existing.value();

    auto data = std::make_unique<ObjectData>();
    data->model = model_;
    data->entity = entity;
    data->rowId = rowId;
    data->lifecycle = ObjectLifecycle::Saved;
    const QList<CompiledAttribute>& attributes = model_->entities[entity].attributes;
    for (int i = 0; i < attributes.size(); ++i)
        data->values.append(fromSqlValue(attributes[i].type, row, i + 1));
    data->savedValues = data->values;
    data->relationships.resize(model_->entities[entity].relationships.size());

    ManagedObjectPtr object(new ManagedObject(weak_from_this(), std::move(data)));
    rows_[entity].insert(rowId, object);
    return object;
}

ManagedObjectPtr StoreContext::insert(int entity)
{
    auto data = std::make_unique<ObjectData>();
    data->model = model_;
    data->entity = entity;
    data->lifecycle = ObjectLifecycle::Inserted;
    for (const CompiledAttribute& attribute : model_->entities[entity].attributes) {
        data->values.append(attribute.defaultValue);
        data->savedValues.append(QVariant());
    }
    // A new object has no link rows, so its relationships are known to be empty.
    data->relationships.resize(model_->entities[entity].relationships.size());
    for (RelationshipState& state : data->relationships)
        state.loaded = true;

    ManagedObjectPtr object(new ManagedObject(weak_from_this(), std::move(data)));
    inserted_.push_back(object);
    return object;
}

bool StoreContext::fetch(int entity, QList<ManagedObjectPtr>* objects, QString* error)
{
    objects->clear();
    QSqlQuery query(connection_->database());
    QString driverError;
    const QString sql = QStringLiteral("SELECT %1 FROM %2 AS t ORDER BY t.\"_pk\"")
                            .arg(selectColumns(entity, QStringLiteral("t")), quotedName(model_->entities[entity].name));
    if (!runStatement(query, sql, {}, &driverError))
        return fail(error, QStringLiteral("Fetching %1 failed (%2).").arg(model_->entities[entity].name, driverError));
    while (query.next()) {
        ManagedObjectPtr object = materialize(entity, query);
        if (dataOf(*object).isLive())
            objects->append(object);
    }
    for (const ManagedObjectPtr& object : inserted_) {
        if (dataOf(*object).entity == entity && dataOf(*object).isLive())
            objects->append(object);
    }
    return true;
}

bool StoreContext::setValue(ManagedObject& object, int attribute, const QVariant& value)
{
    ObjectData& data = dataOf(object);
    if (!data.isLive())
        return false;
    QVariant normalized;
    if (!normalizeValue(data.entityModel().attributes[attribute].type, value, &normalized))
        return false;
    if (normalized.isValid() == data.values[attribute].isValid() && normalized == data.values[attribute])
        return true;
    data.values[attribute] = normalized;
    data.valuesChanged = true;
    return true;
}

// ---- relationships --------------------------------------------------------------------------

bool StoreContext::ensureLoaded(ManagedObject& object, int relationship)
{
    ObjectData& data = dataOf(object);
    RelationshipState& state = data.relationships[relationship];
    if (state.loaded)
        return true;
    const CompiledRelationship& model = data.entityModel().relationships[relationship];
    QSqlQuery query(connection_->database());
    const QString sql = QStringLiteral("SELECT %1 FROM %2 AS t JOIN %3 AS l ON t.\"_pk\" = l.%4 WHERE l.%5 = ? ORDER BY t.\"_pk\"")
                            .arg(selectColumns(model.destination, QStringLiteral("t")),
                                 quotedName(model_->entities[model.destination].name), quotedName(model.linkTable),
                                 quotedName(model.otherColumn()), quotedName(model.selfColumn()));
    QString driverError;
    if (!runStatement(query, sql, { data.rowId }, &driverError)) {
        qCWarning(storeLog) << "Loading relationship" << model.name << "failed:" << driverError;
        return false;
    }
    QList<std::weak_ptr<ManagedObject>> targets;
    while (query.next()) {
        ManagedObjectPtr target = materialize(model.destination, query);
        // Objects deleted since the last save still have link rows; they are no longer related.
        if (dataOf(*target).isLive())
            targets.append(target);
    }
    state.targets = targets;
    state.loaded = true;
    return true;
}

ManagedObject* StoreContext::firstTarget(ManagedObject& object, int relationship)
{
    for (const auto& weak : dataOf(object).relationships[relationship].targets) {
        if (ManagedObjectPtr target = weak.lock())
            return target.get();
    }
    return nullptr;
}

bool StoreContext::contains(ManagedObject& object, int relationship, const ManagedObject& target)
{
    const auto& targets = dataOf(object).relationships[relationship].targets;
    return std::any_of(targets.cbegin(), targets.cend(), [&](const auto& weak) { return weak.lock().get() == &target; });
}

void StoreContext::addOneSide(ManagedObject& object, int relationship, ManagedObject& target)
{
    if (contains(object, relationship, target))
        return;
    RelationshipState& state = dataOf(object).relationships[relationship];
    state.targets.append(target.weak_from_this());
    state.changed = true;
}

void StoreContext::removeOneSide(ManagedObject& object, int relationship, const ManagedObject& target)
{
    RelationshipState& state = dataOf(object).relationships[relationship];
    const auto removed = state.targets.removeIf([&](const auto& weak) { return weak.lock().get() == &target; });
    if (removed > 0)
        state.changed = true;
}

// Relates `object` to `target` and keeps the inverse in step. Everything that will change is
// loaded first, so a failing load leaves the graph as it was.
bool StoreContext::connect(ManagedObject& object, int relationship, ManagedObject& target)
{
    const CompiledRelationship& model = dataOf(object).entityModel().relationships[relationship];
    const int inverse = model.inverse;
    if (!ensureLoaded(object, relationship) || (inverse >= 0 && !ensureLoaded(target, inverse)))
        return false;
    if (contains(object, relationship, target))
        return true;

    // A to-one side drops its former partner, whose inverse must be loaded to be changed.
    ManagedObject* formerOfObject = model.toMany ? nullptr : firstTarget(object, relationship);
    ManagedObject* formerOfTarget = nullptr;
    if (inverse >= 0 && !model_->entities[model.destination].relationships[inverse].toMany)
        formerOfTarget = firstTarget(target, inverse);
    if (formerOfObject && inverse >= 0 && !ensureLoaded(*formerOfObject, inverse))
        return false;
    if (formerOfTarget && !ensureLoaded(*formerOfTarget, relationship))
        return false;

    if (formerOfObject)
        disconnect(object, relationship, *formerOfObject);
    if (formerOfTarget && formerOfTarget != &object)
        disconnect(target, inverse, *formerOfTarget);
    addOneSide(object, relationship, target);
    if (inverse >= 0)
        addOneSide(target, inverse, object);
    return true;
}

bool StoreContext::disconnect(ManagedObject& object, int relationship, ManagedObject& target)
{
    const int inverse = dataOf(object).entityModel().relationships[relationship].inverse;
    if (!ensureLoaded(object, relationship) || (inverse >= 0 && !ensureLoaded(target, inverse)))
        return false;
    removeOneSide(object, relationship, target);
    if (inverse >= 0)
        removeOneSide(target, inverse, object);
    return true;
}

bool StoreContext::isUsableTarget(const ManagedObject& object, int relationship, const ManagedObjectPtr& target) const
{
    if (!target || ObjectAccess::context(*target).lock().get() != this || !dataOf(*target).isLive())
        return false;
    return dataOf(*target).entity == dataOf(object).entityModel().relationships[relationship].destination;
}

QList<ManagedObjectPtr> StoreContext::related(ManagedObject& object, int relationship)
{
    QList<ManagedObjectPtr> targets;
    if (!dataOf(object).isLive() || !ensureLoaded(object, relationship))
        return targets;
    for (const auto& weak : dataOf(object).relationships[relationship].targets) {
        ManagedObjectPtr target = weak.lock();
        if (target && dataOf(*target).isLive())
            targets.append(target);
    }
    return targets;
}

bool StoreContext::setRelated(ManagedObject& object, int relationship, const QList<ManagedObjectPtr>& targets)
{
    if (!dataOf(object).isLive())
        return false;
    const bool toMany = dataOf(object).entityModel().relationships[relationship].toMany;
    if (!toMany && targets.size() > 1)
        return false;
    for (const ManagedObjectPtr& target : targets) {
        if (!isUsableTarget(object, relationship, target))
            return false;
    }
    const QList<ManagedObjectPtr> current = related(object, relationship);
    if (!ensureLoaded(object, relationship))
        return false;
    for (const ManagedObjectPtr& target : current) {
        if (!targets.contains(target) && !disconnect(object, relationship, *target))
            return false;
    }
    for (const ManagedObjectPtr& target : targets) {
        if (!connect(object, relationship, *target))
            return false;
    }
    return true;
}

bool StoreContext::addRelated(ManagedObject& object, int relationship, const ManagedObjectPtr& target)
{
    if (!dataOf(object).isLive() || !isUsableTarget(object, relationship, target))
        return false;
    return connect(object, relationship, *target);
}

bool StoreContext::removeRelated(ManagedObject& object, int relationship, const ManagedObjectPtr& target)
{
    if (!dataOf(object).isLive() || !isUsableTarget(object, relationship, target))
        return false;
    return disconnect(object, relationship, *target);
}

// ---- deleting -------------------------------------------------------------------------------

bool StoreContext::remove(ManagedObject& object)
{
    if (ObjectAccess::context(object).lock().get() != this)
        return false;
    ObjectData& data = dataOf(object);
    if (!data.isLive())
        return true;
    const CompiledEntity& entity = data.entityModel();
    // Load first, so a failing load leaves nothing half deleted.
    for (int r = 0; r < entity.relationships.size(); ++r) {
        if (!ensureLoaded(object, r))
            return false;
    }

    QList<ManagedObjectPtr> cascaded;
    for (int r = 0; r < entity.relationships.size(); ++r) {
        for (const ManagedObjectPtr& target : related(object, r)) {
            if (entity.relationships[r].deleteRule == DeleteRule::Cascade)
                cascaded.append(target);
            if (!disconnect(object, r, *target))
                return false;
        }
    }
    // One-way relationships towards this object have no inverse to follow: lists that hold it
    // skip deleted objects when read, and its link rows go with its row at the next save.
    if (data.lifecycle == ObjectLifecycle::Inserted) {
        data.lifecycle = ObjectLifecycle::Gone;
        std::erase_if(inserted_, [&](const ManagedObjectPtr& inserted) { return inserted.get() == &object; });
    } else {
        data.lifecycle = ObjectLifecycle::Deleting;
    }
    for (const ManagedObjectPtr& target : cascaded)
        remove(*target);
    return true;
}

// ---- saving ---------------------------------------------------------------------------------

bool StoreContext::hasChanges() const
{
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
    for (int e = 0; e < int(rows_.size()); ++e) {
        const CompiledEntity& entity = model_->entities[e];
        for (const ManagedObjectPtr& object : rows_[e]) {
            const ObjectData& data = dataOf(*object);
            if (data.lifecycle != ObjectLifecycle::Deleting)
                continue;
            if (!runStatement(query, QStringLiteral("DELETE FROM %1 WHERE \"_pk\" = ?").arg(quotedName(entity.name)), { data.rowId }, error))
                return false;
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
        for (int a = 0; a < entity.attributes.size(); ++a) {
            columns.append(quotedName(entity.attributes[a].name));
            placeholders.append(QStringLiteral("?"));
            values.append(toSqlValue(entity.attributes[a].type, data.values[a]));
        }
        const QString sql = columns.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedName(entity.name))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quotedName(entity.name), columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
        if (!runStatement(query, sql, values, error))
            return false;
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
            if (data.lifecycle != ObjectLifecycle::Saved || !data.valuesChanged)
                continue;
            const CompiledEntity& entity = data.entityModel();
            QStringList assignments;
            QVariantList values;
            for (int a = 0; a < entity.attributes.size(); ++a) {
                assignments.append(quotedName(entity.attributes[a].name) + QStringLiteral(" = ?"));
                values.append(toSqlValue(entity.attributes[a].type, data.values[a]));
            }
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
    auto rowIdOf = [&](const ManagedObject& object) {
        const ObjectData& data = dataOf(object);
        return data.rowId != 0 ? data.rowId : newRowIds.value(&object);
    };
    QSqlQuery query(connection_->database());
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
            if (!runStatement(query, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, self), { rowIdOf(*object) }, error))
                return false;
            const QString insertSql = QStringLiteral("INSERT OR IGNORE INTO %1 (%2, %3) VALUES (?, ?)").arg(table, self, other);
            for (const auto& weak : state.targets) {
                const ManagedObjectPtr target = weak.lock();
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
            data.savedValues = data.values;
            data.valuesChanged = false;
            for (RelationshipState& state : data.relationships)
                state.changed = false;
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
    if (!hasChanges())
        return true;
    QSqlDatabase& database = connection_->database();
    if (!database.transaction())
        return fail(error, QStringLiteral("Saving failed (%1).").arg(database.lastError().text()));
    // Row ids of new objects become theirs only once the transaction has committed.
    QHash<const ManagedObject*, qint64> newRowIds;
    QString driverError;
    bool ok = writeDeletes(&driverError) && writeInserts(&newRowIds, &driverError) && writeUpdates(&driverError)
        && writeLinks(newRowIds, &driverError);
    if (ok && !database.commit()) {
        ok = false;
        driverError = database.lastError().text();
    }
    if (!ok) {
        database.rollback();
        return fail(error, QStringLiteral("Saving failed (%1).").arg(driverError));
    }
    markSaved(newRowIds);
    return true;
}

void StoreContext::rollback()
{
    for (const ManagedObjectPtr& object : inserted_)
        dataOf(*object).lifecycle = ObjectLifecycle::Gone;
    inserted_.clear();
    for (const auto& rows : rows_) {
        for (const ManagedObjectPtr& object : rows) {
            ObjectData& data = dataOf(*object);
            data.values = data.savedValues;
            data.valuesChanged = false;
            if (data.lifecycle == ObjectLifecycle::Deleting)
                data.lifecycle = ObjectLifecycle::Saved;
            // Relationships are read again from the file when next asked for.
            for (RelationshipState& state : data.relationships)
                state = RelationshipState();
        }
    }
}

} // namespace platform::data
