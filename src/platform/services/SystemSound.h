#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace platform::services {

// Short sounds of the app bundle ("Blink.wav"), played once and forgotten: nothing is reported
// back. A sound the bundle does not hold, or a machine without an audio output, plays nothing.
// Every request is recorded, played or not, so tests can see what was asked for and when.
// Used on the main thread.
class SystemSound {
public:
    struct Request {
        QString name;
        QString type;
        double time = 0;      // the main loop's clock when it was asked for
        bool played = false;  // a sound went to an audio output
    };

    static SystemSound& shared();

    // Plays the bundle resource "<name>.<type>" once.
    void playSound(const QString& name, const QString& type);

    const QList<Request>& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }
    // Off: requests are recorded, nothing is played (tests, headless runs).
    void setOutputEnabled(bool enabled) { outputEnabled_ = enabled; }
    bool isOutputEnabled() const { return outputEnabled_; }

    SystemSound(const SystemSound&) = delete;
    SystemSound& operator=(const SystemSound&) = delete;

private:
    SystemSound();
    ~SystemSound();
    bool play(const QString& path);

    QList<Request> requests_;
    bool outputEnabled_ = true;
};

} // namespace platform::services
