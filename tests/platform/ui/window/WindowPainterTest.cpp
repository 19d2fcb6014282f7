/*
 * WindowPainter paints a window into a device image frame by frame and returns the damaged region.
 * It keeps pictures of some layers between frames and moves or drops them as the tree changes. The
 * tests check that each partial frame equals a whole repaint by the same painter and stays close
 * to Renderer::renderWindow. The damage must stay small for local changes. Kept pictures must be
 * remade only when their content changes, and an animated frame must show the tree at the instant
 * the frame began.
 */
#include <gtest/gtest.h>

#include "TestLoop.h"

#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/view/GradientLayer.h"
#include "platform/ui/view/ShapeLayer.h"
#include "platform/ui/window/Renderer.h"
#include "platform/ui/window/Window.h"
#include "platform/ui/window/WindowPainter.h"

#include <QPainter>

#include <functional>

using namespace platform::ui;

namespace {

// At scale 2 the 320 by 200 window fills the 640 by 400 image that deviceImage makes.
constexpr double scale = 2.0;

Image stripes(int seed)
{
    // The seed shifts the hue by 70 degrees per tile, so neighbouring tiles look different.
    QImage image(90, 60, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor::fromHsv((seed * 70 + (x + y) * 4) % 360, 170, 220));
    return Image(image, 1.0);
}

// A small quilt: tiles (clipped, rounded, a picture larger than the tile, a gradient, a title and
// a badge) at fractional positions, a free label whose text runs out of its bounds, and a card
// casting a shadow of its sublayers.
struct Scene {
    std::shared_ptr<Window> window = std::make_shared<Window>(QSizeF(320, 200));
    std::shared_ptr<View> screen = std::make_shared<View>(QRectF(0, 0, 320, 200));
    std::vector<std::shared_ptr<View>> tiles;
    std::vector<std::shared_ptr<Label>> titles;
    std::shared_ptr<Label> caption = std::make_shared<Label>(QRectF(10, 172, 60, 16));
    std::shared_ptr<View> card = std::make_shared<View>(QRectF(230.25, 110.5, 70, 50));
    std::shared_ptr<View> cardDot = std::make_shared<View>(QRectF(10, 10, 20, 20));

    Scene()
    {
        screen->setBackgroundColor(QColor(250, 245, 235));
        window->addSubview(screen);
        for (int i = 0; i < 4; ++i) {
            // Tiles start at x 8.3, 85.0, 161.7 and 238.4, with odd ones 45 points lower, so edges
            // fall between device pixels.
            auto tile = std::make_shared<View>(QRectF(8.3 + i * 76.7, 10.6 + (i % 2) * 45, 70, 80));
            tile->layer()->setCornerRadius(6);
            tile->setClipsToBounds(true);
            // The 90 by 60 stripes aspect-fill 70 by 80 at a scale of max(70/90, 80/60) ≈ 1.33,
            // giving about 120 by 80. The tile's clip cuts off the overflow.
            auto picture = std::make_shared<ImageView>(tile->bounds());
            picture->setImage(stripes(i));
            picture->setContentMode(ContentMode::ScaleAspectFill);
            tile->addSubview(picture);
            auto shade = GradientLayer::make();
            // The shade covers the picture's lower half, under the title.
            shade->setFrame(QRectF(0, 40, 70, 40));
            shade->setColors({QColor(0, 0, 0, 200), QColor(0, 0, 0, 0)});
            shade->setStartPoint(QPointF(0, 1));
            shade->setEndPoint(QPointF(0, 0));
            picture->layer()->addSublayer(shade);
            auto title = std::make_shared<Label>(QRectF(4, 58, 62, 16));
            title->setFont(Fonts::font("LFTEtica-SemiBold", 11));
            title->setTextColor(Qt::white);
            title->setText(QStringLiteral("Tile %1").arg(i + 1));
            tile->addSubview(title);
            auto badge = std::make_shared<View>(QRectF(50, 4, 16, 16));
            badge->setBackgroundColor(Qt::white);
            badge->layer()->setCornerRadius(8);
            tile->addSubview(badge);
            screen->addSubview(tile);
            tiles.push_back(tile);
            titles.push_back(title);
        }
        caption->setFont(Fonts::font("LFTEtica-Book", 12));
        caption->setTextColor(Qt::black);
        // Zero lines means no limit, so longer text can draw beyond the 16-point-high label.
        caption->setNumberOfLines(0);
        caption->setText(QStringLiteral("Kort"));
        screen->addSubview(caption);
        // The card has no background, so its shadow has only its sublayers to come from.
        card->layer()->setShadowOpacity(0.6);
        card->layer()->setShadowRadius(4);
        card->layer()->setShadowOffset(QPointF(3, 5));
        cardDot->setBackgroundColor(QColor(30, 90, 200));
        card->addSubview(cardDot);
        screen->addSubview(card);
    }
};

QImage deviceImage()
{
    QImage image(QSize(640, 400), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::magenta);  // anything left unpainted shows
    return image;
}

// Paints only what changed since the painter's last frame on this image and returns that region.
// The painter keeps its state between calls.
QRegion paintFrame(WindowPainter& painter, Window& window, QImage& image)
{
    QPainter devicePainter(&image);
    Renderer::setUpPainter(devicePainter);
    return painter.paintFrame(devicePainter, window);
}

// All of the window painted as it is now, by the same painter.
QImage paintWhole(WindowPainter& painter, Window& window)
{
    QImage image = deviceImage();
    QPainter devicePainter(&image);
    Renderer::setUpPainter(devicePainter);
    // Given the whole image as the region, it repaints everything, which is the reference for a
    // partial frame.
    painter.paint(devicePainter, window, QRegion(image.rect()));
    return image;
}

int differingPixels(const QImage& a, const QImage& b, int tolerance)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            count += std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()), std::abs(p.blue() - q.blue()),
                               std::abs(p.alpha() - q.alpha())}) > tolerance;
        }
    }
    return count;
}

} // namespace

TEST(WindowPainter, PaintingOnlyWhatChangedGivesThePixelsOfPaintingEverything)
{
    TestLoop loop;
    Scene scene;
    WindowPainter painter;
    QImage frame = deviceImage();
    // The painter has painted nothing yet, so its first frame's damage is the whole image.
    EXPECT_EQ(paintFrame(painter, *scene.window, frame), QRegion(frame.rect())) << "the first frame is painted whole";

    struct Step {
        const char* change;
        std::function<void()> apply;
        // Largest allowed area of the damage's bounding box, as a share of the image. The nothing
        // step's 0 allows no damage.
        double largestShareOfWindow;  // of the damage; 1: anything
    };
    const std::vector<Step> steps = {
        {"nothing", [] {}, 0},
        {"a title's text", [&] { scene.titles[1]->setText(QStringLiteral("Another title")); }, 0.1},
        {"a caption running out of its bounds", [&] { scene.caption->setText(QStringLiteral("A caption much longer than its label, on several lines")); }, 0.3},
        {"a tile moved by a fraction of a point", [&] { scene.tiles[0]->setFrame(scene.tiles[0]->frame().translated(3.3, 1.7)); }, 0.2},
        {"a badge hidden", [&] { scene.tiles[2]->subviews().back()->setHidden(true); }, 0.05},
        {"a tile faded", [&] { scene.tiles[3]->setAlpha(0.5); }, 0.2},
        {"a sublayer of the shadowed card", [&] { scene.cardDot->setFrame(QRectF(40, 20, 20, 20)); }, 0.2},
        {"a title moved to another tile", [&] { scene.tiles[2]->addSubview(scene.titles[1]); }, 0.4},
        {"a tile taken away", [&] { scene.tiles[0]->removeFromSuperview(); }, 1},
        {"a tile's picture mid-way through a move", [&] {
             View::animate(1.0, 0, AnimationCurve::Linear, [&] { scene.tiles[1]->subviews().front()->setCenter(QPointF(20, 30)); });
             // 0.37 s into a linear one-second move. The next steps go on to 0.68 s and then past
             // the end at 1.68 s.
             loop.advance(0.37);
         }, 0.2},
        {"the same move further on", [&] { loop.advance(0.31); }, 0.2},
        {"the move ended", [&] { loop.advance(1.0); }, 0.2},
        {"the screen's background", [&] { scene.screen->setBackgroundColor(QColor(20, 30, 40)); }, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        const QRegion damage = paintFrame(painter, *scene.window, frame);
        const QRect bounds = damage.boundingRect();
        // The bounding box, not the region, must fit. For 0.1 that is 25600 of the 256000 device
        // pixels, a box of about 160 by 160.
        EXPECT_LE(double(bounds.width()) * bounds.height(), step.largestShareOfWindow * frame.width() * frame.height())
            << "painted again: " << bounds.x() << "," << bounds.y() << " " << bounds.width() << "x" << bounds.height();
        const QImage whole = paintWhole(painter, *scene.window);
        // Zero tolerance: a partial frame over the previous pixels must equal a full repaint
        // exactly.
        EXPECT_EQ(differingPixels(frame, whole, 0), 0);
        // Against the renderer's own snapshot: kept pictures lie on whole pixels, so edges may
        // move by half a pixel, nothing more.
        const QImage snapshot = Renderer::renderWindow(*scene.window, scale);
        // Up to one pixel in 50, 5120 here, may differ by more than 8 from the renderer's output.
        EXPECT_LE(differingPixels(frame, snapshot, 8), frame.width() * frame.height() / 50);
    }
}

TEST(WindowPainter, KeepsPicturesOfUnchangedTilesAndDropsThemWhenTheyChangeOrLeave)
{
    TestLoop loop;
    Scene scene;
    WindowPainter painter;
    QImage frame = deviceImage();
    paintFrame(painter, *scene.window, frame);
    EXPECT_EQ(painter.pictureCount(), 5) << "four tiles and the card";
    // The cache key identifies this exact picture, so a changed key means it was made again.
    const auto kept = scene.tiles[1]->layer()->paintRecord().picture.cacheKey();

    scene.titles[1]->setText(QStringLiteral("Changed"));
    scene.tiles[3]->setHidden(true);
    paintFrame(painter, *scene.window, frame);
    EXPECT_NE(scene.tiles[1]->layer()->paintRecord().picture.cacheKey(), kept) << "made again after its title changed";
    // After hiding one tile, three tiles and the card keep pictures.
    EXPECT_TRUE(scene.tiles[3]->layer()->paintRecord().picture.isNull()) << "dropped when hidden";
    EXPECT_EQ(painter.pictureCount(), 4);

    const auto unchanged = scene.tiles[2]->layer()->paintRecord().picture.cacheKey();
    // Seven points are 14 pixels at scale 2, so kept pictures can shift by whole pixels without
    // being remade.
    scene.screen->setBounds(QRectF(QPointF(7, 0), scene.screen->bounds().size()));  // everything moves by whole pixels
    paintFrame(painter, *scene.window, frame);
    EXPECT_EQ(scene.tiles[2]->layer()->paintRecord().picture.cacheKey(), unchanged) << "moved, not made again";

    WindowPainter plain;
    // With keeping turned off, every frame paints straight from the tree, so the count stays 0.
    plain.setKeepsPictures(false);
    QImage plainFrame = deviceImage();
    scene.screen->setBackgroundColor(Qt::white);
    paintFrame(plain, *scene.window, plainFrame);
    EXPECT_EQ(plain.pictureCount(), 0);
    EXPECT_EQ(differingPixels(plainFrame, Renderer::renderWindow(*scene.window, scale), 0), 0)
        << "without pictures it paints what the renderer paints";
}

namespace {

// A backdrop that takes time to draw, as a big picture does on a busy machine: while `slow`,
// the clock moves on each time it is drawn.
class SlowBackdrop : public View {
public:
    using View::View;
    bool slow = false;
    // Each draw while slow moves the virtual clock 6 ms forward. Anything read from the clock
    // later in the same frame then sees a later time.
    void draw(QPainter& painter, const QRectF& rect) override
    {
        painter.fillRect(rect, QColor(30, 110, 210));
        if (slow)
            platform::MainLoop::instance().setVirtualNow(platform::MainLoop::now().addMSecs(6));
    }
};

} // namespace

TEST(WindowPainter, AFrameShowsTheTreeAtOneInstantHoweverLongItsPaintingTakes)
{
    TestLoop loop;
    auto window = std::make_shared<Window>(QSizeF(320, 200));
    auto backdrop = std::make_shared<SlowBackdrop>(QRectF(0, 0, 320, 200));
    window->addSubview(backdrop);
    // A panel that fades on the right, painted again in every frame, and a white ring that
    // shrinks and flies from it to the top left corner, as a photo zooms into a button.
    auto panel = std::make_shared<View>(QRectF(150, 0, 170, 200));
    panel->setBackgroundColor(QColor(240, 200, 60));
    window->addSubview(panel);
    auto ring = std::make_shared<View>(QRectF(170, 90, 100, 100));
    ring->layer()->setCornerRadius(50);
    ring->layer()->setBorderWidth(12);
    ring->layer()->setBorderColor(Qt::white);
    window->addSubview(ring);

    WindowPainter painter;
    QImage frame = deviceImage();
    paintFrame(painter, *window, frame);
    View::animate(0.5, 0, AnimationCurve::EaseOut, [&] {
        panel->setAlpha(0.2);
        // The ring shrinks to 0.3 and moves up and left; the panel fades over the same half
        // second, easing out.
        ring->setTransform(QTransform::fromScale(0.3, 0.3) * QTransform::fromTranslate(-190, -120));
    });
    auto& clock = platform::MainLoop::instance();
    // Twenty frames of 1/30 s take about 0.67 s, passing the end of the half-second animation.
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        loop.advance(1.0 / 30);
        // The instant the frame begins, before the slow backdrop moves the clock on.
        const QDateTime instant = platform::MainLoop::now();
        backdrop->slow = true;
        paintFrame(painter, *window, frame);
        backdrop->slow = false;
        // The frame against the whole window as it stood when the frame began.
        const QDateTime later = platform::MainLoop::now();
        // The reference is rendered at the frame's starting instant. The clock is then put back so
        // time keeps moving forward for the loop.
        clock.setVirtualNow(instant);
        const QImage expected = Renderer::renderWindow(*window, scale);
        clock.setVirtualNow(later);
        // The allowed difference per channel is 8, but not a single pixel may exceed it.
        EXPECT_EQ(differingPixels(frame, expected, 8), 0) << "the ring cut off or left behind";
    }
}
