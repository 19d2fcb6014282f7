/*
 * Schedules a callback on the platform's delayed-call facility in three forms: plain, tied to a
 * std::weak_ptr owner, or tied to a QObject owner. Each form returns a default DelayedCall for an
 * empty callback and clamps a negative delay to zero, so -2.5 seconds runs as soon as the facility
 * allows. The owner forms check the owner only when the delay ends.
 */
#include "helpers/Tools.h"

#include <QObject>
#include <QPointer>

#include <algorithm>

platform::DelayedCall Tools::delayCallback(std::function<void()> callback, double totalSeconds)
{
    if (!callback)
        return {};
    return platform::DelayedCall::after(std::max(0.0, totalSeconds), std::move(callback));
}

platform::DelayedCall Tools::delayCallback(std::function<void()> callback, double totalSeconds,
                                           std::weak_ptr<const void> owner)
{
    if (!callback)
        return {};
    return platform::DelayedCall::after(std::max(0.0, totalSeconds),
                                        [callback = std::move(callback), owner = std::move(owner)] {
                                            // Held only while the callback runs.
                                            if (const auto alive = owner.lock())
                                                callback();
                                        });
}

platform::DelayedCall Tools::delayCallback(std::function<void()> callback, double totalSeconds, const QObject* owner)
{
    // A null owner schedules nothing, just as an empty callback does.
    if (!callback || !owner)
        return {};
    return platform::DelayedCall::after(std::max(0.0, totalSeconds),
                                        [callback = std::move(callback), guard = QPointer<const QObject>(owner)] {
                                            // QPointer turns null once the QObject is destroyed,
                                            // so a callback whose owner died during the delay is
                                            // skipped.
                                            if (guard)
                                                callback();
                                        });
}
