/*
 * Runs the quit's background clean-up in a fixed order, dropping pending reads before waiting on
 * writes, and hands the wait's outcome back to its caller.
 */
#include "app/BackgroundWorkAtQuit.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcQuit, "pobbo.app.quit")
}

platform::BackgroundQueue::WritesAtQuit finishBackgroundWorkAtQuit(int writeWaitMs)
{
    platform::BackgroundQueue::dropPendingReads();
    const auto writes = platform::BackgroundQueue::waitForWrites(writeWaitMs, [](const QString& name) {
        qCWarning(lcQuit).noquote() << QStringLiteral("not started, asked after the quit's wait for writes: %1").arg(name);
    });
    // ranOut is set when the wait reached writeWaitMs; the warning then names every write it cut.
    if (writes.ranOut)
        qCWarning(lcQuit).noquote() << QStringLiteral("the quit's wait for writes ran out after %1 ms; cut: %2")
                                           .arg(QString::number(writes.waitedMs), writes.cut.join(QStringLiteral(", ")));
    return writes;
}
