/*
 * Keeps the screen reader flag in an atomic and posts a notification when it changes.
 */
#include "platform/ui/Accessibility.h"

#include "platform/core/NotificationCenter.h"

#include <atomic>

namespace platform::ui {

namespace {
std::atomic<bool> voiceOverRunning { false };
}

bool Accessibility::isVoiceOverRunning()
{
    return voiceOverRunning.load();
}

void Accessibility::setVoiceOverRunning(bool running)
{
    // exchange returns the previous value, so only a real change posts, even when several threads
    // set the same value.
    if (voiceOverRunning.exchange(running) == running)
        return;
    NotificationCenter::defaultCenter().post(voiceOverStatusChangedNotification(), nullptr,
                                             {{QStringLiteral("running"), running}});
}

} // namespace platform::ui
