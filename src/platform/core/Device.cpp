#include "platform/core/Device.h"

#include <QMutex>
#include <QMutexLocker>

#include <array>
#include <cmath>

namespace platform {

namespace {

struct Profile {
    const char* name;
    Device::Idiom idiom;
    int width;
    int height;
    double scale;
};

constexpr std::array<Profile, 5> profiles { {
    { "pad", Device::Idiom::Pad, 1024, 768, 2 },
    { "phone-480", Device::Idiom::Phone, 480, 320, 2 },
    { "phone-568", Device::Idiom::Phone, 568, 320, 2 },
    { "phone-667", Device::Idiom::Phone, 667, 375, 2 },
    { "phone-736", Device::Idiom::Phone, 736, 414, 3 },
} };

// The current device is read from any thread (image decoding asks for the scale), so it sits
// behind a lock and is handed out by value.
QMutex& currentLock()
{
    static QMutex lock;
    return lock;
}

std::optional<Device>& currentSlot()
{
    static std::optional<Device> slot;
    return slot;
}

} // namespace

Device::Device(QString profileName, Idiom idiom, QSizeF screenSize, double scale, QString modelName)
    : profileName_(std::move(profileName))
    , idiom_(idiom)
    , screenSize_(screenSize)
    , scale_(scale)
    , modelName_(std::move(modelName))
{
}

QStringList Device::profileNames()
{
    QStringList names;
    for (const Profile& profile : profiles)
        names << QString::fromLatin1(profile.name);
    return names;
}

std::optional<Device> Device::fromName(const QString& name)
{
    const QString wanted = name.trimmed().toLower();
    for (const Profile& profile : profiles) {
        if (wanted != QLatin1String(profile.name))
            continue;
        const bool pad = profile.idiom == Idiom::Pad;
        return Device(wanted, profile.idiom, QSizeF(profile.width, profile.height), profile.scale,
                      pad ? QStringLiteral("iPad") : QStringLiteral("iPhone"));
    }
    return std::nullopt;
}

Device Device::pad()
{
    return *fromName(QStringLiteral("pad"));
}

Device Device::current()
{
    QMutexLocker locker(&currentLock());
    auto& slot = currentSlot();
    if (!slot)
        slot = pad();
    return *slot;
}

void Device::setCurrent(const Device& device)
{
    QMutexLocker locker(&currentLock());
    currentSlot() = device;
}

void Device::resetCurrent()
{
    setCurrent(pad());
}

void Device::setScreenSize(const QSizeF& landscapePoints)
{
    // Landscape by definition: the longer side is the width.
    screenSize_ = landscapePoints.width() >= landscapePoints.height() ? landscapePoints
                                                                       : landscapePoints.transposed();
}

void Device::setScale(double scale)
{
    // A scale of zero or less (or not a number) would make every pixel size empty; keep 1 then.
    scale_ = std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

QSize Device::pixelSize() const
{
    return QSize(int(std::lround(screenSize_.width() * scale_)), int(std::lround(screenSize_.height() * scale_)));
}

ScopedDevice::ScopedDevice(const Device& device)
    : previous_(Device::current())
{
    Device::setCurrent(device);
}

ScopedDevice::~ScopedDevice()
{
    Device::setCurrent(previous_);
}

} // namespace platform
