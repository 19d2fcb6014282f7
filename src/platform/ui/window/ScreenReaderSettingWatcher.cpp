#include "platform/ui/window/ScreenReaderSettingWatcher.h"

#include "platform/core/MainLoop.h"
#include "platform/core/SessionBus.h"
#include "platform/ui/window/Accessibility.h"
#include "platform/ui/window/UiLog.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace platform::ui {

namespace {

const QString launcherService = QStringLiteral("org.a11y.Bus");
const QString launcherPath = QStringLiteral("/org/a11y/bus");
const QString statusInterface = QStringLiteral("org.a11y.Status");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString screenReaderEnabled = QStringLiteral("ScreenReaderEnabled");
// The spacing of the reads after one that got no answer: doubled each time, up to its longest.
constexpr double firstRetrySeconds = 1;
constexpr double longestRetrySeconds = 30;

QString nextConnectionName()
{
    static int count = 0;
    return QStringLiteral("pobbo-screen-reader-setting-%1").arg(++count);
}

// Properties.Get of the setting. The launcher is not started for it: a desktop that has not
// started it has no screen reader running.
QDBusMessage readSetting()
{
    QDBusMessage get = QDBusMessage::createMethodCall(launcherService, launcherPath, propertiesInterface, QStringLiteral("Get"));
    get << statusInterface << screenReaderEnabled;
    get.setAutoStartService(false);
    return get;
}

// An error that says the launcher did not answer in time, not what it answered: worth asking again.
bool isNoAnswer(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ErrorMessage)
        return false;
    const QString name = reply.errorName();
    return name == QDBusError::errorString(QDBusError::NoReply) || name == QDBusError::errorString(QDBusError::Timeout)
        || name == QDBusError::errorString(QDBusError::TimedOut);
}

} // namespace

class ScreenReaderSettingWatcher::Listener : public QObject {
    Q_OBJECT
public:
    explicit Listener(std::chrono::milliseconds readTimeout)
        : readTimeoutMs_(int(readTimeout.count())), connectionName_(nextConnectionName()), bus_(connectToSessionBus(connectionName_))
    {
        if (!bus_.isConnected()) {
            unavailable(QStringLiteral("no session bus (%1)").arg(bus_.lastError().message()));
            return;
        }
        bus_.connect(launcherService, launcherPath, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                     SLOT(propertiesChanged(QString,QVariantMap,QStringList)));
        auto* launcher = new QDBusServiceWatcher(launcherService, bus_,
                                                 QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration, this);
        connect(launcher, &QDBusServiceWatcher::serviceRegistered, this, [this] { read(); });
        connect(launcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
            // Nothing is left to wait for: it is read again when it comes back.
            tookAnswer();
            lastSetting_.reset();
            running(false);
        });
        read();
    }

    ~Listener() override
    {
        retry_.cancel();
        if (bus_.isConnected())
            bus_.disconnect(launcherService, launcherPath, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                            SLOT(propertiesChanged(QString,QVariantMap,QStringList)));
        QDBusConnection::disconnectFromBus(connectionName_);
    }

public slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated)
    {
        if (interface != statusInterface)
            return;
        if (const auto value = changed.find(screenReaderEnabled); value != changed.end())
            settingIs(*value);
        else if (invalidated.contains(screenReaderEnabled))
            read();
    }

private:
    // Asks for the setting; the answer is taken when it comes.
    void read()
    {
        auto* call = new QDBusPendingCallWatcher(bus_.asyncCall(readSetting(), readTimeoutMs_), this);
        const std::uint64_t answersBefore = answers_;
        connect(call, &QDBusPendingCallWatcher::finished, this, [this, answersBefore](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            const QDBusMessage reply = finished->reply();
            if (!isNoAnswer(reply))
                answered(reply);
            else if (answers_ == answersBefore)  // not answered meanwhile, by the signal or another read
                unanswered(reply.errorName());
        });
    }

    // What was known stays; the setting is asked for again a little later, and later still each
    // time it goes unanswered.
    void unanswered(const QString& why)
    {
        if (retry_.isPending())
            return;  // another read went unanswered already and set the next one
        const double delay = std::min(longestRetrySeconds, firstRetrySeconds * double(1 << std::min(retries_, 5)));
        ++retries_;
        if (!failureLogged_) {
            failureLogged_ = true;
            qCInfo(lcUi).noquote() << "the desktop's screen-reader setting has not answered; it is read again until it does:" << why;
        }
        retry_ = DelayedCall::after(delay, [this] { read(); });
    }

    // A reply or the signal: the reads that went unanswered need no more repeating.
    void tookAnswer()
    {
        ++answers_;
        retries_ = 0;
        retry_.cancel();
    }

    void answered(const QDBusMessage& reply)
    {
        if (reply.type() != QDBusMessage::ReplyMessage) {
            unavailable(reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage());
            return;
        }
        settingIs(reply.arguments().value(0).value<QDBusVariant>().variant());
    }

    void settingIs(const QVariant& value)
    {
        tookAnswer();
        if (value.metaType().id() != QMetaType::Bool) {
            unavailable(QStringLiteral("ScreenReaderEnabled is not a boolean but %1").arg(QString::fromLatin1(value.typeName())));
            return;
        }
        if (value.toBool() != lastSetting_) {
            lastSetting_ = value.toBool();
            qCInfo(lcUi) << "the desktop's screen-reader setting is" << (*lastSetting_ ? "on" : "off");
        }
        running(value.toBool());
    }

    void unavailable(const QString& why)
    {
        tookAnswer();
        if (!failureLogged_) {
            failureLogged_ = true;
            qCInfo(lcUi).noquote() << "the desktop's screen-reader setting cannot be read; the screen reader counts as not running:" << why;
        }
        running(false);
    }

    static void running(bool running) { Accessibility::setVoiceOverRunning(running); }

    int readTimeoutMs_;
    QString connectionName_;
    QDBusConnection bus_;
    bool failureLogged_ = false;
    std::optional<bool> lastSetting_;
    std::uint64_t answers_ = 0;  // counts the answers, so that a read knows whether one came after it was sent
    int retries_ = 0;            // reads repeated since the last answer
    DelayedCall retry_;
};

ScreenReaderSettingWatcher::ScreenReaderSettingWatcher(std::chrono::milliseconds readTimeout)
    : listener_(std::make_unique<Listener>(readTimeout))
{
}

ScreenReaderSettingWatcher::~ScreenReaderSettingWatcher() = default;

} // namespace platform::ui

#include "ScreenReaderSettingWatcher.moc"
