/*
 * Checks a ModelDescription and builds the CompiledModel a store uses. compile works in passes:
 * names and per-entity indexes, then relationship destinations and inverses once every entity is
 * known, then one link table per relationship pair, then collectLinkColumns. useLinkTable can
 * later repoint a pair at another table. After such a change collectLinkColumns must run again,
 * because each entity's linkColumns are derived from the relationships' tables.
 */
#include "platform/data/CompiledModel.h"

#include "platform/data/AttributeValues.h"
#include "platform/data/Errors.h"

#include <QRegularExpression>
#include <QSet>

namespace platform::data {

namespace {

// The side of a relationship pair whose name the link table carries: the to-many side of a
// one-to-many pair (so adding the to-one inverse later keeps the table), otherwise the side
// whose "Entity.relationship" sorts first.
bool namesLinkTable(const CompiledModel& model, int entity, int relationship)
{
    // A relationship without an inverse always names its own table.
    const CompiledRelationship& self = model.entities[entity].relationships[relationship];
    if (self.inverse < 0)
        return true;
    const CompiledRelationship& other = model.entities[self.destination].relationships[self.inverse];
    // One-to-many pair: the to-many side names it, e.g. Profile.episodes with inverse
    // Episode.owner gives "_link.Profile.episodes".
    if (self.toMany != other.toMany)
        return self.toMany;
    const QString selfKey = model.entities[entity].name + QLatin1Char('.') + self.name;
    const QString otherKey = model.entities[self.destination].name + QLatin1Char('.') + other.name;
    // Ties break by key: for "A.x" and "B.y", A.x names the table. A relationship that is its own
    // inverse compares equal to itself and returns true.
    return selfKey <= otherKey;
}

} // namespace

QString CompiledRelationship::selfColumn() const
{
    // The link-table column holding this side's row ids; otherColumn gives the opposite column.
    return selfIsSource ? QStringLiteral("source") : QStringLiteral("target");
}

QString CompiledRelationship::otherColumn() const
{
    return selfIsSource ? QStringLiteral("target") : QStringLiteral("source");
}

bool isPlainIdentifier(const QString& name)
{
    // Static, so the pattern is built once; one letter plus up to 63 more gives the 64-character
    // limit.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,63}$"));
    // The "sqlite_" prefix is refused in any letter case, e.g. "SQLite_x".
    return pattern.match(name).hasMatch() && !name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

QString quotedName(const QString& name)
{
    // Q_ASSERT checks only in debug builds; release builds rely on callers passing checked names.
    Q_ASSERT(!name.contains(QLatin1Char('"')));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// For example, entity "Profile" and relationship "episodes" give "_link.Profile.episodes".
QString linkTableName(const QString& entity, const QString& relationship)
{
    // '.' cannot occur in an entity or relationship name, so no two pairs share a table name,
    // and the leading '_' keeps link tables apart from entity tables.
    return QStringLiteral("_link.%1.%2").arg(entity, relationship);
}

bool CompiledModel::compile(const ModelDescription& description, CompiledModel* model, QString* error)
{
    *model = CompiledModel();
    if (description.name.trimmed().isEmpty())
        return failWith(error, QStringLiteral("The model has no name."));
    if (description.version < 1)
        return failWith(error, QStringLiteral("The model version must be 1 or more."));
    model->name = description.name;
    model->version = description.version;

    QSet<QString> entityNames;
    for (const EntityDescription& entityDescription : description.entities) {
        if (!isPlainIdentifier(entityDescription.name))
            return failWith(error, QStringLiteral("Entity name \"%1\" is not a plain identifier.").arg(entityDescription.name));
        // Names are compared in lower case, so "Episode" and "episode" count as the same entity.
        if (entityNames.contains(entityDescription.name.toLower()))
            return failWith(error, QStringLiteral("Entity \"%1\" is declared twice.").arg(entityDescription.name));
        entityNames.insert(entityDescription.name.toLower());

        CompiledEntity entity;
        entity.name = entityDescription.name;
        entity.makeObject = entityDescription.makeObject;
        QSet<QString> memberNames;
        // One name set serves attributes and relationships alike, so an attribute and a
        // relationship cannot share a name, ignoring case.
        auto checkMember = [&](const QString& member) {
            if (!isPlainIdentifier(member))
                return failWith(error, QStringLiteral("Name \"%1\" in entity %2 is not a plain identifier.").arg(member, entity.name));
            if (memberNames.contains(member.toLower()))
                return failWith(error, QStringLiteral("Name \"%1\" is used twice in entity %2.").arg(member, entity.name));
            memberNames.insert(member.toLower());
            return true;
        };
        for (const AttributeDescription& attributeDescription : entityDescription.attributes) {
            if (!checkMember(attributeDescription.name))
                return false;
            CompiledAttribute attribute { attributeDescription.name, attributeDescription.type, QVariant() };
            // Defaults are normalized here, so the store gets them in memory form; an Integer16
            // default of 70000 fails compilation.
            if (!normalizeValue(attribute.type, attributeDescription.defaultValue, &attribute.defaultValue))
                return failWith(error, QStringLiteral("The default of %1.%2 does not fit its type.").arg(entity.name, attribute.name));
            // The index is taken before append, so it is the attribute's position in the list.
            entity.attributeIndexes.insert(attribute.name, int(entity.attributes.size()));
            entity.attributes.append(attribute);
        }
        for (const RelationshipDescription& relationshipDescription : entityDescription.relationships) {
            if (!checkMember(relationshipDescription.name))
                return false;
            CompiledRelationship relationship;
            relationship.name = relationshipDescription.name;
            relationship.toMany = relationshipDescription.toMany;
            relationship.deleteRule = relationshipDescription.deleteRule;
            entity.relationshipIndexes.insert(relationship.name, int(entity.relationships.size()));
            entity.relationships.append(relationship);
        }
        model->entityIndexes.insert(entity.name, int(model->entities.size()));
        model->entities.append(entity);
    }

    // Destinations and inverses, now that every entity is known.
    for (int e = 0; e < description.entities.size(); ++e) {
        // A second pass is needed because a destination may be declared later. model->entities has
        // one entry per description entity, in the same order, so index e matches in both.
        CompiledEntity& entity = model->entities[e];
        for (int r = 0; r < entity.relationships.size(); ++r) {
            const RelationshipDescription& relationshipDescription = description.entities[e].relationships[r];
            CompiledRelationship& relationship = entity.relationships[r];
            relationship.destination = model->entityIndex(relationshipDescription.destination);
            if (relationship.destination < 0)
                return failWith(error, QStringLiteral("Relationship %1.%2 leads to unknown entity \"%3\".")
                                       .arg(entity.name, relationship.name, relationshipDescription.destination));
            if (relationshipDescription.inverse.isEmpty())
                continue;
            const int destination = relationship.destination;
            const int inverse = model->entities[destination].relationshipIndex(relationshipDescription.inverse);
            // Both sides must name each other: Profile.episodes with inverse "owner" needs
            // Episode.owner whose destination is "Profile" and whose inverse is "episodes".
            const bool pointsBack = inverse >= 0
                && description.entities[destination].relationships[inverse].destination == entity.name
                && description.entities[destination].relationships[inverse].inverse == relationship.name;
            if (!pointsBack)
                return failWith(error, QStringLiteral("Relationship %1.%2 and its inverse \"%3\" do not name each other.")
                                       .arg(entity.name, relationship.name, relationshipDescription.inverse));
            // Only this side is set here; the inverse sets its own index when the loop reaches it.
            relationship.inverse = inverse;
        }
    }

    for (int e = 0; e < model->entities.size(); ++e) {
        for (int r = 0; r < model->entities[e].relationships.size(); ++r) {
            // Of each pair exactly one side passes namesLinkTable, and useLinkTable also points
            // its inverse at the table, so each pair gets one table.
            if (namesLinkTable(*model, e, r))
                model->useLinkTable(e, r, linkTableName(model->entities[e].name, model->entities[e].relationships[r].name), true);
        }
    }
    // Runs last, once every relationship has its table and sides.
    model->collectLinkColumns();
    return true;
}

// Sets this side and its inverse together, with opposite columns, so the pair stays consistent;
// call collectLinkColumns afterwards.
void CompiledModel::useLinkTable(int entity, int relationship, const QString& table, bool selfIsSource)
{
    CompiledRelationship& self = entities[entity].relationships[relationship];
    self.linkTable = table;
    self.selfIsSource = selfIsSource;
    if (self.inverse >= 0) {
        CompiledRelationship& other = entities[self.destination].relationships[self.inverse];
        other.linkTable = table;
        // A relationship that is its own inverse keeps one side; otherwise the sides are opposite.
        if (&other != &self)
            other.selfIsSource = !selfIsSource;
    }
}

void CompiledModel::collectLinkColumns()
{
    // Cleared first, so a rerun after useLinkTable keeps no columns of a replaced table.
    for (CompiledEntity& entity : entities)
        entity.linkColumns.clear();
    for (CompiledEntity& entity : entities) {
        for (const CompiledRelationship& relationship : entity.relationships) {
            // Each relationship adds its own column to its entity and the opposite column to the
            // destination. The inverse adds the same two, so the contains checks drop the
            // duplicates: Profile gets (T, source) once and Episode (T, target) once.
            const LinkColumn self { relationship.linkTable, relationship.selfColumn() };
            const LinkColumn other { relationship.linkTable, relationship.otherColumn() };
            if (!entity.linkColumns.contains(self))
                entity.linkColumns.append(self);
            QList<LinkColumn>& destinationColumns = entities[relationship.destination].linkColumns;
            if (!destinationColumns.contains(other))
                destinationColumns.append(other);
        }
    }
}

} // namespace platform::data
