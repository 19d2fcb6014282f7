#pragma once

#include "platform/ui/control/Control.h"

namespace platform::ui {

// An on/off control, 51 by 31 points: a tap flips it and sends ValueChanged; code sets it
// without sending. The thumb slides over 0.25 s when flipped with animation.
class Switch : public Control {
public:
    Switch();
    explicit Switch(const QRectF& frame);

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    QColor onTintColor() const { return onTint_; }
    void setOnTintColor(const QColor& color) { onTint_ = color; setNeedsDisplay(); }
    QColor thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(const QColor& color);

    QSizeF sizeThatFits(const QSizeF& size) const override;
    void draw(QPainter& painter, const QRectF& rect) override;
    std::optional<QRectF> drawnArea(const QRectF& bounds) const override;

protected:
    void endTracking(const Touch& touch) override;

private:
    bool on_ = false;
    QColor onTint_ {76, 217, 100};
    QColor thumbTint_ {Qt::white};
    std::shared_ptr<Layer> thumb_;
};

} // namespace platform::ui
