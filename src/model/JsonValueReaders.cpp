/*
 * Implements the typed readers: each one checks the JSON type of the stored value and hands back
 * its content only when the type matches, so a null, undefined or differently typed value comes
 * back as std::nullopt. toBoolean is the one reader that never answers absent and also accepts
 * text.
 */
#include "model/JsonValueReaders.h"

namespace JsonValueReaders {

std::optional<QString> readText(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<double> readNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

std::optional<bool> readFlag(const QJsonValue& value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0.0;
    return std::nullopt;
}

std::optional<QJsonObject> readDictionary(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

std::optional<QJsonArray> readList(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    return value.toArray();
}

bool toBoolean(const QJsonValue& value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0.0;
    if (!value.isString())
        return false;

    const QString text = value.toString();
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    // Worked cases: " -007" skips the space, the sign and both zeros, lands on '7' and gives true;
    // "000" or "+" runs off the end and gives false; "no" stops on 'n' and gives false.
    while (i < text.size() && text.at(i) == u'0')
        ++i;
    if (i >= text.size())
        return false;
    const QChar first = text.at(i);
    return first == u'Y' || first == u'y' || first == u'T' || first == u't'
        || (first >= u'1' && first <= u'9');
}

} // namespace JsonValueReaders
