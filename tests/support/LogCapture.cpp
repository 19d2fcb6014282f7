#include "LogCapture.h"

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

void capture(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const std::lock_guard lock(mutex);
    captured.push_back({type, QByteArray(context.category), text});
}

} // namespace

LogCapture::LogCapture()
{
    {
        const std::lock_guard lock(mutex);
        captured.clear();
    }
    previous_ = qInstallMessageHandler(capture);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previous_);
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
