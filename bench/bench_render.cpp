// Frame time of the renderer on a screen-sized tree: a pad screen (1024 x 768 points at scale 2)
// of tiles like the main screen's quilt, each a rounded, clipped picture with a bottom gradient,
// a title label and a badge — a few hundred views and layers in all. One frame must stay well
// under the 16.7 ms of 60 frames a second.
//
// The window is painted as the window host paints it (WindowPainter): a full frame, where
// everything has to be painted again (the screen behind the tiles changed), draws the tiles from
// their kept pictures; a frame where one tile animates paints that tile's area only. The renderer
// painting the whole tree directly, as the first frame and snapshots do, is measured beside them.

#include <benchmark/benchmark.h>

#include "platform/ui/text/Fonts.h"
#include "platform/ui/view/GradientLayer.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/window/Renderer.h"
#include "platform/ui/window/Window.h"
#include "platform/ui/window/WindowPainter.h"
#include "platform/ui/animation/Animation.h"

#include <QPainter>

using namespace platform::ui;

namespace {

Image tilePicture(int seed)
{
    QImage image(320, 180, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor::fromHsv((seed * 37) % 360, 140, 220));
    painter.fillRect(QRect(40, 30, 120, 90), QColor::fromHsv((seed * 53) % 360, 200, 160));
    return Image(image, 2.0);
}

// Tiles of 160 x 100 points in rows: 6 columns, 7 rows, 6 views and a gradient each.
std::shared_ptr<Window> buildScreen(int* viewCount)
{
    auto window = std::make_shared<Window>(QSizeF(1024, 768));
    auto screen = std::make_shared<View>(QRectF(0, 0, 1024, 768));
    screen->setBackgroundColor(QColor(250, 245, 235));
    window->addSubview(screen);
    int views = 2;
    const QFont titleFont = Fonts::font("LFTEtica-SemiBold", 13);
    for (int row = 0; row < 7; ++row) {
        for (int column = 0; column < 6; ++column) {
            const int index = row * 6 + column;
            auto tile = std::make_shared<View>(QRectF(12 + column * 168, 12 + row * 108, 160, 100));
            tile->layer()->setCornerRadius(6);
            tile->setClipsToBounds(true);
            auto picture = std::make_shared<ImageView>(tile->bounds());
            picture->setImage(tilePicture(index));
            picture->setContentMode(ContentMode::ScaleAspectFill);
            tile->addSubview(picture);
            auto gradient = GradientLayer::make();
            gradient->setFrame(QRectF(0, 50, 160, 50));
            gradient->setColors({QColor(0, 0, 0, 230), QColor(0, 0, 0, 0)});
            gradient->setStartPoint(QPointF(0, 1));
            gradient->setEndPoint(QPointF(0, 0));
            picture->layer()->addSublayer(gradient);
            auto plug = std::make_shared<View>(QRectF(8, 64, 110, 28));
            plug->setBackgroundColor(QColor(230, 60, 90));
            plug->layer()->setCornerRadius(3);
            plug->setClipsToBounds(true);
            tile->addSubview(plug);
            auto title = std::make_shared<Label>(QRectF(6, 4, 98, 20));
            title->setFont(titleFont);
            title->setTextColor(Qt::white);
            title->setText(QStringLiteral("Programme %1").arg(index + 1));
            plug->addSubview(title);
            auto badge = std::make_shared<View>(QRectF(134, 6, 20, 20));
            badge->setBackgroundColor(Qt::white);
            badge->layer()->setCornerRadius(10);
            badge->layer()->setBorderWidth(2);
            badge->layer()->setBorderColor(QColor(230, 60, 90));
            tile->addSubview(badge);
            auto overlay = std::make_shared<View>(tile->bounds());
            overlay->setBackgroundColor(Qt::black);
            overlay->setAlpha(0);
            tile->addSubview(overlay);
            screen->addSubview(tile);
            views += 6;
        }
    }
    *viewCount = views;
    return window;
}

QImage padFrame()
{
    QImage frame(QSize(2048, 1536), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2.0);
    return frame;
}

// Everything painted again each frame: the screen's background changes under the tiles.
void BM_RenderPadScreen(benchmark::State& state)
{
    int views = 0;
    auto window = buildScreen(&views);
    auto screen = window->subviews().front();
    QImage frame = padFrame();
    WindowPainter painter;
    bool shade = false;
    for (auto _ : state) {
        screen->setBackgroundColor(shade ? QColor(250, 245, 235) : QColor(245, 240, 230));
        shade = !shade;
        QPainter devicePainter(&frame);
        Renderer::setUpPainter(devicePainter);
        const QRegion painted = painter.paintFrame(devicePainter, *window);
        devicePainter.end();
        if (painted.boundingRect() != frame.rect())
            state.SkipWithError("the frame was not painted whole");
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["views"] = views;
    state.counters["pictures"] = painter.pictureCount();
    state.counters["picture_MB"] = double(painter.pictureBytes()) / (1024 * 1024);
}
BENCHMARK(BM_RenderPadScreen)->Unit(benchmark::kMillisecond);

// One tile grows and shrinks (a running scale animation); nothing else changes.
void BM_RenderPadScreenOneTileAnimating(benchmark::State& state)
{
    int views = 0;
    auto window = buildScreen(&views);
    auto tile = window->subviews().front()->subviews().at(15);
    auto pulse = BasicAnimation::make(QStringLiteral("transform.scale"), 1.0, 1.08, 0.4);
    pulse->setAutoreverses(true);
    pulse->setRepeatCount(1e9);
    tile->layer()->addAnimation(pulse, QStringLiteral("pulse"));
    QImage frame = padFrame();
    WindowPainter painter;
    {
        QPainter first(&frame);
        painter.paintFrame(first, *window);
    }
    double pixels = 0;
    for (auto _ : state) {
        QPainter devicePainter(&frame);
        Renderer::setUpPainter(devicePainter);
        const QRect painted = painter.paintFrame(devicePainter, *window).boundingRect();
        devicePainter.end();
        pixels += double(painted.width()) * painted.height();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["views"] = views;
    state.counters["painted_share"] = benchmark::Counter(pixels / (2048.0 * 1536.0), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RenderPadScreenOneTileAnimating)->Unit(benchmark::kMillisecond);

// The whole tree painted directly by the renderer, nothing kept (a snapshot, the first frame).
void BM_RenderPadScreenDirect(benchmark::State& state)
{
    int views = 0;
    auto window = buildScreen(&views);
    const double scale = 2.0;
    QImage frame(QSize(2048, 1536), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(scale);
    window->layoutIfNeeded();
    for (auto _ : state) {
        QPainter painter(&frame);
        Renderer::setUpPainter(painter);
        painter.fillRect(QRectF(0, 0, 1024, 768), Qt::black);
        Renderer::paintLayerInPlace(painter, *window->layer());
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["views"] = views;
}
BENCHMARK(BM_RenderPadScreenDirect)->Unit(benchmark::kMillisecond);

void BM_RenderPadScreenFaded(benchmark::State& state)
{
    // The same screen fading as one picture, as during a transition.
    int views = 0;
    auto window = buildScreen(&views);
    window->subviews().front()->setAlpha(0.5);
    QImage frame(QSize(2048, 1536), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2.0);
    window->layoutIfNeeded();
    for (auto _ : state) {
        QPainter painter(&frame);
        Renderer::setUpPainter(painter);
        Renderer::paintLayerInPlace(painter, *window->layer());
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["views"] = views;
}
BENCHMARK(BM_RenderPadScreenFaded)->Unit(benchmark::kMillisecond);

} // namespace
