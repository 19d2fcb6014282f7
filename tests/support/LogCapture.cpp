#include "LogCapture.h"

#include <mutex>

namespace {

std::mutex mutex;
QStringList captured;

void capture(QtMsgType, const QMessageLogContext&, const QString& message)
{
    const std::lock_guard lock(mutex);
    captured << message;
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

QStringList LogCapture::messages() const
{
    const std::lock_guard lock(mutex);
    return captured;
}

bool LogCapture::contains(const QString& part) const
{
    const std::lock_guard lock(mutex);
    for (const QString& message : captured) {
        if (message.contains(part))
            return true;
    }
    return false;
}
