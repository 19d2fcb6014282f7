/*
 * Keeps the process's one application object and moves it through launch, active, inactive,
 * background and termination. The launched_, terminating_ and state_ flags guard each step, so
 * out-of-order calls do nothing. Every step runs the delegate first and then posts the matching
 * name on the default notification center. Qt's application state, its quit and the termination
 * signals are turned into these steps. Local notifications and the desktop's media controls reach
 * the delegate through the shared instance, with notifications held back until launch and dropped
 * once terminating.
 */
#include "platform/ui/window/Application.h"

#include "platform/core/NotificationCenter.h"
#include "platform/media/MprisPublisher.h"
#include "platform/services/LocalNotifications.h"
#include "platform/ui/window/TerminationSignals.h"
#include "platform/ui/window/UiLog.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>

namespace platform::ui {

Application::Application() = default;

Application::~Application() = default;

Application& Application::shared()
{
    // Lives until the process ends, so late notifications and signals never meet a dead object.
    static Application& instance = [] () -> Application& {
        // The wiring happens only on the first use of shared(); an Application built any other way
        // gets neither the notification receiver nor the media-control handlers.
        auto* app = new Application;
        app->receiveOpenedNotifications();
        app->receiveMediaControls();
        return *app;
    }();
    return instance;
}

void Application::receiveOpenedNotifications()
{
    services::LocalNotifications::shared().setReceiver(
        [this](const services::LocalNotification& notification) { deliverLocalNotification(notification); });
}

std::shared_ptr<Window> Application::window()
{
    // The window is made lazily, so launch never creates one that was not asked for; after
    // resetForTests the next call makes a new one.
    if (!window_)
        window_ = std::make_shared<Window>();
    return window_;
}

bool Application::launch(const QVariantMap& options)
{
    if (launched_ || terminating_) {
        qCWarning(lcUi) << "launch ignored: the application was already launched or is terminating";
        return false;
    }
    launched_ = true;
    state_ = ApplicationState::Inactive;
    bool goOn = true;
    // The shared_ptr is copied so the delegate stays alive for the whole call even if setDelegate
    // replaces it meanwhile. The answer is only returned: the window and activation go ahead
    // whatever it is.
    if (auto delegate = delegate_)
        goOn = delegate->didFinishLaunching(options);
    // The window shows its first screen once the launch rules are done.
    if (window_)
        window_->makeKeyAndVisible();
    // The state is Inactive here, so becomeActive passes its guard and the delegate hears
    // didBecomeActive right after launching.
    becomeActive();

    // The queue is moved out and then cleared, since a moved-from vector is valid but not surely
    // empty. With launched_ now true, each notification reaches the delegate instead of being
    // queued again.
    auto pending = std::move(notificationsBeforeLaunch_);
    notificationsBeforeLaunch_.clear();
    for (const auto& notification : pending)
        deliverLocalNotification(notification);
    return goOn;
}

void Application::enterBackground()
{
    // Entering the background is allowed from Active or Inactive; a second call while already in
    // the background posts nothing.
    if (!launched_ || terminating_ || state_ == ApplicationState::Background)
        return;
    state_ = ApplicationState::Background;
    if (auto delegate = delegate_)
        delegate->didEnterBackground();
    postLifeCycleNotification(didEnterBackgroundNotification());
}

void Application::enterForeground()
{
    // Only a return from the background counts, and it lands in Inactive; becoming active is a
    // separate step.
    if (!launched_ || terminating_ || state_ != ApplicationState::Background)
        return;
    state_ = ApplicationState::Inactive;
    if (auto delegate = delegate_)
        delegate->willEnterForeground();
    postLifeCycleNotification(willEnterForegroundNotification());
}

void Application::becomeActive()
{
    // Only Inactive qualifies, so an app in the background must pass through enterForeground
    // first.
    if (!launched_ || terminating_ || state_ != ApplicationState::Inactive)
        return;
    state_ = ApplicationState::Active;
    if (auto delegate = delegate_)
        delegate->didBecomeActive();
    postLifeCycleNotification(didBecomeActiveNotification());
}

void Application::terminate()
{
    if (terminating_)
        return;
    // An app always leaves the screen before it ends: what the background rules keep (the time
    // watched, the close date) is kept however the app is ended.
    enterBackground();
    // This is set only after enterBackground, whose guard would otherwise see terminating_ and
    // skip. For an app never launched, enterBackground does nothing, yet willTerminate and the
    // notification still follow.
    terminating_ = true;
    if (auto delegate = delegate_)
        delegate->willTerminate();
    postLifeCycleNotification(willTerminateNotification());
}

void Application::applyQtApplicationState(Qt::ApplicationState qtState)
{
    // Example: from Background, ApplicationActive runs enterForeground (to Inactive) and then
    // becomeActive (to Active). From Active, both calls hit their guards and nothing happens.
    switch (qtState) {
    case Qt::ApplicationActive:
        enterForeground();
        becomeActive();
        break;
    case Qt::ApplicationInactive:
        // Going from Active to Inactive changes only the state, with no delegate call or
        // notification; before launch or once terminating, nothing changes.
        if (state_ == ApplicationState::Background)
            enterForeground();
        else if (launched_ && !terminating_)
            state_ = ApplicationState::Inactive;
        break;
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
        enterBackground();
        break;
    }
}

void Application::connectToQtApplicationState()
{
    auto* qtApp = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!qtApp) {
        qCWarning(lcUi) << "no Qt GUI application to follow";
        return;
    }
    // This QObject is the context of both connections. Replacing it (a second call) or resetting
    // it (resetForTests) disconnects them, because Qt removes a connection when its context object
    // is destroyed.
    qtConnections_ = std::make_unique<QObject>();
    QObject::connect(qtApp, &QGuiApplication::applicationStateChanged, qtConnections_.get(),
                     [this](Qt::ApplicationState qtState) { applyQtApplicationState(qtState); });
    // aboutToQuit may come after a signal-driven terminate; the second call returns at its
    // terminating_ guard.
    QObject::connect(qtApp, &QCoreApplication::aboutToQuit, qtConnections_.get(), [this] { terminate(); });
}

bool Application::installTerminationSignalHandlers()
{
    // The callback acts on the shared instance and terminates it before the event loop is told to
    // quit.
    return TerminationSignals::install([] {
        shared().terminate();
        QCoreApplication::quit();
    });
}

// The desktop's media controls reach the delegate as remote-control events.
void Application::receiveMediaControls()
{
    media::MprisPublisher::shared().setCommandHandler([this](media::MprisPublisher::Command command) {
        // The command's numeric value is used as the event subtype as it stands.
        deliverRemoteControlEvent({RemoteControlEvent::Type::RemoteControl, RemoteControlEvent::Subtype(int(command))});
    });
    media::MprisPublisher::shared().setCommandAvailability([this](media::MprisPublisher::Command command) {
        const auto delegate = delegate_;
        // Nothing is offered before launch, once terminating or without a delegate; otherwise the
        // delegate decides for each command.
        return launched_ && !terminating_ && delegate
            && delegate->canHandleRemoteControl({RemoteControlEvent::Type::RemoteControl, RemoteControlEvent::Subtype(int(command))});
    });
}

void Application::beginReceivingRemoteControlEvents()
{
    receivingRemoteControlEvents_ = true;
    // Only the shared instance drives the media publisher; any other instance just keeps the flag.
    if (this == &shared())
        media::MprisPublisher::shared().setActive(true);
}

void Application::endReceivingRemoteControlEvents()
{
    receivingRemoteControlEvents_ = false;
    if (this == &shared())
        media::MprisPublisher::shared().setActive(false);
}

void Application::deliverRemoteControlEvent(const RemoteControlEvent& event)
{
    // Unlike notifications, remote-control events that come before launch are dropped, not queued.
    if (!launched_ || terminating_)
        return;
    if (auto delegate = delegate_)
        delegate->remoteControlReceived(event);
}

void Application::deliverLocalNotification(const services::LocalNotification& notification)
{
    // The order of the checks matters: a terminating app drops the notification even if it was
    // never launched, and only an unlaunched app that is not terminating queues it.
    if (terminating_)
        return;
    if (!launched_) {
        notificationsBeforeLaunch_.push_back(notification);
        return;
    }
    if (auto delegate = delegate_)
        delegate->didReceiveLocalNotification(notification);
}

void Application::registerUserNotificationSettings(bool alert, bool badge, bool sound)
{
    // With all three flags false, the permission request is still made, with None.
    services::NotificationTypes types = services::NotificationType::None;
    if (alert)
        types |= services::NotificationType::Alert;
    if (badge)
        types |= services::NotificationType::Badge;
    if (sound)
        types |= services::NotificationType::Sound;
    services::LocalNotifications::shared().requestPermission(types);
}

void Application::resetForTests()
{
    // Resetting the context object first disconnects the Qt handlers before the rest of the state
    // is cleared.
    qtConnections_.reset();
    delegate_.reset();
    window_.reset();
    state_ = ApplicationState::Inactive;
    launched_ = false;
    terminating_ = false;
    notificationsBeforeLaunch_.clear();
    openedURLs_.clear();
    registeredURLSchemes_.clear();
    // For the shared instance this also releases the media player's name; the media-control
    // handlers set up in shared() stay installed.
    endReceivingRemoteControlEvents();
    if (this == &shared())
        receiveOpenedNotifications();
}

// --- Opening URLs ----------------------------------------------------------------------------

bool Application::openURL(const QUrl& url)
{
    if (url.isEmpty() || !url.isValid()) {
        qCWarning(lcUi) << "cannot open an empty or invalid URL:" << url.toString();
        return false;
    }
    // The log leaves out the user-info part of the address, while the full URL is recorded.
    qCInfo(lcUi).noquote() << "opening" << url.toString(QUrl::RemoveUserInfo);
    openedURLs_.append(url);
    return true;
}

bool Application::canOpenURL(const QUrl& url) const
{
    if (url.isEmpty() || !url.isValid())
        return false;
    // The scheme is lower-cased to match registerURLScheme, which stores schemes that way, so
    // "HTTPS" passes and a URL with "MyApp:" matches a registered "myapp".
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return true;
    // A URL with no scheme (a relative path) is never openable here.
    return !scheme.isEmpty() && registeredURLSchemes_.contains(scheme);
}

void Application::registerURLScheme(const QString& scheme)
{
    const QString lower = scheme.toLower();
    // Empty schemes and repeats are ignored, so the list never holds duplicates.
    if (!lower.isEmpty() && !registeredURLSchemes_.contains(lower))
        registeredURLSchemes_.append(lower);
}

// --- Life-cycle notifications and remote control ----------------------------------------------

QString Application::didEnterBackgroundNotification()
{
    return QStringLiteral("platform.applicationDidEnterBackground");
}

QString Application::willEnterForegroundNotification()
{
    return QStringLiteral("platform.applicationWillEnterForeground");
}

QString Application::didBecomeActiveNotification()
{
    return QStringLiteral("platform.applicationDidBecomeActive");
}

QString Application::willTerminateNotification()
{
    return QStringLiteral("platform.applicationWillTerminate");
}

void Application::postLifeCycleNotification(const QString& name)
{
    NotificationCenter::defaultCenter().post(name, this);
}

} // namespace platform::ui
