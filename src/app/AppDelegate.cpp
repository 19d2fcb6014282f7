#include "app/AppDelegate.h"

#include "app/AppConstants.h"
#include "helpers/AkamaiLoggerHelper.h"
#include "helpers/AnalyticsNames.h"
#include "helpers/BirthdayHelper.h"
#include "helpers/CrashReportKeys.h"
#include "helpers/TNSLogger.h"
#include "helpers/TNSStreamingLogger.h"
#include "helpers/Tools.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "model/JsonValueReaders.h"
#include "network/JsonFetcher.h"
#include "network/UserAgentHelper.h"
#include "platform/core/Files.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/reporting/CrashReporter.h"
#include "platform/ui/window/Accessibility.h"
#include "platform/ui/window/Application.h"
#include "platform/ui/screen/Storyboard.h"
#include "platform/ui/text/TextField.h"
#include "player/ZULPlayer.h"
#include "profiles/SelectUserViewController.h"
#include "store/DataHandler.h"
#include "store/UserProfile.h"

#include <QJsonObject>
#include <QLoggingCategory>
#include <QMetaType>

#include <limits>

using platform::ui::RemoteControlEvent;

bool isNorwegianIp = true;

namespace {

Q_LOGGING_CATEGORY(lcAppDelegate, "pobbo.app.delegate")

// What a "%@" format makes of a user-info value: text as it is, numbers as digits, nothing as
// "(null)".
QString textOf(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("(null)");
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return value.toString();
}

// A number from a notification's user info; anything else (text included) is no number.
std::optional<double> numberOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    default:
        return std::nullopt;
    }
}

bool sameNumber(const std::optional<int>& stored, const std::optional<double>& given)
{
    return stored && given && double(*stored) == *given;
}

void trackSessionControl(const std::optional<QString>& value)
{
    if (auto tracker = ZULGoogleAnalyticsLogger::defaultGALogger().getTracker())
        tracker->set(kGASessionControlField, value);
}

} // namespace

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

bool AppDelegate::didFinishLaunching(const QVariantMap& options)
{
    Q_UNUSED(options);
    // Strictly in this order: each step is done, or its request sent, before the next begins.

    // The crash reporter comes first, so everything after it is covered.
    platform::reporting::CrashReporter::shared().start(platform::Files::libraryPath() + QLatin1Char('/')
                                                       + kCrashReportsFolderName);
    warmUpKeyboard();
    // Permission for the birthday notifications.
    auto& application = platform::ui::Application::shared();
    if (application.supportsUserNotificationSettings())
        application.registerUserNotificationSettings(true, true, true);
    UserAgentHelper::setGlobalUseragent(UserAgentHelper::getUserAgent());
    // One-time migrations of what earlier versions stored; the first use opens the store.
    deletePreviousCachedFiles();
    updateAllUserBlockedValue();

    hasLoggedStart_ = false;
    tnsLogger_ = std::make_shared<TNSLogger>(kTNSSiteId, kTNSApplicationId);
    tnsLogger_->logAppStarted();
    auto& analytics = ZULGoogleAnalyticsLogger::defaultGALogger();
    analytics.setGAAccount(platform::Settings::instance().analyticsTrackingId());
    analytics.startTracker();
    markAnalyticsSessionStart();
    hasLoggedStart_ = true;

    checkIpAddress();
    reportVoiceOverIfRunning();
    resetChangeCounters();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::ui::Accessibility::voiceOverStatusChangedNotification(), nullptr,
        [this](const platform::Notification& notification) { didChangeVoiceOverStatus(notification); });
    return true;
}

// Brings the keyboard machinery up once at launch, so the first real text field does not stall.
void AppDelegate::warmUpKeyboard()
{
    if (!window_)
        return;
    auto field = std::make_shared<platform::ui::TextField>();
    field->setHidden(true);
    window_->addSubview(field);
    field->becomeFirstResponder();
    field->resignFirstResponder();
    field->removeFromSuperview();
}

// Session control: "start" goes with the next hit only, so the field is cleared at once.
void AppDelegate::markAnalyticsSessionStart()
{
    trackSessionControl(kGASessionStart);
    trackSessionControl(std::nullopt);
}

void AppDelegate::reportVoiceOverIfRunning()
{
    if (platform::ui::Accessibility::isVoiceOverRunning())
        ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(kGACategorySettings, kGAActionVoiceOverActivated, QString());
}

void AppDelegate::resetChangeCounters()
{
    auto& defaults = platform::UserDefaults::standard();
    defaults.setInteger(0, kNumberOfPhotoChanges);
    defaults.setInteger(0, kNumberOfThemeChanges);
    defaults.setInteger(0, kNumberOfProfileChanges);
}

void AppDelegate::didEnterBackground()
{
    platform::reporting::CrashReporter::shared().log(Q_FUNC_INFO, __LINE__, QStringLiteral("applicationDidEnterBackground"));
    if (tnsLogger_)
        tnsLogger_->logAppBackground();
    trackSessionControl(kGASessionEnd);
    hasLoggedStart_ = false;
    platform::UserDefaults::standard().setObject(platform::MainLoop::now(), kLastCloseDate);
    BirthdayHelper::sharedInstance().updateBirthdayLocalPushNotifications();
}

void AppDelegate::willEnterForeground()
{
    platform::reporting::CrashReporter::shared().log(Q_FUNC_INFO, __LINE__, QStringLiteral("applicationWillEnterForeground"));
    if (tnsLogger_)
        tnsLogger_->logAppForeground();
    if (!hasLoggedStart_) {
        markAnalyticsSessionStart();
        hasLoggedStart_ = true;
    }
    reportVoiceOverIfRunning();
    checkIpAddress();
    checkIfNewSession();
}

// Away for more than 30 minutes: a new session, so the change counters start again.
void AppDelegate::checkIfNewSession()
{
    const QDateTime lastClose = platform::UserDefaults::standard().dateForKey(kLastCloseDate);
    // Without a recorded close the app counts as away since long ago.
    const double secondsAway = lastClose.isValid()
        ? lastClose.msecsTo(platform::MainLoop::now()) / 1000.0
        : std::numeric_limits<double>::infinity();
    const float minutesAway = float(secondsAway / 60.0);
    if (minutesAway > 30.0f)
        resetChangeCounters();
}

void AppDelegate::didBecomeActive()
{
    platform::reporting::CrashReporter::shared().log(Q_FUNC_INFO, __LINE__, QStringLiteral("applicationDidBecomeActive"));
    BirthdayHelper::sharedInstance().updateBirthdayLocalPushNotifications();
}

void AppDelegate::willTerminate()
{
    AkamaiLoggerHelper::applicationWillTerminate();
    TNSStreamingLogger::sharedTNSStreamingLogger().playingSessionFinished();
    DataHandler::sharedDataHandler().saveContext();
    platform::UserDefaults::standard().setObject(platform::MainLoop::now(), kLastCloseDate);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void AppDelegate::didChangeVoiceOverStatus(const platform::Notification& notification)
{
    Q_UNUSED(notification);
    reportVoiceOverIfRunning();
}

void AppDelegate::didReceiveLocalNotification(const platform::services::LocalNotification& notification)
{
    openBirthdayNotification(notification.userInfo);
}

void AppDelegate::openBirthdayNotification(const QVariantMap& userInfo)
{
    if (textOf(userInfo.value(kLocalPushIdKey)) != kBirthdayPushLocalId)
        return;
    const QVariant userNameValue = userInfo.value(kBirthdayPushUserNameKey);
    if (userNameValue.typeId() != QMetaType::QString)
        return;
    const QString userName = userNameValue.toString();
    const auto day = numberOf(userInfo.value(kBirthdayPushDayKey));
    const auto month = numberOf(userInfo.value(kBirthdayPushMonthKey));

    auto& store = DataHandler::sharedDataHandler();
    DataHandler::UserProfilePtr child;
    for (const auto& profile : store.getUserProfiles()) {
        if (profile->name() == userName && sameNumber(profile->dayBirthday(), day)
            && sameNumber(profile->monthBirthday(), month)) {
            child = profile;
            break;
        }
    }
    if (!child)
        return;

    ZULGoogleAnalyticsLogger::defaultGALogger().logTag(kGAScreenBirthdayNotification);
    store.setCurrentUserProfile(child);
    SelectUserViewController::setShouldLoadBirthdayUserProfile();
    // Whatever was playing belongs to the screens that are about to go.
    ZULPlayer::sharedPlayer().resetPlayer();
    auto picker = platform::ui::Storyboard::instantiate(kMainStoryboard, kSelectUserScene);
    if (picker && window_)
        window_->setRootScreen(std::move(picker));
}

void AppDelegate::remoteControlReceived(const RemoteControlEvent& event)
{
    if (event.type != RemoteControlEvent::Type::RemoteControl)
        return;
    auto& player = ZULPlayer::sharedPlayer();
    if (!player.isExternalPlaybackActive())
        return;
    using Subtype = RemoteControlEvent::Subtype;
    switch (event.subtype) {
    case Subtype::Play:
        player.play();
        break;
    case Subtype::Pause:
        player.pause();
        break;
    case Subtype::TogglePlayPause:
        if (player.isPlaying())
            player.pause();
        else
            player.play();
        break;
    case Subtype::NextTrack:
    case Subtype::BeginSeekingForward:
        player.seekForwards();
        break;
    case Subtype::PreviousTrack:
    case Subtype::BeginSeekingBackward:
        player.seekBackwards();
        break;
    default:
        break;
    }
}

// The rule above, asked ahead: play and pause act while the programme plays on an external
// screen; the track and seek commands reach the player screen's seekNext and seekPrevious, which
// no player screen acts on.
bool AppDelegate::canHandleRemoteControl(const RemoteControlEvent& event) const
{
    if (event.type != RemoteControlEvent::Type::RemoteControl || !ZULPlayer::sharedPlayer().isExternalPlaybackActive())
        return false;
    using Subtype = RemoteControlEvent::Subtype;
    switch (event.subtype) {
    case Subtype::Play:
    case Subtype::Pause:
    case Subtype::TogglePlayPause:
        return true;
    default:
        return false;
    }
}

// Fails open: only an answer that says "not Norwegian" hides geo-blocked content.
void AppDelegate::checkIpAddress()
{
    isNorwegianIp = true;
    JsonFetcher::sharedFetcher().checkIpAddress(
        [](const QJsonValue& answer) {
            if (!answer.isObject()) {
                qCWarning(lcAppDelegate) << "geo-IP answer is not an object; content stays available";
                isNorwegianIp = true;
                return;
            }
            const bool norwegian = JsonValueReaders::toBoolean(answer.toObject().value(kNorwegianAddressKey));
            isNorwegianIp = norwegian;
            Tools::logCrashlyticsBool(norwegian, kIsNorwegianIpCrashKey);
        },
        [](const FetchError&) { isNorwegianIp = true; });
}

// Earlier versions kept pictures as ".jpeg" files directly in Documents; they are removed once.
// Errors are ignored: the clean-up is not tried again.
void AppDelegate::deletePreviousCachedFiles()
{
    auto& store = DataHandler::sharedDataHandler();
    if (store.isOldCacheDeleted())
        return;
    const QString documents = platform::Files::documentsPath();
    if (!documents.isEmpty()) {
        if (const auto entries = platform::Files::list(documents)) {
            for (const auto& entry : *entries)
                if (!entry.isFolder && entry.name.endsWith(QLatin1String(".jpeg")))
                    platform::Files::removeFile(QStringLiteral("%1/%2").arg(documents, entry.name));
        }
    }
    store.setThatOldCacheIsDeleted();
}

// Earlier versions had a 7-plus switch in place of an age limit; profiles without a limit get
// one from it, once.
void AppDelegate::updateAllUserBlockedValue()
{
    auto& store = DataHandler::sharedDataHandler();
    if (store.isOldBlockedValueUpdated())
        return;
    for (const auto& profile : store.getUserProfiles()) {
        if (profile->blockedProgramsAge())
            continue;
        // The old switch becomes the second of the age limits.
        profile->setBlockedProgramsAge(profile->is7PlusBlocked().value_or(false) ? Tools::getAgeLimitValuesArray().at(1) : 0);
        store.updateUserProfile(profile);
    }
    store.setThatOldBlockedValueUpdated();
}

void AppDelegate::logFromFunction(const char* function, const QString& message)
{
    Q_UNUSED(function);
    Q_UNUSED(message);
}
