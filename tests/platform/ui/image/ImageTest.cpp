/*
 * Exercises the picture type end to end: decoding and encoding PNG and JPEG, tinting templates,
 * cropping and aspect filling, loading named pictures from the main bundle at the device's screen
 * scale, the cache kept for named pictures, drawing SVG path data, and how the image view places
 * and tints what it shows. Test pictures are built by quarters and written to a temporary folder
 * by write. ScopedBundle points the bundle's resources path at that folder and clears the bundle
 * image cache on the way in and on the way out, so a cached picture never crosses tests. Colour
 * checks after scaling or lossy encoding go through close, which allows a per-channel tolerance.
 */
#include <gtest/gtest.h>

#include "platform/core/Bundle.h"
#include "platform/core/Device.h"
#include "platform/core/MemoryWarnings.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/image/Image.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/window/Renderer.h"
#include "platform/ui/image/SvgDocument.h"

#include <QFile>
#include <QTemporaryDir>

#include <type_traits>
#include <utility>

using namespace platform::ui;

// Pixels asked of a temporary picture are a value, so a reference kept from
// `someCall().pixels()` cannot point into a picture already gone; those of a picture held
// somewhere are a reference to its own, not a copy.
static_assert(std::is_same_v<decltype(std::declval<Image>().pixels()), QImage>);
// Both the non-const and the const rvalue forms yield a QImage by value, while a const lvalue
// yields a reference.
static_assert(std::is_same_v<decltype(std::declval<const Image>().pixels()), QImage>);
static_assert(std::is_same_v<decltype(std::declval<const Image&>().pixels()), const QImage&>);

namespace {

QImage quarters()
{
    // 40 x 20: left half red, right half blue.
    QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
    // Every pixel is opaque, so any transparent pixel found later marks an area a placement left
    // undrawn.
    image.fill(Qt::red);
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            image.setPixelColor(x, y, Qt::blue);
    return image;
}

void write(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // An ASSERT in a void helper returns only from the helper, so a failed open skips the write
    // while the calling test carries on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Points the main bundle at a folder of pictures for the life of the object.
class ScopedBundle {
public:
    // The current path is saved first so the destructor can restore it, and the cache is cleared
    // after the switch so a picture loaded from the old folder cannot be served under the same
    // name.
    ScopedBundle() : previous_(platform::Bundle::main().resourcesPath())
    {
        platform::Bundle::main().setResourcesPath(folder.path());
        BundleImages::clearCache();
    }
    ~ScopedBundle()
    {
        platform::Bundle::main().setResourcesPath(previous_);
        BundleImages::clearCache();
    }
    // Public so tests can write files into it; as a member it is destroyed after the destructor
    // body has already restored the path.
    QTemporaryDir folder;

private:
    QString previous_;
};

// Every channel is compared, alpha included; the default of 8 allows for resampling, while the
// JPEG check passes 20.
bool close(const QColor& a, const QColor& b, int tolerance = 8)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

} // namespace

TEST(Image, DecodesAndEncodesJpegAndPngAndRefusesOtherData)
{
    const Image original(quarters());
    const Image fromPng = Image::fromData(original.pngData());
    ASSERT_FALSE(fromPng.isNull());
    EXPECT_EQ(fromPng.pixels().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(fromPng.size(), QSizeF(40, 20));

    const QByteArray jpeg = original.jpegData(0.9);
    EXPECT_TRUE(jpeg.startsWith("\xFF\xD8"));
    const Image fromJpeg = Image::fromData(jpeg, 2.0);
    EXPECT_TRUE(close(fromJpeg.pixels().pixelColor(30, 10), QColor(Qt::blue), 20));
    // 40 x 20 pixels at scale 2 make 20 x 10 points.
    EXPECT_EQ(fromJpeg.size(), QSizeF(20, 10)) << "a scale of 2 halves the size in points";

    EXPECT_TRUE(Image::fromData("not a picture").isNull());
    // Empty data is refused just like data that is not a picture.
    EXPECT_TRUE(Image::fromData({}).isNull());
    EXPECT_TRUE(Image().jpegData().isEmpty());
}

TEST(Image, TemplatesTintCropsFillAndSolidColours)
{
    // Without a size the picture is 1 x 1, and the alpha of 38 is read back unchanged.
    const Image dot = Image::solidColor(QColor(0, 0, 0, 38));
    EXPECT_EQ(dot.size(), QSizeF(1, 1));
    EXPECT_EQ(dot.pixels().pixelColor(0, 0).alpha(), 38);

    // Making it a template and then tinting keeps only the shape; both halves are opaque, so both
    // turn green, and the tinted result is no longer a template.
    const Image tinted = Image(quarters()).templateImage().tinted(Qt::green);
    EXPECT_EQ(tinted.pixels().pixelColor(5, 5), QColor(Qt::green));
    EXPECT_EQ(tinted.pixels().pixelColor(35, 5), QColor(Qt::green)) << "only the shape counts";
    EXPECT_FALSE(tinted.isTemplate());

    // Filling 10 x 10 from 40 x 20 scales by 0.5 to 20 x 10 and keeps the middle columns 5..15,
    // which straddle the red and blue seam at 10; so x 1 is red and x 8 is blue.
    const Image filled = Image(quarters()).aspectFilled(QSizeF(10, 10));
    EXPECT_EQ(filled.size(), QSizeF(10, 10));
    EXPECT_TRUE(close(filled.pixels().pixelColor(1, 5), QColor(Qt::red)));
    EXPECT_TRUE(close(filled.pixels().pixelColor(8, 5), QColor(Qt::blue))) << "the centre of the wide picture";

    // A 20 x 20 centre crop of 40 x 20 takes columns 10..30, so its left half is red and its right
    // half blue.
    const Image centre = Image(quarters()).centreCropped(QSizeF(20, 20));
    EXPECT_EQ(centre.size(), QSizeF(20, 20));
    EXPECT_EQ(centre.pixels().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(centre.pixels().pixelColor(19, 0), QColor(Qt::blue));
    // A crop larger than the picture leaves it at its own size, while a rect wholly outside it
    // gives a null picture.
    EXPECT_EQ(Image(quarters()).centreCropped(QSizeF(100, 100)).size(), QSizeF(40, 20));
    EXPECT_TRUE(Image(quarters()).cropped(QRectF(100, 100, 5, 5)).isNull());
}

TEST(Image, NamedBundlePicturesComeFromPngAndSvgAtTheScreenScale)
{
    ScopedBundle bundle;
    write(bundle.folder.filePath("Confetti.png"), Image(quarters()).pngData());
    QImage sharp = quarters().scaled(80, 40);
    write(bundle.folder.filePath("Confetti@2x.png"), Image(sharp).pngData());
    // Sized 20 x 10 over a 40 x 20 viewBox: opaque green over x 20..40, a half-opaque red strip
    // over x 0..10, and x 10..20 left clear.
    write(bundle.folder.filePath("Disc.svg"),
          "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10' viewBox='0 0 40 20'>"
          "<g transform='translate(20 0)'><rect x='0' y='0' width='20' height='20' fill='#00ff00'/></g>"
          "<path d='M0 0 H 10 V 20 H 0 Z' fill='rgb(255,0,0)' fill-opacity='0.5'/></svg>");
    // Path data that cannot be parsed, used to check that a broken file gives a null picture.
    write(bundle.folder.filePath("Broken.svg"), "<svg><path d='M 0 0 L x'/></svg>");

    {
        platform::Device plainScreen = platform::Device::pad();
        plainScreen.setScale(1);
        // The scale-1 device holds only until the end of this block.
        platform::ScopedDevice device(plainScreen);
        const Image plain = Image::named("Confetti");
        EXPECT_EQ(plain.size(), QSizeF(40, 20));
        EXPECT_EQ(plain.scale(), 1.0);
    }

    {
        platform::Device retina = platform::Device::pad();
        retina.setScale(2);
        platform::ScopedDevice device(retina);
        // Cleared so the Confetti loaded at scale 1 above cannot be handed back from the cache.
        BundleImages::clearCache();
        const Image twice = Image::named("Confetti");
        EXPECT_EQ(twice.scale(), 2.0);
        EXPECT_EQ(twice.size(), QSizeF(40, 20)) << "same points, more pixels";
        const Image disc = Image::named("Disc");
        // At scale 2 the 20 x 10 point size renders to 40 x 20 pixels, one pixel per viewBox unit,
        // so x 30 falls in the green, x 2 in the half red and x 15 in the gap.
        EXPECT_EQ(disc.pixels().size(), QSize(40, 20)) << "10 points high at scale 2";
        EXPECT_EQ(disc.pixels().pixelColor(30, 10), QColor(0, 255, 0));
        EXPECT_TRUE(close(disc.pixels().pixelColor(2, 10), QColor(255, 0, 0, 128), 2));
        EXPECT_EQ(disc.pixels().pixelColor(15, 10).alpha(), 0);
        EXPECT_EQ(Image::named("Disc.png").pixels().size(), QSize(40, 20)) << "a named bitmap the bundle draws";
    }
    EXPECT_TRUE(Image::named("Broken").isNull());
    EXPECT_TRUE(Image::named("Missing").isNull());
    // A name that reaches outside the resources folder yields a null picture.
    EXPECT_TRUE(Image::named("../outside").isNull());
}

TEST(Image, NamedPicturesAreKeptUntilAMemoryWarning)
{
    ScopedBundle bundle;
    write(bundle.folder.filePath("Confetti.png"), Image(quarters()).pngData());
    const Image first = Image::named("Confetti");
    ASSERT_FALSE(first.isNull());
    // An equal buffer address shows the second lookup returned the kept picture.
    EXPECT_EQ(Image::named("Confetti").pixels().constBits(), first.pixels().constBits()) << "kept, not read again";

    platform::MemoryWarnings::post();
    const Image again = Image::named("Confetti");
    // After the warning the lookup gives a different buffer holding equal pixels.
    EXPECT_NE(again.pixels().constBits(), first.pixels().constBits()) << "still kept after the warning";
    EXPECT_EQ(again.pixels(), first.pixels());
}

TEST(Image, SvgPathDataWithCurvesAndArcsDraws)
{
    SvgDocument document;
    // The first path draws a circle of radius 40 about (50, 50) from two arcs; the second strokes
    // a curve built from C, S, Q and T commands.
    ASSERT_TRUE(document.loadData("<svg width='100' height='100'>"
                                  "<path d='M10,50 a40,40 0 1,0 80,0 a40,40 0 1,0 -80,0z' fill='black'/>"
                                  "<path d='M 0 0 C 10 0 10 10 20 10 S 30 20 40 20 Q 50 20 50 30 T 60 40' stroke='red' fill='none'/>"
                                  "<circle cx='50' cy='50' r='5' fill='white'/></svg>"));
    const QImage image = document.render(1.0);
    EXPECT_EQ(image.pixelColor(50, 20), QColor(Qt::black)) << "inside the circle made of arcs";
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::white));
    // (5, 95) lies outside the circle and away from the curve, so it stays transparent.
    EXPECT_EQ(image.pixelColor(5, 95).alpha(), 0);
    QString error;
    // A document that is not SVG fails to load and fills in the error text.
    EXPECT_FALSE(document.loadData("<html/>", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ImageView, PlacesByContentModeAndDrawsTemplatesInTheTint)
{
    auto view = std::make_shared<ImageView>(QRectF(0, 0, 40, 40));
    view->setImage(Image(quarters()));
    // Fitting 40 x 20 into 40 x 40 keeps scale 1 and leaves clear 10-point bands above and below,
    // so y 5 is clear.
    view->setContentMode(ContentMode::ScaleAspectFit);
    QImage image = Renderer::snapshot(*view, 1.0);
    EXPECT_EQ(image.pixelColor(20, 5).alpha(), 0) << "fitted: clear above and below";
    EXPECT_TRUE(close(image.pixelColor(5, 20), QColor(Qt::red)));

    // Filling scales 40 x 20 to 80 x 40, centred at offset -20, so view x 10 shows picture x 30
    // (red) and view x 30 shows x 50 (blue); clipping keeps the overflow inside the bounds.
    view->setContentMode(ContentMode::ScaleAspectFill);
    view->setClipsToBounds(true);
    image = Renderer::snapshot(*view, 1.0);
    EXPECT_TRUE(close(image.pixelColor(10, 2), QColor(Qt::red))) << "filled: no clear band";
    EXPECT_TRUE(close(image.pixelColor(30, 38), QColor(Qt::blue)));

    view->setImage(Image(quarters()).templateImage());
    view->setTintColor(Qt::green);
    // Centred at natural size, the 40 x 20 picture spans y 10..30, so y 5 is clear, and the
    // template draws both halves in the view's tint.
    view->setContentMode(ContentMode::Center);
    image = Renderer::snapshot(*view, 1.0);
    EXPECT_EQ(image.pixelColor(5, 20), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(35, 20), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(20, 5).alpha(), 0);
    // Image views start with user interaction off.
    EXPECT_FALSE(view->isUserInteractionEnabled());
}
