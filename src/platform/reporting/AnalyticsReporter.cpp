/*
 * Gives the process one analytics reporter that queues measurement hits in a file and hands them
 * to a dispatcher for sending. Options left empty get defaults. The constructor builds the hit
 * queue and the dispatcher from those options, and both share the queue. Each tracker made here
 * writes into the same queue. The client id comes from user defaults, or is generated and stored,
 * the first time it is needed. recordFatalException queues an exception hit through the default
 * tracker without waiting.
 */
#include "platform/reporting/AnalyticsReporter.h"

#include "platform/core/Files.h"
#include "platform/core/MainLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/reporting/AnalyticsReporterDispatcher.h"
#include "platform/reporting/MeasurementProtocol.h"

#include <QUuid>

namespace platform::reporting {

namespace {

AnalyticsReporter::Options withDefaults(AnalyticsReporter::Options options)
{
    // An empty path means the file queueFileName in the library directory.
    if (options.queueFilePath.isEmpty())
        options.queueFilePath = Files::libraryPath() + QLatin1Char('/') + AnalyticsReporter::queueFileName;
    if (!options.userDefaults)
        options.userDefaults = &UserDefaults::standard();
    if (!options.httpClient)
        options.httpClient = &net::HttpClient::shared();
    return options;
}

} // namespace

AnalyticsReporter& AnalyticsReporter::shared()
{
    // Never destroyed: hits may still be queued while the process ends.
    static AnalyticsReporter* const reporter = new AnalyticsReporter();
    return *reporter;
}

AnalyticsReporter::AnalyticsReporter()
    : AnalyticsReporter(Options {})
{
}

AnalyticsReporter::AnalyticsReporter(Options options)
    : options_(withDefaults(std::move(options)))
    , queue_(std::make_shared<HitQueue>(options_.queueFilePath, options_.queueCapacity))
    , dispatcher_(std::make_shared<Dispatcher>(queue_, options_.endpoint, options_.httpClient))
{
    restartTimer();
}

AnalyticsReporter::~AnalyticsReporter()
{
    setTrackUncaughtExceptions(false);
    if (timer_)
        timer_->invalidate();
}

QString AnalyticsReporter::clientId()
{
    // Once non-empty, the id is cached and user defaults are not read again.
    if (clientId_.isEmpty()) {
        UserDefaults& defaults = *options_.userDefaults;
        clientId_ = defaults.stringForKey(clientIdKey);
        if (clientId_.isEmpty()) {
            clientId_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
            // Should saving fail, the id still serves this run; the next start makes another.
            defaults.setObject(clientId_, clientIdKey);
        }
    }
    return clientId_;
}

std::shared_ptr<MeasurementTracker> AnalyticsReporter::trackerWithTrackingId(const QString& trackingId)
{
    return std::make_shared<MeasurementTracker>(trackingId, clientId(), queue_);
}

void AnalyticsReporter::setDefaultTracker(std::shared_ptr<MeasurementTracker> tracker)
{
    defaultTracker_ = std::move(tracker);
}

bool AnalyticsReporter::recordFatalException(const QString& description)
{
    const auto tracker = defaultTracker_;
    // Without a default tracker, or with an empty tracking id, nothing is queued and the result is
    // false.
    if (!tracker || tracker->trackingId().isEmpty())
        return false;
    const QByteArray payload = tracker->payloadFor(MeasurementProtocol::exception(description, true));
    // The timestamp is in whole milliseconds: nowSeconds 12.5 gives 12500, with any fraction cut
    // off.
    return queue_->appendWithoutWaiting(payload, qint64(MainLoop::nowSeconds() * 1000.0));
}

} // namespace platform::reporting
