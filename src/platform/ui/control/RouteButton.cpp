/*
 * Builds the route picker. The button opens a sheet over its window, holding one row per
 * audio-session output and placed next to the button, with the first output of the current route
 * ticked. The button refers to the open sheet only through a weak pointer, which closePicker uses
 * to remove it. A tap on the sheet or on a row closes the sheet, and a row also hands its output
 * to the session.
 */
#include "platform/ui/control/RouteButton.h"

#include "platform/core/Device.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/window/Window.h"

namespace platform::ui {

namespace {

constexpr double rowHeight = 44;
constexpr double listWidth = 240;
constexpr double listGap = 8;

// The name the list gives an output: the device's own by its model.
QString outputTitle(const media::AudioSession::Port& port)
{
    // The device's speaker is named by its model, as the device reports it; an empty model name
    // falls back to the port's own name.
    if (port.type == media::AudioSession::PortType::Speaker) {
        const QString model = Device::current().modelName();
        return model.isEmpty() ? port.name : model;
    }
    return port.name;
}

} // namespace

RouteButton::RouteButton() : Button(QRectF(0, 0, side, side))
{
    setImage(BundleImages::named(QStringLiteral("airplay")));
    setShowsTouchWhenHighlighted(true);
    setAccessibilityLabel(buttonLabel());
    setAccessibilityElement(true);
    addTarget(ControlEvent::TouchUpInside, [this](Control&) { openPicker(); });
}

void RouteButton::closePicker()
{
    // picker_ does not own the sheet; when the sheet has already gone, lock() yields null and only
    // the reset remains.
    if (auto open = picker_.lock())
        open->removeFromSuperview();
    picker_.reset();
}

void RouteButton::openPicker()
{
    // Any sheet still open is removed first, so each button shows at most one picker. Without a
    // window there is nothing to cover, and no picker opens.
    closePicker();
    Window* window = this->window();
    if (!window)
        return;

    // A clear sheet over the whole window takes the taps beside the list and closes it.
    auto sheet = std::make_shared<View>(window->bounds());
    sheet->setAccessibilityIdentifier(pickerIdentifier());
    sheet->layer()->setZPosition(2000);
    // Requires the button to be held by a shared_ptr. The handlers capture it weakly, so an open
    // sheet does not keep the button alive.
    std::weak_ptr<RouteButton> weakSelf = std::static_pointer_cast<RouteButton>(shared_from_this());
    sheet->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weakSelf](GestureRecognizer&) {
        if (auto self = weakSelf.lock())
            self->closePicker();
    }));

    const auto outputs = media::AudioSession::shared().availableOutputs();
    const auto current = media::AudioSession::shared().currentRoute();
    // The button's bounds in window coordinates, because the list is placed in the sheet, which
    // covers the window from its origin.
    const QRectF button = convertRectToView(bounds(), nullptr);
    // One row per output: two outputs give a list 88 points tall.
    const double height = rowHeight * outputs.size();
    // Below the button when it fits, else above it; kept inside the window.
    double top = button.bottom() + listGap;
    if (top + height > window->bounds().height())
        top = button.top() - listGap - height;
    // Centred on the button and kept 8 points from either window edge. In a 320-point window the
    // upper bound is 320 - 240 - 8 = 72, so a button centred at x 300 gives 180, clamped to 72.
    // The outer max keeps the bounds ordered when the window is narrower than the list.
    const double left = std::clamp(button.center().x() - listWidth / 2, listGap,
                                   std::max(listGap, window->bounds().width() - listWidth - listGap));
    auto list = std::make_shared<View>(QRectF(left, std::max(0.0, top), listWidth, height));
    list->setBackgroundColor(QColor(250, 250, 250, 240));
    list->layer()->setCornerRadius(12);
    list->setClipsToBounds(true);
    sheet->addSubview(list);

    for (qsizetype i = 0; i < outputs.size(); ++i) {
        const auto output = outputs.at(i);
        // Only the route's first output is compared; an empty current route ticks no row.
        const bool chosen = !current.outputs.isEmpty() && current.outputs.first() == output;
        auto row = std::make_shared<Button>(QRectF(0, i * rowHeight, listWidth, rowHeight));
        const QString title = outputTitle(output);
        row->setTitle(chosen ? QStringLiteral("✓  %1").arg(title) : title);
        row->setTitleColor(QColor(20, 20, 20));
        row->setTitleFont(Fonts::systemFont(17));
        row->setAccessibilityLabel(title);
        row->setAccessibilityElement(true);
        // The output is captured by value, so the choice still reaches the session when the button
        // is gone; only the closing is skipped then.
        row->addTarget(ControlEvent::TouchUpInside, [weakSelf, output](Control&) {
            if (auto self = weakSelf.lock())
                self->closePicker();
            media::AudioSession::shared().selectOutput(output);
        });
        list->addSubview(row);
    }
    window->addSubview(sheet);
    picker_ = sheet;
}

} // namespace platform::ui
