#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace platform::data {

class ManagedObject;
class StoreContext;
struct ObjectData;

using ManagedObjectPtr = std::shared_ptr<ManagedObject>;

// One object of an entity in an ObjectStore. Each stored row is one and the same object for as
// long as its store is open, so objects may be compared by pointer. Changes stay in memory
// until the store saves.
//
// An object that is deleted reads every attribute as unset, has no related objects and ignores
// writes. After its store closes an object keeps its last values but can no longer change.
//
// Subclasses add typed accessors for one entity (see EntityDescription::makeObject); the store
// gives an object its state after construction, so a subclass constructor must not read it.
class ManagedObject : public std::enable_shared_from_this<ManagedObject> {
public:
    virtual ~ManagedObject();

    ManagedObject(const ManagedObject&) = delete;
    ManagedObject& operator=(const ManagedObject&) = delete;

    QString entityName() const;

    // The attribute's value in the form of its type (see AttributeType), or an empty QVariant
    // when unset or when there is no such attribute.
    QVariant value(const QString& attribute) const;
    // Sets or (with an empty QVariant) unsets an attribute. Returns false, changing nothing,
    // for an unknown attribute, a value that does not fit the type, or a deleted object.
    bool setValue(const QString& attribute, const QVariant& value);

    // The objects at the other end of a relationship; a to-one relationship gives none or one.
    // The order is the store's and carries no meaning.
    QList<ManagedObjectPtr> related(const QString& relationship) const;
    ManagedObjectPtr relatedOne(const QString& relationship) const;

    // Changes to a relationship also change its inverse: adding an episode to a profile's
    // list sets the episode's owner, and takes it out of its former owner's list. Objects must
    // belong to the same store, be of the relationship's destination and not be deleted.
    // Return false, changing nothing, otherwise.
    bool setRelated(const QString& relationship, const QList<ManagedObjectPtr>& objects);
    bool setRelatedOne(const QString& relationship, const ManagedObjectPtr& object);
    bool addRelated(const QString& relationship, const ManagedObjectPtr& object);
    bool removeRelated(const QString& relationship, const ManagedObjectPtr& object);

    // Deleted in memory (saved or not yet saved), or an insert that was rolled back.
    bool isDeleted() const;
    // Inserted and not yet saved.
    bool isInserted() const;

protected:
    ManagedObject();

private:
    friend class StoreContext;
    friend struct ObjectAccess;

    std::weak_ptr<StoreContext> context_;
    std::unique_ptr<ObjectData> data_;
};

// The objects of a fetch or relationship as the entity's subclass; objects of another class
// are left out.
template <class T>
QList<std::shared_ptr<T>> objectsAs(const QList<ManagedObjectPtr>& objects)
{
    QList<std::shared_ptr<T>> typed;
    for (const ManagedObjectPtr& object : objects) {
        if (auto cast = std::dynamic_pointer_cast<T>(object))
            typed.append(std::move(cast));
    }
    return typed;
}

} // namespace platform::data
