/*
 * Maps each Program::Field to its JSON key through one table indexed by enum position.
 * initFromDictionary copies each known key's value into the value array untouched, and
 * toDictionary writes every key back, filling unset ones from defaultValue. Equality rests on the
 * programId text alone. The statistics merge rewrites three keys of the statistics dictionary from
 * a media element answer.
 */
#include "model/Program.h"

namespace {

using Field = Program::Field;

// The JSON key of each property, in the order of Program::Field.
constexpr const char* fieldKeys[] = {
    "actualStart", "category", "channelId", "contributors", "programDescription", "duration",
    "epgEntries", "episodeNumberOrDate", "fullTitle", "hasReview", "hasSubtitles", "imageId",
    "isAvailable", "kickerTitle", "labelText", "legalAge", "legalAgeDisplayValue",
    "liveProgramMetadata", "mediaUrl", "onDemandUsageRights", "plannedStart", "plugTitle",
    "programId", "promoText", "relativeOriginUrl", "review", "seasonId", "series", "seriesId",
    "shortIndexPoints", "size", "statistics", "source", "timestamp", "title", "usageRights",
    "numberOfAvailableEpisodes", "parts", "more", "plugImageId", "seriesImageId",
    "startNextEpisode",
};
// These asserts tie the key table to the enum: adding a Field without its key, or a key without
// its Field, stops compilation, since keyOf indexes the table by enum position.
static_assert(std::size(fieldKeys) == Program::fieldCount);
static_assert(static_cast<int>(Field::startNextEpisode) + 1 == Program::fieldCount);

// What toDictionary() writes for a property that is not set.
QJsonValue defaultValue(Field field)
{
    switch (field) {
    case Field::liveProgramMetadata:
    case Field::series:
    case Field::statistics:
    case Field::usageRights:
    case Field::more:
        return QJsonObject();
    case Field::contributors:
    case Field::epgEntries:
    case Field::shortIndexPoints:
    case Field::parts:
        return QJsonArray();
    case Field::actualStart:
    case Field::plannedStart:
        return 0;
    case Field::hasReview:
    case Field::hasSubtitles:
    case Field::isAvailable:
        return false;
    case Field::duration:
    case Field::seasonId:
    case Field::timestamp:
    case Field::numberOfAvailableEpisodes:
    case Field::startNextEpisode:
        return -1;
    default:
        // The text properties, and also category and onDemandUsageRights, which have always
        // been written as empty text rather than an empty dictionary.
        return QString();
    }
}

} // namespace

QString Program::keyOf(Field field)
{
    return QLatin1String(fieldKeys[index(field)]);
}

// has() treats only undefined as unset, and the array elements start out null, so they are filled
// with undefined to make every property start unset.
Program::Program()
{
    values_.fill(JsonValueReaders::unset());
}

Program::Program(const QJsonObject& dictionary)
    : Program()
{
    initFromDictionary(dictionary);
}

void Program::initFromDictionary(const QJsonObject& dictionary)
{
    for (int i = 0; i < fieldCount; ++i) {
        const Field field = static_cast<Field>(i);
        // QJsonObject::value() answers undefined for a missing key, which leaves the property unset.
        setValue(field, dictionary.value(keyOf(field)));
    }
}

QJsonObject Program::toDictionary() const
{
    QJsonObject dictionary;
    for (int i = 0; i < fieldCount; ++i) {
        const Field field = static_cast<Field>(i);
        // Only an undefined property gets its default; a property stored as null or with an
        // unexpected type counts as set and is written back unchanged. For example, an unset
        // duration is written as -1.
        dictionary.insert(keyOf(field), has(field) ? value(field) : defaultValue(field));
    }
    return dictionary;
}

bool Program::isEqual(const RecoverableJsonObject& other) const
{
    if (this == &other)
        return true;
    // Any other model class fails this cast and is never equal, whatever its keys hold.
    const auto* otherProgram = dynamic_cast<const Program*>(&other);
    if (!otherProgram)
        return false;
    const std::optional<QString> ownId = programId();
    const std::optional<QString> otherId = otherProgram->programId();
    // Two distinct programmes that both lack a text programId are unequal.
    return ownId && otherId && *ownId == *otherId;
}

bool Program::isEqual(const QJsonValue& dictionary) const
{
    if (!dictionary.isObject())
        return false;
    const std::optional<QString> ownId = programId();
    const std::optional<QString> otherId =
        JsonValueReaders::readText(dictionary.toObject().value(keyOf(Field::programId)));
    return ownId && otherId && *ownId == *otherId;
}

void Program::setLivePlayerQOSStatisticsFromDictionary(const QJsonObject& mediaElement)
{
    // Starts from the stored statistics only when it is a dictionary; otherwise the merge starts
    // empty and the stored value is replaced.
    QJsonObject merged = statistics().value_or(QJsonObject());

    const auto put = [&merged](const QString& key, const QJsonValue& value) {
        // A missing source key yields undefined and removes the target key. A non-dictionary
        // scoresStatistics converts to an empty object and does the same. An explicit null is
        // stored as null.
        if (value.isUndefined())
            merged.remove(key);
        else
            merged.insert(key, value);
    };
    // A "scoresStatistics" that is not a dictionary holds no stream name.
    const QJsonObject scoresStatistics = mediaElement.value(QStringLiteral("scoresStatistics")).toObject();
    put(QStringLiteral("springStreamStream"), scoresStatistics.value(QStringLiteral("springStreamStream")));
    put(QStringLiteral("akamai"), mediaElement.value(QStringLiteral("mediaAnalytics")));
    put(QStringLiteral("akamaiBeacon"), mediaElement.value(QStringLiteral("akamaiBeacon")));

    setStatistics(merged);
}
