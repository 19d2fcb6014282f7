/*
 * Turns JSON answers into comparable text and picks the children's channel entry out of a channel
 * list. differs and isNothingOrEmpty both rest on textualForm, so two answers count as equal, or
 * as empty, exactly when their texts match or are empty.
 */
#include "network/JsonFetcherCacheRules.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace JsonFetcherCacheRules {

QString textualForm(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Undefined:
        return QString();
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default: {
        // A scalar is written as the one element of a list, without the brackets.
        const QByteArray wrapped = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
        // A number 3 compacts to "[3]" (size 3), and mid(1, 1) keeps "3". Null gives "null", so
        // only Undefined and an empty string have empty text.
        return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
    }
    }
}

bool differs(const QJsonValue& cached, const QJsonValue& fresh)
{
    return textualForm(cached) != textualForm(fresh);
}

bool isNothingOrEmpty(const QJsonValue& value)
{
    return textualForm(value).isEmpty();
}

std::optional<QJsonObject> pobboChannelEntry(const QJsonValue& channels)
{
    if (!channels.isArray())
        return std::nullopt;
    const QJsonArray list = channels.toArray();
    for (const QJsonValue& element : list) {
        if (!element.isObject())
            continue;
        const QJsonObject channel = element.toObject();
        const QJsonValue id = channel.value(QLatin1String("channelId"));
        // The first matching object wins, and a "channelId" sent as a number never matches.
        if (id.isString() && id.toString() == pobboChannelId)
            return channel;
    }
    return std::nullopt;
}

} // namespace JsonFetcherCacheRules
