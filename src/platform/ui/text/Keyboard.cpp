/*
 * Keeps one process-wide flag for whether the keyboard is up and turns show and hide calls into
 * will/did notification pairs with computed frames.
 */
#include "platform/ui/text/Keyboard.h"

#include "platform/core/Device.h"
#include "platform/core/NotificationCenter.h"

namespace platform::ui {

namespace {
bool shown = false;

void post(const QString& name, const QRectF& from, const QRectF& to)
{
    NotificationCenter::defaultCenter().post(name, nullptr, {{QStringLiteral("frame"), to},
                                                             {QStringLiteral("frameBegin"), from},
                                                             {QStringLiteral("duration"), Keyboard::slideDuration}});
}
} // namespace

bool Keyboard::isShown()
{
    return shown;
}

QRectF Keyboard::frameFor(const QSizeF& windowSize)
{
    // A pad window 1024 high gives round(469.0) = 469 at y 555; a phone window 800 high gives 400
    // at y 400.
    const double share = Device::current().isPad() ? 0.458 : 0.5;
    const double height = std::round(windowSize.height() * share);
    return QRectF(0, windowSize.height() - height, windowSize.width(), height);
}

void Keyboard::show(const QSizeF& windowSize)
{
    const QRectF frame = frameFor(windowSize);
    // Already up (another field took over): the same notifications, from where it already is.
    const QRectF from = shown ? frame : frame.translated(0, frame.height());
    shown = true;
    post(willShowNotification(), from, frame);
    // Both are posted at once; nothing waits for the slide duration.
    post(didShowNotification(), from, frame);
}

void Keyboard::hide(const QSizeF& windowSize)
{
    // A second hide posts nothing, so observers never get two hides in a row.
    if (!shown)
        return;
    shown = false;
    const QRectF frame = frameFor(windowSize);
    const QRectF below = frame.translated(0, frame.height());
    post(willHideNotification(), frame, below);
    post(didHideNotification(), frame, below);
}

} // namespace platform::ui
