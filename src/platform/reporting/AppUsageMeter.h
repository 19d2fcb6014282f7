#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

namespace platform::reporting {

// The app-usage meter: the audience measurement of app use for one site id and application
// name. The app commits small dictionaries to it (the event under "ac"). Here the meter keeps
// what was committed so it can be read back; sending it to the measurement service comes later.
// Used on the main thread.
class AppUsageMeter {
public:
    // The meter's own values for the app's moments, under "ac".
    static QString startedEvent() { return QStringLiteral("start"); }
    static QString backgroundEvent() { return QStringLiteral("background"); }
    static QString foregroundEvent() { return QStringLiteral("foreground"); }
    static QString closedEvent() { return QStringLiteral("close"); }

    AppUsageMeter(QString siteId, QString applicationName);

    QString siteId() const { return siteId_; }
    QString applicationName() const { return applicationName_; }

    bool isDebug() const { return debug_; }
    void setDebug(bool debug) { debug_ = debug; }

    // Accepts one dictionary for sending. An empty dictionary carries nothing and is refused.
    bool commit(const QVariantMap& dictionary);
    const QList<QVariantMap>& committed() const { return committed_; }

private:
    QString siteId_;
    QString applicationName_;
    bool debug_ = false;
    QList<QVariantMap> committed_;
};

} // namespace platform::reporting
