/*
 * Keeps the process-wide screen-reader flag and a record of accessibility posts, and hands each
 * post to registered listeners. The flag is an atomic that sends a change notification only when
 * its value actually flips. Each post is logged, appended to a static list, then passed to every
 * listener in the order the listeners were added.
 */
#include "platform/ui/window/Accessibility.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/window/UiLog.h"

#include <atomic>

namespace platform::ui {

namespace {
std::atomic<bool> voiceOverRunning { false };

std::vector<std::pair<int, std::function<void(const AccessibilityPost&)>>>& listeners()
{
    static std::vector<std::pair<int, std::function<void(const AccessibilityPost&)>>> all;
    return all;
}

std::vector<AccessibilityPost>& posts()
{
    static std::vector<AccessibilityPost> recorded;
    return recorded;
}
}

bool Accessibility::isVoiceOverRunning()
{
    return voiceOverRunning.load();
}

void Accessibility::setVoiceOverRunning(bool running)
{
    // exchange stores the new value and returns the old one in one step, so only a real change
    // reaches the notification.
    if (voiceOverRunning.exchange(running) == running)
        return;
    NotificationCenter::defaultCenter().post(voiceOverStatusChangedNotification(), nullptr,
                                             {{QStringLiteral("running"), running}});
}

void Accessibility::post(AccessibilityEvent event, const QString& text)
{
    // Indexed by the enum's underlying value, so this order must match AccessibilityEvent's
    // declaration order.
    static const char* names[] = {"screen changed", "layout changed", "announcement"};
    qCInfo(lcUi).noquote() << QStringLiteral("accessibility %1%2").arg(QLatin1String(names[int(event)]),
                                                                        text.isEmpty() ? QString() : QStringLiteral(": ") + text);
    posts().push_back({event, text});
    // Looping over a copy lets a listener add or remove listeners during its call without breaking
    // this loop; a listener removed mid-loop is still called this round.
    const auto current = listeners();  // a listener may remove itself
    for (const auto& [key, listener] : current)
        listener(AccessibilityPost {event, text});
}

int Accessibility::addListener(std::function<void(const AccessibilityPost&)> listener)
{
    static int lastKey = 0;
    listeners().emplace_back(++lastKey, std::move(listener));
    return lastKey;
}

void Accessibility::removeListener(int key)
{
    std::erase_if(listeners(), [key](const auto& entry) { return entry.first == key; });
}

std::vector<AccessibilityPost> Accessibility::recordedPosts()
{
    return posts();
}

void Accessibility::clearRecordedPosts()
{
    posts().clear();
}

} // namespace platform::ui
