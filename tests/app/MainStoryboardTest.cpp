// The storyboard "Main": every scene id the app opens makes that scene's own screen, and My page's
// colour segue opens the chooser.

#include <gtest/gtest.h>

#include "app/AppConstants.h"
#include "app/MainStoryboard.h"
#include "browse/MyPageViewController.h"
#include "browse/OceanViewController.h"
#include "browse/ProgramInfoViewController.h"
#include "browse/SearchViewController.h"
#include "platform/ui/screen/Storyboard.h"
#include "player/BirthdayPlayerViewController.h"
#include "player/LivePlayerViewController.h"
#include "player/PlayerViewController.h"
#include "profiles/CaptureImageViewController.h"
#include "profiles/ColorAndThemeSelectorViewController.h"
#include "profiles/RegisterBirthdayViewController.h"
#include "profiles/RegisterNameViewController.h"
#include "profiles/SelectUserViewController.h"
#include "profiles/SettingsViewController.h"

#include <functional>

using platform::ui::Screen;
using platform::ui::Storyboard;

namespace {

// True when the screen's dynamic type is T or derives from T; a null screen also gives false.
template <typename T>
bool is(const std::shared_ptr<Screen>& screen)
{
    return std::dynamic_pointer_cast<T>(screen) != nullptr;
}

} // namespace

TEST(MainStoryboard, EverySceneTheAppOpensMakesItsOwnScreen)
{
    // The storyboard must be registered before any instantiate call can find it.
    registerMainStoryboard();
    struct Case {
        QString sceneId;
        std::function<bool(const std::shared_ptr<Screen>&)> isItsScreen;
    };
    // Scene ids must match the storyboard exactly, including case; for example, "birthday" and
    // "BirthdayController" make different screen types.
    const Case cases[] = {
        {"SelectUser", is<SelectUserViewController>},
        {"Ocean", is<OceanViewController>},
        {"ProgramInfo", is<ProgramInfoViewController>},
        {"MyPage", is<MyPageViewController>},
        {"Search", is<SearchViewController>},
        {"Player", is<PlayerViewController>},
        {"LivePlayer", is<LivePlayerViewController>},
        {"birthday", is<BirthdayPlayerViewController>},
        {"Settings", is<SettingsViewController>},
        {"RegisterNameViewController", is<RegisterNameViewController>},
        {"CaptureImageViewController", is<CaptureImageViewController>},
        {"BirthdayController", is<RegisterBirthdayViewController>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sceneId.toStdString());
        const auto screen = Storyboard::instantiate(kMainStoryboard, c.sceneId);
        // Stops this row before `screen` is dereferenced when the scene id is unknown.
        ASSERT_TRUE(screen);
        EXPECT_TRUE(c.isItsScreen(screen));
        // Each screen must also carry the id it was made from.
        EXPECT_EQ(screen->sceneId(), c.sceneId);
    }
    // The storyboard's initial scene is the user picker.
    EXPECT_TRUE(is<SelectUserViewController>(Storyboard::instantiateInitial(kMainStoryboard)));

    // Resolves the segue named kSelectColorSegue from the "MyPage" scene; the destination is read
    // from the result's `screen` member.
    const auto chooser = Storyboard::instantiateSegueDestination(kMainStoryboard, "MyPage", kSelectColorSegue);
    EXPECT_TRUE(is<ColorAndThemeSelectorViewController>(chooser.screen));
}
