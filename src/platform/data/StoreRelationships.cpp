/*
 * Each object's RelationshipState holds its targets as weak pointers with a loaded flag and a
 * changed flag. The public calls (related, setRelated, addRelated, removeRelated) check that the
 * object and targets are live, then go through connect and disconnect. Those two load every list
 * they will touch before editing any, then edit one side and its inverse with addOneSide and
 * removeOneSide. Those helpers set the changed flag, and StoreSaving.cpp reads it to decide which
 * link rows to rewrite.
 */
#include "platform/data/StoreContext.h"

#include "platform/data/ObjectData.h"
#include "platform/data/SqlConnection.h"

#include <QLoggingCategory>
#include <QSqlQuery>

#include <algorithm>

// Relationships of managed objects: reading them from the link tables on first use, and
// changing them so that every relationship and its inverse stay in step.

namespace platform::data {

// Defines storeLog, under which relationship load failures are logged.
Q_LOGGING_CATEGORY(storeLog, "platform.data")

bool StoreContext::ensureLoaded(ManagedObject& object, int relationship)
{
    ObjectData& data = dataOf(object);
    RelationshipState& state = data.relationships[relationship];
    // Once loaded, the in-memory list is the truth and is never read again, so unsaved edits are
    // not overwritten by the link table.
    if (state.loaded)
        return true;
    const CompiledRelationship& model = data.entityModel().relationships[relationship];
    QSqlQuery query(connection_->database());
    // Joins the destination table to the link table and keeps rows whose self column holds this
    // object's row id; ordering by primary key gives targets in row order.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 AS t JOIN %3 AS l ON t.\"_pk\" = l.%4 WHERE l.%5 = ? ORDER BY t.\"_pk\"")
                            .arg(selectColumns(model.destination, QStringLiteral("t")),
                                 quotedName(model_->entities[model.destination].name), quotedName(model.linkTable),
                                 quotedName(model.otherColumn()), quotedName(model.selfColumn()));
    QString driverError;
    // On failure the state stays unloaded, so a later call tries again; callers stop before
    // changing anything.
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
    // Replaces the list wholesale but leaves changed alone, so loading by itself never counts as a
    // change.
    state.targets = targets;
    state.loaded = true;
    return true;
}

// Used for the current partner of a to-one side; expired weak pointers are skipped, and nullptr
// means no partner.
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
    // Compares by address after locking; an expired entry never matches.
    return std::any_of(targets.cbegin(), targets.cend(), [&](const auto& weak) { return weak.lock().get() == &target; });
}

void StoreContext::addOneSide(ManagedObject& object, int relationship, ManagedObject& target)
{
    // Keeps each target at most once in the list, so repeated connects add nothing and do not mark
    // the state changed.
    if (contains(object, relationship, target))
        return;
    RelationshipState& state = dataOf(object).relationships[relationship];
    state.targets.append(target.weak_from_this());
    state.changed = true;
}

void StoreContext::removeOneSide(ManagedObject& object, int relationship, const ManagedObject& target)
{
    RelationshipState& state = dataOf(object).relationships[relationship];
    // Removes every entry for the target; changed is set only if something went, so removing an
    // absent target is not a change.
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
    // Both lists are loaded before any edit; with inverse < 0 the relationship has no other side
    // to keep in step.
    if (!ensureLoaded(object, relationship) || (inverse >= 0 && !ensureLoaded(target, inverse)))
        return false;
    // Already related: nothing changes and the call still succeeds.
    if (contains(object, relationship, target))
        return true;

    // A to-one side drops its former partner, whose inverse must be loaded to be changed.
    ManagedObject* formerOfObject = model.toMany ? nullptr : firstTarget(object, relationship);
    ManagedObject* formerOfTarget = nullptr;
    // Example with a to-one relationship and a to-one inverse: connecting C to B while C holds D
    // and B holds A finds D and A here. It then loads their lists, drops C–D and B–A, and adds C–B
    // and B–C.
    if (inverse >= 0 && !model_->entities[model.destination].relationships[inverse].toMany)
        formerOfTarget = firstTarget(target, inverse);
    if (formerOfObject && inverse >= 0 && !ensureLoaded(*formerOfObject, inverse))
        return false;
    if (formerOfTarget && !ensureLoaded(*formerOfTarget, relationship))
        return false;

    // The lists these disconnects need were loaded above, so their results are not checked.
    if (formerOfObject)
        disconnect(object, relationship, *formerOfObject);
    // If the target's former partner is the object itself, that pairing is the one being made and
    // is left alone.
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
    // Removing a pair that is not present changes nothing and still returns true.
    removeOneSide(object, relationship, target);
    if (inverse >= 0)
        removeOneSide(target, inverse, object);
    return true;
}

bool StoreContext::isUsableTarget(const ManagedObject& object, int relationship, const ManagedObjectPtr& target) const
{
    // Rejects null, objects of another store, objects deleted or gone, and any entity other than
    // the exact destination.
    if (!target || ObjectAccess::context(*target).lock().get() != this || !dataOf(*target).isLive())
        return false;
    return dataOf(*target).entity == dataOf(object).entityModel().relationships[relationship].destination;
}

QList<ManagedObjectPtr> StoreContext::related(ManagedObject& object, int relationship)
{
    QList<ManagedObjectPtr> targets;
    // A dead object or a failed load both give an empty list, indistinguishable from having no
    // targets.
    if (!dataOf(object).isLive() || !ensureLoaded(object, relationship))
        return targets;
    for (const auto& weak : dataOf(object).relationships[relationship].targets) {
        ManagedObjectPtr target = weak.lock();
        // Targets deleted since loading stay in the stored list but are filtered out of every
        // read.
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
    // A to-one side accepts zero or one target; an empty list clears it.
    if (!toMany && targets.size() > 1)
        return false;
    // All targets are checked before any change is made.
    for (const ManagedObjectPtr& target : targets) {
        if (!isUsableTarget(object, relationship, target))
            return false;
    }
    const QList<ManagedObjectPtr> current = related(object, relationship);
    // related() returns an empty list on a failed load too; this call tells that apart from a
    // truly empty relationship.
    if (!ensureLoaded(object, relationship))
        return false;
    // Old targets not in the new list are dropped first; connect then skips those already present.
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

} // namespace platform::data
