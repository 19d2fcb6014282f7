// An image view's picture drawn at the size it takes on screen while it grows under an animation.

#include <gtest/gtest.h>

#include "TestLoop.h"

#include "platform/ui/image/ImageView.h"
#include "platform/ui/view/Transform.h"
#include "platform/ui/window/Renderer.h"
#include "platform/ui/window/Window.h"

#include <QPainter>

using namespace platform::ui;

TEST(ImageViewScaling, APictureGrowingFromAnEdgeKeepsItsDetailAsItGrows)
{
    // A card that turns in from its edge (as a logo flips in) is drawn from almost no width up
    // to its own: a picture scaled for one of its first, narrow frames must not be stretched
    // over the later, wider ones.
    TestLoop loop;
    auto window = std::make_shared<Window>(QSizeF(80, 40));
    window->setBackgroundColor(Qt::black);
    // Four stripes: red, blue, red, blue.
    QImage stripes(40, 40, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&stripes);
        for (int stripe = 0; stripe < 4; ++stripe)
            painter.fillRect(stripe * 10, 0, 10, 40, stripe % 2 ? Qt::blue : Qt::red);
    }
    auto view = std::make_shared<ImageView>(QRectF(20, 0, 40, 40));
    view->setImage(Image(stripes));
    window->addSubview(view);
    View::performWithoutAnimation([&] { view->setTransform(scaleTransform(0.02, 1)); });
    View::animate(1.0, 0, AnimationCurve::Linear, [&] { view->setTransform(scaleTransform(1, 1)); });

    double now = 0;
    for (const double at : {0.03, 0.5, 0.98}) {
        SCOPED_TRACE(at);
        loop.advance(at - now);
        now = at;
        const QImage shown = Renderer::renderWindow(*window, 1.0);
        const double width = 40 * (0.02 + 0.98 * at);
        if (width < 16)
            continue;  // too narrow to tell its stripes apart
        for (int stripe = 0; stripe < 4; ++stripe) {
            const QColor colour = shown.pixelColor(int(40 - width / 2 + width * (stripe + 0.5) / 4), 20);
            const bool blue = stripe % 2;
            EXPECT_GT(blue ? colour.blue() : colour.red(), 180) << "stripe " << stripe;
            EXPECT_LT(blue ? colour.red() : colour.blue(), 80) << "stripe " << stripe;
        }
    }
}
