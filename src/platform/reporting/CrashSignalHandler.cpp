#include "platform/reporting/CrashSignalHandler.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <mutex>

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform::reporting {

namespace {

struct PublishedReport {
    std::string path;
    std::string text;
};

// What a crash writes now. Swapped as a whole, so the handler sees either the old or the new
// report, never a half-built one.
std::atomic<PublishedReport*> g_published { nullptr };
// Set by the first thread that enters the handler and never cleared (the process is ending).
// While it is set, replaced reports are leaked instead of freed.
std::atomic<bool> g_handling { false };
std::atomic<bool> g_reportWritten { false };

static_assert(std::atomic<PublishedReport*>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

// Install state; only touched outside the handler, under this mutex.
std::mutex g_installMutex;
bool g_installed = false;
struct sigaction g_previousActions[CrashSignalHandler::fatalSignals.size()];

constexpr int kMaxFrames = 128;
constexpr size_t kAlternateStackSize = 128 * 1024;

// ---- async-signal-safe helpers: no allocation, no locks, no stdio ----

void writeBytes(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += written;
        size -= size_t(written);
    }
}

void writeText(int fd, const char* text)
{
    writeBytes(fd, text, std::strlen(text));
}

void writeUnsigned(int fd, unsigned long long value, unsigned base = 10)
{
    char digits[32];
    size_t count = 0;
    do {
        const unsigned digit = unsigned(value % base);
        digits[sizeof digits - 1 - count] = char(digit < 10 ? '0' + digit : 'a' + digit - 10);
        value /= base;
        ++count;
    } while (value != 0 && count < sizeof digits);
    writeBytes(fd, digits + sizeof digits - count, count);
}

const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    default: return "signal";
    }
}

void writeReport(const PublishedReport& report, int signal, const siginfo_t* info)
{
    const int fd = ::open(report.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;

    writeText(fd, "Crash report\nSignal: ");
    writeText(fd, signalName(signal));
    writeText(fd, " (");
    writeUnsigned(fd, unsigned(signal));
    writeText(fd, ")\n");
    // Only a fault raised by the kernel has an address; a signal sent by a process does not.
    if (info != nullptr && info->si_code > 0) {
        writeText(fd, "Fault address: 0x");
        writeUnsigned(fd, reinterpret_cast<uintptr_t>(info->si_addr), 16);
        writeText(fd, "\n");
    }
    writeText(fd, "Process: ");
    writeUnsigned(fd, unsigned(::getpid()));
    writeText(fd, "\n");
    timespec now {};
    if (::clock_gettime(CLOCK_REALTIME, &now) == 0) {
        writeText(fd, "Time: ");
        writeUnsigned(fd, (unsigned long long)now.tv_sec);
        writeText(fd, " (seconds since 1970, UTC)\n");
    }
    writeBytes(fd, report.text.data(), report.text.size());

    writeText(fd, "\nBacktrace:\n");
    void* frames[kMaxFrames];
    const int frameCount = ::backtrace(frames, kMaxFrames);
    ::backtrace_symbols_fd(frames, frameCount, fd);
    ::close(fd);
}

void endWithDefaultAction(int signal)
{
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    ::sigaction(signal, &defaultAction, nullptr);
    // The signal is blocked while the handler runs: it is delivered, with the default action, as
    // soon as the handler returns (a faulting instruction simply faults again).
    ::raise(signal);
}

void onFatalSignal(int signal, siginfo_t* info, void*)
{
    if (g_handling.exchange(true)) {
        // Another thread is writing the report: give it a moment before ending the process.
        for (int i = 0; i < 20 && !g_reportWritten.load(); ++i) {
            timespec pause { 0, 100'000'000 };
            ::nanosleep(&pause, nullptr);
        }
        endWithDefaultAction(signal);
        return;
    }
    const PublishedReport* report = g_published.load();
    if (report != nullptr && !report->path.empty())
        writeReport(*report, signal, info);
    g_reportWritten.store(true);
    endWithDefaultAction(signal);
}

// ---- set-up, outside the handler ----

void ensureAlternateStack()
{
    // One per thread that installs; kept for the thread's life (a stack in use cannot be freed).
    thread_local bool installedHere = false;
    if (installedHere)
        return;
    stack_t current {};
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) {
        installedHere = true;
        return;
    }
    stack_t stack {};
    stack.ss_size = kAlternateStackSize;
    stack.ss_sp = new char[kAlternateStackSize];
    stack.ss_flags = 0;
    if (::sigaltstack(&stack, nullptr) == 0)
        installedHere = true;
    else
        delete[] static_cast<char*>(stack.ss_sp);
}

// The first backtrace() loads the unwinder library, which allocates: do it now, not in the handler.
void preloadBacktrace()
{
    void* frames[2];
    ::backtrace(frames, 2);
}

} // namespace

bool CrashSignalHandler::install()
{
    std::lock_guard lock(g_installMutex);
    if (g_installed)
        return true;

    ensureAlternateStack();
    preloadBacktrace();

    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // A second fatal signal on the same thread while writing ends the process at once.
    sigemptyset(&action.sa_mask);
    for (int signal : fatalSignals)
        sigaddset(&action.sa_mask, signal);

    for (size_t i = 0; i < fatalSignals.size(); ++i) {
        if (::sigaction(fatalSignals[i], &action, &g_previousActions[i]) != 0) {
            while (i-- > 0)
                ::sigaction(fatalSignals[i], &g_previousActions[i], nullptr);
            return false;
        }
    }
    g_installed = true;
    return true;
}

void CrashSignalHandler::uninstall()
{
    std::lock_guard lock(g_installMutex);
    if (!g_installed)
        return;
    for (size_t i = 0; i < fatalSignals.size(); ++i)
        ::sigaction(fatalSignals[i], &g_previousActions[i], nullptr);
    g_installed = false;
}

bool CrashSignalHandler::isInstalled()
{
    std::lock_guard lock(g_installMutex);
    return g_installed;
}

void CrashSignalHandler::publish(std::string reportPath, std::string text)
{
    auto* next = new PublishedReport { std::move(reportPath), std::move(text) };
    PublishedReport* previous = g_published.exchange(next);
    // Both operations are sequentially consistent: a handler that raised the flag after this load
    // reads `next`, so `previous` is only freed when no handler can hold it.
    if (!g_handling.load())
        delete previous;
}

} // namespace platform::reporting
