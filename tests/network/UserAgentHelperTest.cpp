/*
 * Tests user agent strings built from the app's info dictionary and the current device: app name
 * and version, model, system version, whether the idiom counts as mobile, and the screen scale to
 * two decimals, ending in the _app_ mark. Each test installs its own info dictionary and device
 * through scoped objects, so the expected strings follow only from values set here. The last test
 * checks that the global user agent is only a registered default and is not written to storage.
 */
#include "network/UserAgentHelper.h"

#include "platform/core/Device.h"
#include "platform/core/UserDefaults.h"

#include "InfoPlistBundle.h"

#include <gtest/gtest.h>

using platform::Device;

namespace {

// Info dictionary for an app named Foo; the executable name and short version give Foo/2.3, while
// the identifier and bundle version are the fallbacks the third test uses.
QVariantMap fooInfo()
{
    return { { "CFBundleExecutable", "Foo" }, { "CFBundleIdentifier", "no.example.foo" },
             { "CFBundleShortVersionString", "2.3" }, { "CFBundleVersion", "417" } };
}

// Starts from the pad device and overrides idiom, model and scale; the system version is fixed at
// 8.1 so every expected string reads iOS 8.1.
Device deviceWith(Device::Idiom idiom, const QString& model, double scale)
{
    Device device = Device::pad();
    device.setIdiom(idiom);
    device.setModelName(model);
    device.setScale(scale);
    device.setSystemVersion("8.1");
    return device;
}

// One table row: the device traits to set and the exact user agent expected for them.
struct DeviceCase {
    Device::Idiom idiom;
    const char* model;
    double scale;
    const char* expected;
};

} // namespace

TEST(UserAgentHelper, DescribesTheAppAndTheDevice)
{
    InfoPlistBundle bundle(fooInfo());
    const DeviceCase cases[] = {
        { Device::Idiom::Pad, "iPad", 2, "Foo/2.3 (iPad; iOS 8.1; tablet; Scale/2.00)_app_" },
        { Device::Idiom::Phone, "iPhone", 3, "Foo/2.3 (iPhone; iOS 8.1; mobile; Scale/3.00)_app_" },
        // Only the phone idiom is "mobile".
        { Device::Idiom::Unspecified, "Linux", 1.5, "Foo/2.3 (Linux; iOS 8.1; tablet; Scale/1.50)_app_" },
    };
    for (const DeviceCase& c : cases) {
        // The scoped device lasts one loop pass, so each case sees only its own traits, e.g. scale
        // 1.5 printed as Scale/1.50.
        platform::ScopedDevice device(deviceWith(c.idiom, c.model, c.scale));
        EXPECT_EQ(UserAgentHelper::getUserAgent().toStdString(), c.expected);
    }
}

TEST(UserAgentHelper, BetaTextCarriesTheMarkAfterTheVersion)
{
    InfoPlistBundle bundle(fooInfo());
    platform::ScopedDevice device(deviceWith(Device::Idiom::Pad, "iPad", 2));
    // The _beta mark follows the version directly, before the device part.
    EXPECT_EQ(UserAgentHelper::getBetaUserAgent().toStdString(),
              "Foo/2.3_beta (iPad; iOS 8.1; tablet; Scale/2.00)_app_");
}

TEST(UserAgentHelper, FallsBackToIdentifierAndBundleVersion)
{
    QVariantMap info = fooInfo();
    // With both keys gone, the name falls back to the identifier and the version to
    // CFBundleVersion, giving no.example.foo/417.
    info.remove("CFBundleExecutable");
    info.remove("CFBundleShortVersionString");
    InfoPlistBundle bundle(info);
    platform::ScopedDevice device(deviceWith(Device::Idiom::Phone, "iPhone", 2));
    EXPECT_EQ(UserAgentHelper::getUserAgent().toStdString(),
              "no.example.foo/417 (iPhone; iOS 8.1; mobile; Scale/2.00)_app_");
}

TEST(UserAgentHelper, GlobalUserAgentIsARegisteredDefaultOnly)
{
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    UserAgentHelper::setGlobalUseragent("Foo/2.3 (test)_app_");

    EXPECT_EQ(defaults.stringForKey("UserAgent"), QString("Foo/2.3 (test)_app_"));
    EXPECT_TRUE(defaults.registeredDefaults().contains("UserAgent"));
    // Before the reload, stringForKey finds the value through the registered defaults; afterwards
    // nothing answers for the key.
    defaults.reloadFromDisk();
    EXPECT_FALSE(defaults.objectForKey("UserAgent").isValid()) << "a registered default is never stored";
}
