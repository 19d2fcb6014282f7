#pragma once

#include <QJsonObject>
#include <QString>

#include <memory>

// A model object that is built from one JSON dictionary of the catalogue API and can be turned
// back into one. The JSON request layer builds any of them by class name through create().
class RecoverableJsonObject
{
public:
    virtual ~RecoverableJsonObject() = default;

    // Replaces the object's contents with what the dictionary holds.
    virtual void initFromDictionary(const QJsonObject& dictionary) = 0;
    virtual QJsonObject toDictionary() const = 0;

    // The name create() knows the class by ("Program", "Series", "Channel").
    virtual QString className() const = 0;

    // Object equality; by default an object equals only itself.
    virtual bool isEqual(const RecoverableJsonObject& other) const { return this == &other; }

    // Builds an instance of the named model class from the dictionary as it stands (no key is
    // renamed here), or returns nullptr when no model class carries that name.
    static std::shared_ptr<RecoverableJsonObject> create(const QString& className,
                                                         const QJsonObject& dictionary);
    static bool isRecoverableClass(const QString& className);

protected:
    RecoverableJsonObject() = default;
    RecoverableJsonObject(const RecoverableJsonObject&) = default;
    RecoverableJsonObject& operator=(const RecoverableJsonObject&) = default;
};
