#include "platform/reporting/AppUsageMeter.h"

#include <utility>

namespace platform::reporting {

AppUsageMeter::AppUsageMeter(QString siteId, QString applicationName)
    : siteId_(std::move(siteId))
    , applicationName_(std::move(applicationName))
{
}

bool AppUsageMeter::commit(const QVariantMap& dictionary)
{
    if (dictionary.isEmpty())
        return false;
    committed_.append(dictionary);
    return true;
}

} // namespace platform::reporting
