#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace platform::data {

class ManagedObject;

// What a stored attribute holds. Every attribute may be unset (an empty QVariant), which stays
// distinct from 0, false, an empty text and empty data.
//   Text      QString
//   Integer16 int, -32768..32767
//   Integer32 int
//   Integer64 qlonglong
//   Double    double
//   Boolean   bool
//   Date      QDateTime, an instant kept to the millisecond and read back in UTC
//   Binary    QByteArray
enum class AttributeType { Text, Integer16, Integer32, Integer64, Double, Boolean, Date, Binary };

// What deleting an object does to the objects at the other end of one of its relationships.
enum class DeleteRule {
    Nullify, // they stay; the deleted object leaves their inverse relationship
    Cascade, // they are deleted too
};

struct AttributeDescription {
    QString name;
    AttributeType type = AttributeType::Text;
    // The value of a newly inserted object, and of the rows already stored when the attribute
    // is added by a later model version. Unset when left empty.
    QVariant defaultValue = {};
};

struct RelationshipDescription {
    QString name;
    QString destination; // entity name
    bool toMany = false;
    // The relationship on the destination that points back; empty for a one-way relationship.
    // Both sides must name each other.
    QString inverse = {};
    DeleteRule deleteRule = DeleteRule::Nullify;
};

struct EntityDescription {
    QString name;
    QList<AttributeDescription> attributes;
    QList<RelationshipDescription> relationships = {};
    // Makes the objects of this entity, for a subclass of ManagedObject with typed accessors
    // (the store fills in its state after construction). Plain ManagedObjects when empty.
    std::function<std::shared_ptr<ManagedObject>()> makeObject = {};
};

// Entity, attribute and relationship names are plain identifiers (a letter, then letters,
// digits and '_'), unique regardless of case. They become table and column names, so any other
// name is refused when a store is opened.
struct ModelDescription {
    QString name;
    // Raised whenever entities, attributes or relationships are added. A store file written
    // with a lower version is brought up to date when opened; one written with a higher
    // version is refused.
    int version = 1;
    QList<EntityDescription> entities;
};

} // namespace platform::data
