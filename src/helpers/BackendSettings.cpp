/*
 * Reads the cast receiver id from the user defaults, falling back to the first built-in setting.
 */
#include "helpers/BackendSettings.h"

#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"

QString BackendSettings::receiverId()
{
    auto& defaults = platform::UserDefaults::standard();
    const QString stored = defaults.stringForKey(receiverIdDefaultsKey);
    if (!stored.isEmpty())
        return stored;
    // receiverIds always returns three entries, so constFirst has one to return: the test setting.
    const QString first = receiverIds().constFirst();
    // An empty id is not stored, so a later call reads the settings again.
    if (!first.isEmpty())
        defaults.setObject(first, receiverIdDefaultsKey);
    return first;
}

QStringList BackendSettings::receiverIds()
{
    const auto& settings = platform::Settings::instance();
    return { settings.value(QStringLiteral("castReceiverIdTest")), settings.value(QStringLiteral("castReceiverIdDev")),
             settings.value(QStringLiteral("castReceiverIdProd")) };
}

QStringList BackendSettings::receiverIdDescriptions()
{
    return { QStringLiteral("test"), QStringLiteral("dev"), QStringLiteral("prod") };
}
