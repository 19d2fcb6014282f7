#pragma once

#include "platform/ui/window/Renderer.h"

#include <QRect>
#include <QRegion>

#include <cstddef>
#include <memory>
#include <vector>

class QPainter;

namespace platform::ui {

class Layer;
class Window;

// Paints a window frame after frame, painting again only what changed since the frame before.
//
// Each frame first looks over the tree (`collectDamage`): a layer that changed (it asked to be
// displayed again: a property, its content, a sublayer added or taken away), that animates or
// that changes often (video, particles) damages the device pixels it and its sublayers covered in
// the last frame and those they cover now; layers whose placement alone moves are covered by the
// ancestor that moved them. Then `paint` paints the tree clipped to the damage, leaving out layers
// outside it.
//
// Unchanged subtrees (a tile with its picture and texts) are kept as pictures at device scale and
// drawn in one go; a picture is dropped as soon as anything in its subtree changes, and when its
// layer leaves the screen. Subtrees that animate or change often (video, particles) are painted
// directly. A kept picture is drawn at whole device pixels (its subtree may lie up
// to half a pixel from where it would be painted directly), the same whether it was kept or made
// afresh: painting only what changed gives the pixels of painting everything.
class WindowPainter : private LayerPaintFilter {
public:
    WindowPainter() = default;
    ~WindowPainter() override;
    WindowPainter(const WindowPainter&) = delete;
    WindowPainter& operator=(const WindowPainter&) = delete;

    // Lays the window out and returns the device pixels (at `scale` pixels per point) that changed
    // since the last call: all of the window the first time and after a change of size or scale.
    QRegion collectDamage(Window& window, double scale);
    // Paints the window as it is into `area` (device pixels) of the painter's device, over black;
    // the rest of the device is left as it was. Meant for the area of the last `collectDamage`
    // (and any more that needs painting): what lies outside the damage is left out.
    void paint(QPainter& painter, Window& window, const QRegion& area);
    // Both, as the tree stands at one instant (the clock is held while the frame is made, so
    // what is painted is what the damage was collected for): paints the damage and `alsoPaint`
    // (device pixels); returns the damage.
    QRegion paintFrame(QPainter& painter, Window& window, const QRegion& alsoPaint = QRegion());

    // Whether unchanged subtrees are kept as pictures (on by default).
    void setKeepsPictures(bool keeps) { keepsPictures_ = keeps; }
    std::size_t pictureBytes() const;
    int pictureCount() const;

private:
    struct Visit;
    struct Reach;

    Reach visit(Visit& visit, const Layer& layer, const QTransform& parent, const QRect& clip, bool ancestorChanged, bool inPlace);
    void markPictures(const Layer& layer, bool insideKept);
    void dropUnseenPictures();
    bool paintInstead(QPainter& painter, const Layer& model, const Layer& shown) override;
    bool drawPicture(QPainter& painter, const Layer& model);

    bool keepsPictures_ = true;
    bool building_ = false;
    quint64 frame_ = 0;
    double scale_ = 0;
    QSize size_;
    QRect painting_;
    std::vector<std::weak_ptr<const Layer>> pictured_;
};

} // namespace platform::ui
