#include "platform/ui/window/Accessibility.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/window/UiLog.h"

#include <atomic>

namespace platform::ui {

namespace {
std::atomic<bool> voiceOverRunning { false };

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
    if (voiceOverRunning.exchange(running) == running)
        return;
    NotificationCenter::defaultCenter().post(voiceOverStatusChangedNotification(), nullptr,
                                             {{QStringLiteral("running"), running}});
}

void Accessibility::post(AccessibilityEvent event, const QString& text)
{
    static const char* names[] = {"screen changed", "layout changed", "announcement"};
    qCInfo(lcUi).noquote() << QStringLiteral("accessibility %1%2").arg(QLatin1String(names[int(event)]),
                                                                        text.isEmpty() ? QString() : QStringLiteral(": ") + text);
    posts().push_back({event, text});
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
