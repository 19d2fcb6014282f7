/*
 * Tests storyboard segues. Scenes and segues are registered by board and scene name; performSegue
 * on a source screen finds the segue, builds the destination scene, lets the source prepare it,
 * then presents it. SegueSource records what prepareForSegue received, and there checks that the
 * segue's source is itself and that the destination is not yet presented.
 */
#include <gtest/gtest.h>

#include "PresentationTestSupport.h"
#include "TestLoop.h"

#include "platform/ui/text/Label.h"
#include "platform/ui/screen/Storyboard.h"
#include "platform/ui/input/TouchInjector.h"

using namespace platform::ui;

namespace {

class SegueSource : public Screen {
public:
    QStringList prepared;
    std::shared_ptr<Screen> destination;
    View* sender = nullptr;

    // Runs before presentation, so the destination has no presenting screen yet.
    void prepareForSegue(const StoryboardSegue& segue, View* from) override
    {
        prepared << segue.identifier();
        destination = segue.destination();
        sender = from;
        EXPECT_EQ(segue.source().get(), this);
        EXPECT_EQ(segue.destination()->presentingViewController(), nullptr) << "prepared before it is presented";
    }
};

class ChooserScreen : public Screen { };

} // namespace

TEST(StoryboardSegues, PerformingASegueByNamePreparesAndPresentsItsDestination)
{
    TestLoop loop;
    Storyboard::registerScene("SegueBoard", "MyPage", [] { return std::make_shared<SegueSource>(); });
    Storyboard::registerScene("SegueBoard", "Chooser", [] { return std::make_shared<ChooserScreen>(); });
    // Links the "SelectColor" segue from "MyPage" to the "Chooser" scene, so it is found only from
    // "MyPage".
    Storyboard::registerSegue("SegueBoard", "MyPage", "SelectColor", "Chooser");
    EXPECT_TRUE(Storyboard::hasSegue("SegueBoard", "MyPage", "SelectColor"));
    EXPECT_FALSE(Storyboard::hasSegue("SegueBoard", "Chooser", "SelectColor"));

    auto window = std::make_shared<Window>(QSizeF(1024, 768));
    auto source = std::dynamic_pointer_cast<SegueSource>(Storyboard::instantiate("SegueBoard", "MyPage"));
    ASSERT_TRUE(source);
    window->setRootScreen(source);
    auto button = std::make_shared<View>();
    // The button passed here should come back as the sender in prepareForSegue.
    source->performSegue("SelectColor", button.get());
    EXPECT_EQ(source->prepared, QStringList {"SelectColor"});
    EXPECT_EQ(source->sender, button.get());
    ASSERT_TRUE(std::dynamic_pointer_cast<ChooserScreen>(source->presentedViewController()));
    EXPECT_EQ(source->presentedViewController(), source->destination);
    EXPECT_EQ(source->destination->sceneId(), "Chooser");
    // The presentation is animated, so the destination's view is in the window only after the loop
    // advances.
    loop.advance(1);
    EXPECT_TRUE(hasSubview(*window, source->destination->view().get()));

    source->dismiss(false);
    source->prepared.clear();
    // An unknown segue name leaves nothing prepared and nothing presented.
    source->performSegue("NoSuchSegue");
    EXPECT_TRUE(source->prepared.isEmpty());
    EXPECT_EQ(source->presentedViewController(), nullptr);
}

TEST(StoryboardSegues, ASegueForEverySceneAndOneWithoutAnimation)
{
    Storyboard::registerScene("SegueBoard2", "Chooser", [] { return std::make_shared<ChooserScreen>(); });
    // An empty source scene registers "Open" for any scene of the board; false makes it present
    // without animation.
    Storyboard::registerSegue("SegueBoard2", "", "Open", "Chooser", false);
    auto window = std::make_shared<Window>(QSizeF(480, 320));
    auto source = std::make_shared<SegueSource>();
    // The source gets its scene name by setScene rather than from the storyboard, and the "Open"
    // segue still applies.
    source->setScene("SegueBoard2", "Anything");
    window->setRootScreen(source);
    source->performSegue("Open");
    ASSERT_TRUE(source->presentedViewController());
    EXPECT_TRUE(hasSubview(*window, source->presentedViewController()->view().get()))
        << "not animated: up at once, without a clock";
}
