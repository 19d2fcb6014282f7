#pragma once

#include "platform/data/CompiledModel.h"
#include "platform/data/ManagedObject.h"

#include <QHash>
#include <QList>

#include <memory>
#include <vector>

class QSqlQuery;

namespace platform::data {

class SqlConnection;

// The working state behind an ObjectStore: the connection, the identity map of loaded rows,
// the objects inserted since the last save, and the rules that keep relationships and their
// inverses in step. Objects reach it through a weak pointer, so they outlive a closed store
// safely. Main thread only. Relationships are in StoreRelationships.cpp, saving in
// StoreSaving.cpp.
class StoreContext : public std::enable_shared_from_this<StoreContext> {
public:
    // Opens `databaseName` (a path or ":memory:") and brings it up to the model.
    static std::shared_ptr<StoreContext> open(const ModelDescription& model, const QString& databaseName, QString* error);
    ~StoreContext();

    const CompiledModel& model() const { return *model_; }

    ManagedObjectPtr insert(int entity);
    bool remove(ManagedObject& object);
    bool fetch(int entity, QList<ManagedObjectPtr>* objects, QString* error);
    bool hasChanges() const;
    bool save(QString* error);
    void rollback();

    bool setValue(ManagedObject& object, int attribute, const QVariant& value);
    QList<ManagedObjectPtr> related(ManagedObject& object, int relationship);
    bool setRelated(ManagedObject& object, int relationship, const QList<ManagedObjectPtr>& targets);
    bool addRelated(ManagedObject& object, int relationship, const ManagedObjectPtr& target);
    bool removeRelated(ManagedObject& object, int relationship, const ManagedObjectPtr& target);

    StoreContext(std::unique_ptr<SqlConnection> connection, std::shared_ptr<const CompiledModel> model);

private:
    // Every object the store knows and that is not gone: loaded rows, then pending inserts.
    QList<ManagedObject*> knownObjects() const;
    ManagedObjectPtr materialize(int entity, const QSqlQuery& row);
    // A new object of the entity's class holding `data`.
    ManagedObjectPtr makeObject(std::unique_ptr<ObjectData> data);
    QString selectColumns(int entity, const QString& tableAlias) const;

    bool isUsableTarget(const ManagedObject& object, int relationship, const ManagedObjectPtr& target) const;
    bool ensureLoaded(ManagedObject& object, int relationship);
    ManagedObject* firstTarget(ManagedObject& object, int relationship);
    bool contains(ManagedObject& object, int relationship, const ManagedObject& target);
    void addOneSide(ManagedObject& object, int relationship, ManagedObject& target);
    void removeOneSide(ManagedObject& object, int relationship, const ManagedObject& target);
    bool connect(ManagedObject& object, int relationship, ManagedObject& target);
    bool disconnect(ManagedObject& object, int relationship, ManagedObject& target);

    bool writeDeletes(QString* error);
    bool writeInserts(QHash<const ManagedObject*, qint64>* newRowIds, QString* error);
    bool writeUpdates(QString* error);
    bool writeLinks(const QHash<const ManagedObject*, qint64>& newRowIds, QString* error);
    void markSaved(const QHash<const ManagedObject*, qint64>& newRowIds);

    std::unique_ptr<SqlConnection> connection_;
    std::shared_ptr<const CompiledModel> model_;
    // The identity map: one object per stored row, per entity, kept for the store's life.
    std::vector<QHash<qint64, ManagedObjectPtr>> rows_;
    std::vector<ManagedObjectPtr> inserted_;
};

} // namespace platform::data
