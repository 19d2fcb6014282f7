#include "platform/core/MemoryWarnings.h"

#include "platform/core/MainLoop.h"
#include "platform/core/NotificationCenter.h"

#include <QLoggingCategory>

// Qt's "signals" keyword would rename a member of GIO's D-Bus structures.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace platform {

namespace {
Q_LOGGING_CATEGORY(lcMemory, "platform.memory")

void desktopWarned(GMemoryMonitor*, GMemoryMonitorWarningLevel level, gpointer)
{
    qCInfo(lcMemory) << "the desktop warns of low memory, level" << int(level);
    // GIO calls on the context the monitor was made on; the main loop is where it is posted.
    MainLoop::post([] { MemoryWarnings::post(); });
}

bool startFollowing()
{
    // Kept for the life of the process.
    GMemoryMonitor* monitor = g_memory_monitor_dup_default();
    if (!monitor) {
        qCInfo(lcMemory) << "no memory monitor here: no memory warnings will come";
        return false;
    }
    g_signal_connect(monitor, "low-memory-warning", G_CALLBACK(desktopWarned), nullptr);
    return true;
}
} // namespace

QString MemoryWarnings::notificationName()
{
    return QStringLiteral("platform.applicationDidReceiveMemoryWarning");
}

void MemoryWarnings::post()
{
    NotificationCenter::defaultCenter().post(notificationName(), nullptr);
}

bool MemoryWarnings::followDesktop()
{
    static const bool following = startFollowing();
    return following;
}

} // namespace platform
