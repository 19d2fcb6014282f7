/*
 * Runs one streaming measurement at a time. setupStreamingLogger stores a programme's attributes
 * and its video view. startLogging then hands those attributes to the meter, with this object as
 * the adapter, and stopLogger or the next setup ends the measurement. While it runs, the meter
 * polls position, duration and view size, which fall back to 0 without an engine or view.
 */
#include "helpers/TNSStreamingLogger.h"

#include "model/Program.h"
#include "platform/core/Bundle.h"
#include "platform/core/Device.h"
#include "platform/ui/view/View.h"

#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

using platform::reporting::StreamingMeter;

namespace {

const QString kSiteId = QStringLiteral("zulstream");
const QString kAppNameInfoKey = QStringLiteral("TNSStreaming app name");

// Whole seconds of an engine time; a time the engine cannot tell reads as 0.
qint64 wholeSeconds(double seconds, double (*toWhole)(double))
{
    // The isfinite check keeps not-a-number and infinite engine times out of the integer cast.
    return std::isfinite(seconds) ? qint64(toWhole(seconds)) : 0;
}

} // namespace

TNSStreamingLogger& TNSStreamingLogger::sharedTNSStreamingLogger()
{
    // Made once, safely from any thread.
    static TNSStreamingLogger* const instance = [] {
        auto* logger = new TNSStreamingLogger();
        // initLogger runs here once, before any caller receives the instance.
        logger->initLogger();
        return logger;
    }();
    return *instance;
}

TNSStreamingLogger::TNSStreamingLogger()
{
    const platform::Device device = platform::Device::current();
    playerName = QStringLiteral("iOS Player");
    playerVersion = device.systemVersion();
    screenWidth = int(device.screenSize().width());
    screenHeight = int(device.screenSize().height());
}

void TNSStreamingLogger::setAppName()
{
    // The default stays when the key is missing or holds a non-text value; a name "kids" gives
    // "zul-kids/ios".
    appName_ = QStringLiteral("zul-tv/ios");
    const QVariant name = platform::Bundle::main().objectForInfoDictionaryKey(kAppNameInfoKey);
    if (name.typeId() == QMetaType::QString)
        appName_ = QStringLiteral("zul-%1/ios").arg(name.toString());
}

void TNSStreamingLogger::initLogger()
{
    setAppName();
    // The app name must be set first, because the meter is taken for it.
    logger_ = StreamingMeter::instance(kSiteId, appName_);
    logger_->setDebug(true);
}

bool TNSStreamingLogger::setupStreamingLogger(const Program* program, std::shared_ptr<platform::ui::View> videoView)
{
    // An earlier programme's stream is stopped and released first, so that measurement does not
    // continue with the new view.
    if (stream_) {
        stopLogger();
        stream_.reset();
    }
    videoView_ = std::move(videoView);

    const std::optional<QJsonObject> statistics = program ? program->statistics() : std::nullopt;
    const QJsonValue stream = statistics ? statistics->value(QStringLiteral("springStreamStream")) : QJsonValue();
    // A null programme, or one without statistics, reaches this point with an undefined value and
    // returns false, with the old stream already gone.
    if (stream.isUndefined() || stream.isNull())
        return false;

    QVariantMap attributes;
    attributes.insert(QStringLiteral("stream"), stream.toVariant());
    attributes.insert(QStringLiteral("ct"),
                      platform::Device::current().isPad() ? QStringLiteral("tablet/app") : QStringLiteral("mobile/app"));
    const QString programId = program->programId().value_or(QString());
    // A missing id or the literal text "<null>" leaves out "cq"; any other id is sent upper-cased,
    // so "ab12" becomes "AB12".
    if (!programId.isEmpty() && programId != QLatin1String("<null>"))
        attributes.insert(QStringLiteral("cq"), programId.toUpper());
    attributes_ = attributes;
    return true;
}

void TNSStreamingLogger::startLogging()
{
    if (!logger_)
        return;
    // Measuring only counts as started when the meter took the stream; otherwise the next
    // screen that plays may try again.
    if (auto stream = logger_->startTracking(*this, attributes_)) {
        stream_ = std::move(stream);
        isLogging_ = true;
    }
}

void TNSStreamingLogger::stopLogger()
{
    // stream_ is kept until the next setup; because the attributes are cleared, a startLogging
    // without a new setup sends an empty map.
    if (stream_)
        stream_->stop();
    attributes_.clear();
    isLogging_ = false;
}

void TNSStreamingLogger::playingSessionFinished()
{
    if (logger_)
        logger_->unload();
    isLogging_ = false;
    ++sessionsFinished_;
}

qint64 TNSStreamingLogger::getPosition() const
{
    // Position is rounded and duration rounded down: 12.6 s reads 13, and a 59.9 s duration reads
    // 59.
    return playbackTimes_ ? wholeSeconds(playbackTimes_->currentTime(), std::round) : 0;
}

qint64 TNSStreamingLogger::getDuration() const
{
    return playbackTimes_ ? wholeSeconds(playbackTimes_->currentDuration(), std::floor) : 0;
}

int TNSStreamingLogger::getWidth() const
{
    return videoView_ ? int(videoView_->frame().width()) : 0;
}

int TNSStreamingLogger::getHeight() const
{
    return videoView_ ? int(videoView_->frame().height()) : 0;
}

void TNSStreamingLogger::resetForTests()
{
    if (stream_)
        stream_->stop();
    stream_.reset();
    attributes_.clear();
    videoView_.reset();
    isLogging_ = false;
    playbackTimes_ = nullptr;
    sessionsFinished_ = 0;
    if (logger_)
        logger_->unload();
    initLogger();
}
