#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <cstdint>
#include <deque>
#include <mutex>

namespace platform::reporting {

// The process's crash reporter. It keeps custom keys and the last breadcrumb lines in memory and,
// when the process dies of a fatal signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL), writes them
// with a backtrace to "last-crash.txt" in its report folder. The next start moves that file to
// "previous-crash.txt" and offers its text as lastCrashReport().
//
// The reporter writes what it is given, unfiltered: callers must never put secrets (API keys,
// passwords, tokens, personal data) into keys, breadcrumbs or recorded errors.
//
// Every operation is thread-safe. Each change re-renders the report text at once, so the signal
// handler only has to write out text that is already there.
class CrashReporter {
public:
    static constexpr int kMaxBreadcrumbs = 200;
    static constexpr int kMaxKeys = 64;
    // Longer values and lines are cut, so a report stays small whatever callers pass.
    static constexpr int kMaxValueLength = 1024;
    static constexpr int kMaxLineLength = 1024;
    // Only this much of a previous report is read back.
    static constexpr qint64 kMaxReportBytes = 1024 * 1024;

    static constexpr QLatin1String lastCrashFileName { "last-crash.txt" };
    static constexpr QLatin1String previousCrashFileName { "previous-crash.txt" };

    static CrashReporter& shared();

    // Starts reporting into `reportFolder` (created when missing): takes over a report left by the
    // last crash, then installs the fatal-signal handler. Returns false, leaving the reporter
    // stopped, when the folder is empty or unusable, the handler cannot be installed or the
    // reporter already runs. Keys and breadcrumbs are kept in memory either way.
    bool start(const QString& reportFolder);
    bool isStarted() const;
    QString reportFolder() const;
    // The report written by the last crash, as found by start(); empty when there was none.
    QString lastCrashReport() const;

    // Removes the handler and forgets the folder, keys, breadcrumbs and last report (for tests).
    void stop();

    // Custom keys: each key holds the last value set, of whichever kind. An object is kept in its
    // text form ("(null)" for no value).
    void setObjectValue(const QVariant& value, const QString& key);
    void setBoolValue(bool value, const QString& key);
    void setIntValue(std::int32_t value, const QString& key);

    // One breadcrumb line "<function> line <line> $ <message>"; the oldest lines go beyond
    // kMaxBreadcrumbs.
    void log(const char* function, int line, const QString& message);
    // A non-fatal error the app reports, kept as a breadcrumb line.
    void recordError(const QString& domain, qint64 code, const QString& message);

    // Key -> value (QString for objects, bool, int), and the breadcrumb lines oldest first.
    QVariantMap keys() const;
    QStringList breadcrumbs() const;

    CrashReporter(const CrashReporter&) = delete;
    CrashReporter& operator=(const CrashReporter&) = delete;

private:
    CrashReporter() = default;

    void setValue(const QString& key, QVariant value);
    void appendLine(QString line);
    void publishLocked() const;

    mutable std::mutex mutex_;
    bool started_ = false;
    QString folder_;
    QString lastCrashReport_;
    QMap<QString, QVariant> keys_;
    std::deque<QString> breadcrumbs_;
};

} // namespace platform::reporting
