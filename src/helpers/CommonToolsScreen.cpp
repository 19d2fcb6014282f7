// Screen geometry and orientation, from the device profile. The app runs in landscape only.

#include "helpers/CommonTools.h"

#include "platform/core/Device.h"
#include "platform/ui/window/InterfaceRotation.h"

#include <atomic>

namespace {
// Atomic, so the flag can be set and read from different threads; only isOrientationLocked() reads
// it.
std::atomic<bool> orientationLocked { false };
}

QSizeF CommonTools::screenSizeOrientationIndependent()
{
    // The device profile's screen is in the interface orientation already.
    return platform::Device::current().screenSize();
}

QRectF CommonTools::getScreenBoundsFixedToPortraitOrientation()
{
    const QSizeF size = screenSizeOrientationIndependent();
    // A 1024×768 screen comes back as 768×1024.
    if (size.width() > size.height())
        return QRectF(QPointF(0, 0), size.transposed());
    return QRectF(QPointF(0, 0), size);
}

bool CommonTools::isWideScreen()
{
    const QRectF portrait = getScreenBoundsFixedToPortraitOrientation();
    if (!(portrait.width() > 0))
        return false;
    const float ratio = float(portrait.height()) / float(portrait.width());
    // Checks the taller side over the shorter for about 16:9: 568/320 = 1.775 passes and 1024/768
    // = 1.333 does not. A zero width gives false.
    return ratio > 1.76f && ratio < 1.78f;
}

bool CommonTools::isDeviceRetina()
{
    return platform::Device::current().scale() >= 2.0;
}

void CommonTools::lockOrientation()
{
    orientationLocked = true;
}

void CommonTools::unlockOrientation()
{
    orientationLocked = false;
}

bool CommonTools::isOrientationLocked()
{
    return orientationLocked;
}

CommonTools::InterfaceOrientation CommonTools::getCurrentOrientation()
{
    // The cast keeps the platform rotation's numeric value, so both enums must number their
    // orientations alike.
    return InterfaceOrientation(int(platform::ui::InterfaceRotation::current()));
}

bool CommonTools::isPortraitOrientation()
{
    const InterfaceOrientation orientation = getCurrentOrientation();
    return orientation == OrientationPortrait || orientation == OrientationPortraitUpsideDown;
}

bool CommonTools::isLandscapeOrientation()
{
    const InterfaceOrientation orientation = getCurrentOrientation();
    return orientation == OrientationLandscapeRight || orientation == OrientationLandscapeLeft;
}
