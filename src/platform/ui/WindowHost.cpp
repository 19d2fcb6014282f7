/*
 * Binds a Window to a Qt raster window. The Surface subclass paints the window's view tree through
 * PlaceholderRenderer on each paint event, and the host installs a display handler so that any
 * requestDisplay in the tree schedules a Qt update. The handler captures a raw surface pointer, so
 * the destructor removes it while the surface still exists, because the Window can outlive the
 * host.
 */
#include "platform/ui/WindowHost.h"

#include "platform/ui/PlaceholderRenderer.h"

#include <QPainter>
#include <QRasterWindow>

namespace platform::ui {

class WindowHost::Surface : public QRasterWindow {
public:
    explicit Surface(std::shared_ptr<ui::Window> window)
        : window_(std::move(window))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        PlaceholderRenderer::paint(painter, *window_);
    }

private:
    std::shared_ptr<ui::Window> window_;  // qualified: QSurface has an enumerator "Window"
};

WindowHost::WindowHost(std::shared_ptr<Window> window)
    : window_(window ? std::move(window) : std::make_shared<Window>())
    , surface_(std::make_unique<Surface>(window_))
{
    surface_->resize(window_->frame().size().toSize());
    surface_->setTitle(QStringLiteral("Pobbo"));
    window_->setDisplayHandler([surface = surface_.get()] { surface->update(); });
}

WindowHost::~WindowHost()
{
    window_->setDisplayHandler(nullptr);
}

QWindow* WindowHost::qtWindow() const
{
    return surface_.get();
}

void WindowHost::show()
{
    surface_->resize(window_->frame().size().toSize());
    surface_->show();
}

void WindowHost::hide()
{
    surface_->hide();
}

bool WindowHost::isVisible() const
{
    return surface_->isVisible();
}

void WindowHost::update()
{
    surface_->update();
}

QImage WindowHost::snapshot(double scale) const
{
    const QSizeF points = window_->frame().size();
    // For example, a 390×844-point window at scale 3 gives a 1170×2532-pixel image. The device
    // pixel ratio lets the renderer keep drawing in points.
    QImage image((points * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    PlaceholderRenderer::paint(painter, *window_);
    return image;
}

} // namespace platform::ui
