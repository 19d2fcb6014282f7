#include <gtest/gtest.h>

#include "platform/core/NotificationCenter.h"
#include "platform/ui/window/Accessibility.h"

using namespace platform;
using platform::ui::Accessibility;

TEST(Accessibility, VoiceOverStatusIsPostedOnlyWhenItChanges)
{
    ASSERT_FALSE(Accessibility::isVoiceOverRunning());
    QList<bool> posted;
    int observer = 0;
    NotificationCenter::defaultCenter().addObserver(&observer, "platform.voiceOverStatusChanged", nullptr,
                                                    [&](const Notification& n) {
                                                        posted << n.userInfo.value("running").toBool();
                                                        EXPECT_EQ(Accessibility::isVoiceOverRunning(), posted.last());
                                                    });
    for (bool running : {false, true, true, false, false, true})
        Accessibility::setVoiceOverRunning(running);
    Accessibility::setVoiceOverRunning(false);
    NotificationCenter::defaultCenter().removeObserver(&observer);

    EXPECT_EQ(posted, (QList<bool>{true, false, true, false}));
}

TEST(Accessibility, PostsAreRecordedInOrder)
{
    using platform::ui::AccessibilityEvent;
    using platform::ui::AccessibilityPost;
    Accessibility::clearRecordedPosts();
    Accessibility::post(AccessibilityEvent::ScreenChanged);
    Accessibility::post(AccessibilityEvent::Announcement, "Gratulerer med dagen!");
    EXPECT_EQ(Accessibility::recordedPosts(),
              (std::vector<AccessibilityPost>{{AccessibilityEvent::ScreenChanged, ""},
                                              {AccessibilityEvent::Announcement, "Gratulerer med dagen!"}}));
    Accessibility::clearRecordedPosts();
    EXPECT_TRUE(Accessibility::recordedPosts().empty());
}
