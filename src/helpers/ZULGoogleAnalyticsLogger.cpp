#include "helpers/ZULGoogleAnalyticsLogger.h"

#include "platform/core/Bundle.h"

using platform::reporting::AnalyticsTracker;

ZULGoogleAnalyticsLogger& ZULGoogleAnalyticsLogger::defaultGALogger()
{
    static ZULGoogleAnalyticsLogger instance;
    return instance;
}

void ZULGoogleAnalyticsLogger::startTracker()
{
    tracker_ = std::make_shared<AnalyticsTracker>(gAAccount_);
    const auto& bundle = platform::Bundle::main();
    tracker_->set(QStringLiteral("&aip"), QStringLiteral("1"));
    tracker_->set(QStringLiteral("&an"),
                  QStringLiteral("%1 iOS").arg(bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleName")).toString()));
    tracker_->set(QStringLiteral("&aid"), bundle.bundleIdentifier());
    tracker_->set(QStringLiteral("&av"),
                  bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString")).toString());
}

AnalyticsTracker& ZULGoogleAnalyticsLogger::tracker()
{
    if (!tracker_)
        startTracker();
    return *tracker_;
}

void ZULGoogleAnalyticsLogger::logTag(const QString& screenName)
{
    auto& t = tracker();
    t.set(QStringLiteral("&cd"), screenName);
    t.send({{QStringLiteral("&t"), QStringLiteral("screenview")}});
}

void ZULGoogleAnalyticsLogger::logEvent(const QString& category, const QString& action, const QString& label)
{
    QVariantMap hit {
        {QStringLiteral("&t"), QStringLiteral("event")},
        {QStringLiteral("&ec"), category},
        {QStringLiteral("&ea"), action},
    };
    if (!label.isNull())
        hit.insert(QStringLiteral("&el"), label);
    tracker().send(hit);
}

void ZULGoogleAnalyticsLogger::resetForTests()
{
    tracker_.reset();
    gAAccount_.clear();
}
