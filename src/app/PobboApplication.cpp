#include "app/PobboApplication.h"

#include "app/AppConstants.h"
#include "app/AppDelegate.h"
#include "app/MainStoryboard.h"
#include "platform/core/Bundle.h"
#include "platform/core/Files.h"
#include "platform/core/Settings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowHost.h"

#include <QGuiApplication>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcApp, "pobbo.app")
}

platform::Device PobboStart::chooseDevice(const QString& profileName, QString* warning)
{
    if (profileName.trimmed().isEmpty())
        return platform::Device::pad();
    if (auto device = platform::Device::fromName(profileName))
        return *device;
    if (warning)
        *warning = QStringLiteral("unknown device profile \"%1\"; using \"pad\" (known: %2)")
                       .arg(profileName, platform::Device::profileNames().join(QStringLiteral(", ")));
    return platform::Device::pad();
}

QStringList PobboStart::applySettings(const QStringList& arguments)
{
    QStringList lines;
    auto& settings = platform::Settings::instance();
    const auto report = settings.load(arguments);
    for (const QString& error : report.errors)
        lines << QStringLiteral("settings: %1").arg(error);
    for (const QString& option : report.unknownOptions)
        lines << QStringLiteral("ignoring unknown option %1").arg(option);

    const QString dataRoot = settings.dataRoot();
    if (!dataRoot.isEmpty())
        platform::Files::setDataRoot(dataRoot);
    lines << QStringLiteral("data root: %1").arg(platform::Files::dataRoot());

    QString warning;
    const platform::Device device = chooseDevice(settings.deviceName(), &warning);
    if (!warning.isEmpty())
        lines << warning;
    platform::Device::setCurrent(device);
    lines << QStringLiteral("device profile: %1").arg(device.profileName());
    return lines;
}

void PobboStart::loadMainInterface(platform::ui::Window& window)
{
    QString storyboard =
        platform::Bundle::main().objectForInfoDictionaryKey(QStringLiteral("UIMainStoryboardFile")).toString();
    if (storyboard.isEmpty())
        storyboard = kMainStoryboard;
    if (auto screen = platform::ui::Storyboard::instantiateInitial(storyboard))
        window.setRootScreen(std::move(screen));
}

int runPobbo(int argc, char* argv[])
{
    QGuiApplication::setApplicationName(QStringLiteral("Pobbo"));
    QGuiApplication qtApp(argc, argv);

    for (const QString& line : PobboStart::applySettings(QGuiApplication::arguments()))
        qCInfo(lcApp).noquote() << line;
    registerMainStoryboard();

    auto& application = platform::ui::Application::shared();
    auto delegate = std::make_shared<AppDelegate>();
    application.setDelegate(delegate);
    auto window = application.window();
    PobboStart::loadMainInterface(*window);
    delegate->setWindow(window);

    application.connectToQtApplicationState();
    if (!platform::ui::Application::installTerminationSignalHandlers())
        qCWarning(lcApp) << "SIGINT and SIGTERM handlers could not be installed; they will end the app without its termination rules";

    application.launch();
    platform::ui::WindowHost host(window);
    host.show();

    const int result = QGuiApplication::exec();
    // A quit that did not come through the termination rules (the last window closed, say).
    application.terminate();
    return result;
}
