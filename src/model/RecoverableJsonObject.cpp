#include "model/RecoverableJsonObject.h"

#include "model/Channel.h"
#include "model/Program.h"
#include "model/Series.h"

#include <functional>

namespace {

using Factory = std::function<std::shared_ptr<RecoverableJsonObject>()>;

struct RegisteredClass
{
    const char* name;
    Factory make;
};

// Every model class that can be built by name. The table is explicit (rather than filled by
// static registration) so that linking the model from a static library cannot drop an entry.
const RegisteredClass* findClass(const QString& className)
{
    static const RegisteredClass classes[] = {
        {"Program", [] { return std::make_shared<Program>(); }},
        {"Series", [] { return std::make_shared<Series>(); }},
        {"Channel", [] { return std::make_shared<Channel>(); }},
    };
    for (const RegisteredClass& entry : classes) {
        if (className == QLatin1String(entry.name))
            return &entry;
    }
    return nullptr;
}

} // namespace

std::shared_ptr<RecoverableJsonObject> RecoverableJsonObject::create(const QString& className,
                                                                     const QJsonObject& dictionary)
{
    const RegisteredClass* entry = findClass(className);
    if (!entry)
        return nullptr;
    std::shared_ptr<RecoverableJsonObject> object = entry->make();
    object->initFromDictionary(dictionary);
    return object;
}

bool RecoverableJsonObject::isRecoverableClass(const QString& className)
{
    return findClass(className) != nullptr;
}
