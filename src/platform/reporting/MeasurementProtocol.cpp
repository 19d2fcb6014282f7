/*
 * Builds hits as parameter maps and converts them to and from the form-encoded line that the queue
 * stores. The builders return maps keyed by protocol names. encode strips a leading "&", drops
 * entries that have no value, and then writes the four leading parameters in fixed order followed
 * by the rest by name. decode splits such a line back into a map of strings.
 */
#include "platform/reporting/MeasurementProtocol.h"

#include <QStringList>

namespace platform::reporting::MeasurementProtocol {

namespace {

// The parameters every hit leads with, in this order, so logged hits read alike.
const QStringList leadingParameters { QStringLiteral("v"), QStringLiteral("tid"), QStringLiteral("cid"),
                                      QStringLiteral("t") };

bool hasValue(const QVariant& value)
{
    // An invalid or null QVariant counts as not sent. encode uses this to leave out or remove a
    // parameter.
    return value.isValid() && !value.isNull();
}

void appendPair(QByteArray& line, const QString& name, const QVariant& value)
{
    // The separator goes only between pairs, so the line never starts with "&".
    if (!line.isEmpty())
        line += '&';
    line += QUrl::toPercentEncoding(name);
    line += '=';
    // toPercentEncoding leaves letters, digits and "-._~" unchanged and escapes everything else,
    // including "&", "=" and space, so a value cannot split a pair.
    line += QUrl::toPercentEncoding(value.toString());
}

} // namespace

QString parameterName(const QString& field)
{
    // Strips a single "&", so "&&x" becomes "&x".
    return field.startsWith(QLatin1Char('&')) ? field.mid(1) : field;
}

QString customDimension(int index)
{
    // For example, index 5 gives "cd5", while 0 or 201 give a null string, which
    // setCustomDimension then ignores.
    if (index < 1 || index > maxCustomDimension)
        return QString();
    return QStringLiteral("cd%1").arg(index);
}

QVariantMap screenView()
{
    return { { QStringLiteral("t"), QStringLiteral("screenview") } };
}

QVariantMap event(const QString& category, const QString& action, const QString& label, std::optional<qint64> value)
{
    QVariantMap hit {
        { QStringLiteral("t"), QStringLiteral("event") },
        { QStringLiteral("ec"), category },
        { QStringLiteral("ea"), action },
    };
    if (!label.isNull())
        hit.insert(QStringLiteral("el"), label);
    if (value)
        hit.insert(QStringLiteral("ev"), *value);
    return hit;
}

QVariantMap exception(const QString& description, bool fatal)
{
    return {
        { QStringLiteral("t"), QStringLiteral("exception") },
        { QStringLiteral("exd"), description.left(maxExceptionDescriptionLength) },
        { QStringLiteral("exf"), fatal ? QStringLiteral("1") : QStringLiteral("0") },
    };
}

void setCustomDimension(QVariantMap& hit, int index, const QString& value)
{
    const QString name = customDimension(index);
    if (!name.isNull())
        hit.insert(name, value);
}

QByteArray encode(const QVariantMap& parameters)
{
    QVariantMap byName;
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        const QString name = parameterName(it.key());
        // A field named just "&", or with an empty name, has nothing left and is skipped.
        if (name.isEmpty())
            continue;
        // A plain name given after its "&" form (or the other way round) replaces it; the map is
        // sorted, so "&x" comes before "x" and the plain name wins.
        if (hasValue(it.value()))
            byName.insert(name, it.value());
        else
            byName.remove(name);
    }
    QByteArray line;
    for (const QString& name : leadingParameters) {
        if (byName.contains(name))
            appendPair(line, name, byName.take(name));
    }
    for (auto it = byName.begin(); it != byName.end(); ++it)
        appendPair(line, it.key(), it.value());
    return line;
}

QVariantMap decode(const QByteArray& payload)
{
    QVariantMap parameters;
    for (const QByteArray& pair : payload.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        const QByteArray name = equals < 0 ? pair : pair.left(equals);
        // A pair without "=" gives its name with an empty value. insert replaces, so a repeated
        // name keeps its last value.
        const QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        parameters.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
                          QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
    }
    return parameters;
}

QUrl batchUrl(const QUrl& endpoint)
{
    const QString path = endpoint.path();
    if (!path.endsWith(QLatin1String("/collect")))
        return endpoint;
    QUrl url = endpoint;
    // Drops the seven characters of "collect" and appends "batch", so path "/r/collect" becomes
    // "/r/batch" while the rest of the URL is kept.
    url.setPath(path.chopped(int(qstrlen("collect"))) + QStringLiteral("batch"));
    return url;
}

} // namespace platform::reporting::MeasurementProtocol
