#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// The small rules the catalogue client applies to answers before caching and delivering them.
namespace JsonFetcherCacheRules {

// The id of the children's channel in the channel list.
inline const QString pobboChannelId = QStringLiteral("zulpobbo");

// An answer's text for comparing and emptiness checks: empty for no answer, the text itself for
// a string, compact JSON (object keys in ascending order) for everything else.
QString textualForm(const QJsonValue& value);

// Whether a fresh answer differs from the cached copy: their texts differ.
bool differs(const QJsonValue& cached, const QJsonValue& fresh);

// No answer, or an answer whose text is empty (an empty string).
bool isNothingOrEmpty(const QJsonValue& value);

// The first object of the channel list whose "channelId" is "zulpobbo", skipping nulls and
// non-objects; nullopt when there is none or the answer is not a list.
std::optional<QJsonObject> pobboChannelEntry(const QJsonValue& channels);

} // namespace JsonFetcherCacheRules
