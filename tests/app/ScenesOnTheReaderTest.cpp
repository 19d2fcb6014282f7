// What a screen reader (and the desktop's accessibility bus) can reach on each scene: a scene's
// root view is a container, never one element read whole, which would hide every button and
// profile inside it; and every element it loads, shown at once or later, says what it is.

#include <gtest/gtest.h>

#include "app/MainStoryboard.h"
#include "platform/ui/screen/Storyboard.h"
#include "platform/ui/window/AccessibleWindow.h"
#include "profiles/CaptureImageViewController.h"

#include <functional>

using platform::ui::AccessibleWindow;
using platform::ui::View;

namespace {

const char* const kScenes[] = {"SelectUser", "Ocean", "ProgramInfo", "MyPage", "Search", "Player", "LivePlayer",
                               "birthday", "Settings", "RegisterNameViewController", "CaptureImageViewController",
                               "BirthdayController", "ColorAndThemeSelector"};

// The elements in `root`, shown or yet to be shown, that a reader would announce with nothing to say.
QStringList silentElements(const View& root)
{
    QStringList silent;
    std::function<void(const View&)> visit = [&](const View& view) {
        if (AccessibleWindow::isElement(view) && AccessibleWindow::nameOf(view).trimmed().isEmpty()
            && view.accessibilityValue().isEmpty())
            silent << (view.accessibilityIdentifier().isEmpty() ? QStringLiteral("(an element)") : view.accessibilityIdentifier());
        for (const auto& subview : view.subviews())
            visit(*subview);
    };
    visit(root);
    return silent;
}

// The names a reader says, in reading order (an element is read whole), of the shown views.
QStringList namesRead(const View& root)
{
    QStringList names;
    std::function<void(const View&)> visit = [&](const View& view) {
        if (view.isHidden())
            return;
        if (AccessibleWindow::isElement(view)) {
            names << AccessibleWindow::nameOf(view);
            return;
        }
        for (const auto& subview : view.subviews())
            visit(*subview);
    };
    visit(root);
    return names;
}

} // namespace

TEST(ScenesOnTheReader, AButtonsCaptionIsReadOnceAsTheButton)
{
    registerMainStoryboard();
    const struct {
        const char* scene;
        const char* button;
    } cases[] = {{"CaptureImageViewController", "Fortsett uten bilde"}, {"BirthdayController", "Fortsett uten bursdag"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        auto screen = platform::ui::Storyboard::instantiate("Main", c.scene);
        ASSERT_TRUE(screen);
        if (auto photoStep = std::dynamic_pointer_cast<CaptureImageViewController>(screen))
            photoStep->setIsCreatingNewUserProfile(true);  // the wizard's step, not the photo change
        screen->view()->layoutIfNeeded();
        EXPECT_EQ(namesRead(*screen->view()).count(c.button), 1) << namesRead(*screen->view()).join(", ").toStdString();
    }
}

TEST(ScenesOnTheReader, NoSceneRootIsReadAsOneElementAndEveryElementHasAName)
{
    registerMainStoryboard();
    for (const char* scene : kScenes) {
        SCOPED_TRACE(scene);
        auto screen = platform::ui::Storyboard::instantiate("Main", scene);
        ASSERT_TRUE(screen);
        EXPECT_FALSE(AccessibleWindow::isElement(*screen->view()));
        // The programme page, the player and the birthday step name some elements only once
        // their programme or dates have come.
        if (!QStringList {"ProgramInfo", "Player", "BirthdayController"}.contains(scene))
            EXPECT_EQ(silentElements(*screen->view()).join(", ").toStdString(), "");
    }
}
