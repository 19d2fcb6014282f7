#pragma once

#include <QBrush>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

namespace platform::ui {

// The SVG pictures of the app bundle, which the project draws itself: shapes (path, rect, circle,
// ellipse, line, polyline, polygon) in groups with transforms, filled and stroked in plain colours
// with opacities. Gradients, text, filters, masks and references are not read: such parts are
// left out. A damaged file fails to load with an error text.
class SvgDocument {
public:
    bool load(const QString& path, QString* error = nullptr);
    bool loadData(const QByteArray& data, QString* error = nullptr);

    // Size in points (the width and height attributes, else the view box).
    QSizeF size() const { return size_; }
    // Drawn at `scale` pixels per point on a clear background.
    QImage render(double scale) const;
    // Drawn into `target` (points) with the painter as it is.
    void paint(QPainter& painter, const QRectF& target) const;

private:
    struct Shape {
        QPainterPath path;  // in view-box units, transforms applied
        QBrush fill;
        QPen stroke;        // Qt::NoPen when not stroked
        double opacity = 1;
    };

    QSizeF size_;
    QRectF viewBox_;
    std::vector<Shape> shapes_;
};

} // namespace platform::ui
