#include "platform/ui/window/ScreenReaderSettingWatcher.h"

#include "platform/core/SessionBus.h"
#include "platform/ui/window/Accessibility.h"
#include "platform/ui/window/UiLog.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace platform::ui {

namespace {

const QString launcherService = QStringLiteral("org.a11y.Bus");
const QString launcherPath = QStringLiteral("/org/a11y/bus");
const QString statusInterface = QStringLiteral("org.a11y.Status");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString screenReaderEnabled = QStringLiteral("ScreenReaderEnabled");
// The longest the start waits for the setting.
constexpr int firstAnswerTimeoutMs = 1000;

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

} // namespace

class ScreenReaderSettingWatcher::Listener : public QObject {
    Q_OBJECT
public:
    Listener() : connectionName_(nextConnectionName()), bus_(connectToSessionBus(connectionName_))
    {
        if (!bus_.isConnected()) {
            unavailable(QStringLiteral("no session bus (%1)").arg(bus_.lastError().message()));
            return;
        }
        bus_.connect(launcherService, launcherPath, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                     SLOT(propertiesChanged(QString,QVariantMap,QStringList)));
        auto* launcher = new QDBusServiceWatcher(launcherService, bus_,
                                                 QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration, this);
        connect(launcher, &QDBusServiceWatcher::serviceRegistered, this, [this] { readLater(); });
        connect(launcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
            lastSetting_.reset();
            running(false);
        });
        answered(bus_.call(readSetting(), QDBus::Block, firstAnswerTimeoutMs));
    }

    ~Listener() override
    {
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
            readLater();
    }

private:
    void readLater()
    {
        auto* call = new QDBusPendingCallWatcher(bus_.asyncCall(readSetting()), this);
        connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            answered(finished->reply());
        });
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
        if (!failureLogged_) {
            failureLogged_ = true;
            qCInfo(lcUi).noquote() << "the desktop's screen-reader setting cannot be read; the screen reader counts as not running:" << why;
        }
        running(false);
    }

    static void running(bool running) { Accessibility::setVoiceOverRunning(running); }

    QString connectionName_;
    QDBusConnection bus_;
    bool failureLogged_ = false;
    std::optional<bool> lastSetting_;
};

ScreenReaderSettingWatcher::ScreenReaderSettingWatcher() : listener_(std::make_unique<Listener>()) { }

ScreenReaderSettingWatcher::~ScreenReaderSettingWatcher() = default;

} // namespace platform::ui

#include "ScreenReaderSettingWatcher.moc"
