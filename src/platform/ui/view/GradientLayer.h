#pragma once

#include "platform/ui/view/Layer.h"

#include <QColor>
#include <QList>

namespace platform::ui {

// A layer filled with a linear gradient between colours, from its start point to its end point
// (unit coordinates of the bounds: (0, 0) top left, (1, 1) bottom right; top to bottom unless
// set), with the colours at the given locations (0..1; spread evenly when none are given).
// Animatable as "colors", "locations", "startPoint" and "endPoint".
class GradientLayer : public Layer {
public:
    GradientLayer() = default;
    static std::shared_ptr<GradientLayer> make() { return std::make_shared<GradientLayer>(); }

    QList<QColor> colors() const { return colors_; }
    void setColors(const QList<QColor>& colors);
    QList<double> locations() const { return locations_; }
    void setLocations(const QList<double>& locations);
    QPointF startPoint() const { return startPoint_; }
    void setStartPoint(const QPointF& point);
    QPointF endPoint() const { return endPoint_; }
    void setEndPoint(const QPointF& point);

    QVariant valueForKey(const QString& key) const override;
    bool setValueForKey(const QString& key, const QVariant& value) override;
    void drawContents(QPainter& painter, const Layer& presentation) const override;

protected:
    GradientLayer(const GradientLayer& other, bool presentationCopy);
    std::shared_ptr<Layer> makePresentationCopy() const override;

private:
    QList<QColor> colors_;
    QList<double> locations_;
    QPointF startPoint_ {0.5, 0};
    QPointF endPoint_ {0.5, 1};
};

} // namespace platform::ui
