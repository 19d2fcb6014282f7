/*
 * Holds one open store: the connection, the compiled model, the saved objects of each entity keyed
 * by row id in rows_, and the unsaved inserts in inserted_. Each row becomes at most one object,
 * so fetching again hands back the same objects with any unsaved values intact. Objects reach the
 * context through a weak pointer and keep their state in ObjectData. insert, setValue, remove and
 * rollback change only that state, leaving the file untouched.
 */
#include "platform/data/StoreContext.h"

#include "platform/data/AttributeValues.h"
#include "platform/data/Errors.h"
#include "platform/data/ObjectData.h"
#include "platform/data/SchemaMigrator.h"
#include "platform/data/SqlConnection.h"

#include <QSqlQuery>

#include <algorithm>

namespace platform::data {

std::shared_ptr<StoreContext> StoreContext::open(const ModelDescription& description, const QString& databaseName, QString* error)
{
    CompiledModel model;
    // The model is compiled before the file is opened, so an invalid model is refused first.
    if (!CompiledModel::compile(description, &model, error))
        return nullptr;
    auto connection = std::make_unique<SqlConnection>(databaseName);
    QString driverError;
    if (!connection->open(&driverError)) {
        failWith(error, QStringLiteral("The store file cannot be opened (%1).").arg(driverError));
        return nullptr;
    }
    if (!prepareSchema(connection->database(), model, error))
        return nullptr;
    // Made const only after prepareSchema, which may have changed its link tables; make_shared is
    // what lets makeObject hand out weak_from_this.
    return std::make_shared<StoreContext>(std::move(connection), std::make_shared<const CompiledModel>(std::move(model)));
}

// One map per entity, indexed like model_->entities.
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
    // "_pk" comes first and the attributes follow in model order, so attribute i is read from
    // column i + 1; with alias t and attributes a, b: t."_pk", t."a", t."b".
    QStringList columns { prefix + quotedName(QStringLiteral("_pk")) };
    for (const CompiledAttribute& attribute : model_->entities[entity].attributes)
        columns.append(prefix + quotedName(attribute.name));
    return columns.join(QStringLiteral(", "));
}

ManagedObjectPtr StoreContext::materialize(int entity, const QSqlQuery& row)
{
    const qint64 rowId = row.value(0).toLongLong();
    // A row already turned into an object returns that object without reading the row, so
    // in-memory values and lifecycle win over the file.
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
    // Relationships start unloaded.
    data->relationships.resize(model_->entities[entity].relationships.size());

    ManagedObjectPtr object = makeObject(std::move(data));
    rows_[entity].insert(rowId, object);
    return object;
}

ManagedObjectPtr StoreContext::makeObject(std::unique_ptr<ObjectData> data)
{
    const CompiledEntity& entity = data->entityModel();
    // A factory that gives back null falls back to a plain ManagedObject.
    ManagedObjectPtr object = entity.makeObject ? entity.makeObject() : nullptr;
    if (!object)
        object.reset(new ManagedObject());
    object->context_ = weak_from_this();
    object->data_ = std::move(data);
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
        // Saved values stay unset and rowId stays 0, as nothing is stored yet.
        data->savedValues.append(QVariant());
    }
    // A new object has no link rows, so its relationships are known to be empty.
    data->relationships.resize(model_->entities[entity].relationships.size());
    for (RelationshipState& state : data->relationships)
        state.loaded = true;

    ManagedObjectPtr object = makeObject(std::move(data));
    // Kept here rather than in rows_ while it has no row.
    inserted_.push_back(object);
    return object;
}

bool StoreContext::fetch(int entity, QList<ManagedObjectPtr>* objects, QString* error)
{
    objects->clear();
    QSqlQuery query(connection_->database());
    QString driverError;
    // Ordering by "_pk" gives first-save order; unsaved inserts of the entity are added after the
    // stored rows.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 AS t ORDER BY t.\"_pk\"")
                            .arg(selectColumns(entity, QStringLiteral("t")), quotedName(model_->entities[entity].name));
    if (!runStatement(query, sql, {}, &driverError))
        return failWith(error, QStringLiteral("Fetching %1 failed (%2).").arg(model_->entities[entity].name, driverError));
    while (query.next()) {
        ManagedObjectPtr object = materialize(entity, query);
        // Rows of objects marked Deleting are still in the file but are left out.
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
    // A value equal to the current one, with unset compared only to unset, changes nothing and
    // does not mark the object as changed.
    if (normalized.isValid() == data.values[attribute].isValid() && normalized == data.values[attribute])
        return true;
    data.values[attribute] = normalized;
    data.valuesChanged = true;
    return true;
}

bool StoreContext::remove(ManagedObject& object)
{
    // Refuses objects of another store and objects whose store is gone.
    if (ObjectAccess::context(object).lock().get() != this)
        return false;
    ObjectData& data = dataOf(object);
    // Already deleted or dropped: nothing more to do, reported as success.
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
        // Cascade targets are only collected here and removed after this object is marked deleted,
        // so a cascade that leads back to it stops at the isLive check.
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
        // An unsaved insert has no row, so it is dropped at once and leaves inserted_.
        data.lifecycle = ObjectLifecycle::Gone;
        std::erase_if(inserted_, [&](const ManagedObjectPtr& inserted) { return inserted.get() == &object; });
    } else {
        data.lifecycle = ObjectLifecycle::Deleting;
    }
    for (const ManagedObjectPtr& target : cascaded)
        remove(*target);
    return true;
}

void StoreContext::rollback()
{
    // Unsaved inserts are dropped for good; callers still holding them see them as Gone.
    for (const ManagedObjectPtr& object : inserted_)
        dataOf(*object).lifecycle = ObjectLifecycle::Gone;
    inserted_.clear();
    for (const auto& rows : rows_) {
        for (const ManagedObjectPtr& object : rows) {
            ObjectData& data = dataOf(*object);
            // Stored objects take back their last saved values, and any delete not yet saved is
            // undone.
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
