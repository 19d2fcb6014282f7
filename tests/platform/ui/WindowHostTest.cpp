/*
 * Checks that a WindowHost opens its Window at the size of the device profile in force, and
 * renders the window's views into images. Snapshots are checked for background colours, hidden
 * views, the screen title and a scale factor.
 */
#include <gtest/gtest.h>

#include "TestLoop.h"

#include "platform/core/Device.h"
#include "platform/ui/WindowHost.h"

#include <QWindow>

using namespace platform::ui;

namespace {

// Fills the root view with one known colour, so any snapshot pixel of another colour was drawn
// over it.
class ColouredScreen : public Screen {
protected:
    void viewDidLoad() override { view()->setBackgroundColor(QColor(200, 30, 30)); }
};

} // namespace

TEST(WindowHost, ShowsTheWindowAtTheDeviceSize)
{
    // The device profile holds only while phone is in scope, and the 667 by 375 size expected
    // below comes from it.
    platform::ScopedDevice phone(*platform::Device::fromName("phone-667"));
    WindowHost host(std::make_shared<Window>());
    host.show();
    TestLoop loop;
    // show is not taken to be synchronous, so the loop turns until the host reports visible; the
    // expectation fails if it never does.
    EXPECT_TRUE(loop.runUntil([&] { return host.isVisible(); }));
    EXPECT_EQ(host.qtWindow()->size(), QSize(667, 375));
    host.hide();
    EXPECT_FALSE(host.isVisible());
}

TEST(WindowHost, PaintsBackgroundsSkipsHiddenViewsAndShowsTheTitle)
{
    auto window = std::make_shared<Window>(QSizeF(400, 300));
    WindowHost host(window);
    auto screen = std::make_shared<ColouredScreen>();
    window->setRootScreen(screen);
    auto badge = std::make_shared<View>(QRectF(10, 10, 20, 20));
    badge->setBackgroundColor(Qt::blue);
    auto hidden = std::make_shared<View>(QRectF(50, 10, 20, 20));
    hidden->setBackgroundColor(Qt::green);
    hidden->setHidden(true);
    screen->view()->addSubview(badge);
    screen->view()->addSubview(hidden);

    QImage image = host.snapshot();
    ASSERT_EQ(image.size(), QSize(400, 300));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(200, 30, 30));
    EXPECT_EQ(image.pixelColor(15, 15), QColor(Qt::blue));
    // Point 55,15 lies inside the hidden view's frame (x 50 to 70, y 10 to 30), so the screen
    // colour there means the hidden view was skipped.
    EXPECT_EQ(image.pixelColor(55, 15), QColor(200, 30, 30)) << "hidden views are not painted";

    // Counts the pixels that differ from the screen colour; the badge alone gives 20 x 20 = 400,
    // so any rise after setting a title comes from drawing it.
    auto pixelsUnlikeBackground = [](const QImage& img) {
        int count = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                count += img.pixelColor(x, y) != QColor(200, 30, 30);
        return count;
    };
    const int withoutTitle = pixelsUnlikeBackground(host.snapshot());
    screen->setTitle("Velg bruker");
    EXPECT_GT(pixelsUnlikeBackground(host.snapshot()), withoutTitle) << "the title is drawn";

    // At scale 2.0 the 400 by 300 window gives an 800 by 600 image.
    EXPECT_EQ(host.snapshot(2.0).size(), QSize(800, 600));
}
