#pragma once

#include "platform/data/ModelDescription.h"

#include <QHash>
#include <QList>
#include <QString>

namespace platform::data {

// The model as a store uses it: checked once when the store opens, names resolved to indexes,
// every relationship tied to the link table that holds its pairs.

struct CompiledAttribute {
    QString name;
    AttributeType type = AttributeType::Text;
    QVariant defaultValue; // normalized
};

struct CompiledRelationship {
    QString name;
    int destination = -1;
    bool toMany = false;
    int inverse = -1; // index among the destination's relationships
    DeleteRule deleteRule = DeleteRule::Nullify;
    // Each relationship and its inverse share one link table of (source, target) row ids.
    QString linkTable;
    bool selfIsSource = true; // this side's row ids are in "source"
    QString selfColumn() const;
    QString otherColumn() const;
};

// A column of a link table that holds row ids of one entity.
struct LinkColumn {
    QString table;
    QString column;
    bool operator==(const LinkColumn&) const = default;
};

struct CompiledEntity {
    QString name;
    QList<CompiledAttribute> attributes;
    QList<CompiledRelationship> relationships;
    QHash<QString, int> attributeIndexes;
    QHash<QString, int> relationshipIndexes;
    // Every link-table column that refers to this entity's rows (filled by linkColumnsFor).
    QList<LinkColumn> linkColumns;
    std::function<std::shared_ptr<ManagedObject>()> makeObject;

    int attributeIndex(const QString& name) const { return attributeIndexes.value(name, -1); }
    int relationshipIndex(const QString& name) const { return relationshipIndexes.value(name, -1); }
};

struct CompiledModel {
    QString name;
    int version = 1;
    QList<CompiledEntity> entities;
    QHash<QString, int> entityIndexes;

    int entityIndex(const QString& name) const { return entityIndexes.value(name, -1); }

    // Checks `description` and builds the model; link tables get their preferred names.
    static bool compile(const ModelDescription& description, CompiledModel* model, QString* error);

    // Points a relationship pair at another link table (one found in an existing file).
    void useLinkTable(int entity, int relationship, const QString& table, bool selfIsSource);
    // Fills each entity's linkColumns from the relationships' link tables.
    void collectLinkColumns();
};

// A letter, then letters, digits or '_', at most 64 characters, not reserved by SQLite.
bool isPlainIdentifier(const QString& name);
// A table or column name in double quotes. Only for names checked by isPlainIdentifier or made
// from them (link tables); never for values.
QString quotedName(const QString& name);
// The link table a relationship creates when it is the side that names it.
QString linkTableName(const QString& entity, const QString& relationship);

} // namespace platform::data
