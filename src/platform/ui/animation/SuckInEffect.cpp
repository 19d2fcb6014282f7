/*
 * Draws the sucked-in effect from a snapshot of a view. `run` hides the view and lays a
 * SuckInLayer above it in the superview, then registers it for frames. It books removal of the
 * layer and the completion after the duration. On every paint the layer works out its progress
 * from the main loop's clock and asks `strips` for quadrilaterals. It then draws each slice of the
 * picture through a quad-to-quad mapping. `strips` works in a FlowFrame, with the sides bending in
 * during the first share of the time and the picture sliding afterwards.
 */
#include "platform/ui/animation/SuckInEffect.h"

#include "platform/core/Device.h"
#include "platform/core/MainLoop.h"
#include "platform/ui/animation/Animator.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/window/Renderer.h"
#include "platform/ui/view/View.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>

namespace platform::ui {

namespace {

// Eases 0..1 with zero slope at both ends: 0.5 stays 0.5, 0.25 becomes 0.15625.
double smoothstep(double x)
{
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3 - 2 * x);
}

double easeInOut(double x)
{
    x = std::clamp(x, 0.0, 1.0);
    // Cubic ease in and out: 0.25 gives 0.0625, 0.75 gives 0.9375.
    return x < 0.5 ? 4 * x * x * x : 1 - (-2 * x + 2) * (-2 * x + 2) * (-2 * x + 2) / 2;
}

// Coordinates turned so that the picture always flows towards growing u, into the target's
// entry edge at its smallest u; v runs across.
struct FlowFrame {
    RectEdge edge;

    struct Ranges {
        double u0, u1, v0, v1;
    };

    Ranges ranges(const QRectF& rect) const
    {
        switch (edge) {
        case RectEdge::Left: return {rect.left(), rect.right(), rect.top(), rect.bottom()};
        // Negating x makes u grow leftwards, so a right entry edge still sits at the target's
        // smallest u.
        case RectEdge::Right: return {-rect.right(), -rect.left(), rect.top(), rect.bottom()};
        case RectEdge::Top: return {rect.top(), rect.bottom(), rect.left(), rect.right()};
        case RectEdge::Bottom: return {-rect.bottom(), -rect.top(), rect.left(), rect.right()};
        }
        return {};
    }

    QPointF point(double u, double v) const
    {
        switch (edge) {
        case RectEdge::Left: return {u, v};
        // Undoes the negation in `ranges`, mapping flow coordinates back to the superview's.
        case RectEdge::Right: return {-u, v};
        case RectEdge::Top: return {v, u};
        case RectEdge::Bottom: return {v, -u};
        }
        return {};
    }

    // The picture's unit point at the share s along the flow and t across it.
    QPointF picturePoint(double s, double t) const
    {
        switch (edge) {
        case RectEdge::Left: return {s, t};
        // Mirrored with the flow so the picture keeps its orientation, e.g. s = 0 is the picture's
        // right side, drawn at u0 = -right.
        case RectEdge::Right: return {1 - s, t};
        case RectEdge::Top: return {t, s};
        case RectEdge::Bottom: return {t, 1 - s};
        }
        return {};
    }
};

// Draws the bent picture, in its superlayer's coordinates, as the clock moves on.
class SuckInLayer : public Layer {
public:
    SuckInLayer(QImage picture, const QRectF& from, const QRectF& target, RectEdge edge, double start, double duration)
        : picture_(std::move(picture)), from_(from), target_(target), edge_(edge), start_(start), duration_(duration)
    {
    }

    double progress() const
    {
        // A zero duration counts as finished at once.
        return duration_ > 0 ? std::clamp((MainLoop::nowSeconds() - start_) / duration_, 0.0, 1.0) : 1.0;
    }

    // Keeps the Animator ticking until the effect is done; afterwards the final state stays drawn
    // until the layer is removed.
    bool needsContinuousFrames() const override { return progress() < 1; }

    void drawContents(QPainter& painter, const Layer& presentation) const override
    {
        Layer::drawContents(painter, presentation);
        if (picture_.isNull())
            return;
        const QSizeF pixels = picture_.size();
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QTransform base = painter.transform();
        for (const auto& strip : SuckInEffect::strips(from_, target_, edge_, progress())) {
            QPolygonF source;
            for (const QPointF& point : strip.source)
                source << QPointF(point.x() * pixels.width(), point.y() * pixels.height());
            QTransform map;
            if (!QTransform::quadToQuad(source, strip.destination, map))
                continue;  // a strip squeezed to nothing
            // The strip's mapping is applied before the painter's own transform.
            painter.setTransform(map * base);
            // A hair wider than the strip, so no seam shows between neighbours.
            const QRectF part = source.boundingRect().adjusted(-0.5, -0.5, 0.5, 0.5).intersected(QRectF(QPointF(), pixels));
            painter.drawImage(part, picture_, part);
        }
        painter.restore();
    }

private:
    QImage picture_;
    QRectF from_;
    QRectF target_;
    RectEdge edge_;
    double start_;
    double duration_;
};

} // namespace

std::vector<SuckInEffect::Strip> SuckInEffect::strips(const QRectF& from, const QRectF& target, RectEdge edge,
                                                      double progress, int count)
{
    // At least one strip, which also keeps the divisions below from being by zero.
    count = std::max(1, count);
    const FlowFrame frame {edge};
    const auto view = frame.ranges(from);
    const auto into = frame.ranges(target);
    const double p = std::clamp(progress, 0.0, 1.0);
    // The bend reaches 1 at p = bendShare and stays there; the slide starts only then. At p =
    // 0.675 the slide input is (0.675 − 0.35) / 0.65 = 0.5, so slide = 0.5.
    const double bend = smoothstep(p / bendShare);
    const double slide = p <= bendShare ? 0 : easeInOut((p - bendShare) / (1 - bendShare));
    // How far the sides have come towards the target's at u: nothing at the picture's far end,
    // everything from the entry edge on.
    auto narrowing = [&](double u) {
        // If the target's entry edge is not ahead of the picture's trailing end, the sides narrow
        // fully everywhere.
        const double run = into.u0 - view.u0;
        return run > 0 ? smoothstep((u - view.u0) / run) : 1.0;
    };

    struct Section {
        double u, v0, v1;
    };
    std::vector<Section> sections;
    sections.reserve(std::size_t(count) + 1);
    // count + 1 cross sections bound count strips. Each moves from its place in the picture to its
    // place in the target as `slide` grows. Its width is pulled towards the target's by narrowing
    // at its current u, times the bend.
    for (int k = 0; k <= count; ++k) {
        const double s = double(k) / count;
        const double start = view.u0 + s * (view.u1 - view.u0);
        const double end = into.u0 + s * (into.u1 - into.u0);
        const double u = start + (end - start) * slide;
        const double w = narrowing(u) * bend;
        sections.push_back({u, view.v0 + (into.v0 - view.v0) * w, view.v1 + (into.v1 - view.v1) * w});
    }

    std::vector<Strip> result;
    result.reserve(std::size_t(count));
    for (int k = 0; k < count; ++k) {
        const double s0 = double(k) / count;
        const double s1 = double(k + 1) / count;
        const Section& a = sections[std::size_t(k)];
        const Section& b = sections[std::size_t(k) + 1];
        Strip strip;
        // Corner order matches the destination's, so quadToQuad maps each picture slice onto its
        // own section pair.
        strip.source << frame.picturePoint(s0, 0) << frame.picturePoint(s1, 0) << frame.picturePoint(s1, 1)
                     << frame.picturePoint(s0, 1);
        strip.destination << frame.point(a.u, a.v0) << frame.point(b.u, b.v0) << frame.point(b.u, b.v1)
                          << frame.point(a.u, a.v1);
        result.push_back(std::move(strip));
    }
    return result;
}

void SuckInEffect::run(const std::shared_ptr<View>& view, double duration, const QRectF& target, RectEdge edge,
                       std::function<void()> completion)
{
    // A negative duration becomes 0.
    duration = std::max(0.0, duration);
    std::shared_ptr<Layer> overlay;
    // Without a view or superview nothing is drawn, but the completion still runs after the
    // duration.
    if (view && view->superview()) {
        View* parent = view->superview();
        // Snapshot taken before the view is hidden.
        const QImage picture = Renderer::snapshot(*view, Device::current().scale());
        overlay = std::make_shared<SuckInLayer>(picture, view->frame(), target, edge, MainLoop::nowSeconds(), duration);
        overlay->setName(QString::fromLatin1(layerName));
        // The overlay gets the parent's bounds, so strip destinations given in the parent's
        // coordinates land in place.
        overlay->setBounds(parent->bounds());
        overlay->setPosition(parent->bounds().center());
        overlay->setOpacity(view->alpha());
        // Placed directly above the view's layer, so siblings above the view still cover the
        // effect.
        parent->layer()->insertSublayerAbove(overlay, view->layer().get());
        view->setHidden(true);
        Animator::shared().layerIsAnimating(overlay);
    }
    // Weak, so the delayed call does not keep the overlay alive; the superlayer holds it.
    std::weak_ptr<Layer> weakOverlay = overlay;
    DelayedCall::after(duration, [weakOverlay, completion = std::move(completion)] {
        if (auto layer = weakOverlay.lock())
            layer->removeFromSuperlayer();
        if (completion)
            completion();
    });
}

} // namespace platform::ui
