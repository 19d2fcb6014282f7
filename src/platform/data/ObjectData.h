#pragma once

#include "platform/data/CompiledModel.h"
#include "platform/data/ManagedObject.h"

#include <QList>
#include <QVariant>

#include <memory>
#include <vector>

namespace platform::data {

enum class ObjectLifecycle {
    Inserted, // in memory only
    Saved,    // a stored row
    Deleting, // a stored row, deleted in memory; the next save removes the row
    Gone,     // deleted and saved, or an insert that was dropped
};

struct RelationshipState {
    bool loaded = false;  // targets reflect the object's current state
    bool changed = false; // differs from the stored link rows
    QList<std::weak_ptr<ManagedObject>> targets;
};

// The state of one managed object; owned by the object, worked on by its StoreContext.
struct ObjectData {
    std::shared_ptr<const CompiledModel> model;
    int entity = -1;
    qint64 rowId = 0; // 0 until the first save
    ObjectLifecycle lifecycle = ObjectLifecycle::Inserted;
    QList<QVariant> values;      // one per attribute, normalized
    QList<QVariant> savedValues; // as last read from or written to the file
    bool valuesChanged = false;
    std::vector<RelationshipState> relationships; // one per relationship

    const CompiledEntity& entityModel() const { return model->entities[entity]; }
    bool isLive() const { return lifecycle == ObjectLifecycle::Inserted || lifecycle == ObjectLifecycle::Saved; }
};

// ManagedObject keeps its state private; the store's code reaches it through this friend.
struct ObjectAccess {
    static ObjectData& data(const ManagedObject& object) { return *object.data_; }
    static const std::weak_ptr<StoreContext>& context(const ManagedObject& object) { return object.context_; }
};

inline ObjectData& dataOf(const ManagedObject& object)
{
    return ObjectAccess::data(object);
}

} // namespace platform::data
