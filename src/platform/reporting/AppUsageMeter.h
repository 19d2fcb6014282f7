#pragma once

#include "platform/reporting/ReportEndpoint.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace platform::reporting {

// The app-usage meter: the audience measurement of app use for one site id and application
// name. The app commits small dictionaries to it (the moment under "ac"); the meter keeps them
// in its session and sends each as one event to the address under the setting
// "appUsageEndpoint":
//   {"meter": "app-usage", "siteId", "application", "session", "sequence", "time" (ms since
//    1970), "data": the dictionary}
// Used on the main thread.
class AppUsageMeter {
public:
    // The meter's own values for the app's moments, under "ac".
    static QString startedEvent() { return QStringLiteral("start"); }
    static QString backgroundEvent() { return QStringLiteral("background"); }
    static QString foregroundEvent() { return QStringLiteral("foreground"); }
    static QString closedEvent() { return QStringLiteral("close"); }

    static inline const QString endpointSettingsKey = QStringLiteral("appUsageEndpoint");

    // A meter for the site id and application name; null when none can be made (an id is
    // empty, or a test made the making fail).
    static std::shared_ptr<AppUsageMeter> make(const QString& siteId, const QString& applicationName);

    AppUsageMeter(QString siteId, QString applicationName);

    QString siteId() const { return siteId_; }
    QString applicationName() const { return applicationName_; }
    // A fresh id per meter: every event of this process's measurement carries it.
    QString sessionId() const { return sessionId_; }

    // In debug mode every committed event is also written to the log category
    // "pobbo.reporting.appusage".
    bool isDebug() const { return debug_; }
    void setDebug(bool debug) { debug_ = debug; }

    // Keeps the dictionary and sends it. Refused (false, nothing kept or sent): an empty
    // dictionary, or a test's refusal.
    bool commit(const QVariantMap& dictionary);
    // What was accepted, oldest first.
    const QList<QVariantMap>& committed() const { return committed_; }

    const ReportEndpoint& endpoint() const { return endpoint_; }

    // Test controls: make() answers null / commit() refuses until switched back.
    static void setFailsToMakeForTests(bool fails);
    static void setRefusesCommitsForTests(bool refuses);

private:
    QString siteId_;
    QString applicationName_;
    QString sessionId_;
    bool debug_ = false;
    QList<QVariantMap> committed_;
    ReportEndpoint endpoint_ { endpointSettingsKey };
};

} // namespace platform::reporting
