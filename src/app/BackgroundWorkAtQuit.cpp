#include "app/BackgroundWorkAtQuit.h"

#include "platform/core/BackgroundQueue.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcQuit, "pobbo.app.quit")
}

QStringList finishBackgroundWorkAtQuit(int writeWaitMs)
{
    platform::BackgroundQueue::dropPendingReads();
    const QStringList cut = platform::BackgroundQueue::waitForWrites(writeWaitMs);
    if (!cut.isEmpty())
        qCWarning(lcQuit).noquote() << QStringLiteral("the quit's wait for writes ran out after %1 ms; cut: %2")
                                           .arg(QString::number(writeWaitMs), cut.join(QStringLiteral(", ")));
    return cut;
}
