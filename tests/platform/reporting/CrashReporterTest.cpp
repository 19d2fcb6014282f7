/*
 * Tests the process-wide crash reporter: the bounded keys and breadcrumbs it holds in memory,
 * starting it on a report folder, and picking up the report a previous crash left there. Every
 * test shares CrashReporter::shared(), so SetUp and TearDown stop it, which also empties its keys.
 * Each test gets a fresh temporary folder. The fatal-signal tests fork a child that starts the
 * reporter, fills in keys and breadcrumbs, and crashes in one of several ways. The parent waits
 * for the child to die by the expected signal, then starts the reporter on the same folder and
 * reads the report the child wrote.
 */
#include <gtest/gtest.h>

#include "platform/reporting/CrashReporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::reporting::CrashReporter;

namespace {

// Function name given to log(); the breadcrumb checks expect it copied verbatim, brackets and
// colon included.
const char* const kToolsFunction = "+[Tools logCrashlytics:]";

class CrashReporterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A start, keys or breadcrumbs left by an earlier test would change what this test sees.
        reporter().stop();
    }
    void TearDown() override { reporter().stop(); }

    static CrashReporter& reporter() { return CrashReporter::shared(); }
    // Neither this folder nor its parent exists in a fresh temporary directory, so start() has to
    // create the whole path, space in the name included.
    QString folder() const { return dir.filePath(QStringLiteral("Library/Crash Reports")); }
    QString fileIn(const QString& name) const { return QDir(folder()).filePath(name); }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir dir;
};

// ---- keys and breadcrumbs in memory ----

TEST_F(CrashReporterTest, KeysHoldTheLastValueSetOfAnyKind)
{
    reporter().setObjectValue(QStringLiteral("OceanViewController"), QStringLiteral("Class_Name"));
    reporter().setObjectValue(QStringLiteral("MSUI12345678"), QStringLiteral("Program_ID"));
    // Object values are kept as text. A number becomes its digits, an empty QVariant becomes
    // "(null)" and a list becomes compact JSON, as the checks below expect.
    reporter().setObjectValue(QVariant(42), QStringLiteral("object_number"));
    reporter().setObjectValue(QVariant(), QStringLiteral("object_none"));
    reporter().setObjectValue(QVariantList { 1, QStringLiteral("a") }, QStringLiteral("object_list"));
    reporter().setBoolValue(true, QStringLiteral("is_AirPlay_On"));
    reporter().setIntValue(-7, QStringLiteral("number_Of_Profiles"));
    // The last value wins, whatever its kind.
    reporter().setObjectValue(QStringLiteral("ProgramInfoViewController"), QStringLiteral("Class_Name"));
    // A key first set as a bool now holds an int: the kind of the stored value follows the last
    // setter called.
    reporter().setIntValue(3, QStringLiteral("is_AirPlay_On"));

    const QVariantMap keys = reporter().keys();
    // Seven distinct names were used; two of them were set twice.
    EXPECT_EQ(keys.size(), 7);
    EXPECT_EQ(keys.value("Class_Name"), QVariant(QStringLiteral("ProgramInfoViewController")));
    EXPECT_EQ(keys.value("Program_ID"), QVariant(QStringLiteral("MSUI12345678")));
    EXPECT_EQ(keys.value("object_number"), QVariant(QStringLiteral("42")));
    EXPECT_EQ(keys.value("object_none"), QVariant(QStringLiteral("(null)")));
    EXPECT_EQ(keys.value("object_list"), QVariant(QStringLiteral("[1,\"a\"]")));
    EXPECT_EQ(keys.value("is_AirPlay_On"), QVariant(3));
    EXPECT_EQ(keys.value("number_Of_Profiles"), QVariant(-7));

    reporter().setBoolValue(false, QStringLiteral("is_Norwegian_Ip"));
    // setBoolValue stores a real bool rather than text, so the type survives into keys().
    EXPECT_EQ(reporter().keys().value("is_Norwegian_Ip").typeId(), QMetaType::Bool);
    EXPECT_FALSE(reporter().keys().value("is_Norwegian_Ip").toBool());
}

TEST_F(CrashReporterTest, KeysAndValuesAreBounded)
{
    for (int i = 0; i < CrashReporter::kMaxKeys + 5; ++i)
        reporter().setIntValue(i, QStringLiteral("key_%1").arg(i, 3, 10, QLatin1Char('0')));
    QVariantMap keys = reporter().keys();
    EXPECT_EQ(keys.size(), CrashReporter::kMaxKeys);
    // Once the bound is reached, new names are turned away; no older key is pushed out to make
    // room.
    EXPECT_FALSE(keys.contains(QStringLiteral("key_%1").arg(CrashReporter::kMaxKeys)));

    // A full set still takes new values for the keys it has.
    reporter().setObjectValue(QString(5000, QLatin1Char('x')), QStringLiteral("key_000"));
    keys = reporter().keys();
    EXPECT_EQ(keys.size(), CrashReporter::kMaxKeys);
    const QString cut = keys.value("key_000").toString();
    // A cut value keeps kMaxValueLength characters of the original plus one character more. With a
    // bound of 1024, the 5000 x's become 1025 characters.
    EXPECT_EQ(cut.size(), CrashReporter::kMaxValueLength + 1);
    EXPECT_TRUE(cut.startsWith(QString(CrashReporter::kMaxValueLength, QLatin1Char('x'))));
}

TEST_F(CrashReporterTest, BreadcrumbLinesAreFormattedVerbatim)
{
    reporter().log(kToolsFunction, 455, QStringLiteral("applicationDidEnterBackground"));
    // The message is copied as text and never used as a format, so the percent sequences come out
    // unchanged.
    reporter().log(kToolsFunction, 455, QStringLiteral("100% done %d %@ %s"));
    // A null function name is written as "(null)", and an empty message leaves nothing after the
    // dollar sign.
    reporter().log(nullptr, -1, QString());
    // Errors share the breadcrumb list in the form "Error <domain> code <code> $ <message>".
    reporter().recordError(QStringLiteral("JSONHelper"), -1009, QStringLiteral("offline"));

    EXPECT_EQ(reporter().breadcrumbs(),
              (QStringList { "+[Tools logCrashlytics:] line 455 $ applicationDidEnterBackground",
                             "+[Tools logCrashlytics:] line 455 $ 100% done %d %@ %s",
                             "(null) line -1 $ ",
                             "Error JSONHelper code -1009 $ offline" }));
}

TEST_F(CrashReporterTest, BreadcrumbsKeepOnlyTheLastLines)
{
    const int total = CrashReporter::kMaxBreadcrumbs + 50;
    for (int i = 0; i < total; ++i)
        reporter().log("f", i, QStringLiteral("step"));
    reporter().log("f", total, QString(5000, QLatin1Char('y')));

    const QStringList lines = reporter().breadcrumbs();
    ASSERT_EQ(lines.size(), CrashReporter::kMaxBreadcrumbs);
    EXPECT_EQ(lines.first(), QStringLiteral("f line 51 $ step"));
    EXPECT_EQ(lines.at(lines.size() - 2), QStringLiteral("f line %1 $ step").arg(total - 1));
    // The long message is cut like a value: kMaxLineLength characters plus one more.
    EXPECT_EQ(lines.last().size(), CrashReporter::kMaxLineLength + 1);
}

// ---- start, folder and the report of the last crash ----

TEST_F(CrashReporterTest, StartCreatesTheFolderAndRunsOnce)
{
    reporter().setIntValue(2, QStringLiteral("number_Of_Profiles"));
    ASSERT_TRUE(reporter().start(folder()));
    EXPECT_TRUE(reporter().isStarted());
    EXPECT_TRUE(QFileInfo(folder()).isDir());
    EXPECT_EQ(reporter().reportFolder(), QDir::cleanPath(folder()));
    // No report file was in the folder, so there is no last crash to show.
    EXPECT_TRUE(reporter().lastCrashReport().isEmpty());
    // Keys set before the start are kept.
    EXPECT_EQ(reporter().keys().value("number_Of_Profiles"), QVariant(2));

    // A second start fails while the reporter runs and leaves the first folder in place.
    EXPECT_FALSE(reporter().start(dir.filePath(QStringLiteral("other"))));
    EXPECT_EQ(reporter().reportFolder(), QDir::cleanPath(folder()));

    reporter().stop();
    EXPECT_FALSE(reporter().isStarted());
    // Stopping drops the keys, which is why SetUp's stop gives each test an empty set.
    EXPECT_TRUE(reporter().keys().isEmpty());
}

TEST_F(CrashReporterTest, UnusableFolderLeavesTheReporterStoppedButKeepingKeys)
{
    const QString plainFile = dir.filePath(QStringLiteral("plain"));
    writeFile(plainFile, "not a folder");

    // Empty, blank, an existing plain file, and a path below that file each make start() fail.
    for (const QString& bad : { QString(), QStringLiteral("  "), plainFile, plainFile + QStringLiteral("/below") }) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(reporter().start(bad));
        EXPECT_FALSE(reporter().isStarted());
    }
    // Breadcrumbs are still recorded while the reporter is stopped.
    reporter().log(kToolsFunction, 455, QStringLiteral("still kept"));
    EXPECT_EQ(reporter().breadcrumbs().size(), 1);
}

TEST_F(CrashReporterTest, ReportOfTheLastCrashIsMovedAsideAndShownOnce)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    writeFile(fileIn(CrashReporter::previousCrashFileName), "an older crash");
    // Only the text prefix is checked below, whatever the trailing bytes turn into.
    writeFile(fileIn(CrashReporter::lastCrashFileName), "Crash report\nSignal: SIGABRT (6)\n\xff\xfe");

    ASSERT_TRUE(reporter().start(folder()));
    EXPECT_TRUE(reporter().lastCrashReport().startsWith(QStringLiteral("Crash report\nSignal: SIGABRT (6)\n")));
    // start() moves the last report aside, so it is read once. The old previous report is replaced
    // by it, as the content check shows.
    EXPECT_FALSE(QFileInfo::exists(fileIn(CrashReporter::lastCrashFileName)));
    QFile previous(fileIn(CrashReporter::previousCrashFileName));
    ASSERT_TRUE(previous.open(QIODevice::ReadOnly));
    EXPECT_TRUE(previous.readAll().startsWith("Crash report\n"));

    reporter().stop();
    ASSERT_TRUE(reporter().start(folder()));
    // With no last-crash file left, the next start finds nothing to show.
    EXPECT_TRUE(reporter().lastCrashReport().isEmpty());
}

TEST_F(CrashReporterTest, OversizedOrMisplacedLastReportIsHandledSafely)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    writeFile(fileIn(CrashReporter::lastCrashFileName), QByteArray(3 * CrashReporter::kMaxReportBytes, 'z'));
    ASSERT_TRUE(reporter().start(folder()));
    // The report is read up to kMaxReportBytes. Each 'z' is one byte, so that byte count equals
    // the character count.
    EXPECT_EQ(reporter().lastCrashReport().size(), CrashReporter::kMaxReportBytes);
    reporter().stop();

    // A link in place of the report is removed, and what it points at is left alone.
    const QString target = dir.filePath(QStringLiteral("elsewhere.txt"));
    writeFile(target, "keep me");
    ASSERT_TRUE(QFile::link(target, fileIn(CrashReporter::lastCrashFileName)));
    ASSERT_TRUE(reporter().start(folder()));
    EXPECT_TRUE(reporter().lastCrashReport().isEmpty());
    // The link itself is gone, and start() still succeeds with an empty report.
    EXPECT_FALSE(QFileInfo(fileIn(CrashReporter::lastCrashFileName)).isSymLink());
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
}

// ---- a fatal signal in a child process ----

enum class Crash { Raise, NullWrite, Abort, StackOverflow, WorkerThread };

struct FatalCase {
    const char* name;
    Crash crash;
    int signal;
    const char* expected;
};

void PrintTo(const FatalCase& fatal, std::ostream* out) { *out << fatal.name; }

// Exit codes that tell a child that could not start the reporter, or that did not crash, from one
// killed by a signal; the WIFSIGNALED check prints them.
constexpr int kChildCouldNotStart = 90;
constexpr int kChildSurvived = 91;

// Volatile, so the recursion cannot be proven endless and removed; depth counts up from 0 and
// never meets -1 before the stack runs out.
volatile int g_neverReached = -1;

__attribute__((noinline)) int recurseUntilTheStackEnds(int depth)
{
    // Each level takes a 4096-byte frame. Adding frame[0] after the call keeps the call from being
    // turned into a loop.
    volatile char frame[4096];
    frame[0] = char(depth);
    if (depth == g_neverReached)
        return 0;
    return recurseUntilTheStackEnds(depth + 1) + frame[0];
}

// A write through a null pointer, as a fault in the app's own code makes one. The sanitized build
// is told not to stop it first: the child must take the real SIGSEGV.
__attribute__((no_sanitize("null"))) void writeThroughNull()
{
    // The volatile pointer stops the write from being folded away at build time.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

[[noreturn]] void crashInChild(const QString& folder, const FatalCase& fatal)
{
    CrashReporter& reporter = CrashReporter::shared();
    // _exit leaves the forked copy of the test process without running atexit handlers or static
    // destructors.
    if (!reporter.start(folder))
        _exit(kChildCouldNotStart);
    reporter.setObjectValue(QStringLiteral("OceanViewController"), QStringLiteral("Class_Name"));
    reporter.setBoolValue(false, QStringLiteral("is_AirPlay_On"));
    reporter.setIntValue(3, QStringLiteral("number_Of_Profiles"));
    // The embedded newline is written escaped as \n, keeping each breadcrumb on one report line.
    reporter.log(kToolsFunction, 455, QStringLiteral("first line\nsecond line"));
    reporter.recordError(QStringLiteral("ImageFetcher"), 404, QStringLiteral("no image"));
    reporter.log(kToolsFunction, 455, QStringLiteral("about to crash"));

    switch (fatal.crash) {
    case Crash::Raise:
        std::raise(fatal.signal);
        break;
    case Crash::NullWrite:
        writeThroughNull();
        break;
    case Crash::Abort:
        // abort() does not return, so this case needs no break.
        std::abort();
    case Crash::StackOverflow: {
        // An 8 MiB soft limit over 4096-byte frames gives roughly 2048 levels before the stack
        // runs out.
        const rlimit stack { 8 * 1024 * 1024, RLIM_INFINITY };
        setrlimit(RLIMIT_STACK, &stack);
        recurseUntilTheStackEnds(0);
        break;
    }
    case Crash::WorkerThread:
        // raise() on a worker thread sends the signal to that thread, so the handler runs off the
        // main thread.
        std::thread([&fatal] { std::raise(fatal.signal); }).join();
        break;
    }
    // Reached only when none of the crashes above ended the child.
    _exit(kChildSurvived);
}

// Waits for the child for up to `seconds`; kills it when it hangs.
int waitForChild(pid_t child, int seconds)
{
    int status = 0;
    // Polls every 10 ms, so 30 seconds means 3000 tries before giving up.
    for (int i = 0; i < seconds * 100; ++i) {
        if (waitpid(child, &status, WNOHANG) == child)
            return status;
        usleep(10'000);
    }
    // A killed child is reaped too. It then shows as signalled by SIGKILL, so the signal check
    // fails as well as this one.
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    ADD_FAILURE() << "the crashing child hung";
    return status;
}

class FatalSignalTest : public CrashReporterTest, public ::testing::WithParamInterface<FatalCase> { };

TEST_P(FatalSignalTest, WritesKeysBreadcrumbsAndBacktraceForTheNextStart)
{
    const FatalCase& fatal = GetParam();
    // The child runs crashInChild, which never returns; only the parent goes on past this branch.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        crashInChild(folder(), fatal);

    const int status = waitForChild(child, 30);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    EXPECT_EQ(WTERMSIG(status), fatal.signal);

    // The parent's reporter was stopped in SetUp. Starting it on the child's folder reads the
    // report the child left.
    ASSERT_TRUE(reporter().start(folder()));
    const QString report = reporter().lastCrashReport();
    // Each part is searched for on its own, so the order of keys in the report is not checked. The
    // breadcrumbs are checked oldest first.
    for (const char* part : { fatal.expected, "Custom keys (3):\n",
                              "  Class_Name = OceanViewController\n",
                              "  is_AirPlay_On = false\n",
                              "  number_Of_Profiles = 3\n",
                              "Breadcrumbs (3, oldest first):\n",
                              "  +[Tools logCrashlytics:] line 455 $ first line\\nsecond line\n",
                              "  Error ImageFetcher code 404 $ no image\n",
                              "  +[Tools logCrashlytics:] line 455 $ about to crash\n",
                              "\nBacktrace:\n" })
        EXPECT_TRUE(report.contains(QString::fromUtf8(part))) << part << "\nin:\n" << report.toStdString();
    const QString backtrace = report.section(QStringLiteral("\nBacktrace:\n"), 1);
    // The backtrace has at least one frame address written in brackets.
    EXPECT_TRUE(backtrace.contains(QStringLiteral("[0x"))) << report.toStdString();
    // Reading the report at start also moved it aside as the previous crash.
    EXPECT_TRUE(QFileInfo::exists(fileIn(CrashReporter::previousCrashFileName)));
}

INSTANTIATE_TEST_SUITE_P(
    Crashes, FatalSignalTest,
    ::testing::Values(FatalCase { "RaisedSegv", Crash::Raise, SIGSEGV, "Signal: SIGSEGV (11)\n" },
                      FatalCase { "NullWrite", Crash::NullWrite, SIGSEGV, "Fault address: 0x0\n" },
                      FatalCase { "Abort", Crash::Abort, SIGABRT, "Signal: SIGABRT (6)\n" },
                      FatalCase { "Bus", Crash::Raise, SIGBUS, "Signal: SIGBUS (7)\n" },
                      FatalCase { "FloatingPoint", Crash::Raise, SIGFPE, "Signal: SIGFPE (8)\n" },
                      FatalCase { "IllegalInstruction", Crash::Raise, SIGILL, "Signal: SIGILL (4)\n" },
                      FatalCase { "StackOverflow", Crash::StackOverflow, SIGSEGV, "Signal: SIGSEGV (11)\n" },
                      FatalCase { "WorkerThread", Crash::WorkerThread, SIGSEGV, "Signal: SIGSEGV (11)\n" }),
    [](const ::testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.name); });

} // namespace
