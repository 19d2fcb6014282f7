#include "helpers/TNSLogger.h"

using platform::reporting::AppUsageMeter;

TNSLogger::TNSLogger(const QString& siteId, const QString& applicationId)
{
    if (siteId.isEmpty() || applicationId.isEmpty())
        return;
    tnsLogger_ = std::make_shared<AppUsageMeter>(siteId, applicationId);
    tnsLogger_->setDebug(true);
}

void TNSLogger::logAppStarted() { commitEvent(AppUsageMeter::startedEvent()); }
void TNSLogger::logAppBackground() { commitEvent(AppUsageMeter::backgroundEvent()); }
void TNSLogger::logAppForeground() { commitEvent(AppUsageMeter::foregroundEvent()); }
void TNSLogger::logAppClosed() { commitEvent(AppUsageMeter::closedEvent()); }

void TNSLogger::commitEvent(const QString& event)
{
    commitWithExceptionSuppression({{QStringLiteral("ac"), event}});
}

void TNSLogger::commitWithExceptionSuppression(const QVariantMap& dictionary)
{
    if (tnsLogger_)
        tnsLogger_->commit(dictionary);
}
