/*
 * Tests a popover that shows a content screen beside an anchor rectangle, and an image picker
 * whose crop step hands a square picture to its delegate. SetUp points the photo library at a
 * fresh temporary folder and TearDown clears that setting, so the album holds only files a test
 * writes there. Touches go into a 1024 x 768 window whose root screen logs its appearance calls,
 * and the injector advances the test loop as it taps.
 */
#include <gtest/gtest.h>

#include "PresentationTestSupport.h"
#include "TestLoop.h"

#include "platform/services/PhotoLibrary.h"
#include "platform/ui/input/TouchInjector.h"
#include "platform/ui/screen/ImagePicker.h"
#include "platform/ui/screen/Popover.h"
#include "platform/ui/window/Window.h"

#include <QTemporaryDir>

using namespace platform::ui;

namespace {

class DismissCounter : public PopoverDelegate {
public:
    int dismissed = 0;
    // Counts delegate calls, so a test can tell a dismissal by the user from one made in code.
    void popoverControllerDidDismissPopover(Popover&) override { ++dismissed; }
};

class PickedRecorder : public ImagePickerDelegate {
public:
    std::vector<Image> picked;
    void imagePickerPickedImage(ImagePicker&, const Image& image) override { picked.push_back(image); }
};

class PopoverAndImagePickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stops the test before the library is pointed at a folder that could not be made.
        ASSERT_TRUE(album.isValid());
        platform::services::PhotoLibrary::setPicturesFolderForTesting(album.path());
        window = std::make_shared<Window>(QSizeF(1024, 768));
        root = std::make_shared<AppearanceLoggingScreen>(QStringLiteral("root"), log);
        window->setRootScreen(root);
        injector = std::make_unique<TouchInjector>(window);
        injector->setClockAdvance([this](double seconds) { loop.advance(seconds); });
    }
    // Clears the folder setting so later tests do not use this folder, which QTemporaryDir removes
    // when the fixture is destroyed.
    void TearDown() override { platform::services::PhotoLibrary::setPicturesFolderForTesting(std::nullopt); }

    TestLoop loop;
    QTemporaryDir album;
    QStringList log;
    std::shared_ptr<Window> window;
    std::shared_ptr<AppearanceLoggingScreen> root;
    std::unique_ptr<TouchInjector> injector;
};

// A 300 x 200 picture: left third red, the rest blue.
Image landscapePicture()
{
    QImage pixels(300, 200, QImage::Format_RGB32);
    pixels.fill(Qt::blue);
    // Columns 0 to 99 are red, so any crop whose left edge is below x = 100 starts with red.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 100; ++x)
            pixels.setPixel(x, y, qRgb(255, 0, 0));
    return Image(pixels);
}

} // namespace

TEST_F(PopoverAndImagePickerTest, APopoverOpensBesideItsAnchorAndATapOutsideClosesItTellingTheDelegate)
{
    QStringList contentLog;
    auto content = std::make_shared<AppearanceLoggingScreen>(QStringLiteral("content"), contentLog);
    auto popover = Popover::make(content);
    popover->setContentSize(QSizeF(300, 200));
    auto counter = std::make_shared<DismissCounter>();
    popover->setDelegate(counter);

    // The anchor's bottom is at 180; the expected frame starts below it at y 190, and its left is
    // Popover::margin, kept on screen.
    popover->presentFromRect(QRectF(100, 100, 80, 80), *root->view(), true);
    loop.advance(0.5);
    ASSERT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(popover->containerView()->frame(), QRectF(Popover::margin, 190, 300, 200)) << "below, kept on screen";
    EXPECT_EQ(Popover::containing(*content), popover);
    EXPECT_EQ(contentLog, (QStringList {"content:willAppear", "content:didAppear"}));

    // A tap inside is the content's; one outside closes.
    injector->tap(QPointF(100, 250));
    EXPECT_TRUE(popover->isPopoverVisible());
    injector->tap(QPointF(900, 700));
    loop.advance(0.5);
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(counter->dismissed, 1);
    EXPECT_FALSE(content->view()->superview());
    EXPECT_FALSE(Popover::containing(*content));

    // Near the bottom it opens above; closed in code it tells nobody.
    popover->presentFromRect(QRectF(500, 650, 80, 80), *root->view(), false);
    EXPECT_EQ(popover->containerView()->frame().bottom(), 640);
    popover->dismiss(false);
    EXPECT_FALSE(popover->isPopoverVisible());
    // A dismissal in code leaves the count at 1.
    EXPECT_EQ(counter->dismissed, 1);
}

TEST_F(PopoverAndImagePickerTest, TheCropStepHandsOnThePictureInsideTheFixedSquareMovedAndZoomed)
{
    auto picker = ImagePicker::make(std::make_shared<ImagePickerController>());
    picker->setCropSize(QSizeF(100, 100));
    auto recorder = std::make_shared<PickedRecorder>();
    picker->setDelegate(recorder);
    const auto screen = picker->imagePickerController();
    root->present(screen, false);
    window->layoutIfNeeded();

    screen->openCropStep(landscapePicture());
    ASSERT_TRUE(screen->isCropping());
    // The picture covers the square at the least: 200 high shown 100 high, centred.
    EXPECT_EQ(screen->pictureFrame().size(), QSizeF(150, 100));
    EXPECT_EQ(screen->croppedImage().size(), QSizeF(200, 200));
    // Centred, the 150-wide picture overhangs the square by 25 on each side, 50 source pixels, so
    // the crop starts at x 50 and its column 10 is source x 60, red.
    EXPECT_EQ(screen->croppedImage().pixels().pixelColor(10, 100), QColor(Qt::red)) << "the centre square from x = 50";

    // Moved as far right as it goes: the left edge of the picture.
    screen->movePicture(QPointF(500, 0));
    EXPECT_EQ(screen->pictureFrame().left(), screen->cropFrame().left());
    EXPECT_EQ(screen->croppedImage().pixels().pixelColor(150, 100), QColor(Qt::blue));
    // Zooming out never leaves the square uncovered; zooming in takes a smaller part.
    screen->zoom(0.5);
    EXPECT_EQ(screen->pictureFrame().height(), 100);
    // Zoom 2 makes the picture 200 high on screen, so the 100-point square now covers 100 source
    // pixels.
    screen->zoom(2);
    EXPECT_EQ(screen->croppedImage().size(), QSizeF(100, 100));

    // Tapping the button labelled "Velg" hands the cropped 100 x 100 picture to the delegate once.
    injector->tap(*window->viewWithAccessibilityLabel(QStringLiteral("Velg")));
    ASSERT_EQ(recorder->picked.size(), 1u);
    EXPECT_EQ(recorder->picked[0].size(), QSizeF(100, 100));
    EXPECT_EQ(root->presentedViewController(), screen) << "the delegate closes the picker";
}

TEST_F(PopoverAndImagePickerTest, TheAlbumListsItsPicturesAndCancelClosesThePickerHandingNothing)
{
    // One picture saved in the album before the picker opens, so its list has exactly one entry.
    landscapePicture().pixels().save(album.filePath("one.png"));
    auto picker = ImagePicker::make(nullptr);
    auto recorder = std::make_shared<PickedRecorder>();
    picker->setDelegate(recorder);
    const auto screen = picker->imagePickerController();
    root->present(screen, false);
    window->layoutIfNeeded();
    EXPECT_EQ(screen->albumPictures().size(), 1);

    // Tapping the album entry opens the crop step, and the button labelled "Tilbake" returns to
    // the album without picking.
    injector->tap(*window->viewWithAccessibilityLabel(QStringLiteral("Bilde 1")));
    ASSERT_TRUE(screen->isCropping());
    injector->tap(*window->viewWithAccessibilityLabel(QStringLiteral("Tilbake")));
    EXPECT_FALSE(screen->isCropping()) << "back to the album";

    // The button labelled "Avbryt" closes the picker after the loop advances, and the delegate is
    // handed nothing.
    injector->tap(*window->viewWithAccessibilityLabel(QStringLiteral("Avbryt")));
    loop.advance(1.0);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_TRUE(recorder->picked.empty());
}
