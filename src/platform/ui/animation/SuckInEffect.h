#pragma once

#include <QPolygonF>
#include <QRectF>

#include <functional>
#include <memory>
#include <vector>

namespace platform::ui {

class View;

// The four sides of a rectangle.
enum class RectEdge { Top, Left, Bottom, Right };

// Draws a view into a small rectangle as if sucked in: its sides bend in along smooth curves
// towards one edge of the target, then the picture slides along the curves through that edge
// until it fills the target, over the given time on the main loop's clock.
//
// The view itself is hidden while its picture (taken when the effect starts) is drawn bent by a
// layer laid over it in its superview; the view stays hidden afterwards, as it has gone into
// the target (the completion usually removes it). The completion runs once, when the time is up,
// whatever happened to the view meanwhile.
class SuckInEffect {
public:
    // `target` is in the coordinates of the view's superview; `edge` is the side of the target
    // the picture goes in through.
    static void run(const std::shared_ptr<View>& view, double duration, const QRectF& target, RectEdge edge,
                    std::function<void()> completion);

    // One slice of the bent picture: a quadrilateral of the picture (unit coordinates, 0..1 in
    // both directions) and the quadrilateral it is drawn into (the superview's coordinates).
    struct Strip {
        QPolygonF source;
        QPolygonF destination;
    };
    // The slices at `progress` (0: the picture in place; 1: inside the target) for a picture
    // that starts as `from`.
    static std::vector<Strip> strips(const QRectF& from, const QRectF& target, RectEdge edge, double progress,
                                     int count = stripCount);

    static constexpr int stripCount = 24;
    // The share of the time in which the sides bend before the picture starts to slide.
    static constexpr double bendShare = 0.35;
    // The name of the layer that draws the effect.
    static constexpr const char* layerName = "suckInEffect";
};

} // namespace platform::ui
