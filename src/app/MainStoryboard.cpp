#include "app/MainStoryboard.h"

#include "app/AppConstants.h"
#include "platform/ui/Storyboard.h"
#include "profiles/SelectUserViewController.h"

void registerMainStoryboard()
{
    using platform::ui::Storyboard;
    // Every scene of "Main"; those without their screen yet show a placeholder naming them.
    Storyboard::registerPlaceholderScenes(kMainStoryboard,
                                          {"SelectUser", "Ocean", "ProgramInfo", "MyPage", "Search", "Player",
                                           "LivePlayer", "birthday", "Settings", "RegisterNameViewController",
                                           "CaptureImageViewController", "BirthdayController"});
    Storyboard::registerScene(kMainStoryboard, kSelectUserScene,
                              [] { return std::make_shared<SelectUserViewController>(); });
    Storyboard::setInitialScene(kMainStoryboard, kSelectUserScene);
}
