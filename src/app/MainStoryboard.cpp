/*
 * Fills the storyboard "Main" with a factory for each of its screens, keyed by scene name, so that
 * the storyboard can build a fresh view controller whenever a scene is asked for. It also adds one
 * segue from My page to the colour and theme chooser and names the profile picker as the initial
 * scene. PobboStart::loadMainInterface later builds that initial scene and makes it the window's
 * root screen.
 */
#include "app/MainStoryboard.h"

#include "app/AppConstants.h"
#include "browse/MyPageViewController.h"
#include "browse/OceanViewController.h"
#include "browse/ProgramInfoViewController.h"
#include "browse/SearchViewController.h"
#include "platform/ui/screen/Storyboard.h"
#include "player/BirthdayPlayerViewController.h"
#include "player/LivePlayerViewController.h"
#include "player/PlayerViewController.h"
#include "profiles/CaptureImageViewController.h"
#include "profiles/RegisterBirthdayViewController.h"
#include "profiles/RegisterNameViewController.h"
#include "profiles/ColorAndThemeSelectorViewController.h"
#include "profiles/SelectUserViewController.h"
#include "profiles/SettingsViewController.h"

// runPobbo calls this before prepareWindow, because loading the main interface instantiates the
// initial scene and finds nothing without these registrations.
void registerMainStoryboard()
{
    using platform::ui::Storyboard;
    // Every scene of "Main" and its screen.
    Storyboard::registerScene(kMainStoryboard, kSelectUserScene,
                              [] { return std::make_shared<SelectUserViewController>(); });
    Storyboard::registerScene(kMainStoryboard, QStringLiteral("Ocean"),
                              [] { return std::make_shared<OceanViewController>(); });
    Storyboard::registerScene(kMainStoryboard, QStringLiteral("ProgramInfo"),
                              [] { return std::make_shared<ProgramInfoViewController>(); });
    Storyboard::registerScene(kMainStoryboard, QStringLiteral("Search"),
                              [] { return std::make_shared<SearchViewController>(); });
    Storyboard::registerScene(kMainStoryboard, QStringLiteral("MyPage"),
                              [] { return std::make_shared<MyPageViewController>(); });
    // The on-demand player and the live player are separate scenes, each with a controller of its
    // own.
    Storyboard::registerScene(kMainStoryboard, QStringLiteral("Player"), [] { return std::make_shared<PlayerViewController>(); });
    Storyboard::registerScene(kMainStoryboard, kSettingsScene, [] { return std::make_shared<SettingsViewController>(); });
    Storyboard::registerScene(kMainStoryboard, QStringLiteral("LivePlayer"),
                              [] { return std::make_shared<LivePlayerViewController>(); });
    Storyboard::registerScene(kMainStoryboard, QStringLiteral("birthday"),
                              [] { return std::make_shared<BirthdayPlayerViewController>(); });
    Storyboard::registerScene(kMainStoryboard, kRegisterNameScene,
                              [] { return std::make_shared<RegisterNameViewController>(); });
    Storyboard::registerScene(kMainStoryboard, kCaptureImageScene,
                              [] { return std::make_shared<CaptureImageViewController>(); });
    Storyboard::registerScene(kMainStoryboard, kBirthdayControllerScene,
                              [] { return std::make_shared<RegisterBirthdayViewController>(); });
    // The colour and theme chooser is reached only through My page's segue.
    Storyboard::registerScene(kMainStoryboard, kColorAndThemeSelectorScene,
                              [] { return std::make_shared<ColorAndThemeSelectorViewController>(); });
    // The segue names its destination by the same constant the chooser was registered with, so
    // both must change together. It starts only from the scene named "MyPage".
    Storyboard::registerSegue(kMainStoryboard, QStringLiteral("MyPage"), kSelectColorSegue, kColorAndThemeSelectorScene);
    // kSelectUserScene is the scene registered first, so the initial scene always has a factory.
    Storyboard::setInitialScene(kMainStoryboard, kSelectUserScene);
}
