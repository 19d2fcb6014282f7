#pragma once

#include "platform/data/ManagedObject.h"
#include "platform/data/ModelDescription.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace platform::data {

class StoreContext;

// Which objects of an entity to fetch, and in which order.
struct FetchRequest {
    QString entity;
    // Sorts by this attribute (unset values first when ascending); keeps the store's order when
    // empty.
    QString sortAttribute = {};
    bool ascending = true;
    // Keeps only objects whose `matchAttribute` equals `matchValue` (an empty QVariant matches
    // unset). No filter when empty.
    QString matchAttribute = {};
    QVariant matchValue = {};
};

// An object graph kept in one SQLite file: objects of the entities of a model, their attributes
// and relationships. Changes (inserts, deletes, values, relationships) stay in memory until
// save() writes them all in one transaction.
//
// A file that cannot be opened or brought up to the model (damaged, not a database, another
// model, a newer model version) is never changed: open() reports why, and the caller may go on
// with openInMemory(). Each store has a connection of its own, so several may be open at once.
// Main thread only.
class ObjectStore {
public:
    // Opens or creates the store file at `path`; its folder must exist. Returns null with a
    // message in `error` when the file is refused or the model is not valid.
    static std::unique_ptr<ObjectStore> open(const ModelDescription& model, const QString& path, QString* error = nullptr);
    // A store that lives in memory and is lost when closed.
    static std::unique_ptr<ObjectStore> openInMemory(const ModelDescription& model, QString* error = nullptr);

    // Closes the store; unsaved changes are dropped.
    ~ObjectStore();
    ObjectStore(const ObjectStore&) = delete;
    ObjectStore& operator=(const ObjectStore&) = delete;

    // The file path, or empty for a store in memory.
    QString path() const { return path_; }

    // A new object with its attributes' defaults and no relationships; null for an unknown
    // entity.
    ManagedObjectPtr insert(const QString& entity);
    // Deletes an object and applies its relationships' delete rules. Returns false, deleting
    // nothing, for null, an object of another store, or when the object's relationships could
    // not be read. An object already deleted stays so (true).
    bool remove(const ManagedObjectPtr& object);

    // Objects of an entity as they are in memory: unsaved inserts included, deleted objects left
    // out, unsaved values used for matching and sorting. Without a sort, stored objects come in
    // the order they were first saved, then unsaved inserts. On failure returns an empty list
    // and sets `error` (cleared on success).
    QList<ManagedObjectPtr> fetch(const FetchRequest& request, QString* error = nullptr);
    QList<ManagedObjectPtr> fetchAll(const QString& entity, const QString& sortAttribute = {}, bool ascending = true,
                                     QString* error = nullptr);

    bool hasChanges() const;
    // Writes all changes in one transaction. On failure nothing is written, the changes stay
    // pending and `error` says why.
    bool save(QString* error = nullptr);
    // Drops all unsaved changes: values and deleted objects come back as last saved, unsaved
    // inserts become deleted.
    void rollback();

private:
    ObjectStore(std::shared_ptr<StoreContext> context, QString path);

    std::shared_ptr<StoreContext> context_;
    QString path_;
};

// Sorts objects by an attribute, keeping the order of equal values; unset values come first
// when ascending. Objects of several entities may be mixed; a missing attribute counts as unset.
void sortObjects(QList<ManagedObjectPtr>& objects, const QString& attribute, bool ascending = true);

} // namespace platform::data
