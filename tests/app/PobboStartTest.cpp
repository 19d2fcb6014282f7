/*
 * Tests the start-up helpers on PobboStart one at a time: choosing a device profile from a name,
 * loading the main interface into a window, taking the snapshot option out of the command line,
 * and setting the reachability override. The table-driven tests run their cases in one loop, with
 * SCOPED_TRACE naming the failing case. The reachability test changes a process-wide override, so
 * it saves and restores it.
 */
#include <gtest/gtest.h>

#include "app/MainStoryboard.h"
#include "app/PobboApplication.h"
#include "platform/net/Reachability.h"
#include "platform/ui/window/Window.h"
#include "profiles/SelectUserViewController.h"

#include <QDir>

using platform::Device;

TEST(PobboStart, DeviceProfileFromTheSettingsWithPadForNoneOrAnUnknownName)
{
    struct Case {
        QString name;
        QString expectedProfile;
        bool warns;
    };
    // An empty name falls back to "pad" silently, a name is trimmed and lower-cased before
    // matching, and an unknown name also falls back to "pad" but with a warning that quotes it.
    for (const Case& c : {Case{"", "pad", false}, Case{"phone-667", "phone-667", false},
                          Case{" Phone-480 ", "phone-480", false}, Case{"watch", "pad", true}}) {
        SCOPED_TRACE(c.name.toStdString());
        QString warning;
        const Device device = PobboStart::chooseDevice(c.name, &warning);
        EXPECT_EQ(device.profileName(), c.expectedProfile);
        EXPECT_EQ(!warning.isEmpty(), c.warns);
        if (c.warns) {
            EXPECT_TRUE(warning.contains("\"watch\"")) << warning.toStdString();
        }
    }
}

TEST(PobboStart, TheMainInterfaceShowsTheProfilePicker)
{
    // The picker is expected from the "Main" storyboard's "SelectUser" scene, so that storyboard
    // is registered before the interface is loaded.
    registerMainStoryboard();
    platform::ui::Window window(QSizeF(1024, 768));
    PobboStart::loadMainInterface(window);

    auto picker = std::dynamic_pointer_cast<SelectUserViewController>(window.rootScreen());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sceneId(), "SelectUser");
    EXPECT_EQ(picker->storyboardName(), "Main");
    EXPECT_EQ(picker->view()->frame(), QRectF(0, 0, 1024, 768));
}

TEST(PobboStart, TheSnapshotOptionIsTakenOutOfTheArgumentsWithItsPathMadeAbsolute)
{
    struct Case {
        QStringList arguments;
        std::optional<QString> expectedPath;
        QStringList expectedRest;
    };
    // A relative snapshot path is expected resolved against the current directory.
    const QString absolute = QDir::current().absoluteFilePath("shot.png");
    const QStringList rest {"pobbo", "--device=phone-480"};
    // Both "--snapshot=path" and "--snapshot path" are taken out. An empty value, or a following
    // option where the path should be, gives an empty path rather than nullopt, and the option
    // after it stays in the arguments.
    for (const Case& c : {Case{{"pobbo", "--device=phone-480"}, std::nullopt, rest},
                          Case{{"pobbo", "--snapshot=shot.png", "--device=phone-480"}, absolute, rest},
                          Case{{"pobbo", "--device=phone-480", "--snapshot", "/tmp/a.png"}, QString("/tmp/a.png"), rest},
                          Case{{"pobbo", "--snapshot=", "--device=phone-480"}, QString(), rest},
                          Case{{"pobbo", "--snapshot", "--device=phone-480"}, QString(), rest}}) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QStringList arguments = c.arguments;
        EXPECT_EQ(PobboStart::takeSnapshotPath(arguments), c.expectedPath);
        EXPECT_EQ(arguments, c.expectedRest);
    }
}

TEST(PobboStart, TheReachabilityOptionSetsTheConnectionEveryScreenIsTold)
{
    using platform::net::NetworkStatus;
    using platform::net::Reachability;
    // Starting from WiFi makes the first case's change to NotReachable visible.
    const auto saved = Reachability::statusOverride();
    Reachability::setStatusOverride(NetworkStatus::ReachableViaWiFi);
    struct Case {
        QString name;
        NetworkStatus expected;
        QString line;
    };
    // Order matters: an empty or unknown name is expected to leave the status set by the case
    // before it. So "" keeps NotReachable from "none", and "offline" keeps WWAN from "Cellular".
    for (const Case& c : {Case{"none", NetworkStatus::NotReachable, "reachability: none"},
                          Case{"", NetworkStatus::NotReachable, ""},
                          Case{"Cellular", NetworkStatus::ReachableViaWWAN, "reachability: cellular"},
                          Case{"offline", NetworkStatus::ReachableViaWWAN, "unknown reachability"},
                          Case{"wifi", NetworkStatus::ReachableViaWiFi, "reachability: wifi"}}) {
        SCOPED_TRACE(c.name.toStdString());
        const QString line = PobboStart::applyReachability(c.name);
        // An empty expected line means no line at all; otherwise only the line's start is
        // compared.
        EXPECT_TRUE(c.line.isEmpty() ? line.isEmpty() : line.startsWith(c.line)) << line.toStdString();
        EXPECT_EQ(Reachability::statusOverride(), c.expected);
    }
    Reachability::setStatusOverride(saved);
}
