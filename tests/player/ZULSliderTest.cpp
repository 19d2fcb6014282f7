// The scrubber: its track and thumb placement per device, the theme's colours, and dragging with
// the wider thumb travel.

#include "player/ZULSlider.h"

#include "Views/ViewsTestSupport.h"

#include <gtest/gtest.h>

using namespace platform::ui;
using viewstest::ViewsTest;

namespace {

// Restores the global slider appearance tint in TearDown, because the slider sets it and it would
// otherwise carry over into later tests.
class ZULSliderTest : public ViewsTest {
protected:
    void TearDown() override
    {
        Slider::setAppearanceTintColor(QColor());
        ViewsTest::TearDown();
    }

    // The platform's own placement for the same bounds and value.
    static QRectF baseThumbRect(const ZULSlider& slider, double value)
    {
        // Calls the base Slider placement with the same bounds, track and value, skipping
        // ZULSlider's override, so tests can measure the offset the subclass adds.
        return slider.Slider::thumbRectForBounds(slider.bounds(), slider.trackRectForBounds(slider.bounds()), value);
    }
};

} // namespace

TEST_F(ZULSliderTest, TrackAndThumbFollowTheDevice)
{
    struct Case {
        const char* device;
        double track;
        QSizeF thumb;
    };
    const Image knob = Image::named(QStringLiteral("ScrubberThumbImage"));
    ASSERT_FALSE(knob.isNull());
    // Phones get an 8-point track and a 50 by 50 thumb; the pad gets a 10-point track and the
    // bundled image's own size.
    const Case cases[] = {{"phone-568", 8, QSizeF(50, 50)}, {"phone-480", 8, QSizeF(50, 50)}, {"pad", 10, knob.size()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        useDevice(QString::fromLatin1(c.device));
        ZULSlider slider(QRectF(40, 300, 400, 60));
        // The 60-point-high bounds centre the track at y 30, so an 8-point track spans 26 to 34.
        EXPECT_EQ(slider.trackRect(), QRectF(0, 30 - c.track / 2, 400, c.track));
        EXPECT_EQ(slider.thumbImage().size(), c.thumb);
        EXPECT_TRUE(slider.thumbImage().isTemplate());
        EXPECT_DOUBLE_EQ(slider.thumbRect().center().y(), 30);
    }
}

TEST_F(ZULSliderTest, AtEachEndTheThumbGoesAQuarterOfItsWidthFurther)
{
    useDevice(QStringLiteral("phone-667"));
    ZULSlider slider(QRectF(0, 0, 400, 60));
    slider.setMaximumValue(600);
    const double quarter = 50 / 4.0;

    slider.setValue(0);
    EXPECT_DOUBLE_EQ(slider.thumbRect().center().x(), baseThumbRect(slider, 0).center().x() - quarter);
    // At 0 the thumb's centre sits 12.5 in from the left edge; at 300, half of 600, it sits in the
    // middle at 200.
    EXPECT_DOUBLE_EQ(slider.thumbRect().center().x(), quarter);
    slider.setValue(600);
    EXPECT_DOUBLE_EQ(slider.thumbRect().center().x(), baseThumbRect(slider, 600).center().x() + quarter);
    slider.setValue(300);
    EXPECT_DOUBLE_EQ(slider.thumbRect().center().x(), 200);
    EXPECT_EQ(slider.thumbLayer()->frame(), slider.thumbRect()) << "the thumb is drawn where the placement says";

    // The finger drives the value through the same placement.
    window->addSubview(std::shared_ptr<ZULSlider>(&slider, [](ZULSlider*) {}));
    // Dragging to 12.5 gives 0 and dragging to 400 minus 12.5 gives 600, so the value follows the
    // same widened travel.
    input->drag(QPointF(200, 30), QPointF(quarter, 30));
    EXPECT_DOUBLE_EQ(slider.value(), 0);
    input->drag(QPointF(quarter, 30), QPointF(400 - quarter, 30));
    EXPECT_DOUBLE_EQ(slider.value(), 600);
    slider.removeFromSuperview();
}

TEST_F(ZULSliderTest, AThemeChangeRecoloursThePlayedPartOnScreen)
{
    chooseColors(QStringLiteral("colorset-2"));
    auto slider = std::make_shared<ZULSlider>(QRectF(100, 600, 800, 60));
    slider->setMaximumValue(100);
    slider->setValue(50);
    window->addSubview(slider);
    EXPECT_EQ(slider->minimumTrackTintColor(), secondaryOf(QStringLiteral("colorset-2")));
    EXPECT_EQ(slider->maximumTrackTintColor(), QColor(80, 80, 80));
    EXPECT_EQ(Slider::appearanceTintColor(), secondaryOf(QStringLiteral("colorset-2")));

    chooseColors(QStringLiteral("colorset-6"));
    postThemeChanged();
    const QImage shown = renderWindow(QStringLiteral("slider-theme-change"));
    // At 50 of 100 on an 800-point slider starting at x 100, x 150 lies in the played part, x 850
    // in the unplayed part, and x 500 under the thumb.
    EXPECT_EQ(shown.pixelColor(150, 630), secondaryOf(QStringLiteral("colorset-6"))) << "played part";
    EXPECT_EQ(shown.pixelColor(850, 630), QColor(80, 80, 80)) << "the rest stays grey";
    EXPECT_EQ(shown.pixelColor(500, 630), secondaryOf(QStringLiteral("colorset-6"))) << "the thumb in the tint";
    EXPECT_EQ(Slider::appearanceTintColor(), secondaryOf(QStringLiteral("colorset-6")));

    // A slider that is gone hears nothing more.
    const std::size_t before = platform::NotificationCenter::defaultCenter().observationCount();
    slider->removeFromSuperview();
    slider.reset();
    // Destroying the slider removes its one theme observation, so the postThemeChanged that
    // follows reaches no slider.
    EXPECT_EQ(platform::NotificationCenter::defaultCenter().observationCount(), before - 1);
    postThemeChanged();
}
