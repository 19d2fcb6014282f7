/*
 * Builds one table of text settings, with each entry tagged by its source, from three layers in
 * turn: the bundle's Settings.plist, then environment variables, then command-line options. The
 * variable and option names are derived from each key by wordsOf. load assembles the table in a
 * local map and swaps it in under the mutex, so readers see either the whole old table or the
 * whole new one. The typed getters are thin wrappers over value, and dataRoot also expands a
 * leading tilde and makes the path absolute.
 */
#include "platform/core/Settings.h"

#include "platform/core/Bundle.h"

#include <QDir>
#include <optional>
#include <QVariant>

#include <algorithm>

namespace platform {

namespace {

const QString plistSource = QStringLiteral("Settings.plist");
const QString environmentSource = QStringLiteral("environment");
const QString commandLineSource = QStringLiteral("command line");
const QString setSource = QStringLiteral("set");

// Keys that are always overridable, even when Settings.plist lacks them (or is missing).
const QStringList builtInKeys { QStringLiteral("catalogueBaseURL"),    QStringLiteral("mediaElementBaseURL"),
                                QStringLiteral("mediaElementApiKey"),  QStringLiteral("imageServiceBaseURL"),
                                QStringLiteral("analyticsTrackingId"), QStringLiteral("analyticsEndpoint"),
                                QStringLiteral("dataRoot"),            QStringLiteral("device"),
                                QStringLiteral("reachability") };

// "catalogueBaseURL" -> ["catalogue", "Base", "URL"]; "URLPath" -> ["URL", "Path"].
QStringList wordsOf(const QString& key)
{
    QStringList words;
    QString current;
    // Ends the current word; runs of separators add nothing, so "a__b" gives ["a", "b"].
    const auto flush = [&] {
        if (!current.isEmpty())
            words.append(current);
        current.clear();
    };
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar c = key.at(i);
        if (c == u'_' || c == u'-' || c.isSpace()) {
            flush();
            continue;
        }
        // An upper-case letter starts a word after a lower-case letter or digit ("ipv4Address"
        // gives ["ipv4", "Address"]), or after a capital when a lower-case letter follows, which
        // splits "URLPath" before the P while R and L stay in "URL".
        if (c.isUpper() && !current.isEmpty()) {
            const QChar previous = key.at(i - 1);
            const bool nextIsLower = i + 1 < key.size() && key.at(i + 1).isLower();
            if (previous.isLower() || previous.isDigit() || (previous.isUpper() && nextIsLower))
                flush();
        }
        current.append(c);
    }
    flush();
    return words;
}

// Turns a plist scalar into the text every entry holds: bools as "true" or "false", integers in
// decimal, reals in shortest round-trip form (0.1 stays "0.1"); anything else gives nullopt, which
// load reports.
std::optional<QString> plistText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
        return value.toString();
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return std::nullopt;
    }
}

} // namespace

Settings& Settings::instance()
{
    static Settings settings;
    return settings;
}

QString Settings::environmentName(const QString& key)
{
    // "mediaElementApiKey" splits into media, Element, Api, Key and becomes the prefix plus
    // "MEDIA_ELEMENT_API_KEY".
    return QStringLiteral("POBBO_") + wordsOf(key).join(u'_').toUpper();
}

QString Settings::optionName(const QString& key)
{
    // The same words joined by hyphens: "mediaElementApiKey" gives "media-element-api-key".
    return wordsOf(key).join(u'-').toLower();
}

bool Settings::isSecretKey(const QString& key)
{
    static const QStringList markers { QStringLiteral("key"), QStringLiteral("secret"), QStringLiteral("salt"),
                                       QStringLiteral("token"), QStringLiteral("password") };
    const QString lower = key.toLower();
    // A substring match on the lower-cased key, so "mediaElementApiKey" counts as secret through
    // "key".
    return std::any_of(markers.begin(), markers.end(), [&](const QString& m) { return lower.contains(m); });
}

Settings::LoadReport Settings::load(const QStringList& arguments, const QProcessEnvironment& environment)
{
    return load(arguments, environment, Bundle::main());
}

Settings::LoadReport Settings::load(const QStringList& arguments, const QProcessEnvironment& environment,
                                    const Bundle& bundle)
{
    LoadReport report;
    QMap<QString, Entry> entries;

    // 1. The shipped values.
    QString error;
    // A plist failure is only reported; the environment and command line still apply to the
    // built-in keys.
    const std::optional<QVariant> plist = bundle.propertyList(QStringLiteral("Settings"), &error);
    if (!plist) {
        report.errors.append(error);
    } else if (plist->typeId() != QMetaType::QVariantMap) {
        report.errors.append(QStringLiteral("Settings.plist is not a dictionary"));
    } else {
        const QVariantMap map = plist->toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            // A value with no text form is skipped and reported while the other keys still load.
            if (const std::optional<QString> text = plistText(it.value()))
                entries.insert(it.key(), Entry { *text, plistSource });
            else
                report.errors.append(QStringLiteral("Settings.plist: \"%1\" is not a text value").arg(it.key()));
        }
    }

    // Only these keys are looked up in the environment and on the command line; an option for any
    // other name ends up in unknownOptions.
    QStringList knownKeys = entries.keys();
    for (const QString& key : builtInKeys) {
        if (!knownKeys.contains(key))
            knownKeys.append(key);
    }

    // 2. The environment.
    for (const QString& key : knownKeys) {
        const QString text = environment.value(environmentName(key));
        // An empty variable is skipped, so the plist value stays.
        if (!text.isEmpty())
            entries.insert(key, Entry { text, environmentSource });
    }

    // 3. The command line.
    QMap<QString, QString> keyByOption;
    for (const QString& key : knownKeys)
        keyByOption.insert(optionName(key), key);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // "--" ends option parsing; every argument after it, options included, is handed back as
        // unknown.
        if (argument == u"--") {
            report.unknownOptions.append(arguments.mid(i + 1));
            break;
        }
        if (!argument.startsWith(u"--")) {
            report.unknownOptions.append(argument);
            continue;
        }
        const qsizetype equals = argument.indexOf(u'=');
        // The text between "--" and any "=": for "--data-root=/x" equals is 11, so mid(2, 9) gives
        // "data-root".
        const QString option = argument.mid(2, equals < 0 ? -1 : equals - 2);
        const auto found = keyByOption.constFind(option);
        if (found == keyByOption.constEnd()) {
            report.unknownOptions.append(argument);
            continue;
        }
        QString text;
        if (equals >= 0) {
            text = argument.mid(equals + 1);
        } else if (i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(u"--")) {
            text = arguments.at(++i);
        } else {
            // The option is dropped and any value from an earlier layer stays.
            report.errors.append(QStringLiteral("The option --%1 needs a value").arg(option));
            continue;
        }
        entries.insert(*found, Entry { text, commandLineSource });
    }

    // The swap also discards values given through setValue.
    std::lock_guard lock(mutex_);
    entries_ = entries;
    return report;
}

QString Settings::value(const QString& key) const
{
    std::lock_guard lock(mutex_);
    // An absent key yields a default Entry and so an empty string; contains tells absent from
    // empty.
    return entries_.value(key).value;
}

bool Settings::contains(const QString& key) const
{
    std::lock_guard lock(mutex_);
    return entries_.contains(key);
}

void Settings::setValue(const QString& key, const QString& value)
{
    std::lock_guard lock(mutex_);
    entries_.insert(key, Entry { value, setSource });
}

QStringList Settings::keys() const
{
    std::lock_guard lock(mutex_);
    return entries_.keys();
}

QString Settings::sourceOf(const QString& key) const
{
    std::lock_guard lock(mutex_);
    return entries_.value(key).source;
}

QString Settings::describe() const
{
    std::lock_guard lock(mutex_);
    QStringList lines;
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        const QString shown = isSecretKey(it.key()) ? QStringLiteral("<hidden>") : it->value;
        lines.append(QStringLiteral("%1 = %2 (%3)").arg(it.key(), shown, it->source));
    }
    return lines.join(u'\n');
}

QString Settings::catalogueBaseURL() const { return value(QStringLiteral("catalogueBaseURL")); }
QString Settings::mediaElementBaseURL() const { return value(QStringLiteral("mediaElementBaseURL")); }
QString Settings::mediaElementApiKey() const { return value(QStringLiteral("mediaElementApiKey")); }
QString Settings::imageServiceBaseURL() const { return value(QStringLiteral("imageServiceBaseURL")); }
QString Settings::analyticsTrackingId() const { return value(QStringLiteral("analyticsTrackingId")); }
QString Settings::analyticsEndpoint() const { return value(QStringLiteral("analyticsEndpoint")); }
QString Settings::deviceName() const { return value(QStringLiteral("device")); }
QString Settings::reachabilityName() const { return value(QStringLiteral("reachability")); }

QString Settings::dataRoot() const
{
    QString path = value(QStringLiteral("dataRoot"));
    if (path.isEmpty())
        return {};
    // Only "~" and "~/..." are expanded: "~/a/../b" becomes the home folder plus "/b", while a
    // relative path is resolved against the current directory.
    if (path == u"~" || path.startsWith(u"~/"))
        path = QDir::homePath() + path.mid(1);
    return QDir::cleanPath(QDir(path).absolutePath());
}

} // namespace platform
