// The slider's placement: the base track and thumb, a subclass that moves them (drawing, the
// thumb and the finger follow), and the app-wide tint.

#include <gtest/gtest.h>

#include "TestLoop.h"

#include "platform/ui/window/Renderer.h"
#include "platform/ui/control/Slider.h"
#include "platform/ui/input/TouchInjector.h"
#include "platform/ui/window/Window.h"

using namespace platform::ui;

namespace {

// A thick track in the lower half, and a thumb that stops 20 points short of each end.
class InsetSlider : public Slider {
public:
    using Slider::Slider;
    // A 12-point track flush with the bottom of the bounds and spanning the full width; for 300 x
    // 60 bounds that is (0, 48, 300, 12).
    QRectF trackRectForBounds(const QRectF& bounds) const override
    {
        return QRectF(bounds.left(), bounds.bottom() - 12, bounds.width(), 12);
    }
    // Narrows the track by 20 at each end and lets the base place the thumb along that; for a
    // 300-wide slider the track becomes 20..280, so the 28-point thumb's left edge runs from 20 to
    // 252.
    QRectF thumbRectForBounds(const QRectF& bounds, const QRectF& track, double value) const override
    {
        return Slider::thumbRectForBounds(bounds, track.adjusted(20, 0, -20, 0), value);
    }
};

class SliderPlacement : public ::testing::Test {
protected:
    SliderPlacement()
    {
        window = std::make_shared<Window>(QSizeF(400, 200));
        input = std::make_unique<TouchInjector>(window);
        // Time a drag lets pass runs on the fixture's loop.
        input->setClockAdvance([this](double seconds) { loop.advance(seconds); });
    }
    // The appearance tint is app-wide, so it is reset with a default, invalid QColor after each
    // test to keep it from reaching later ones.
    ~SliderPlacement() override { Slider::setAppearanceTintColor(QColor()); }

    TestLoop loop;
    std::shared_ptr<Window> window;
    std::unique_ptr<TouchInjector> input;
};

} // namespace

TEST_F(SliderPlacement, TheBaseRunsTheThumbFromTheTracksLeftEdgeToItsRightEdge)
{
    Slider slider(QRectF(0, 0, 228, 40));
    // The base track is 2 high and centred, (40 - 2) / 2 = 19; the 28-point thumb is centred too,
    // (40 - 28) / 2 = 6, and at value 1 its left edge is 228 - 28 = 200.
    EXPECT_EQ(slider.trackRect(), QRectF(0, 19, 228, 2));
    EXPECT_EQ(slider.thumbRect(), QRectF(0, 6, 28, 28));
    slider.setValue(1);
    EXPECT_EQ(slider.thumbRect(), QRectF(200, 6, 28, 28));
}

TEST_F(SliderPlacement, ASubclassPlacementServesDrawingTheThumbAndTheFinger)
{
    auto slider = std::make_shared<InsetSlider>(QRectF(50, 50, 300, 60));
    slider->setMinimumTrackTintColor(Qt::red);
    slider->setMaximumTrackTintColor(Qt::blue);
    window->addSubview(slider);
    window->layoutIfNeeded();
    // Frames are in the slider's own coordinates, so its window position (50, 50) does not show;
    // the thumb stays vertically centred in the 60-point bounds, (60 - 28) / 2 = 16, even though
    // the track sits at the bottom.
    EXPECT_EQ(slider->trackRect(), QRectF(0, 48, 300, 12));
    EXPECT_EQ(slider->thumbLayer()->frame(), QRectF(20, 16, 28, 28));

    // The finger: the thumb's centre runs from 34 to 266, so 150 is the middle.
    input->drag(QPointF(84, 80), QPointF(200, 80));
    EXPECT_NEAR(slider->value(), 0.5, 1e-9);
    // At 0.5 the left edge is 20 + 0.5 x 232 = 136, putting the centre at 150.
    EXPECT_EQ(slider->thumbLayer()->frame(), QRectF(136, 16, 28, 28));
    input->drag(QPointF(200, 80), QPointF(390, 80));
    // 390 is 340 in slider coordinates, past the thumb's last centre at 266, so the value clamps
    // at 1.
    EXPECT_EQ(slider->value(), 1);

    const QImage shown = Renderer::snapshot(*slider, 1.0);
    // At value 1 the minimum side (red) covers the narrowed track up to the thumb, and y 54 falls
    // inside the track's 48..60 band.
    EXPECT_EQ(shown.pixelColor(100, 54), QColor(Qt::red)) << "the track is drawn where the placement says";
    // y 30 is the middle of the 60-point bounds, where the base placement would put its 2-point
    // track.
    EXPECT_EQ(shown.pixelColor(150, 30).alpha(), 0) << "nothing drawn at the base track's place";
}

TEST_F(SliderPlacement, TheAppWideTintFillsSlidersWithoutATrackTintOfTheirOwn)
{
    auto plain = std::make_shared<Slider>(QRectF(0, 0, 200, 40));
    auto own = std::make_shared<Slider>(QRectF(0, 50, 200, 40));
    own->setMinimumTrackTintColor(Qt::green);
    plain->setValue(1);
    own->setValue(1);
    window->addSubview(plain);
    window->addSubview(own);
    Slider::setAppearanceTintColor(QColor(200, 0, 200));
    // At value 1 the minimum side fills the track, so (50, 20), on the centred base track, shows
    // the minimum track colour: the app-wide tint for the plain slider, its own green for the
    // other.
    EXPECT_EQ(Renderer::snapshot(*plain, 1.0).pixelColor(50, 20), QColor(200, 0, 200));
    EXPECT_EQ(Renderer::snapshot(*own, 1.0).pixelColor(50, 20), QColor(Qt::green));
}
