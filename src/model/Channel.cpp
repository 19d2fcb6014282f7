/*
 * Reads a channel from a JSON object and writes it back. The textual fields are kept as raw JSON
 * values, and the three flags become booleans. Absent fields are written with defaults. Two
 * channels count as equal when both have the same channelId text.
 */
#include "model/Channel.h"

namespace {

QJsonValue orDefault(const QJsonValue& value, const QJsonValue& fallback)
{
    // Only an absent key is replaced. A null is kept, so {"title": null} is read as null and
    // written back as null, not as "".
    return value.isUndefined() ? fallback : value;
}

bool sameId(const QJsonValue& own, const QJsonValue& other)
{
    const std::optional<QString> ownId = JsonValueReaders::readText(own);
    const std::optional<QString> otherId = JsonValueReaders::readText(other);
    // Two channels without a readable id are never equal, not even to each other.
    return ownId && otherId && *ownId == *otherId;
}

} // namespace

void Channel::initFromDictionary(const QJsonObject& dictionary)
{
    *this = Channel();
    channelId_ = dictionary.value(QStringLiteral("channelId"));
    title_ = dictionary.value(QStringLiteral("title"));
    mediaUrl_ = dictionary.value(QStringLiteral("mediaUrl"));
    imageId_ = dictionary.value(QStringLiteral("imageId"));
    epg_ = dictionary.value(QStringLiteral("epg"));
    priority_ = dictionary.value(QStringLiteral("priority"));
    isLive_ = JsonValueReaders::toBoolean(dictionary.value(QStringLiteral("isLive")));
    hasEpg_ = JsonValueReaders::toBoolean(dictionary.value(QStringLiteral("hasEpg")));
    isDistrictChannel_ = JsonValueReaders::toBoolean(dictionary.value(QStringLiteral("isDistrictChannel")));
}

QJsonObject Channel::toDictionary() const
{
    return QJsonObject{
        {QStringLiteral("channelId"), orDefault(channelId_, QString())},
        {QStringLiteral("title"), orDefault(title_, QString())},
        {QStringLiteral("mediaUrl"), orDefault(mediaUrl_, QString())},
        {QStringLiteral("imageId"), orDefault(imageId_, QString())},
        {QStringLiteral("epg"), orDefault(epg_, QString())},
        {QStringLiteral("priority"), orDefault(priority_, 0)},
        {QStringLiteral("isLive"), isLive_},
        {QStringLiteral("hasEpg"), hasEpg_},
        {QStringLiteral("isDistrictChannel"), isDistrictChannel_},
    };
}

bool Channel::isEqual(const RecoverableJsonObject& other) const
{
    // Identity answers true before the ids are compared, so a channel without an id still equals
    // itself.
    if (this == &other)
        return true;
    // A RecoverableJsonObject of any other type is never equal.
    const auto* otherChannel = dynamic_cast<const Channel*>(&other);
    return otherChannel && sameId(channelId_, otherChannel->channelId_);
}

bool Channel::isEqual(const QJsonValue& dictionary) const
{
    // A non-object value, such as an array or a bare id string, is never equal.
    return dictionary.isObject()
        && sameId(channelId_, dictionary.toObject().value(QStringLiteral("channelId")));
}
