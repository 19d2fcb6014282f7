#include "network/MediaElement.h"

#include "model/JsonValueReaders.h"

#include <QJsonArray>

std::optional<QString> MediaElement::streamURL(int part) const
{
    const QJsonValue assets = json_.value(QLatin1String("mediaAssets"));
    if (!assets.isArray() || part < 0)
        return std::nullopt;
    const QJsonArray list = assets.toArray();
    if (part >= list.size())
        return std::nullopt;
    const QJsonValue asset = list.at(part);
    if (!asset.isObject())
        return std::nullopt;
    const QJsonValue url = asset.toObject().value(QLatin1String("url"));
    if (!url.isString())
        return std::nullopt;
    return url.toString();
}

bool MediaElement::isLive() const
{
    // Read like the other flags of the API's answers, so a flag sent as text ("true", "1") counts.
    return JsonValueReaders::toBoolean(json_.value(QLatin1String("isLive")));
}
