/*
 * Every log call passes its hit to buildAndSend, which adds the programme and user dimensions and
 * sends it through tracker(). tracker() makes the tracker on first use, so hits logged before
 * startTracker still go out. The instance keeps four pieces of shared state: the tracker, the
 * property id, the user id and an optional reporter. setGAAccount and setReporter must come before
 * the tracker is made, because startTracker reads both only then. resetForTests clears all four
 * and resets the shared reporter.
 */
#include "helpers/ZULGoogleAnalyticsLogger.h"

#include "helpers/CommonTools.h"
#include "platform/core/Bundle.h"
#include "platform/reporting/AnalyticsReporter.h"
#include "platform/reporting/MeasurementProtocol.h"
#include "platform/ui/control/AlertView.h"

using platform::reporting::AnalyticsReporter;
namespace protocol = platform::reporting::MeasurementProtocol;

namespace {

// A key the info dictionary lacks gives an invalid QVariant, which becomes an empty string.
QString infoString(const char* key)
{
    return platform::Bundle::main().objectForInfoDictionaryKey(QString::fromLatin1(key)).toString();
}

} // namespace

// A function-local static is initialised once even when several threads arrive together.
ZULGoogleAnalyticsLogger& ZULGoogleAnalyticsLogger::defaultGALogger()
{
    // Hits may still be on their way while the process ends, so the instance is never destroyed.
    static ZULGoogleAnalyticsLogger* const instance = new ZULGoogleAnalyticsLogger();
    return *instance;
}

AnalyticsReporter& ZULGoogleAnalyticsLogger::reporter() const
{
    // A null reporter_ falls back to the process's shared reporter.
    return reporter_ ? *reporter_ : AnalyticsReporter::shared();
}

void ZULGoogleAnalyticsLogger::startTracker()
{
    AnalyticsReporter& analytics = reporter();
    analytics.setTrackUncaughtExceptions(true);
    analytics.setDispatchInterval(dispatchIntervalSeconds);
    analytics.setLogLevel(AnalyticsReporter::LogLevel::Error);

    tracker_ = analytics.trackerWithTrackingId(gAAccount_);
    tracker_->set(QStringLiteral("&aip"), QStringLiteral("1"));
    // The name carries a fixed " iOS" suffix, whatever the platform.
    tracker_->set(QStringLiteral("&an"), infoString("CFBundleName") + QStringLiteral(" iOS"));
    tracker_->set(QStringLiteral("&aid"), platform::Bundle::main().bundleIdentifier());
    tracker_->set(QStringLiteral("&av"), infoString("CFBundleShortVersionString"));
    analytics.setDefaultTracker(tracker_);
}

ZULGoogleAnalyticsLogger::Tracker& ZULGoogleAnalyticsLogger::tracker()
{
    // Lazy creation lets the first log call make the tracker when startTracker has not run.
    if (!tracker_)
        startTracker();
    return *tracker_;
}

void ZULGoogleAnalyticsLogger::logTag(const QString& screenName)
{
    // The name is set before the hit is built, so this screen view carries it, and so does each
    // later hit.
    tracker().set(QStringLiteral("&cd"), screenName);
    buildAndSend(protocol::screenView(), QString(), QString());
}

void ZULGoogleAnalyticsLogger::logEvent(const QString& category, const QString& action, const QString& label)
{
    // A default-constructed QString is null, so no programme or title dimensions are added.
    buildAndSend(protocol::event(category, action, label), QString(), QString());
}

void ZULGoogleAnalyticsLogger::logEvent(const QString& category, const QString& action, const QString& label,
                                        qint64 value)
{
    buildAndSend(protocol::event(category, action, label, value), QString(), QString());
}

void ZULGoogleAnalyticsLogger::logEvent(const QString& category, const QString& action, const QString& label,
                                        const QString& programId, const QString& title)
{
    buildAndSend(protocol::event(category, action, label), programId, title);
}

void ZULGoogleAnalyticsLogger::logEvent(const QString& category, const QString& action, const QString& label,
                                        qint64 value, const QString& programId, const QString& title)
{
    buildAndSend(protocol::event(category, action, label, value), programId, title);
}

// Makes the tracker first when there is none (an event logged before startTracker still goes).
void ZULGoogleAnalyticsLogger::buildAndSend(QVariantMap hit, const QString& programId, const QString& title)
{
    // The check is isNull, not isEmpty. A non-null but empty id matches neither pattern and adds
    // no dimension 1, yet its title is still added as dimension 2.
    if (!programId.isNull()) {
        if (CommonTools::isStringAProgramId(programId))
            protocol::setCustomDimension(hit, programDimension, QStringLiteral("prf:") + programId);
        else if (CommonTools::isStringAnEventBroadcast(programId))
            protocol::setCustomDimension(hit, programDimension, QStringLiteral("event:") + programId);
        if (!title.isNull())
            protocol::setCustomDimension(hit, titleDimension, title);
    }
    // An empty user id adds neither user dimension.
    if (!currentLoggedInUserId_.isEmpty()) {
        protocol::setCustomDimension(hit, userDimension, currentLoggedInUserId_);
        protocol::setCustomDimension(hit, userDimensionCopy, currentLoggedInUserId_);
    }
    // A refused hit (no property id, too long) is the reporter's to log; callers are not told.
    tracker().send(hit);
}

void ZULGoogleAnalyticsLogger::presentLogAlertWithMessage(const QString& message)
{
    platform::ui::AlertView::show(QStringLiteral("GoogleAnalytics"), message, QStringLiteral("OK"), {}, nullptr);
}

void ZULGoogleAnalyticsLogger::resetForTests()
{
    tracker_.reset();
    gAAccount_.clear();
    currentLoggedInUserId_.clear();
    reporter_ = nullptr;
    // Only the shared reporter is reset here; a reporter passed to setReporter keeps its own
    // default tracker and queue.
    AnalyticsReporter& shared = AnalyticsReporter::shared();
    shared.setDefaultTracker(nullptr);
    shared.setTrackUncaughtExceptions(false);
    shared.queue().clear();
}
