/*
 * Checks the screen and value helpers in Tools and CommonTools. The screen tests cover size and
 * orientation, wide-screen and retina detection, and the orientation lock; the value tests cover
 * text, list, colour and time-text utilities. deviceWithScreen builds a pad with a given screen
 * size and scale, and ScopedDevice installs it for the block it lives in. The value tests need no
 * device.
 */
#include <gtest/gtest.h>

#include "helpers/Tools.h"
#include "platform/core/Device.h"

#include "model/QtPrinters.h" // readable Qt values in failure messages

using platform::Device;
using platform::ScopedDevice;

namespace {

// Scale defaults to 2; callers pass it only to test a non-retina screen.
Device deviceWithScreen(const QSizeF& size, double scale = 2)
{
    Device device = Device::pad();
    device.setScreenSize(size);
    device.setScale(scale);
    return device;
}

// ---- screen ----

TEST(ScreenHelpersTest, LandscapeSizeWhicheverWayTheScreenIsGiven)
{
    // Portrait and landscape input give the same answers: the landscape size puts the longer side
    // first, the portrait bounds put the shorter side first, and the orientation reads as
    // landscape right either way.
    for (const QSizeF given : { QSizeF(320, 568), QSizeF(568, 320) }) {
        ScopedDevice device(deviceWithScreen(given));
        EXPECT_EQ(Tools::screenSizeOrientationIndependent(), QSizeF(568, 320));
        EXPECT_EQ(CommonTools::screenSizeOrientationIndependent(), QSizeF(568, 320));
        EXPECT_EQ(CommonTools::getScreenBoundsFixedToPortraitOrientation(), QRectF(0, 0, 320, 568));
        EXPECT_EQ(CommonTools::getCurrentOrientation(), CommonTools::OrientationLandscapeRight);
        EXPECT_TRUE(CommonTools::isLandscapeOrientation());
        EXPECT_FALSE(CommonTools::isPortraitOrientation());
    }
}

TEST(ScreenHelpersTest, WideScreenIsSixteenByNine)
{
    struct Case {
        QSizeF screen;
        bool wide;
    };
    // The wide cases have a long-to-short ratio of about 1.78. The narrow ones have 1.33 and 1.5.
    for (const Case& c : { Case { { 320, 568 }, true }, Case { { 375, 667 }, true }, Case { { 414, 736 }, true },
                           Case { { 768, 1024 }, false }, Case { { 320, 480 }, false } }) {
        ScopedDevice device(deviceWithScreen(c.screen));
        EXPECT_EQ(CommonTools::isWideScreen(), c.wide) << c.screen.width() << "x" << c.screen.height();
    }
}

TEST(ScreenHelpersTest, RetinaAndOrientationLock)
{
    {
        ScopedDevice device(deviceWithScreen({ 1024, 768 }, 1));
        EXPECT_FALSE(CommonTools::isDeviceRetina());
    }
    {
        ScopedDevice device(deviceWithScreen({ 1024, 768 }, 2));
        EXPECT_TRUE(CommonTools::isDeviceRetina());
    }
    // The lock is set through CommonTools and read and cleared through Tools, so both must share
    // one state.
    CommonTools::lockOrientation();
    EXPECT_TRUE(Tools::isOrientationLocked());
    Tools::unlockOrientation();
    EXPECT_FALSE(CommonTools::isOrientationLocked());
}

// ---- values ----

TEST(ValueHelpersTest, NearEquality)
{
    struct Case {
        float a, b;
        int tolerance;
        bool expected;
    };
    // Tolerance is inclusive and the order of a and b does not matter. 100 and 130 match at
    // tolerance 30, but 130.5 is just over it; tolerance 0 needs an exact match.
    for (const Case& c : { Case { 100, 130, 30, true }, Case { 100, 130.5f, 30, false }, Case { 130, 100, 30, true },
                           Case { 5, 5, 0, true }, Case { 5, 5.01f, 0, false }, Case { 990, 1000, 10, true },
                           Case { 989.5f, 1000, 10, false } })
        EXPECT_EQ(CommonTools::isValue(c.a, c.b, c.tolerance), c.expected) << c.a << " " << c.b << " " << c.tolerance;
}

TEST(ValueHelpersTest, TextsListsAndColours)
{
    EXPECT_TRUE(CommonTools::isStringNilOrEmpty(QString()));
    EXPECT_TRUE(CommonTools::isStringNilOrEmpty(""));
    EXPECT_FALSE(CommonTools::isStringNilOrEmpty(" "));

    // An empty string counts as digits only; signs, spaces, dots and non-ASCII digits do not.
    EXPECT_TRUE(CommonTools::isStringOnlyDigits(""));
    EXPECT_TRUE(CommonTools::isStringOnlyDigits("0123"));
    for (const char* text : { "12a", " 1", "-1", "1.5", "١٢" })
        EXPECT_FALSE(CommonTools::isStringOnlyDigits(QString::fromUtf8(text))) << text;

    // Every equal element is removed, not just the first, and the rest keep their order and types.
    // An absent element leaves the list unchanged.
    EXPECT_EQ(CommonTools::arrayByRemovingObject("a", { "a", 1, "b", "a" }), (QVariantList { 1, "b" }));
    EXPECT_EQ(CommonTools::arrayByRemovingObject("z", { "a" }), QVariantList { "a" });

    EXPECT_EQ(CommonTools::stringFromColor(QColor(255, 136, 0)), "FF8800");
    // Alpha is ignored and each channel becomes two upper-case hex digits, so 0.5 gives 80 and
    // 0.001 gives 00. An invalid colour gives a null string.
    EXPECT_EQ(CommonTools::stringFromColor(QColor::fromRgbF(0.5f, 0.001f, 1, 0.3f)), "8000FF");
    EXPECT_TRUE(CommonTools::stringFromColor(QColor()).isNull());
}

TEST(ValueHelpersTest, SecondsFromTimeTexts)
{
    struct Case {
        const char* text;
        int seconds;
    };
    // Two or three colon-separated parts read as m:s or h:m:s, so 1:02:03 is 3723. A trailing
    // letter is ignored, so 2m:5s is 125. One part, four parts or non-numbers give 0.
    for (const Case& c : { Case { "1:30", 90 }, Case { "1:02:03", 3723 }, Case { "00:07", 7 }, Case { "2m:5s", 125 },
                           Case { "90", 0 }, Case { "1:2:3:4", 0 }, Case { "", 0 }, Case { "a:b", 0 } })
        EXPECT_EQ(Tools::secondsForTimeString(c.text), c.seconds) << c.text;
}

} // namespace
