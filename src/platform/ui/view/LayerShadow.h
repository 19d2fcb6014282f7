#pragma once

#include <QRectF>

#include <functional>

class QPainter;

namespace platform::ui {

class Layer;

// The soft shadow under a layer, painted before the layer itself, in the layer's coordinates:
// the layer's shape moved by its shadow offset, filled with its shadow colour at its shadow
// opacity and blurred by its shadow radius (a Gaussian of half the radius). The shape is the
// rounded bounds when the layer has a background colour, otherwise whatever it draws (contents,
// text, sublayers), painted through `paintBody`. A layer that masks to its bounds casts none:
// the mask cuts the shadow off.
//
// Blurred pictures are kept in one cache for all layers, keyed by everything they depend on (the
// shape, the colour, the radius, the pixel scale), so a still layer blurs once and equal tiles
// share one picture.
class LayerShadow {
public:
    using BodyPainter = std::function<void(QPainter& painter)>;

    static bool casts(const Layer& shown);
    // `model` gives the sublayers whose shapes count when the layer has no background.
    static void paint(QPainter& painter, const Layer& model, const Layer& shown, const BodyPainter& paintBody);

    // Blurs made since the start (for tests of the cache).
    static int blurCount();
    static void clearCache();
};

} // namespace platform::ui
