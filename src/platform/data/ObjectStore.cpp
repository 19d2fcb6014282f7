/*
 * Gives callers a name-based front to one StoreContext. Entity and attribute names become indices
 * of the compiled model, and the other calls pass straight through. fetch checks the whole request
 * before any row is read, then asks the context for every live object of the entity. It filters
 * and sorts that list in memory, so unsaved values take part, and sortObjects is the stable sort
 * used for the last step.
 */
#include "platform/data/ObjectStore.h"

#include "platform/data/AttributeValues.h"
#include "platform/data/Errors.h"
#include "platform/data/StoreContext.h"

#include <algorithm>

namespace platform::data {

std::unique_ptr<ObjectStore> ObjectStore::open(const ModelDescription& model, const QString& path, QString* error)
{
    // A path beginning with ':' is refused, which covers SQLite's ":memory:" name, so a store in
    // memory only comes from openInMemory and always reports an empty path().
    if (path.isEmpty() || path.startsWith(QLatin1Char(':'))) {
        failWith(error, QStringLiteral("A store file needs a path."));
        return nullptr;
    }
    std::shared_ptr<StoreContext> context = StoreContext::open(model, path, error);
    if (!context)
        return nullptr;
    return std::unique_ptr<ObjectStore>(new ObjectStore(std::move(context), path));
}

std::unique_ptr<ObjectStore> ObjectStore::openInMemory(const ModelDescription& model, QString* error)
{
    std::shared_ptr<StoreContext> context = StoreContext::open(model, QStringLiteral(":memory:"), error);
    if (!context)
        return nullptr;
    return std::unique_ptr<ObjectStore>(new ObjectStore(std::move(context), QString()));
}

ObjectStore::ObjectStore(std::shared_ptr<StoreContext> context, QString path)
    : context_(std::move(context))
    , path_(std::move(path))
{
}

ObjectStore::~ObjectStore() = default;

ManagedObjectPtr ObjectStore::insert(const QString& entity)
{
    // An unknown entity gives -1 and so a null object, with no message.
    const int index = context_->model().entityIndex(entity);
    return index < 0 ? nullptr : context_->insert(index);
}

bool ObjectStore::remove(const ManagedObjectPtr& object)
{
    return object && context_->remove(*object);
}

QList<ManagedObjectPtr> ObjectStore::fetch(const FetchRequest& request, QString* error)
{
    const int entity = context_->model().entityIndex(request.entity);
    if (entity < 0) {
        failWith(error, QStringLiteral("Unknown entity \"%1\".").arg(request.entity));
        return {};
    }
    const CompiledEntity& entityModel = context_->model().entities[entity];
    QVariant matchValue;
    // The match value is normalized to the attribute's type up front, so a value the type cannot
    // take fails the whole fetch instead of matching nothing.
    if (!request.matchAttribute.isEmpty()) {
        const int attribute = entityModel.attributeIndex(request.matchAttribute);
        if (attribute < 0 || !normalizeValue(entityModel.attributes[attribute].type, request.matchValue, &matchValue)) {
            failWith(error, QStringLiteral("Cannot match %1.%2 with the given value.").arg(request.entity, request.matchAttribute));
            return {};
        }
    }
    // Checked before the fetch so that a bad request never reads the file.
    if (!request.sortAttribute.isEmpty() && entityModel.attributeIndex(request.sortAttribute) < 0) {
        failWith(error, QStringLiteral("Cannot sort %1 by \"%2\".").arg(request.entity, request.sortAttribute));
        return {};
    }

    QList<ManagedObjectPtr> objects;
    if (!context_->fetch(entity, &objects, error))
        return {};
    if (!request.matchAttribute.isEmpty()) {
        // Runs on the objects' in-memory values, so an unsaved change decides whether an object
        // matches.
        objects.removeIf([&](const ManagedObjectPtr& object) {
            return compareValues(object->value(request.matchAttribute), matchValue) != 0;
        });
    }
    if (!request.sortAttribute.isEmpty())
        sortObjects(objects, request.sortAttribute, request.ascending);
    // Cleared only once every step has succeeded.
    if (error)
        error->clear();
    return objects;
}

QList<ManagedObjectPtr> ObjectStore::fetchAll(const QString& entity, const QString& sortAttribute, bool ascending, QString* error)
{
    return fetch(FetchRequest { entity, sortAttribute, ascending }, error);
}

bool ObjectStore::hasChanges() const
{
    return context_->hasChanges();
}

bool ObjectStore::save(QString* error)
{
    return context_->save(error);
}

void ObjectStore::rollback()
{
    context_->rollback();
}

void sortObjects(QList<ManagedObjectPtr>& objects, const QString& attribute, bool ascending)
{
    std::stable_sort(objects.begin(), objects.end(), [&](const ManagedObjectPtr& a, const ManagedObjectPtr& b) {
        const int order = compareValues(a->value(attribute), b->value(attribute));
        // Descending flips the test instead of reversing the list, so equal values keep their
        // input order either way; with values 2, 1, 2 in objects A, B, C, descending gives A, C,
        // B.
        return ascending ? order < 0 : order > 0;
    });
}

} // namespace platform::data
