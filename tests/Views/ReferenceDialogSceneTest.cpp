// A pad screen of what the dialogs, tiles and scrubber make together: a themed panel with a row
// of episode tiles and their watched bars, the scrubber, and a two-button dialog over them. It is
// compared with a picture kept beside this test; run with POBBO_UPDATE_REFERENCE_IMAGES=1 to write
// the picture anew after a change that is meant, and look at it before keeping it.

#include "Views/BackgroundView.h"
#include "Views/CustomAlertView.h"
#include "Views/MyPageEpisodeCollectionViewCell.h"
#include "ViewsTestSupport.h"
#include "player/ZULSlider.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <iostream>

using namespace platform::ui;
using viewstest::ViewsTest;

namespace {

// The path is fixed at build time from the source-directory macro, so the update mode writes the
// picture into the source tree, and the comparison reads it back from the same place.
QString referencePath()
{
    return QStringLiteral(POBBO_TESTS_SOURCE_DIR "/Views/reference/dialog-scene.png");
}

// A picture made here: soft bands of colour, a different hue per tile.
Image tilePicture(int hue)
{
    // The hue moves one step for every six units of x + 2y and wraps at 360, which gives diagonal
    // bands. For example, hue 150 at (12, 3) is (150 + 18 / 6) % 360 = 153. Saturation and value
    // stay fixed.
    QImage image(320, 180, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor::fromHsv((hue + (x + 2 * y) / 6) % 360, 120, 220));
    return Image(image, 1.0);
}

// Counts pixels whose largest red, green or blue gap is over 8, and ignores alpha. It reads b at
// a's size, so the caller must make sure both sizes match first, as the test does before calling
// it.
int differingPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            const int difference = std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                                             std::abs(p.blue() - q.blue())});
            // A gap of exactly 8 still counts as alike. The comparison adds 1 or 0.
            count += difference > 8;
        }
    }
    return count;
}

// Black at 0.8 over `below`.
QColor dimmed(const QColor& below)
{
    // Covering an opaque colour with black at alpha 0.8 keeps 0.2 of each channel, so red 200
    // becomes 40. The result is opaque whatever alpha `below` has.
    return QColor::fromRgbF(below.redF() * 0.2f, below.greenF() * 0.2f, below.blueF() * 0.2f);
}

bool near(const QColor& a, const QColor& b)
{
    // Allows 2 per channel to absorb rounding in the blend. Alpha is not compared.
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 && std::abs(a.blue() - b.blue()) <= 2;
}

class ReferenceDialogScene : public ViewsTest {
protected:
    void buildScene()
    {
        // The colour set must be chosen before the views are built, because themed views take
        // their colours when they are made and repaint only on a theme notice.
        chooseColors(QStringLiteral("colorset-6"));
        screen = std::make_shared<BackgroundView>(window->bounds());
        window->addSubview(screen);

        const float watched[] = {0.25f, 0.6f, 1.0f};
        const char* titles[] = {"Snøballkrigen", "Bamsens bursdag", "Den store regnværsdagen"};
        for (int i = 0; i < 3; ++i) {
            // The tiles are 300 wide and placed every 320 points, starting at x = 40, 360 and 680.
            // The last one ends at 980, inside the 1024-wide window.
            auto tile = std::make_shared<MyPageEpisodeCollectionViewCell>(QRectF(40 + i * 320, 120, 300, 200));
            screen->addSubview(tile);
            tile->layoutIfNeeded();
            tile->setEpisodeImage(tilePicture(40 + 110 * i));
            tile->setTitleLabel(QString::fromUtf8(titles[i]), QStringLiteral("Episode %1").arg(i + 3));
            // The third tile is fully watched, so its bar fills the whole track.
            tile->setProgressPercentage(watched[i]);
            tiles.push_back(tile);
        }

        // The track runs from x 60 to 964. At 35 of 100, the played part ends near 60 + 0.35 × 904
        // ≈ 376, so x 100 lies on the played part and x 900 on the rest.
        slider = std::make_shared<ZULSlider>(QRectF(60, 560, 904, 60));
        slider->setMaximumValue(100);
        slider->setValue(35);
        screen->addSubview(slider);

        dialog = std::make_shared<CustomAlertView>();
        // Neither button has a handler. The dialog is placed over `screen` and dims everything
        // below it.
        dialog->showAlertOnTopOfView(screen, QStringLiteral("Vil du slette profilen til Ola?"),
                                     QStringLiteral("Slett profilen"), QStringLiteral("Behold profilen"), nullptr,
                                     nullptr);
        // Advances the test loop's clock so that timed changes started by showing the dialog have
        // run before the picture is taken.
        loop.advance(0.3);
        window->layoutIfNeeded();
    }

    std::shared_ptr<BackgroundView> screen;
    std::vector<std::shared_ptr<MyPageEpisodeCollectionViewCell>> tiles;
    std::shared_ptr<ZULSlider> slider;
    std::shared_ptr<CustomAlertView> dialog;
};

} // namespace

TEST_F(ReferenceDialogScene, ADialogOverTilesAndTheScrubberLooksLikeItsReference)
{
    buildScene();
    // Converted to the same non-premultiplied format as the reference, so pixelColor reads plain
    // channel values.
    const QImage rendered = renderWindow(QStringLiteral("dialog-scene")).convertToFormat(QImage::Format_ARGB32);
    // Every fixed coordinate checked below assumes this 1024 × 768 size.
    ASSERT_EQ(rendered.size(), QSize(1024, 768));

    const QColor main = mainOf(QStringLiteral("colorset-6"));
    const QColor secondary = secondaryOf(QStringLiteral("colorset-6"));
    const QColor box = Tools::getDefaultSecondaryColor();
    // This corner point lies above and to the left of every tile, so it shows only the backdrop
    // over the main colour.
    EXPECT_TRUE(near(rendered.pixelColor(20, 20), dimmed(main))) << "the dimmed backdrop";
    // The horizontal middle at this height falls inside the dialog box.
    EXPECT_TRUE(near(rendered.pixelColor(512, 230), box)) << "the box in the default secondary colour";
    // This point lies next to the box's corner but outside its rounding, so the backdrop shows
    // through.
    EXPECT_TRUE(near(rendered.pixelColor(213, 555), dimmed(main))) << "outside the rounded corner";
    // The buttons' white borders: the left edge of the negative button.
    const QRectF negative = dialog->negativeButton()->convertRectToView(dialog->negativeButton()->bounds(), nullptr);
    // Passing nullptr converts to window coordinates. The left edge at half height falls on the
    // white border.
    EXPECT_TRUE(near(rendered.pixelColor(int(negative.left()), int(negative.center().y())), Qt::white));
    // The watched bars and the played track, in the secondary colour under the backdrop.
    const auto& bar = tiles[0]->actualProgressView();
    // The centre of the first tile's watched bar, in window coordinates. The backdrop dims it like
    // everything else.
    const QPointF inBar = bar->convertPointToView(bar->bounds().center(), nullptr);
    EXPECT_TRUE(near(rendered.pixelColor(inBar.toPoint()), dimmed(secondary)));
    EXPECT_TRUE(near(rendered.pixelColor(100, 590), dimmed(secondary))) << "the played part of the track";
    // The unplayed part of the track is grey 80, seen through the backdrop.
    EXPECT_TRUE(near(rendered.pixelColor(900, 590), dimmed(QColor(80, 80, 80)))) << "the rest of the track";

    // In update mode the picture is written and the test is skipped, so it is never compared with
    // the file it just wrote. The colour checks above still run first.
    if (qEnvironmentVariableIntValue("POBBO_UPDATE_REFERENCE_IMAGES") == 1) {
        QDir().mkpath(QFileInfo(referencePath()).absolutePath());
        ASSERT_TRUE(rendered.save(referencePath(), "PNG"));
        GTEST_SKIP() << "reference picture written to " << referencePath().toStdString();
    }
    // QImage is null when the file is missing or unreadable, and the assertion below reports that.
    const QImage reference = QImage(referencePath()).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(reference.isNull()) << "no reference picture at " << referencePath().toStdString()
                                     << "; run with POBBO_UPDATE_REFERENCE_IMAGES=1 to make it";
    ASSERT_EQ(rendered.size(), reference.size());
    const int differing = differingPixels(rendered, reference);
    // renderWindow was given the name dialog-scene, which is where the saved picture is found for
    // a side-by-side look.
    if (differing > 0)
        std::cerr << "rendered scene is in the test binary's folder, views-png/dialog-scene.png\n";
    // The allowance is 1024 × 768 / 500 = 1572 pixels, which tolerates small antialiasing changes
    // but not a moved or recoloured element.
    EXPECT_LE(differing, rendered.width() * rendered.height() / 500) << "pixels unlike the reference";
}
