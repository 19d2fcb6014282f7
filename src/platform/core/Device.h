#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// The device the app believes it runs on: the kind of device, its screen in points (landscape,
// so the width is the longer side), the pixel scale, and the model and OS texts the platform
// reports. The app picks a named profile at start (command-line option or environment); tests
// set whatever they need.
class Device {
public:
    // Anything that is not a pad is laid out as a phone.
    enum class Idiom { Phone, Pad, Unspecified };

    // The named profiles: "pad", "phone-480", "phone-568", "phone-667", "phone-736".
    static QStringList profileNames();
    // The profile of that name (case and surrounding blanks ignored); nullopt for an unknown name.
    static std::optional<Device> fromName(const QString& name);
    static Device pad();

    // The device of this process; the pad profile until someone sets another.
    static Device current();
    static void setCurrent(const Device& device);
    static void resetCurrent();

    // Name of the profile it was made from, e.g. "phone-667"; kept when fields are changed.
    QString profileName() const { return profileName_; }

    Idiom idiom() const { return idiom_; }
    bool isPad() const { return idiom_ == Idiom::Pad; }
    bool isPhone() const { return !isPad(); }
    void setIdiom(Idiom idiom) { idiom_ = idiom; }

    // Landscape screen size in points.
    QSizeF screenSize() const { return screenSize_; }
    QSizeF portraitScreenSize() const { return screenSize_.transposed(); }
    void setScreenSize(const QSizeF& landscapePoints);

    // Pixels per point.
    double scale() const { return scale_; }
    void setScale(double scale);
    // Landscape screen size in pixels.
    QSize pixelSize() const;

    // The model name as the platform reports it: "iPad" or "iPhone".
    QString modelName() const { return modelName_; }
    void setModelName(const QString& name) { modelName_ = name; }

    QString systemVersion() const { return systemVersion_; }
    void setSystemVersion(const QString& version) { systemVersion_ = version; }

    bool operator==(const Device& other) const = default;

private:
    Device(QString profileName, Idiom idiom, QSizeF screenSize, double scale, QString modelName);

    QString profileName_;
    Idiom idiom_ = Idiom::Pad;
    QSizeF screenSize_;
    double scale_ = 1;
    QString modelName_;
    QString systemVersion_ = QStringLiteral("8.1");
};

// Makes a device current for the life of the object and puts the previous one back afterwards;
// for tests.
class ScopedDevice {
public:
    explicit ScopedDevice(const Device& device);
    ~ScopedDevice();
    ScopedDevice(const ScopedDevice&) = delete;
    ScopedDevice& operator=(const ScopedDevice&) = delete;

private:
    Device previous_;
};

} // namespace platform
