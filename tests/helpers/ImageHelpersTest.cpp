/*
 * Tests the image helpers in Tools and CommonTools: an aspect-fill crop, a resize at device scale,
 * a one-pixel colour image, a zoom into the profile photo and a view snapshot. ScopedDevice sets
 * the device scale, which fixes pixel sizes and devicePixelRatio. The profile test points the file
 * data root at a temporary folder and resets the DataHandler singleton, so the store starts empty
 * and no profile is current.
 */
#include <gtest/gtest.h>

#include "helpers/Tools.h"
#include "platform/core/Device.h"
#include "platform/core/Files.h"
#include "platform/ui/view/View.h"
#include "store/DataHandler.h"
#include "store/UserProfile.h"
#include "support/TestLoop.h"

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>

#include "model/QtPrinters.h" // readable Qt values in failure messages

using platform::Device;
using platform::ScopedDevice;

namespace {

// Four quadrants in four colours, so where a picture was cut shows in its corners.
QImage quadrants(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, Qt::red);
    // Using width - width / 2 gives odd sizes' extra column and row to the right and bottom
    // quadrants, so all pixels are painted.
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, Qt::green);
    painter.fillRect(0, height / 2, width / 2, height - height / 2, Qt::blue);
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::yellow);
    return image;
}

// Rows of colour bands: band i is drawn in colour i, so a crop's edges show which bands survive.
QImage horizontalBands(int width, int height, const QList<QColor>& colours)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // The band width is an integer division, so remainder columns at the right stay unpainted. The
    // sizes used here (120 / 3, 90 / 3) divide exactly.
    const int band = width / int(colours.size());
    for (int i = 0; i < colours.size(); ++i)
        painter.fillRect(i * band, 0, band, height, colours[i]);
    return image;
}

QColor at(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

Device deviceWithScale(double scale)
{
    // Starts from the pad device and changes only the scale.
    Device device = Device::pad();
    device.setScale(scale);
    return device;
}

// ---- aspect-fill crop ----

struct CropCase {
    const char* name;
    QSize image;
    QSizeF target;
    // Where the image's top-left lands in the target (the scaled image's offset), and its scale.
    QPointF offset;
    // The factor applied to the whole source, which is the larger of the two width and height
    // ratios.
    double scale;
};

class AspectFillCropTest : public ::testing::TestWithParam<CropCase> { };

TEST_P(AspectFillCropTest, ScalesByTheLargerRatioAndCentresTheOverflow)
{
    const CropCase& crop = GetParam();
    // Each source pixel's colour is its own position, so every result pixel tells where it came from.
    QImage source(crop.image, QImage::Format_ARGB32_Premultiplied);
    // Each pixel's red and green are its x and y mod 256, so a result pixel's colour shows which
    // source pixel it came from.
    for (int x = 0; x < source.width(); ++x)
        for (int y = 0; y < source.height(); ++y)
            source.setPixelColor(x, y, QColor(x % 256, y % 256, 128));

    const QImage result = Tools::imageByScalingAndCroppingForSize(crop.target, source);
    ASSERT_EQ(result.size(), crop.target.toSize());
    EXPECT_EQ(result.devicePixelRatio(), 1.0);
    // A target pixel's centre maps back to source pixel (p - offset) / scale.
    for (const QPoint p : { QPoint(0, 0), QPoint(int(crop.target.width()) - 1, int(crop.target.height()) - 1),
                            QPoint(int(crop.target.width()) / 2, int(crop.target.height()) / 3) }) {
        // For WideMovedLeft, 200 × 100 goes into 100 × 100. The scale is max(0.5, 1) = 1 and the
        // 100 extra columns are split, so the offset is -50. Target (0, 0) then reads source x
        // 50.5, colour (50, 0). For SmallScaledUpAndCut, 50 × 100 goes into 200 × 200. The ratios
        // are 4 and 2, so the scale is 4, the image becomes 200 × 400 and the offset is (0, -100).
        const QPointF sourcePoint = (QPointF(p) + QPointF(0.5, 0.5) - crop.offset) / crop.scale;
        const QColor expected(int(sourcePoint.x()) % 256, int(sourcePoint.y()) % 256, 128);
        const QColor actual = at(result, p.x(), p.y());
        // A tolerance of 2 allows for smoothing between neighbouring source pixels.
        EXPECT_NEAR(actual.red(), expected.red(), 2) << crop.name << " at " << p.x() << "," << p.y();
        EXPECT_NEAR(actual.green(), expected.green(), 2) << crop.name << " at " << p.x() << "," << p.y();
    }
    // The CommonTools operation takes the very same steps.
    EXPECT_EQ(CommonTools::imageByScalingAndCroppingForSize(crop.target, source), result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AspectFillCropTest,
    ::testing::Values(CropCase { "WideMovedLeft", { 200, 100 }, { 100, 100 }, { -50, 0 }, 1.0 },
                      CropCase { "TallMovedUp", { 100, 200 }, { 100, 100 }, { 0, -50 }, 1.0 },
                      CropCase { "SameSize", { 120, 80 }, { 120, 80 }, { 0, 0 }, 1.0 },
                      CropCase { "SameProportionsScaledDown", { 200, 100 }, { 100, 50 }, { 0, 0 }, 0.5 },
                      CropCase { "SmallScaledUpAndCut", { 50, 100 }, { 200, 200 }, { 0, -100 }, 4.0 }),
    [](const ::testing::TestParamInfo<CropCase>& info) { return std::string(info.param.name); });

TEST(ImageHelpersTest, CropAndResizeOfNothingGiveNothing)
{
    EXPECT_TRUE(Tools::imageByScalingAndCroppingForSize({ 10, 10 }, QImage()).isNull());
    // A zero-width target also gives a null image instead of an empty one.
    EXPECT_TRUE(Tools::imageByScalingAndCroppingForSize({ 0, 10 }, quadrants(4, 4)).isNull());
    EXPECT_TRUE(CommonTools::resizeImageWithImage(QImage(), { 10, 10 }).isNull());
}

TEST(ImageHelpersTest, ResizeDrawsTheWholeImageAtTheDeviceScale)
{
    ScopedDevice device(deviceWithScale(2));
    // The whole 2 : 1 picture is squeezed into 20 × 30 points without cropping, so the corners
    // keep red and yellow. At scale 2 that is 40 × 60 pixels.
    const QImage resized = CommonTools::resizeImageWithImage(quadrants(100, 50), { 20, 30 });
    EXPECT_EQ(resized.size(), QSize(40, 60));
    EXPECT_EQ(resized.devicePixelRatio(), 2.0);
    EXPECT_EQ(at(resized, 1, 1), QColor(Qt::red));
    EXPECT_EQ(at(resized, 38, 58), QColor(Qt::yellow));
}

TEST(ImageHelpersTest, ColourImageIsOnePixel)
{
    const QImage image = Tools::imageWithColor(QColor(0, 0, 0, 77));
    EXPECT_EQ(image.size(), QSize(1, 1));
    // The colour's alpha is kept in the pixel.
    EXPECT_EQ(at(image, 0, 0).alpha(), 77);
}

// ---- zoomed profile photo ----

TEST(ImageHelpersTest, ZoomKeepsTheCentralPartAtTheDeviceScale)
{
    ScopedDevice device(deviceWithScale(2));
    const QImage photo = horizontalBands(120, 60, { Qt::red, Qt::green, Qt::blue });

    const QImage whole = Tools::zoomedImage(photo, 1);
    // Factor 1 keeps the full 120 × 60 points, since the size is divided by the factor.
    EXPECT_EQ(whole.deviceIndependentSize(), QSizeF(120, 60));
    EXPECT_EQ(at(whole, 2, 2), QColor(Qt::red));
    EXPECT_EQ(at(whole, whole.width() - 2, 2), QColor(Qt::blue));

    // Factor 1.5: the central 80 x 40 points, from x 20 to 100 of the photo.
    const QImage zoomed = Tools::zoomedImage(photo, 1.5f);
    // At factor 1.5, 120 / 1.5 = 80 and 60 / 1.5 = 40, starting at (120 - 80) / 2 = 20. At scale 2
    // that is 160 × 80 pixels.
    EXPECT_EQ(zoomed.size(), QSize(160, 80));
    EXPECT_EQ(zoomed.devicePixelRatio(), 2.0);
    // The red band covers photo x 0 to 40, so x 20 to 40 survives at the left edge.
    EXPECT_EQ(at(zoomed, 2, 40), QColor(Qt::red)) << "the red band's right half stays";
    EXPECT_EQ(at(zoomed, 80, 40), QColor(Qt::green));
    EXPECT_EQ(at(zoomed, 157, 40), QColor(Qt::blue));
    EXPECT_EQ(at(zoomed, 80, 1).alpha(), 255) << "no clear margin";
}

TEST(ImageHelpersTest, ZoomOfZeroOrLessIsNoZoom)
{
    const QImage photo = quadrants(30, 20);
    // Zero, negative and NaN factors return the photo unchanged, compared as equal images.
    for (float factor : { 0.0f, -1.5f, std::numeric_limits<float>::quiet_NaN() })
        EXPECT_EQ(Tools::zoomedImage(photo, factor), photo) << factor;
    // A tiny factor would ask for an enormous image; the result is null instead.
    EXPECT_TRUE(Tools::zoomedImage(photo, 1e-6f).isNull()) << "too large a picture is not made";
    EXPECT_TRUE(Tools::zoomedImage(QImage(), 1.5f).isNull());
}

class ZoomedProfileImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old root is saved before redirecting, so TearDown can put it back after the store is
        // reset.
        previousRoot = platform::Files::dataRoot();
        platform::Files::setDataRoot(root.path());
        DataHandler::resetSharedForTests();
    }
    void TearDown() override
    {
        DataHandler::resetSharedForTests();
        platform::Files::setDataRoot(previousRoot);
    }
    static DataHandler& store() { return DataHandler::sharedDataHandler(); }

    TestLoop loop;
    QTemporaryDir root;
    QString previousRoot;
};

TEST_F(ZoomedProfileImageTest, UsesTheCurrentProfilesPhoto)
{
    EXPECT_TRUE(Tools::getZoomedProfileImage(1.5f).isNull()) << "no current profile";

    // A profile with a null image; -1, -1 and the two nullopts are passed as they stand.
    store().saveNewUserProfileWithImage(QImage(), QStringLiteral("Uten bilde"), -1, -1, std::nullopt, std::nullopt);
    store().setCurrentUserProfile(store().getUserProfiles().first());
    EXPECT_TRUE(Tools::getZoomedProfileImage(1.5f).isNull()) << "a profile without a photo";

    ScopedDevice device(deviceWithScale(1));
    // updateImage sets the current profile's photo; 90 × 30 zoomed by 1.5 at scale 1 gives 60 ×
    // 20.
    store().updateImage(horizontalBands(90, 30, { Qt::red, Qt::green, Qt::blue }));
    const QImage zoomed = Tools::getZoomedProfileImage(1.5f);
    EXPECT_EQ(zoomed.size(), QSize(60, 20));
    // Factor 0 means no zoom, so the photo's own 90 × 30 comes back.
    EXPECT_EQ(Tools::getZoomedProfileImage(0).size(), QSize(90, 30));
}

// ---- snapshot ----

TEST(ImageHelpersTest, SnapshotOfAViewAtTheDeviceScale)
{
    ScopedDevice device(deviceWithScale(2));
    // The frame's origin at (5, 5) does not shift the snapshot: 30 × 20 points give 60 × 40 pixels
    // at scale 2.
    auto view = std::make_shared<platform::ui::View>(QRectF(5, 5, 30, 20));
    view->setBackgroundColor(Qt::blue);
    auto child = std::make_shared<platform::ui::View>(QRectF(15, 0, 15, 20));
    child->setBackgroundColor(Qt::red);
    view->addSubview(child);

    const QImage snapshot = Tools::imageFromView(view);
    EXPECT_EQ(snapshot.size(), QSize(60, 40));
    EXPECT_EQ(snapshot.devicePixelRatio(), 2.0);
    EXPECT_EQ(at(snapshot, 2, 2), QColor(Qt::blue));
    // Pixel (50, 30) is point (25, 15), inside the red child, which covers x 15 to 30.
    EXPECT_EQ(at(snapshot, 50, 30), QColor(Qt::red));
    // A null view gives a null image.
    EXPECT_TRUE(Tools::imageFromView(nullptr).isNull());
}

} // namespace
