/*
 * Checks the named device profiles and the process-wide current device. Each name yields a fixed
 * screen size, scale, idiom, model string and system version. Name lookup ignores case and
 * surrounding spaces, setters change single fields, and a ScopedDevice swaps the current device
 * for one scope. Screen sizes are kept in landscape, and the pixel size is the screen size times
 * the scale.
 */
#include <gtest/gtest.h>

#include "platform/core/Device.h"

using platform::Device;
using platform::ScopedDevice;

TEST(DeviceTest, NamedProfilesHaveTheirScreenScaleIdiomAndModel)
{
    struct Case {
        const char* name;
        Device::Idiom idiom;
        QSizeF size;
        double scale;
        const char* model;
    };
    const Case cases[] = {
        { "pad", Device::Idiom::Pad, { 1024, 768 }, 2, "iPad" },
        { "phone-480", Device::Idiom::Phone, { 480, 320 }, 2, "iPhone" },
        { "phone-568", Device::Idiom::Phone, { 568, 320 }, 2, "iPhone" },
        { "phone-667", Device::Idiom::Phone, { 667, 375 }, 2, "iPhone" },
        { "phone-736", Device::Idiom::Phone, { 736, 414 }, 3, "iPhone" },
    };
    // The table must match the profile count, so a profile with no row here fails the test.
    ASSERT_EQ(Device::profileNames().size(), qsizetype(std::size(cases)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto device = Device::fromName(QString::fromLatin1(c.name));
        ASSERT_TRUE(device.has_value());
        EXPECT_EQ(device->profileName(), QString::fromLatin1(c.name));
        EXPECT_EQ(device->idiom(), c.idiom);
        EXPECT_EQ(device->isPad(), c.idiom == Device::Idiom::Pad);
        EXPECT_EQ(device->screenSize(), c.size);
        EXPECT_EQ(device->portraitScreenSize(), c.size.transposed());
        EXPECT_EQ(device->scale(), c.scale);
        // For phone-736 this is 736 by 414 times 3, or 2208 by 1242 pixels.
        EXPECT_EQ(device->pixelSize(), (c.size * c.scale).toSize());
        EXPECT_EQ(device->modelName(), QString::fromLatin1(c.model));
        EXPECT_EQ(device->systemVersion(), QStringLiteral("8.1"));
    }
}

TEST(DeviceTest, NamesAreReadLenientlyAndUnknownNamesGiveNothing)
{
    // Names are trimmed and lower-cased before lookup. A bare idiom, an unknown width or an empty
    // name gives nothing.
    EXPECT_EQ(Device::fromName(QStringLiteral(" Phone-667 "))->profileName(), QStringLiteral("phone-667"));
    for (const char* unknown : { "", "tablet", "phone", "phone-999", "pad2" })
        EXPECT_FALSE(Device::fromName(QString::fromLatin1(unknown)).has_value()) << unknown;
}

TEST(DeviceTest, CurrentDeviceIsThePadUntilSetAndScopedChangesAreUndone)
{
    // The current device is shared by the whole process, so it is reset before the default is
    // checked.
    Device::resetCurrent();
    EXPECT_EQ(Device::current(), Device::pad());
    {
        ScopedDevice phone(*Device::fromName(QStringLiteral("phone-736")));
        EXPECT_TRUE(Device::current().isPhone());
        EXPECT_EQ(Device::current().scale(), 3);
    }
    EXPECT_EQ(Device::current(), Device::pad());
}

TEST(DeviceTest, FieldsCanBeSetOneByOne)
{
    Device device = Device::pad();
    device.setIdiom(Device::Idiom::Unspecified);
    EXPECT_TRUE(device.isPhone()) << "an unknown idiom is laid out as a phone";

    device.setModelName(QStringLiteral("iPhone"));
    device.setSystemVersion(QStringLiteral("9.3"));
    EXPECT_EQ(device.modelName(), QStringLiteral("iPhone"));
    EXPECT_EQ(device.systemVersion(), QStringLiteral("9.3"));

    device.setScreenSize(QSizeF(320, 480));
    EXPECT_EQ(device.screenSize(), QSizeF(480, 320)) << "the screen size is kept in landscape";

    device.setScale(0);
    EXPECT_EQ(device.scale(), 1) << "a scale of zero would make every image empty";
    device.setScale(3);
    // With scale 3, the landscape 480 by 320 size gives 1440 by 960 pixels; edited fields leave
    // the profile name as it was.
    EXPECT_EQ(device.pixelSize(), QSize(1440, 960));
    EXPECT_EQ(device.profileName(), QStringLiteral("pad"));
}
