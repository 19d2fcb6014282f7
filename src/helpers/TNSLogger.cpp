/*
 * Forwards the app's four lifecycle events to the app-usage meter, each sent as a one-entry
 * dictionary under the key "ac". Every commit passes one null check on the meter, so when no meter
 * could be made at launch every logging call does nothing.
 */
#include "helpers/TNSLogger.h"

using platform::reporting::AppUsageMeter;

TNSLogger::TNSLogger(const QString& siteId, const QString& applicationId)
    : tnsLogger_(AppUsageMeter::make(siteId, applicationId))
{
    if (tnsLogger_)
        tnsLogger_->setDebug(true);
}

void TNSLogger::logAppStarted() { commitEvent(AppUsageMeter::startedEvent()); }
void TNSLogger::logAppBackground() { commitEvent(AppUsageMeter::backgroundEvent()); }
void TNSLogger::logAppForeground() { commitEvent(AppUsageMeter::foregroundEvent()); }
void TNSLogger::logAppClosed() { commitEvent(AppUsageMeter::closedEvent()); }

void TNSLogger::commitEvent(const QString& event)
{
    commitWithExceptionSuppression({ { QStringLiteral("ac"), event } });
}

void TNSLogger::commitWithExceptionSuppression(const QVariantMap& dictionary)
{
    // The meter's answer is of no use to the app: a refused event is simply not measured.
    if (tnsLogger_)
        (void)tnsLogger_->commit(dictionary);
}
