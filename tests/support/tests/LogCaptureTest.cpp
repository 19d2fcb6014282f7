#include "LogCapture.h"
#include "model/QtPrinters.h"  // readable Qt values in failure messages

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QScopeGuard>

#include <mutex>

namespace {

Q_LOGGING_CATEGORY(lcHere, "pobbo.tests.logcapture")

// What the handler in place before the capture was handed, of this test's own category (Qt's
// threads may log meanwhile).
std::mutex handedMutex;
QStringList handed;

void handler(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    if (QByteArray(context.category) != lcHere().categoryName())
        return;
    const std::lock_guard lock(handedMutex);
    handed << text;
}

} // namespace

// A failing test's log stays in its output: each message captured is handed on to the handler
// the capture replaced, which is back in place once the capture ends.
TEST(LogCapture, HandsEachMessageOnAndPutsTheHandlerBack)
{
    {
        const std::lock_guard lock(handedMutex);
        handed.clear();
    }
    const QtMessageHandler before = qInstallMessageHandler(handler);
    const auto restore = qScopeGuard([before] { qInstallMessageHandler(before); });
    {
        LogCapture log;
        qCWarning(lcHere) << "while captured";
        EXPECT_EQ(log.messages("pobbo.tests.logcapture"), QStringList { "while captured" });
    }
    qCWarning(lcHere) << "after the capture";

    const std::lock_guard lock(handedMutex);
    EXPECT_EQ(handed, (QStringList { "while captured", "after the capture" }));
}

// A second capture while one is open would take the first one's messages and put back, as it
// ends, the first one's handler for good: it is refused, with a message saying why.
TEST(LogCaptureDeathTest, ASecondCaptureWhileOneIsOpenIsRefused)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    LogCapture first;
    EXPECT_DEATH({ LogCapture second; }, "a second capture of the log while one is open");
    // The refusal was the child's: here the first capture goes on.
    qCWarning(lcHere) << "still captured";
    EXPECT_EQ(first.messages("pobbo.tests.logcapture"), QStringList { "still captured" });
}
