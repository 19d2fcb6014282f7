/*
 * Turns SIGINT, SIGTERM and SIGHUP into a call of a stored action on the main thread. The first
 * successful install makes a non-blocking socket pair and a notifier on its read end, parented to
 * the Qt application, and then sets the handlers. A handler writes the signal number as one byte.
 * The notifier drains every waiting byte and runs the action once per wake-up. All of this state
 * lives in file-scope variables shared by the handler and the main thread.
 */
#include "platform/ui/window/TerminationSignals.h"

#include "platform/ui/window/UiLog.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::ui {

namespace {

constexpr std::array<int, 3> handledSignals { SIGINT, SIGTERM, SIGHUP };

// [0] is written by the handler, [1] read by the main thread.
int signalSockets[2] = { -1, -1 };
QSocketNotifier* notifier = nullptr;
bool handlersInstalled = false;
std::function<void()> action;

void onSignal(int signalNumber)
{
    // write may change errno, and the interrupted code may be reading it, so it is restored before
    // returning.
    const int savedErrno = errno;
    const char byte = char(signalNumber);
    // The socket does not block: if it is full, a wake-up is already waiting and this one may go.
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &byte, 1);
    errno = savedErrno;
}

void drainAndAct()
{
    char buffer[64];
    bool received = false;
    // Reads until the non-blocking socket is empty, so several signals that arrive together run
    // the action once.
    while (::read(signalSockets[1], buffer, sizeof buffer) > 0)
        received = true;
    // A wake-up with nothing to read runs nothing.
    if (!received)
        return;
    qCInfo(lcUi) << "termination signal received; ending the app";
    if (action) {
        // A copy: the action may install a new one.
        auto run = action;
        run();
    }
}

bool makeSockets()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSockets) != 0) {
        qCWarning(lcUi) << "termination signals: no socket pair:" << std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace

bool TerminationSignals::install(std::function<void()> onSignalAction)
{
    // The action is replaced even when the handlers are already installed, so a later call changes
    // what runs.
    action = std::move(onSignalAction);
    if (handlersInstalled)
        return true;
    auto* qtApp = QCoreApplication::instance();
    if (!qtApp) {
        qCWarning(lcUi) << "termination signals: no Qt application yet";
        return false;
    }
    // The socket pair and the notifier are kept after a failed sigaction, so a later call does not
    // make a second pair.
    if (!notifier) {
        if (!makeSockets())
            return false;
        notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, qtApp);
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { drainAndAct(); });
    }

    struct sigaction handler {};
    handler.sa_handler = onSignal;
    sigemptyset(&handler.sa_mask);
    // System calls interrupted by the signal resume instead of failing with EINTR.
    handler.sa_flags = SA_RESTART;
    for (int signalNumber : handledSignals) {
        if (::sigaction(signalNumber, &handler, nullptr) != 0) {
            qCWarning(lcUi) << "termination signals: cannot handle signal" << signalNumber << std::strerror(errno);
            return false;
        }
    }
    handlersInstalled = true;
    return true;
}

bool TerminationSignals::isInstalled()
{
    return handlersInstalled;
}

} // namespace platform::ui
