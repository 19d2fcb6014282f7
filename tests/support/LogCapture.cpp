#include "LogCapture.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

struct Entry {
    QtMsgType type;
    QByteArray category;
    QString text;
};

std::mutex mutex;
std::vector<Entry> captured;
std::atomic<bool> open { false };
// The handler the open capture replaced.
std::atomic<QtMessageHandler> handedOnTo { nullptr };

void capture(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    {
        const std::lock_guard lock(mutex);
        captured.push_back({type, QByteArray(context.category), text});
    }
    // Outside the lock, so that a slow handler holds up no other thread's message.
    if (const QtMessageHandler next = handedOnTo.load())
        next(type, context, text);
}

} // namespace

LogCapture::LogCapture()
{
    // A second capture would take the first one's messages, and on its end put back the first
    // one's handler for good: refused outright rather than left to mislead.
    if (open.exchange(true)) {
        std::fputs("LogCapture: a second capture of the log while one is open; one at a time\n", stderr);
        std::abort();
    }
    {
        const std::lock_guard lock(mutex);
        captured.clear();
    }
    // (Qt returns its own default handler when none was installed.)
    handedOnTo = qInstallMessageHandler(capture);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(handedOnTo.load());
    handedOnTo = nullptr;
    open = false;
}

QStringList LogCapture::messages(const char* category) const
{
    const std::lock_guard lock(mutex);
    QStringList texts;
    for (const Entry& entry : captured) {
        if (!category || entry.category == category)
            texts << entry.text;
    }
    return texts;
}

QStringList LogCapture::warnings() const
{
    const std::lock_guard lock(mutex);
    QStringList texts;
    for (const Entry& entry : captured) {
        if (entry.type == QtWarningMsg)
            texts << entry.text;
    }
    return texts;
}

bool LogCapture::contains(const QString& part) const
{
    const std::lock_guard lock(mutex);
    for (const Entry& entry : captured) {
        if (entry.text.contains(part))
            return true;
    }
    return false;
}
