#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class QPainter;

namespace platform::ui {

class Layer;
class View;
class Window;

// Paints layer trees with QPainter as they are shown at this moment on the main loop's clock
// (presentation values): transforms (perspective ones included), opacity (a layer with
// sublayers fades as one picture), masks (the layer painted as one picture and cut by the mask's
// alpha), clipping to rounded bounds, corner radii, borders, blurred
// shadows, contents pictures, and what each kind of layer draws itself (views' content, text,
// images, gradients, shapes, particles, video frames). Drawing is deterministic: the same tree
// at the same time gives the same pixels.
// Lets the window's incremental painting leave layers out and draw kept pictures in their place.
class LayerPaintFilter {
public:
    virtual ~LayerPaintFilter() = default;
    // Called with the painter placed in the layer's coordinates; true when the filter has painted
    // the layer and its sublayers itself (or left them out), false to paint them as usual.
    virtual bool paintInstead(QPainter& painter, const Layer& model, const Layer& shown) = 0;
};

class Renderer {
public:
    // Paints `layer` and its sublayers in its superlayer's coordinates (its placement applied).
    static void paintLayer(QPainter& painter, const Layer& layer);
    // Paints `layer` and its sublayers in the layer's own coordinates (its placement ignored).
    static void paintLayerInPlace(QPainter& painter, const Layer& layer);

    // The whole window: laid out first, painted over black, `scale` pixels per point.
    static QImage renderWindow(Window& window, double scale);
    // A picture of a view and its subviews in the view's own coordinates, at `scale` pixels per
    // point (0: the current device's screen scale), on a clear background (the view's placement
    // and transform are left out).
    static QImage snapshot(View& view, double scale = 0);
    // Writes a snapshot as PNG; false (with a warning) when the file cannot be written.
    static bool writePng(const QImage& image, const QString& path);

    static void setUpPainter(QPainter& painter);
    // The filter every layer below the painted one passes through (null: none). Shadows are
    // painted past it, since their shapes take in sublayers wherever they lie.
    static void setPaintFilter(LayerPaintFilter* filter);
    static LayerPaintFilter* paintFilter();
    // `rect` with corners rounded by `radius` (no more than half its shorter side).
    static QPainterPath roundedRectPath(const QRectF& rect, double radius);
};

} // namespace platform::ui
