#include <gtest/gtest.h>

#include "app/MainStoryboard.h"
#include "app/PobboApplication.h"
#include "platform/ui/Window.h"
#include "profiles/SelectUserViewController.h"

using platform::Device;

TEST(PobboStart, DeviceProfileFromTheSettingsWithPadForNoneOrAnUnknownName)
{
    struct Case {
        QString name;
        QString expectedProfile;
        bool warns;
    };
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

TEST(PobboStart, TheMainInterfaceShowsTheProfilePickerPlaceholder)
{
    registerMainStoryboard();
    platform::ui::Window window(QSizeF(1024, 768));
    PobboStart::loadMainInterface(window);

    auto picker = std::dynamic_pointer_cast<SelectUserViewController>(window.rootScreen());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sceneId(), "SelectUser");
    EXPECT_EQ(picker->storyboardName(), "Main");
    EXPECT_FALSE(picker->title().isEmpty());
    EXPECT_EQ(picker->view()->frame(), QRectF(0, 0, 1024, 768));
}
