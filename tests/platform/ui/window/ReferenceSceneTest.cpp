/*
 * Builds one fixed scene: a bottom gradient, a rounded and bordered picture, a label, a tinted
 * template icon and a button. It renders the scene twice at scale 2 with Renderer::snapshot and
 * requires the two renders to match exactly. Only then is the render compared with the stored PNG.
 * A failed comparison leaves the render in the temp folder for inspection. The check fails once
 * more than one pixel in 500 differs by more than 8 in some channel.
 */
#include <gtest/gtest.h>

#include "platform/ui/control/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/view/GradientLayer.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/window/Renderer.h"
#include "platform/ui/image/SvgDocument.h"

#include <QDir>
#include <QFileInfo>

using namespace platform::ui;

// A small scene of what the screens are made of, rendered offscreen at scale 2 and compared with
// a picture kept beside this test. Run with POBBO_UPDATE_REFERENCE_IMAGES=1 to write the picture
// anew after a change of the renderer that is meant, and look at it before keeping it.

namespace {

QString referencePath()
{
    // The directory macro is pasted next to the literal, so the picture lives in the source tree.
    // An update therefore writes it where it is kept, not into the build folder.
    return QStringLiteral(POBBO_TESTS_SOURCE_DIR "/platform/ui/window/reference/scene.png");
}

// A picture made here, so the scene needs no files: diagonal bands of colour.
Image photo()
{
    // The hue steps 3 degrees per pixel along each diagonal. With x+y reaching 198, the hue goes
    // up to 594 before the modulo, so the bands run through the hue circle about 1.65 times.
    QImage image(120, 80, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor::fromHsv(((x + y) * 3) % 360, 160, 230));
    return Image(image, 1.0);
}

Image headIcon()
{
    SvgDocument icon;
    icon.loadData("<svg width='24' height='24' viewBox='0 0 24 24'>"
                  "<circle cx='12' cy='10' r='7'/><path d='M4 23 Q12 12 20 23 Z'/></svg>");
    // Rendered at 2 and tagged with scale 2, so the icon stays 24 points wide with 48 pixels
    // across. The template form is what the tint colour set on its ImageView below applies to.
    return Image(icon.render(2.0), 2.0).templateImage();
}

std::shared_ptr<View> buildScene()
{
    auto scene = std::make_shared<View>(QRectF(0, 0, 320, 200));
    scene->setBackgroundColor(QColor(245, 243, 238));

    auto gradient = GradientLayer::make();
    gradient->setFrame(QRectF(0, 120, 320, 80));
    gradient->setColors({QColor(20, 40, 120), QColor(20, 40, 120, 0)});
    // The gradient starts at the bottom edge and ends at the top, so the opaque blue lies along
    // the scene's bottom and fades upward to clear.
    gradient->setStartPoint(QPointF(0, 1));
    gradient->setEndPoint(QPointF(0, 0));
    scene->layer()->addSublayer(gradient);

    auto picture = std::make_shared<ImageView>(QRectF(16, 16, 120, 80));
    picture->setImage(photo());
    // The photo is 120 by 80 like the view, so aspect fill scales by exactly 1 here. The rounded
    // corners come from the clipping on the next lines.
    picture->setContentMode(ContentMode::ScaleAspectFill);
    picture->layer()->setCornerRadius(14);
    picture->setClipsToBounds(true);
    picture->layer()->setBorderWidth(3);
    picture->layer()->setBorderColor(Qt::white);
    scene->addSubview(picture);

    auto title = std::make_shared<Label>(QRectF(150, 20, 160, 20));
    title->setFont(Fonts::font("LFTEtica-SemiBold", 13));
    title->setTextColor(QColor(30, 30, 30));
    title->setText("Gratulerer med dagen!");
    scene->addSubview(title);

    auto head = std::make_shared<ImageView>(headIcon());
    head->setFrame(QRectF(150, 50, 24, 24));
    head->setTintColor(QColor(230, 80, 40));
    scene->addSubview(head);

    auto button = std::make_shared<Button>(QRectF(140, 140, 160, 40));
    button->setTitle("Behold profilen");
    button->setTitleFont(Fonts::font("LFTEtica-Book", 15));
    // Only the highlighted state gets a background, so the idle button draws just its border and
    // title.
    button->setBackgroundImage(Image::solidColor(QColor(0, 0, 0, 38)), ControlState::Highlighted);
    button->layer()->setBorderWidth(1);
    button->layer()->setBorderColor(Qt::white);
    button->layer()->setCornerRadius(5);
    button->setContentEdgeInsets(QMarginsF(17, 0, 17, 0));
    scene->addSubview(button);
    return scene;
}

// Pixels whose channels differ by more than a little; font rasterisers of other versions may
// move a few edge pixels, a broken renderer moves many.
int differingPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            const int difference = std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                                             std::abs(p.blue() - q.blue()), std::abs(p.alpha() - q.alpha())});
            // The comparison yields 0 or 1, so a pixel counts once however many of its channels
            // differ.
            count += difference > 8;
        }
    }
    return count;
}

} // namespace

TEST(ReferenceScene, RendersLikeItsReferencePictureAndTheSameTwice)
{
    auto scene = buildScene();
    // Converted to non-premultiplied ARGB32, so both the comparison and the saved PNG hold plain
    // colour values.
    const QImage rendered = Renderer::snapshot(*scene, 2.0).convertToFormat(QImage::Format_ARGB32);
    // The second render uses a freshly built tree, so nothing kept in the first tree can make the
    // two agree.
    EXPECT_EQ(rendered, Renderer::snapshot(*buildScene(), 2.0).convertToFormat(QImage::Format_ARGB32))
        << "the same scene renders identically twice";

    if (qEnvironmentVariableIntValue("POBBO_UPDATE_REFERENCE_IMAGES") == 1) {
        QDir().mkpath(QFileInfo(referencePath()).absolutePath());
        // The render is written and the test skipped. The comparison would only compare the
        // picture with itself.
        ASSERT_TRUE(rendered.save(referencePath(), "PNG"));
        GTEST_SKIP() << "reference picture written to " << referencePath().toStdString();
    }
    // A missing or unreadable file gives a null image, which the next assertion reports with the
    // way to create it.
    const QImage reference = QImage(referencePath()).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(reference.isNull()) << "no reference picture at " << referencePath().toStdString()
                                     << "; run with POBBO_UPDATE_REFERENCE_IMAGES=1 to make it";
    // differingPixels reads the second image at the first one's coordinates, so the sizes must
    // match before it runs.
    ASSERT_EQ(rendered.size(), reference.size());
    const int differing = differingPixels(rendered, reference);
    if (differing > 0) {
        const QString actual = QDir::temp().filePath("scene-rendered.png");
        rendered.save(actual, "PNG");
        std::cerr << "rendered scene written to " << actual.toStdString() << "\n";
    }
    // At scale 2 the 320 by 200 scene is 640 by 400 pixels, 256000 in all, so up to 512 may
    // differ.
    EXPECT_LE(differing, rendered.width() * rendered.height() / 500) << "pixels unlike the reference";
}
