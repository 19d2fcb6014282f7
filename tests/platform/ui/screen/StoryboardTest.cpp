/*
 * Tests the storyboard registry. A factory is registered under a storyboard name and a scene name,
 * and screens are then made by those names, either directly or through the storyboard's initial
 * scene. The calls are static, so the registrations are shared by all the tests.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "platform/ui/screen/Storyboard.h"

using namespace platform::ui;

TEST(Storyboard, MakesANewScreenOfARegisteredSceneEachTime)
{
    Storyboard::registerScene("TestBoard", "Ocean", [] { return std::make_shared<Screen>(); });
    auto first = Storyboard::instantiate("TestBoard", "Ocean");
    auto second = Storyboard::instantiate("TestBoard", "Ocean");
    ASSERT_TRUE(first && second);
    // Each instantiate runs the factory again, so the two screens are distinct objects.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->sceneId(), "Ocean");
    EXPECT_EQ(first->storyboardName(), "TestBoard");
}

TEST(Storyboard, AnUnknownSceneGivesNothingAndALogLineNamingIt)
{
    Storyboard::registerScene("TestBoard", "SelectUser", [] { return std::make_shared<Screen>(); });
    // This factory returns an empty pointer, which instantiate must treat like an unknown scene.
    Storyboard::registerScene("TestBoard", "Broken", [] { return std::shared_ptr<Screen>(); });

    struct Case {
        QString storyboard;
        QString scene;
    };
    // Covers three failures: an unregistered scene, a registered scene asked for under another
    // storyboard, and a factory that yields nothing. Each must give null and exactly one warning
    // that quotes both the scene and the storyboard.
    for (const Case& c : {Case{"TestBoard", "NoSuchScene"}, Case{"OtherBoard", "SelectUser"}, Case{"TestBoard", "Broken"}}) {
        LogCapture capture;
        EXPECT_EQ(Storyboard::instantiate(c.storyboard, c.scene), nullptr) << c.scene.toStdString();
        ASSERT_EQ(capture.warnings().size(), 1);
        EXPECT_TRUE(capture.warnings().front().contains('"' + c.scene + '"')) << capture.warnings().front().toStdString();
        EXPECT_TRUE(capture.warnings().front().contains('"' + c.storyboard + '"'));
    }
}

TEST(Storyboard, OpensWithItsInitialScene)
{
    Storyboard::registerScene("InitialBoard", "SelectUser", [] { return std::make_shared<Screen>(); });
    // Before an initial scene is set, instantiateInitial gives null even though the board has a
    // registered scene.
    EXPECT_EQ(Storyboard::instantiateInitial("InitialBoard"), nullptr);
    Storyboard::setInitialScene("InitialBoard", "SelectUser");
    auto screen = Storyboard::instantiateInitial("InitialBoard");
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->sceneId(), "SelectUser");
}
