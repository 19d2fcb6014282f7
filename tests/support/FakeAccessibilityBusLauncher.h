#pragma once

#include <QString>

#include <chrono>
#include <memory>

class QThread;

// The desktop's accessibility bus launcher as seen on a test's private session bus: the name
// "org.a11y.Bus" with the object "/org/a11y/bus", whose interface "org.a11y.Status" holds the
// two settings IsEnabled (the accessibility bus is on) and ScreenReaderEnabled (a screen reader
// runs). A change made through the setters is told as the launcher tells it, by
// org.freedesktop.DBus.Properties.PropertiesChanged. It answers on a thread of its own, as another
// process would, so that a caller that waits for its answer gets one. It leaves the bus when
// destroyed.
class FakeAccessibilityBusLauncher {
public:
    enum class Status {
        Published,  // the object answers with the two settings
        Missing,    // only the name is taken: every question is answered with an error
    };

    FakeAccessibilityBusLauncher(const QString& busAddress, bool isEnabled, bool screenReaderEnabled,
                                 Status status = Status::Published);
    ~FakeAccessibilityBusLauncher();

    FakeAccessibilityBusLauncher(const FakeAccessibilityBusLauncher&) = delete;
    FakeAccessibilityBusLauncher& operator=(const FakeAccessibilityBusLauncher&) = delete;

    // Whether it got the launcher's name (and object) on the bus.
    bool isRegistered() const { return registered_; }

    void setIsEnabled(bool enabled);
    void setScreenReaderEnabled(bool enabled);
    // The next read of ScreenReaderEnabled is answered only after `delay`, as by a launcher busy
    // with something else meanwhile (its thread answers nothing else until then either).
    void answerNextReadAfter(std::chrono::milliseconds delay);
    // How many times ScreenReaderEnabled was read.
    int screenReaderReads() const;

    class StatusObject;

private:
    void tellChanged(const QString& property, bool value);

    QString connectionName_;
    std::unique_ptr<QThread> thread_;
    std::unique_ptr<StatusObject> status_;
    bool registered_ = false;
};
