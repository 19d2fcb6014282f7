/*
 * Reads the launch options that drive the app from the command line and carries them out on the
 * window. Each take function removes what it reads from `arguments`, so later readers of the list
 * no longer see it, and reports a bad value through `error` instead of failing. The open functions
 * swap or stack storyboard screens; openProgram first fetches the programme, then presents its
 * page and either hands it to RepeatedPlays or taps its play button once it is ready.
 */
#include "app/LaunchOptions.h"

#include "app/AppConstants.h"
#include "app/RepeatedPlays.h"
#include "browse/ProgramInfoViewController.h"
#include "model/Program.h"
#include "network/FetchError.h"
#include "network/JsonFetcher.h"
#include "Views/CustomButton.h"
#include "platform/core/MainLoop.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/screen/Storyboard.h"
#include "platform/ui/input/TouchInjector.h"
#include "platform/ui/window/Window.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcLaunch, "pobbo.app.launch")
}

// Finds the first "--name=value" or "--name value" after the program name, removes it and returns
// the value; a bare "--name" followed by nothing or by another "--" option gives an empty string,
// and absence gives nullopt. Example: {"pobbo", "--plays", "3"} returns "3" and leaves {"pobbo"}.
std::optional<QString> LaunchOptions::takeOption(QStringList& arguments, const QString& name)
{
    const QString option = QStringLiteral("--") + name;
    const QString optionWithValue = option + QLatin1Char('=');
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i).startsWith(optionWithValue))
            return arguments.takeAt(i).mid(optionWithValue.size());
        if (arguments.at(i) == option) {
            arguments.removeAt(i);
            // After removeAt, index i already points at the argument that followed the option.
            if (i < arguments.size() && !arguments.at(i).startsWith(QLatin1String("--")))
                return arguments.takeAt(i);
            return QString();
        }
    }
    return std::nullopt;
}

std::optional<QString> LaunchOptions::takeOpenProgramId(QStringList& arguments)
{
    return takeOption(arguments, QStringLiteral("open-program"));
}

bool LaunchOptions::takeOpenLivePlayer(QStringList& arguments)
{
    // removeAll drops every repeat of the flag, not just the first.
    return arguments.removeAll(QStringLiteral("--open-live-player")) > 0;
}

bool LaunchOptions::takeOpenMainScreen(QStringList& arguments)
{
    return arguments.removeAll(QStringLiteral("--open-main-screen")) > 0;
}

std::optional<int> LaunchOptions::takePlays(QStringList& arguments, QString* error)
{
    const std::optional<QString> value = takeOption(arguments, QStringLiteral("plays"));
    if (!value)
        return std::nullopt;
    bool ok = false;
    const int plays = value->toInt(&ok);
    // An empty value from a bare "--plays" fails toInt and lands here too.
    if (!ok || plays < 1 || plays > 1000) {
        if (error)
            *error = QStringLiteral("--plays needs a whole number from 1 to 1000, not \"%1\"").arg(*value);
        return std::nullopt;
    }
    return plays;
}

std::optional<bool> LaunchOptions::takeScreenReader(QStringList& arguments, QString* error)
{
    const std::optional<QString> value = takeOption(arguments, QStringLiteral("screen-reader"));
    if (!value)
        return std::nullopt;
    if (*value == QLatin1String("on"))
        return true;
    if (*value == QLatin1String("off"))
        return false;
    if (error)
        *error = QStringLiteral("--screen-reader takes on or off, not \"%1\"").arg(*value);
    return std::nullopt;
}

std::optional<double> LaunchOptions::takeSnapshotDelay(QStringList& arguments, QString* error)
{
    const std::optional<QString> value = takeOption(arguments, QStringLiteral("snapshot-delay"));
    if (!value)
        return std::nullopt;
    bool ok = false;
    const double seconds = value->toDouble(&ok);
    // The negated comparison also rejects NaN; the upper bound is one day, 86400 seconds.
    if (!ok || !(seconds >= 0) || seconds > 24 * 3600) {
        if (error)
            *error = QStringLiteral("--snapshot-delay needs a number of seconds, not \"%1\"").arg(*value);
        return std::nullopt;
    }
    return seconds;
}

void LaunchOptions::openProgram(const std::shared_ptr<platform::ui::Window>& window, const QString& programId,
                                std::optional<int> plays, PaintedFrameLog* frames)
{
    // Held weakly so a slow fetch does not keep the window alive; each callback bails out once it
    // is gone.
    std::weak_ptr<platform::ui::Window> weakWindow = window;
    JsonFetcher::sharedFetcher().fetchProgramInfoForProgram(
        programId,
        [weakWindow, programId, plays, frames](const std::shared_ptr<Program>& program) {
            auto window = weakWindow.lock();
            if (!window || !program)
                return;
            auto page = std::dynamic_pointer_cast<ProgramInfoViewController>(
                platform::ui::Storyboard::instantiate(kMainStoryboard, QStringLiteral("ProgramInfo")));
            auto top = window->rootScreen();
            if (!page || !top)
                return;
            // Walk to the screen on top of every presentation, so the page lands above everything
            // already shown.
            while (top->presentedViewController())
                top = top->presentedViewController();
            // The catalogue may answer twice (cached, then fresh): the page opens once.
            if (std::dynamic_pointer_cast<ProgramInfoViewController>(top))
                return;
            page->setProgram(program);
            qCInfo(lcLaunch).noquote() << "opening the programme page of" << programId;
            // Repeated plays need both a count and a frame log; otherwise the page gets one
            // automatic play.
            if (plays && frames) {
                top->present(page, false, [weakWindow, page, plays, frames] {
                    if (auto window = weakWindow.lock())
                        RepeatedPlays::start(window, page, frames, *plays);
                });
                return;
            }
            top->present(page, false, [weakWindow, page] {
                // The page loads the programme itself; its play button comes once it can play.
                std::weak_ptr<ProgramInfoViewController> weakPage = page;
                // Tick counter shared across timer firings: 150 ticks of 0.2 seconds give the
                // button about 30 seconds to appear before the timer stops.
                auto waited = std::make_shared<int>(0);
                platform::Timer::scheduled(0.2, true, [weakWindow, weakPage, waited](platform::Timer& timer) {
                    auto window = weakWindow.lock();
                    auto page = weakPage.lock();
                    auto button = page ? page->playButton() : nullptr;
                    if (!window || !button || ++*waited > 150)
                        return timer.invalidate();
                    // Not ready while hidden or still fading in; the timer keeps firing.
                    if (button->isHidden() || button->alpha() < 1)
                        return;
                    timer.invalidate();
                    // Layout is brought up to date first so the injected tap hits the button's
                    // current position.
                    window->layoutIfNeeded();
                    platform::ui::TouchInjector(window).tap(*button);
                });
            });
        },
        [programId](const FetchError& error) {
            qCWarning(lcLaunch).noquote() << "programme" << programId << "could not be fetched:" << error.domain;
        });
}

void LaunchOptions::openMainScreen(const std::shared_ptr<platform::ui::Window>& window)
{
    auto ocean = platform::ui::Storyboard::instantiate(kMainStoryboard, kOceanScene);
    if (!ocean)
        return;
    qCInfo(lcLaunch) << "opening the main screen";
    // The former root is kept until the new one is in place and then dismissed without animation.
    const auto formerRoot = window->rootScreen();
    window->setRootScreen(ocean);
    if (formerRoot)
        formerRoot->dismiss(false);
}

void LaunchOptions::openLivePlayer(const std::shared_ptr<platform::ui::Window>& window)
{
    auto ocean = platform::ui::Storyboard::instantiate(kMainStoryboard, kOceanScene);
    auto live = platform::ui::Storyboard::instantiate(kMainStoryboard, QStringLiteral("LivePlayer"));
    if (!ocean || !live)
        return;
    qCInfo(lcLaunch) << "opening the live player over the main screen";
    const auto formerRoot = window->rootScreen();
    window->setRootScreen(ocean);
    if (formerRoot)
        formerRoot->dismiss(false);
    // Both screens are full screen, so the live player covers the main screen entirely.
    ocean->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FullScreen);
    live->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FullScreen);
    ocean->present(live, false);
}
