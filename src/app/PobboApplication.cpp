#include "app/PobboApplication.h"

#include "app/AppConstants.h"
#include "app/AppDelegate.h"
#include "app/BackgroundWorkAtQuit.h"
#include "app/CommandLineHelp.h"
#include "app/LaunchOptions.h"
#include "app/MainStoryboard.h"
#include "app/PaintedFrameLog.h"
#include "platform/core/Bundle.h"
#include "platform/core/Files.h"
#include "platform/core/MainLoop.h"
#include "platform/core/MemoryWarnings.h"
#include "platform/core/ProcessEnd.h"
#include "platform/core/Settings.h"
#include "platform/media/MediaBackends.h"
#include "platform/media/MediaFrameworkWarmUp.h"
#include "platform/media/MprisPublisher.h"
#include "platform/net/Reachability.h"
#include "platform/ui/animation/Animator.h"
#include "platform/ui/window/Application.h"
#include "platform/ui/screen/Storyboard.h"
#include "platform/ui/window/Window.h"
#include "platform/ui/window/Accessibility.h"
#include "platform/ui/window/ScreenReaderSettingWatcher.h"
#include "platform/ui/window/WindowHost.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <cstdio>
#include <malloc.h>

namespace {
Q_LOGGING_CATEGORY(lcApp, "pobbo.app")

// The media framework's start off the main thread holds nothing the end needs (its state is its
// own; GStreamer writes its registry to a new file and renames it): a start about to end is let
// end, so that the next start finds the registry it wrote, but a quit is not held up for it.
constexpr int mediaWarmUpExitWaitMs = 250;
// Nothing asked for a frame for this long: the screen is still, the media warm-up may take a step.
constexpr double quietScreenMs = 100;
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
    lines << QStringLiteral("resources: %1").arg(platform::Bundle::main().resourcesPath());

    QString warning;
    const platform::Device device = chooseDevice(settings.deviceName(), &warning);
    if (!warning.isEmpty())
        lines << warning;
    platform::Device::setCurrent(device);
    lines << QStringLiteral("device profile: %1").arg(device.profileName());

    const QString reachabilityLine = applyReachability(settings.reachabilityName());
    if (!reachabilityLine.isEmpty())
        lines << reachabilityLine;
    return lines;
}

QString PobboStart::applyReachability(const QString& name)
{
    if (name.trimmed().isEmpty())
        return {};
    const auto status = platform::net::Reachability::statusFromName(name);
    if (!status)
        return QStringLiteral("unknown reachability \"%1\"; the system's connection is used (known: wifi, cellular, none)")
            .arg(name);
    platform::net::Reachability::setStatusOverride(status);
    return QStringLiteral("reachability: %1").arg(platform::net::Reachability::nameOfStatus(*status));
}

std::optional<QString> PobboStart::takeSnapshotPath(QStringList& arguments)
{
    static const QString option = QStringLiteral("--snapshot");
    static const QString optionWithValue = option + QLatin1Char('=');
    // The first argument is the program.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString path;
        if (arguments.at(i).startsWith(optionWithValue)) {
            path = arguments.takeAt(i).mid(optionWithValue.size());
        } else if (arguments.at(i) == option) {
            arguments.removeAt(i);
            if (i < arguments.size() && !arguments.at(i).startsWith(QLatin1String("--")))
                path = arguments.takeAt(i);
        } else {
            continue;
        }
        return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    }
    return std::nullopt;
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

void PobboStart::prepareWindow(platform::ui::Application& application, const std::shared_ptr<AppDelegate>& delegate)
{
    application.setDelegate(delegate);
    auto window = application.window();
    window->holdScreensUntilShown();
    loadMainInterface(*window);
    delegate->setWindow(window);
}

int PobboStart::printHelpOrVersion(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const bool help = CommandLineHelp::asksForHelp(arguments);
    if (!help && !CommandLineHelp::asksForVersion(arguments))
        return -1;
    // Without the window system: the help must print where there is no display.
    QCoreApplication core(argc, argv);
    const auto& bundle = platform::Bundle::main();
    QCoreApplication::setApplicationVersion(
        bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString")).toString());
    QString text;
    if (help) {
        const auto settings = bundle.propertyList(QStringLiteral("Settings"));
        text = CommandLineHelp::helpText(settings ? settings->toMap().keys() : QStringList());
    } else {
        text = QStringLiteral("Pobbo %1\n").arg(QCoreApplication::applicationVersion());
    }
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return 0;
}

int runPobbo(int argc, char* argv[])
{
    // Blocks of 128 KiB and more (decoded pictures, video frames, decoder buffers) get pages of
    // their own, handed back when freed. Left to itself the allocator raises that bound after the
    // first such block is freed, and each video played then left several MB behind in the heaps
    // of the media threads.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    QGuiApplication::setApplicationName(QStringLiteral("Pobbo"));
    if (const int printed = PobboStart::printHelpOrVersion(argc, argv); printed >= 0)
        return printed;
    QGuiApplication qtApp(argc, argv);

    QStringList arguments = QGuiApplication::arguments();
    const std::optional<QString> snapshotPath = PobboStart::takeSnapshotPath(arguments);
    if (snapshotPath && snapshotPath->isEmpty()) {
        qCCritical(lcApp) << "--snapshot needs a file path: --snapshot=PATH";
        return 2;
    }
    const std::optional<QString> openProgramId = LaunchOptions::takeOpenProgramId(arguments);
    const bool openLivePlayer = LaunchOptions::takeOpenLivePlayer(arguments);
    const bool openMainScreen = LaunchOptions::takeOpenMainScreen(arguments);
    QString optionError;
    const std::optional<double> snapshotDelay = LaunchOptions::takeSnapshotDelay(arguments, &optionError);
    const std::optional<int> plays = LaunchOptions::takePlays(arguments, &optionError);
    if (!optionError.isEmpty() || (openProgramId && openProgramId->isEmpty())) {
        qCCritical(lcApp).noquote() << (optionError.isEmpty() ? QStringLiteral("--open-program needs a programme id") : optionError);
        return 2;
    }
    QString screenReaderError;
    const std::optional<bool> screenReader = LaunchOptions::takeScreenReader(arguments, &screenReaderError);
    if (!screenReaderError.isEmpty()) {
        qCCritical(lcApp).noquote() << screenReaderError;
        return 2;
    }
    // Without the option the screen reader runs while the desktop's screen-reader setting is on.
    std::unique_ptr<platform::ui::ScreenReaderSettingWatcher> screenReaderSetting;
    if (screenReader)
        platform::ui::Accessibility::setVoiceOverRunning(*screenReader);
    else
        screenReaderSetting = std::make_unique<platform::ui::ScreenReaderSettingWatcher>();
    for (const QString& line : PobboStart::applySettings(arguments))
        qCInfo(lcApp).noquote() << line;
    registerMainStoryboard();

    auto& application = platform::ui::Application::shared();
    auto delegate = std::make_shared<AppDelegate>();
    PobboStart::prepareWindow(application, delegate);
    auto window = application.window();

    application.connectToQtApplicationState();
    // The desktop's media controls (and the now-playing information) go over the session bus.
    platform::media::MprisPublisher::shared().setSessionBusAllowed(true);
    if (!platform::ui::Application::installTerminationSignalHandlers())
        qCWarning(lcApp) << "SIGINT, SIGTERM and SIGHUP handlers could not be installed; they will end the app without its termination rules";

    application.launch();
    platform::ui::WindowHost host(window);
    PaintedFrameLog frames(host.qtWindow());
    // Once the first screen is out: the desktop's low-memory warnings are followed (they empty
    // the caches of what can be made again), and the media framework starts up so that the first
    // programme played need not wait for it: its heavy part on a thread of its own (its libraries
    // loaded only while nothing moves), what must run on this one in short steps while nothing
    // moves (past the start's animations).
    std::shared_ptr<platform::media::MediaFrameworkWarmUp> mediaWarmUp;
    frames.atNextPaintedFrame([&frames, &mediaWarmUp](double) {
        platform::MemoryWarnings::followDesktop();
        mediaWarmUp = platform::media::MediaBackends::warmUp([&frames] {
            return !platform::ui::Animator::shared().isRunningFrames() && frames.millisecondsSinceLastFrame() >= quietScreenMs;
        });
    });
    host.show();
    if (openMainScreen)
        LaunchOptions::openMainScreen(window);
    if (openProgramId)
        LaunchOptions::openProgram(window, *openProgramId, plays, &frames);
    if (openLivePlayer)
        LaunchOptions::openLivePlayer(window);

    platform::DelayedCall snapshot;
    if (snapshotPath) {
        snapshot = platform::DelayedCall::after(snapshotDelay.value_or(PobboStart::snapshotDelaySeconds), [&host, &application, path = *snapshotPath] {
            const bool saved = host.saveSnapshot(path);
            if (saved)
                qCInfo(lcApp).noquote() << "snapshot written to" << path;
            else
                qCCritical(lcApp).noquote() << "snapshot could not be written to" << path;
            application.terminate();
            QCoreApplication::exit(saved ? 0 : 1);
        });
    }

    const int result = QGuiApplication::exec();
    // Ended before the snapshot was due: the call must not outlive the window host; nor may the
    // media warm-up outlive the frames it watches.
    snapshot.cancel();
    if (mediaWarmUp)
        mediaWarmUp->cancel();
    // A quit that did not come through the termination rules (the last window closed, say).
    application.terminate();
    // The process does not end under the media framework's start on its thread, nor under a
    // file being written in the background; reads still in the background are let go.
    platform::media::MediaBackends::endWarmUpThread(mediaWarmUpExitWaitMs);
    finishBackgroundWorkAtQuit();
    // Everything that outlasts the app is on disk: it ends here, at once, as a tablet ends an app
    // it was told to end, rather than taking down its windows and threads one by one.
    platform::endProcessNow(result);
}
