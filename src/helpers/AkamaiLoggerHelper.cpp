/*
 * Drives the shared quality-of-service plug-in through one playback. initAkamaiLoggerWithConfigURL
 * ends any old session and starts a new one. setupAkamaiWithPlayer fills in custom data from the
 * programme's statistics and attaches the player. playerCompleted or applicationWillTerminate then
 * shut the plug-in down.
 */
#include "helpers/AkamaiLoggerHelper.h"

#include "model/Program.h"
#include "platform/reporting/QosPlugin.h"

#include <QJsonObject>
#include <QStringList>
#include <QUrl>

using platform::reporting::QosPlugin;

namespace {

// A value the plug-in can take as custom data: present and not null.
bool isGiven(const QJsonValue& value)
{
    return !value.isUndefined() && !value.isNull();
}

} // namespace

const QStringList& AkamaiLoggerHelper::defaultCustomDataKeys()
{
    // Built once on the first call and returned by reference after that.
    static const QStringList keys { QStringLiteral("show"),          QStringLiteral("title"),
                                    QStringLiteral("category"),      QStringLiteral("contentLength"),
                                    QStringLiteral("device"),        QStringLiteral("playerId"),
                                    QStringLiteral("deliveryType") };
    return keys;
}

bool AkamaiLoggerHelper::initAkamaiLoggerWithConfigURL(const QJsonValue& configURL)
{
    QosPlugin& plugin = QosPlugin::shared();
    // Runs before the URL check, so an invalid URL still ends the previous session and then
    // returns false.
    plugin.playbackCompleted();
    if (!configURL.isString() || configURL.toString().isEmpty())
        return false;
    return plugin.initWithConfigUrl(QUrl(configURL.toString()));
}

void AkamaiLoggerHelper::setupAkamaiWithPlayer(const std::shared_ptr<platform::media::Player>& player,
                                               const Program* program)
{
    if (!program)
        return;
    const std::optional<QJsonObject> statistics = program->statistics();
    if (!statistics)
        return;

    QosPlugin& plugin = QosPlugin::shared();
    // "akamai" that is not a dictionary counts as absent.
    if (const QJsonValue akamai = statistics->value(QStringLiteral("akamai")); akamai.isObject()) {
        const QJsonObject customData = akamai.toObject();
        for (auto it = customData.begin(); it != customData.end(); ++it) {
            // Absent and null values are skipped; the rest go in as their QVariant form, so a
            // nested object becomes a map.
            if (isGiven(it.value()))
                plugin.setData(it.key(), it.value().toVariant());
        }
    } else {
        // Reached only when "akamai" is missing or is not an object; an empty "akamai" object sets
        // nothing and does not fall back here.
        for (const QString& key : defaultCustomDataKeys()) {
            if (const QJsonValue value = statistics->value(key); isGiven(value))
                plugin.setData(key, value.toVariant());
        }
    }
    // The conversion to const void keeps the same control block, so this pointer shares the
    // player's ownership.
    plugin.attachToPlayer(std::shared_ptr<const void>(player));
}

void AkamaiLoggerHelper::playerCompleted()
{
    QosPlugin::shared().playbackCompleted();
    applicationWillTerminate();
}

void AkamaiLoggerHelper::applicationWillTerminate()
{
    QosPlugin::shared().shutDown();
}

void AkamaiLoggerHelper::enabledLoggingForDevBuild()
{
    QosPlugin::shared().setDebugLogging(false);
}

int AkamaiLoggerHelper::shutdownCount()
{
    return QosPlugin::shared().shutdownCount();
}

void AkamaiLoggerHelper::resetForTests()
{
    QosPlugin::shared().resetForTests();
}
