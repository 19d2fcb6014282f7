// Crash-report keys and breadcrumbs: straight through to the crash reporter.

#include "helpers/Tools.h"

#include "platform/reporting/CrashReporter.h"

using platform::reporting::CrashReporter;

void Tools::logCrashlytics(const QString& message)
{
    // One fixed origin for every breadcrumb of the app, so reports read alike.
    CrashReporter::shared().log(crashlyticsLogFunction, crashlyticsLogLine, message);
}

void Tools::logCrashlyticsObject(const QVariant& object, const QString& key)
{
    CrashReporter::shared().setObjectValue(object, key);
}

void Tools::logCrashlyticsBool(bool value, const QString& key)
{
    CrashReporter::shared().setBoolValue(value, key);
}

void Tools::logCrashlyticsInt(std::int32_t value, const QString& key)
{
    CrashReporter::shared().setIntValue(value, key);
}
