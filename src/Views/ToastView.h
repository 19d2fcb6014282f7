#pragma once

#include "platform/ui/text/Label.h"
#include "platform/ui/view/View.h"

#include <QPainterPath>

#include <cstdint>
#include <memory>

class QPainter;

// A speech bubble: an opaque rounded box with an optional small triangular arrow above or below
// it. It only draws the shape; its owner sets a clear background and alpha 0, adds a label of its
// own on top, places the toast, fades it in and takes it away. A band of 12 points on the
// arrow's side (below when the arrow points down, else above) is always kept free for the arrow.
class ToastView : public platform::ui::View {
public:
    ToastView() = default;
    explicit ToastView(const QRectF& frame);

    // 0xRRGGBB; bits above the 24 colour bits are ignored.
    std::int32_t fillColor() const { return fillColor_; }
    void setFillColor(std::int32_t color);
    bool isArrow() const { return isArrow_; }
    void setIsArrow(bool arrow);
    bool isArrowDown() const { return isArrowDown_; }
    void setIsArrowDown(bool down);
    // Moves a downward arrow right by a quarter of the width.
    bool isRight() const { return isRight_; }
    void setIsRight(bool right);
    // Present for owners that want one; the toast itself never makes or places it.
    std::shared_ptr<platform::ui::Label> label() const { return label_; }
    void setLabel(std::shared_ptr<platform::ui::Label> label) { label_ = std::move(label); }

    void draw(QPainter& painter, const QRectF& rect) override;
    std::optional<QRectF> drawnArea(const QRectF& bounds) const override;
    void drawOutlineInContext(QPainter& painter) const;
    // The outline drawOutlineInContext fills, in the view's coordinates.
    QPainterPath outlinePath() const;

private:
    std::int32_t fillColor_ = 0;
    bool isArrow_ = false;
    bool isArrowDown_ = false;
    bool isRight_ = false;
    std::shared_ptr<platform::ui::Label> label_;
};
