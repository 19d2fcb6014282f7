#include <gtest/gtest.h>

#include "platform/ui/text/AttributedText.h"
#include "platform/ui/window/Blur.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/view/LayerShadow.h"
#include "platform/ui/window/Renderer.h"

#include <QPainter>

#include <cmath>

using namespace platform::ui;

namespace {

// Opaque black left of the middle, clear right of it.
QImage halfFilled(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x)
            image.setPixel(x, y, qRgba(0, 0, 0, 255));
    return image;
}

// The bounding box of pixels with any alpha, and the strongest alpha.
struct Ink {
    QRect box;
    int strongest = 0;
};

Ink inkOf(const QImage& image)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            if (alpha == 0)
                continue;
            ink.box |= QRect(x, y, 1, 1);
            ink.strongest = std::max(ink.strongest, alpha);
        }
    return ink;
}

std::shared_ptr<View> shadowedCard(const QColor& background)
{
    auto card = std::make_shared<View>(QRectF(40, 40, 80, 40));
    card->setBackgroundColor(background);
    card->layer()->setShadowColor(Qt::black);
    card->layer()->setShadowOpacity(1);
    card->layer()->setShadowRadius(8);
    card->layer()->setShadowOffset(QPointF(0, 10));
    return card;
}

} // namespace

TEST(Blur, SpreadsAnEdgeLikeAGaussianOfTheGivenSigma)
{
    // Across a straight edge a Gaussian blur gives the normal distribution's curve: half at the
    // edge, 84% one sigma inside, 16% one sigma outside.
    const double sigma = 6;
    const QImage edge = blurred(halfFilled(160, 60), sigma);
    const int middle = 80;
    auto alphaAt = [&](double x) { return qAlpha(edge.pixel(int(std::lround(x)), 30)) / 255.0; };
    EXPECT_NEAR(alphaAt(middle - 0.5), 0.5, 0.06);
    EXPECT_NEAR(alphaAt(middle - 0.5 - sigma), 0.84, 0.05);
    EXPECT_NEAR(alphaAt(middle - 0.5 + sigma), 0.16, 0.05);
    EXPECT_EQ(alphaAt(middle + blurMargin(sigma)), 0) << "the margin holds the whole spread";
    EXPECT_EQ(alphaAt(40), 1.0) << "far inside stays opaque";
    EXPECT_LT(alphaAt(0), 0.6) << "beyond the picture's edges counts as clear";

    const QImage sharp = halfFilled(20, 4);
    EXPECT_EQ(blurred(sharp, 0.1), sharp) << "too small a blur changes nothing";
    EXPECT_EQ(blurred(sharp, 2), blurred(sharp, 2)) << "deterministic";
}

TEST(LayerShadow, ABackgroundCastsASoftShadowOnceBlurredAndCachedAndAMaskCutsItOff)
{
    LayerShadow::clearCache();
    View scene(QRectF(0, 0, 160, 160));
    auto card = shadowedCard(Qt::white);
    scene.addSubview(card);

    const int blursBefore = LayerShadow::blurCount();
    const QImage image = Renderer::snapshot(scene, 1.0);
    // Below the card (its bottom edge is at y = 80, the shadow's at 90): dark near the shadow's
    // edge, fading outwards, clear far away.
    const int nearEdge = qAlpha(image.pixel(80, 86)), outside = qAlpha(image.pixel(80, 94)),
              farOut = qAlpha(image.pixel(80, 110));
    EXPECT_GT(nearEdge, outside);
    EXPECT_GT(outside, 0) << "blurred beyond the shape";
    EXPECT_LT(outside, 160);
    EXPECT_EQ(farOut, 0);
    EXPECT_EQ(image.pixelColor(80, 60), QColor(Qt::white)) << "the card covers its own shadow";

    EXPECT_EQ(Renderer::snapshot(scene, 1.0), image);
    auto twin = shadowedCard(Qt::white);
    twin->setFrame(QRectF(10, 100, 80, 40));
    scene.addSubview(twin);
    Renderer::snapshot(scene, 1.0);
    EXPECT_EQ(LayerShadow::blurCount() - blursBefore, 1) << "one blur for both cards and both paints";

    twin->removeFromSuperview();
    card->setClipsToBounds(true);
    EXPECT_EQ(qAlpha(Renderer::snapshot(scene, 1.0).pixel(80, 86)), 0) << "masking to the bounds cuts the shadow off";
}

TEST(LayerShadow, WithoutABackgroundThePictureCastsTheShadow)
{
    View scene(QRectF(0, 0, 160, 160));
    // A ring: clear in the middle, so the shadow's shape is the ring, not the bounds.
    QImage ring(60, 60, QImage::Format_ARGB32_Premultiplied);
    ring.fill(Qt::transparent);
    {
        QPainter painter(&ring);
        painter.setPen(QPen(Qt::red, 8));
        painter.drawEllipse(QRectF(4, 4, 52, 52));
    }
    auto picture = std::make_shared<ImageView>(QRectF(50, 50, 60, 60));
    picture->setImage(Image(ring));
    picture->layer()->setShadowOpacity(0.8);
    picture->layer()->setShadowRadius(2);
    picture->layer()->setShadowOffset(QPointF(30, 0));
    scene.addSubview(picture);

    const QImage image = Renderer::snapshot(scene, 1.0);
    EXPECT_GT(qAlpha(image.pixel(50 + 30 + 56, 80)), 0) << "the ring's right side, moved right";
    EXPECT_EQ(qAlpha(image.pixel(50 + 30 + 30, 80)), 0) << "the ring's clear middle casts nothing";
    EXPECT_EQ(image.pixelColor(54, 80).red(), 255) << "the ring itself over its shadow";
}

TEST(Label, AttributedShadowsAreBlurredByTheirRadius)
{
    auto render = [](double blurRadius) {
        auto label = std::make_shared<Label>(QRectF(0, 0, 200, 80));
        label->setTextAlignment(Qt::AlignHCenter);
        label->setFont(Fonts::font("LFTEtica-Bold", 24));
        label->setTextColor(Qt::transparent);  // only the shadow shows
        AttributedText text("Hurra");
        text.setShadow(0, text.length(), TextShadow{Qt::black, QPointF(0, 0), blurRadius});
        label->setAttributedText(text);
        return Renderer::snapshot(*label, 2.0);
    };
    const Ink sharp = inkOf(render(0)), soft = inkOf(render(6));
    EXPECT_EQ(sharp.strongest, 255);
    EXPECT_LT(soft.strongest, 230) << "thin strokes spread out";
    // A Gaussian of sigma 3 points (6 pixels at scale 2) reaches about 3 sigma past the glyphs.
    EXPECT_GE(sharp.box.left() - soft.box.left(), 10);
    EXPECT_GE(soft.box.bottom() - sharp.box.bottom(), 10);
    EXPECT_EQ(render(6), render(6));
}
