/*
 * Makes meters and turns each accepted dictionary into one JSON event handed to the meter's
 * endpoint. Two process-wide test flags can make make() answer null and commit() refuse, for every
 * meter alike.
 */
#include "platform/reporting/AppUsageMeter.h"

#include "platform/core/MainLoop.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QUuid>

#include <atomic>
#include <utility>

namespace platform::reporting {

namespace {

Q_LOGGING_CATEGORY(lcAppUsage, "pobbo.reporting.appusage")

std::atomic<bool> failsToMake { false };
std::atomic<bool> refusesCommits { false };

} // namespace

std::shared_ptr<AppUsageMeter> AppUsageMeter::make(const QString& siteId, const QString& applicationName)
{
    // Either id being empty gives null, just as the test switch does.
    if (failsToMake || siteId.isEmpty() || applicationName.isEmpty())
        return nullptr;
    return std::make_shared<AppUsageMeter>(siteId, applicationName);
}

AppUsageMeter::AppUsageMeter(QString siteId, QString applicationName)
    : siteId_(std::move(siteId))
    , applicationName_(std::move(applicationName))
    , sessionId_(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

bool AppUsageMeter::commit(const QVariantMap& dictionary)
{
    if (refusesCommits || dictionary.isEmpty())
        return false;
    // The dictionary is kept before the event is built, so sequence counts from 1: the third
    // accepted dictionary carries sequence 3.
    committed_.append(dictionary);
    const QJsonObject event {
        { QStringLiteral("meter"), QStringLiteral("app-usage") },
        { QStringLiteral("siteId"), siteId_ },
        { QStringLiteral("application"), applicationName_ },
        { QStringLiteral("session"), sessionId_ },
        { QStringLiteral("sequence"), committed_.size() },
        { QStringLiteral("time"), MainLoop::now().toMSecsSinceEpoch() },
        { QStringLiteral("data"), QJsonObject::fromVariantMap(dictionary) },
    };
    // The event is logged only in debug mode; it goes to the endpoint either way.
    if (debug_)
        qCDebug(lcAppUsage).noquote() << QJsonDocument(event).toJson(QJsonDocument::Compact);
    endpoint_.post(event);
    return true;
}

void AppUsageMeter::setFailsToMakeForTests(bool fails)
{
    failsToMake = fails;
}

void AppUsageMeter::setRefusesCommitsForTests(bool refuses)
{
    refusesCommits = refuses;
}

} // namespace platform::reporting
