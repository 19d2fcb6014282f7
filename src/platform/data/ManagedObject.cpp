/*
 * Gives a ManagedObject its name-based API. Each call resolves the attribute or relationship name
 * to an index through the entity model held in data_. Attribute reads come straight from data_.
 * Writes and all relationship calls go to the owning StoreContext through a weak pointer, and give
 * false or nothing once the context is gone.
 */
#include "platform/data/ManagedObject.h"

#include "platform/data/ObjectData.h"
#include "platform/data/StoreContext.h"

namespace platform::data {

ManagedObject::ManagedObject() = default;

ManagedObject::~ManagedObject() = default;

QString ManagedObject::entityName() const
{
    // data_ is given by the store after construction, which is why a subclass constructor must not
    // call this.
    return data_->entityModel().name;
}

QVariant ManagedObject::value(const QString& attribute) const
{
    const int index = data_->entityModel().attributeIndex(attribute);
    // A deleted object and an unknown name both read as unset.
    if (index < 0 || !data_->isLive())
        return QVariant();
    return data_->values[index];
}

bool ManagedObject::setValue(const QString& attribute, const QVariant& value)
{
    const int index = data_->entityModel().attributeIndex(attribute);
    // The context is locked only for this call; once the store has closed the lock yields null and
    // the write is refused.
    const std::shared_ptr<StoreContext> context = context_.lock();
    return index >= 0 && context && context->setValue(*this, index, value);
}

QList<ManagedObjectPtr> ManagedObject::related(const QString& relationship) const
{
    const int index = data_->entityModel().relationshipIndex(relationship);
    const std::shared_ptr<StoreContext> context = context_.lock();
    if (index < 0 || !context)
        return {};
    // StoreContext::related takes a non-const object, hence the const_cast from this const
    // accessor.
    return context->related(const_cast<ManagedObject&>(*this), index);
}

ManagedObjectPtr ManagedObject::relatedOne(const QString& relationship) const
{
    const QList<ManagedObjectPtr> objects = related(relationship);
    // A to-one relationship yields at most one object, so the first is the whole answer; an empty
    // list gives nullptr.
    return objects.isEmpty() ? nullptr : objects.first();
}

bool ManagedObject::setRelated(const QString& relationship, const QList<ManagedObjectPtr>& objects)
{
    const int index = data_->entityModel().relationshipIndex(relationship);
    const std::shared_ptr<StoreContext> context = context_.lock();
    return index >= 0 && context && context->setRelated(*this, index, objects);
}

bool ManagedObject::setRelatedOne(const QString& relationship, const ManagedObjectPtr& object)
{
    // A null object becomes an empty list, which clears the relationship.
    return setRelated(relationship, object ? QList<ManagedObjectPtr> { object } : QList<ManagedObjectPtr> {});
}

bool ManagedObject::addRelated(const QString& relationship, const ManagedObjectPtr& object)
{
    const int index = data_->entityModel().relationshipIndex(relationship);
    const std::shared_ptr<StoreContext> context = context_.lock();
    return index >= 0 && context && context->addRelated(*this, index, object);
}

bool ManagedObject::removeRelated(const QString& relationship, const ManagedObjectPtr& object)
{
    const int index = data_->entityModel().relationshipIndex(relationship);
    const std::shared_ptr<StoreContext> context = context_.lock();
    return index >= 0 && context && context->removeRelated(*this, index, object);
}

bool ManagedObject::isDeleted() const
{
    // Covers both deleted objects and rolled-back inserts, whichever makes data_ no longer live.
    return !data_->isLive();
}

bool ManagedObject::isInserted() const
{
    return data_->lifecycle == ObjectLifecycle::Inserted;
}

} // namespace platform::data
