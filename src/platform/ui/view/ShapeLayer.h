#pragma once

#include "platform/ui/view/Layer.h"

#include <QPainterPath>

namespace platform::ui {

// A layer that draws a path (in its own coordinates): filled (black unless set; an invalid
// colour fills nothing) and stroked (nothing unless a stroke colour is set), the stroke drawn
// from strokeStart to strokeEnd (fractions of the path's length), so a growing strokeEnd draws
// the line on. Animatable as "path" (at once), "fillColor", "strokeColor", "lineWidth",
// "strokeStart" and "strokeEnd".
class ShapeLayer : public Layer {
public:
    ShapeLayer() = default;
    static std::shared_ptr<ShapeLayer> make() { return std::make_shared<ShapeLayer>(); }

    QPainterPath path() const { return path_; }
    void setPath(const QPainterPath& path);
    QColor fillColor() const { return fillColor_; }
    void setFillColor(const QColor& color);
    QColor strokeColor() const { return strokeColor_; }
    void setStrokeColor(const QColor& color);
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width);
    double strokeStart() const { return strokeStart_; }
    void setStrokeStart(double fraction);
    double strokeEnd() const { return strokeEnd_; }
    void setStrokeEnd(double fraction);
    Qt::PenCapStyle lineCap() const { return lineCap_; }
    void setLineCap(Qt::PenCapStyle cap) { lineCap_ = cap; setNeedsDisplay(); }
    Qt::PenJoinStyle lineJoin() const { return lineJoin_; }
    void setLineJoin(Qt::PenJoinStyle join) { lineJoin_ = join; setNeedsDisplay(); }
    Qt::FillRule fillRule() const { return fillRule_; }
    void setFillRule(Qt::FillRule rule) { fillRule_ = rule; setNeedsDisplay(); }

    QVariant valueForKey(const QString& key) const override;
    bool setValueForKey(const QString& key, const QVariant& value) override;
    void drawContents(QPainter& painter, const Layer& presentation) const override;
    std::optional<QRectF> drawnArea(const Layer& presentation) const override;

    // The part of `path` between two fractions of its length, as open lines.
    static QPainterPath trimmedPath(const QPainterPath& path, double start, double end);

protected:
    ShapeLayer(const ShapeLayer& other, bool presentationCopy);
    std::shared_ptr<Layer> makePresentationCopy() const override;

private:
    QPainterPath path_;
    QColor fillColor_ {Qt::black};
    QColor strokeColor_;
    double lineWidth_ = 1;
    double strokeStart_ = 0;
    double strokeEnd_ = 1;
    Qt::PenCapStyle lineCap_ = Qt::FlatCap;
    Qt::PenJoinStyle lineJoin_ = Qt::MiterJoin;
    Qt::FillRule fillRule_ = Qt::WindingFill;
};

} // namespace platform::ui
