#pragma once

#include <QString>
#include <QVariant>

namespace platform {

// How the device is held, by the values the platform has always used.
enum class DeviceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    FaceUp = 5,
    FaceDown = 6,
};

// The device's position as its motion sensor reports it. This machine has no such sensor: the
// orientation stays unknown unless tests (or a command-line option) set it. Each change posts
// didChangeNotification on the default centre (no sender, no user info). Main thread only.
class DeviceOrientationSensor {
public:
    static QString didChangeNotification() { return QStringLiteral("platform.deviceOrientationDidChange"); }

    static DeviceOrientation orientation();
    // Setting the value it already has posts nothing.
    static void setOrientation(DeviceOrientation orientation);
    // The key-value write some screens make to force an orientation back on the device
    // ("orientation"): accepted and ignored, since nothing here can turn the device.
    static void setValueForKey(const QVariant& value, const QString& key);

    static void resetForTesting();
};

} // namespace platform
