/*
 * Keeps the process-wide orientation in a file-scope variable; setOrientation posts the change
 * notification only on an actual change, and resetForTesting restores Unknown without posting.
 */
#include "platform/core/DeviceOrientation.h"

#include "platform/core/NotificationCenter.h"

namespace platform {

namespace {
DeviceOrientation current = DeviceOrientation::Unknown;  // main thread only
} // namespace

DeviceOrientation DeviceOrientationSensor::orientation()
{
    return current;
}

void DeviceOrientationSensor::setOrientation(DeviceOrientation orientation)
{
    if (orientation == current)
        return;
    current = orientation;
    // The value is stored before posting, so observers reading orientation() see the new one.
    NotificationCenter::defaultCenter().post(didChangeNotification());
}

void DeviceOrientationSensor::setValueForKey(const QVariant& value, const QString& key)
{
    Q_UNUSED(value);
    Q_UNUSED(key);
}

void DeviceOrientationSensor::resetForTesting()
{
    current = DeviceOrientation::Unknown;
}

} // namespace platform
