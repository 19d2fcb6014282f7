#include "app/MainStoryboard.h"

#include "app/AppConstants.h"
#include "platform/ui/Storyboard.h"
#include "profiles/SelectUserViewController.h"

void registerMainStoryboard()
{
    using platform::ui::Storyboard;
    Storyboard::registerScene(kMainStoryboard, kSelectUserScene,
                              [] { return std::make_shared<SelectUserViewController>(); });
    Storyboard::setInitialScene(kMainStoryboard, kSelectUserScene);
}
