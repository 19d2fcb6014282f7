// The screen base: the mini player on every screen that appears and the way back into the
// player, replacing the root screen, orientation, the watched share and the crash-report key.

#include "CommonViewControllerTestSupport.h"

#include "Views/TouchFeedbackCollectionViewCell.h"
#include "app/AppConstants.h"
#include "app/MainStoryboard.h"
#include "model/Program.h"
#include "platform/reporting/CrashReporter.h"
#include "platform/ui/window/Application.h"
#include "platform/ui/collection/FlowLayout.h"
#include "platform/ui/screen/Storyboard.h"
#include "player/OnDemandPlayerSetters.h"
#include "store/StoreTestSupport.h"

#include "model/QtPrinters.h"  // readable Qt values in failure messages

using platform::Device;
using platform::ui::Storyboard;

namespace {

// Stands in for the on-demand player screen: records what its presenter handed it.
class RecordingPlayerScreen : public platform::ui::Screen, public OnDemandPlayerSetters {
public:
    // Each setter appends its own name to calls, so a test can check both which setters ran and in
    // what order.
    void setProgram(std::shared_ptr<Program> program) override { calls << "setProgram"; this->program = program; }
    void setRecommendedProgramsArray(std::optional<QList<std::shared_ptr<Program>>> programs) override
    {
        calls << "setRecommendedProgramsArray";
        recommendations = std::move(programs);
        recommendationsSet = true;
    }
    void setGlobalTimeForProgram(std::shared_ptr<Program> program) override
    {
        calls << "setGlobalTimeForProgram";
        globalTimeProgram = program;
    }

    QStringList calls;
    std::shared_ptr<Program> program;
    // Starts as an engaged empty list, not nullopt, so a later nullopt proves the setter was
    // called with nullopt. recommendationsSet records the call itself.
    std::optional<QList<std::shared_ptr<Program>>> recommendations {QList<std::shared_ptr<Program>> {}};
    bool recommendationsSet = false;
    std::shared_ptr<Program> globalTimeProgram;
};

// Builds a programme from only an id and an image id made by appending "-image"; for example, "P1"
// gives "P1-image".
std::shared_ptr<Program> programWithId(const QString& id)
{
    return std::make_shared<Program>(QJsonObject {{"programId", id}, {"imageId", id + "-image"}});
}

// Registers the main storyboard, then replaces its "Player" scene with a factory that keeps the
// last RecordingPlayerScreen it made, so the player a tap presents can be inspected.
class ScreenBaseNavigationTest : public ScreenBaseTest {
protected:
    void SetUp() override
    {
        ScreenBaseTest::SetUp();
        registerMainStoryboard();
        // Must come after registerMainStoryboard, since registering the main storyboard puts the
        // real player scene back, as TearDown relies on.
        Storyboard::registerScene(kMainStoryboard, "Player", [this] {
            lastPlayer = std::make_shared<RecordingPlayerScreen>();
            return lastPlayer;
        });
    }
    void TearDown() override
    {
        registerMainStoryboard();  // the real player again
        ScreenBaseTest::TearDown();
    }

    // Holds a programme as the player screens do when they are left over an external screen.
    static std::shared_ptr<MinimizedPlayerView> holdProgram(const std::shared_ptr<Program>& program, bool live)
    {
        // The mini player is one shared instance, reset by the base fixture, so what is set here
        // follows it onto every screen the test shows.
        auto mini = MinimizedPlayerView::sharedInstance();
        mini->setCurrentProgram(program);
        // Visibility follows the programme: a null programme hides it, and a test can force it
        // visible afterwards.
        mini->setIsVisible(program != nullptr);
        mini->setIsLive(live);
        return mini;
    }

    void tapMiniPlayer()
    {
        // Looks the button up by accessibility identifier across the whole window, so it works
        // whichever screen hosts the mini player.
        const auto button = window->viewWithAccessibilityIdentifier(MinimizedPlayerView::accessibilityIdentifierOfButton());
        // A failing ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(button) << "the mini player is on no screen";
        touches->tap(*button);
        // One virtual second lets the presentation started by the tap complete before the test
        // inspects it.
        loop.advance(1);
    }

    // Being a member of the derived fixture, it is constructed before SetUp runs, so the base
    // fixture's window already takes this device's screen size.
    platform::ScopedDevice device {*Device::fromName("phone-568")};
    std::shared_ptr<RecordingPlayerScreen> lastPlayer;
};

} // namespace

TEST_F(ScreenBaseNavigationTest, TheMiniPlayerFollowsEveryScreenThatAppearsWithThatScreenAsItsDelegate)
{
    auto mini = holdProgram(programWithId("P1"), false);
    auto first = showRoot("First");
    EXPECT_EQ(mini->superview(), first->view().get());
    // The frame 454, 206 with size 94 puts the far corner at 454 + 94 = 548 and 206 + 94 = 300.
    EXPECT_EQ(mini->frame(), QRectF(454, 206, 94, 94));
    // The screen the mini player sits on becomes its delegate; that is the route by which a tap
    // reaches the presenting code.
    EXPECT_EQ(mini->delegate(), first->sharedAs<MinimizedPlayerViewDelegate>());

    // Dragged on the first screen, it shows on the next one where it was left.
    touches->drag(mini->center(), QPointF(100, 100));
    const QRectF dragged = mini->frame();
    auto second = std::make_shared<RecordingScreen>("Second");
    // Presenting the second screen moves the shared view onto it and carries the dragged frame
    // over unchanged.
    first->present(second, true);
    loop.advance(1);
    EXPECT_EQ(mini->superview(), second->view().get());
    EXPECT_EQ(mini->frame(), dragged);
    EXPECT_EQ(mini->delegate(), second->sharedAs<MinimizedPlayerViewDelegate>());

    // Without a programme it has no delegate; not visible, it is on no screen.
    mini->setCurrentProgram(nullptr);
    mini->setIsVisible(false);
    // Dismissing brings the first screen back. With no programme and not visible, the mini player
    // is attached to no screen and loses its delegate.
    second->dismiss(false);
    loop.advance(1);
    EXPECT_EQ(mini->superview(), nullptr);
    EXPECT_EQ(mini->delegate(), nullptr);
}

TEST_F(ScreenBaseNavigationTest, ATapOnTheMiniPlayerOpensThePlayerOfItsProgramme)
{
    const auto program = programWithId("P1");
    holdProgram(program, false);
    auto root = showRoot();
    // Set to something other than FullScreen so the last check shows that the tap switches the
    // presenting screen to FullScreen.
    root->setModalPresentationStyle(platform::ui::ModalPresentationStyle::OverCurrentContext);
    tapMiniPlayer();

    ASSERT_TRUE(lastPlayer);
    EXPECT_EQ(root->presentedViewController(), lastPlayer);
    // Checked in order: the programme first, then the recommendations, then the resume time.
    EXPECT_EQ(lastPlayer->calls,
              (QStringList {"setProgram", "setRecommendedProgramsArray", "setGlobalTimeForProgram"}));
    EXPECT_EQ(lastPlayer->program, program);
    EXPECT_TRUE(lastPlayer->recommendationsSet);
    // Here nullopt, not an empty list, means the presenter passes no recommendations at all.
    EXPECT_EQ(lastPlayer->recommendations, std::nullopt) << "no recommendation row";
    EXPECT_EQ(lastPlayer->globalTimeProgram, program) << "the resume position of the same programme";
    EXPECT_EQ(root->modalPresentationStyle(), platform::ui::ModalPresentationStyle::FullScreen);
}

TEST_F(ScreenBaseNavigationTest, ALiveProgrammeOpensTheLivePlayerWithNothingSetAndNoProgrammeOpensNothing)
{
    // A live programme takes the "LivePlayer" scene instead. The overridden "Player" factory never
    // runs, so lastPlayer stays null.
    holdProgram(programWithId("LIVE"), true);
    auto root = showRoot();
    tapMiniPlayer();
    auto live = root->presentedViewController();
    ASSERT_TRUE(live);
    EXPECT_EQ(live->sceneId(), "LivePlayer");
    EXPECT_EQ(lastPlayer, nullptr);
    // Dismissed, with the loop advanced, so the live player is gone before a new root replaces
    // this one.
    live->dismiss(false);
    loop.advance(1);

    // A visible mini player without a programme: no delegate, so a tap opens nothing.
    holdProgram(nullptr, false)->setIsVisible(true);
    // The new root makes the mini player reattach, and without a programme it gets no delegate.
    auto other = showRoot("Other");
    tapMiniPlayer();
    EXPECT_EQ(other->presentedViewController(), nullptr);
}

TEST_F(ScreenBaseNavigationTest, SwitchingTheRootDismissesWhatTheFormerRootPresented)
{
    // The application's window (the app delegate's, when it has one).
    auto& application = platform::ui::Application::shared();
    // Uses the application's shared window, not the fixture's, and resets the application before
    // and after so its root and presentations do not reach other tests.
    application.resetForTests();
    auto appWindow = application.window();
    auto root = std::make_shared<RecordingScreen>("Root");
    appWindow->setRootScreen(root);
    auto covering = std::make_shared<RecordingScreen>("Covering");
    root->present(covering, false);
    auto fresh = std::make_shared<RecordingScreen>("Fresh");

    // Called on the presented screen, not on the root. It still dismisses what the former root
    // presented and makes fresh the application window's root.
    covering->switchRootToViewController(fresh);
    loop.advance(1);
    EXPECT_EQ(appWindow->rootScreen(), fresh);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(covering->view()->window(), nullptr);
    EXPECT_EQ(fresh->view()->window(), appWindow.get());
    // Cleared before the reset so the shared window holds none of these screens afterwards.
    appWindow->setRootScreen(nullptr);
    application.resetForTests();
}

TEST(ScreenBaseOrientation, LandscapeOnly)
{
    using platform::ui::InterfaceOrientation;
    // Autorotation is allowed, but only the two landscape orientations are accepted; the supported
    // mask is compared as a plain int.
    RecordingScreen screen;
    EXPECT_TRUE(screen.shouldAutorotate());
    EXPECT_EQ(int(screen.supportedInterfaceOrientations()), 24);
    EXPECT_FALSE(screen.shouldAutorotateToInterfaceOrientation(InterfaceOrientation::Portrait));
    EXPECT_FALSE(screen.shouldAutorotateToInterfaceOrientation(InterfaceOrientation::PortraitUpsideDown));
    EXPECT_TRUE(screen.shouldAutorotateToInterfaceOrientation(InterfaceOrientation::LandscapeLeft));
    EXPECT_TRUE(screen.shouldAutorotateToInterfaceOrientation(InterfaceOrientation::LandscapeRight));
}

TEST(ScreenBaseCrashReport, TheLoadedScreenIsNamedByItsClass)
{
    auto& reporter = platform::reporting::CrashReporter::shared();
    // Stopped first and last so that the single breadcrumb expected below is the only one present.
    reporter.stop();
    auto screen = std::make_shared<RecordingScreen>();
    // Loading the view runs viewDidLoad, after which the key and the breadcrumb are checked.
    screen->view();
    EXPECT_EQ(reporter.keys().value("Class_Name"), QVariant(QStringLiteral("RecordingScreen")));
    EXPECT_EQ(reporter.breadcrumbs(), QStringList {"+[Tools logCrashlytics:] line 455 $ RecordingScreen"});
    reporter.stop();
}

namespace {
// A store fixture; each case below adds its own episode, with a distinct id, to one series.
class WatchedShareTest : public storetest::StoreTest { };
}

TEST_F(WatchedShareTest, FullyWatchedAndEmptyEpisodesGiveExactlyOne)
{
    makeCurrentProfile(QStringLiteral("Ola"));
    struct Case {
        const char* id;
        // Duration is in milliseconds while watched time is in seconds: 1'800'000 ms is 1800 s.
        double durationMs;
        double watchedSeconds;
        float expected;
    };
    // 1800 s counts as watched through from 1772 s on.
    for (const Case& c : {Case{"half", 1'800'000, 900, 0.5f}, Case{"through", 1'800'000, 1772, 1.0f},
                          Case{"justBefore", 1'800'000, 1771, 1771.0f / 1800}, Case{"empty", 0, 0, 1.0f},
                          Case{"emptyButWatched", 0, 12, 1.0f}}) {
        // 900 of 1800 s gives 0.5. 1771 s, 29 s short of the end, gives 1771 / 1800 ≈ 0.984. A
        // zero duration gives 1 whether or not anything was watched.
        SCOPED_TRACE(c.id);
        const Program program(QJsonObject {{"programId", c.id}, {"seriesId", "S"}, {"duration", c.durationMs}});
        store().addEpisodeToWatched(program, c.watchedSeconds);
        // Read back from the store, so the share is computed from what the store kept, not from
        // the Program built above.
        const auto episode = store().getWatchedEpisodeWithId(c.id);
        ASSERT_TRUE(episode);
        RecordingScreen screen;
        // Compared exactly, so each expected value is written as the same float expression.
        EXPECT_EQ(screen.getEpisodeWatchedPercentage(*episode), c.expected);
    }
}

namespace {

// A screen with a collection view of two tiles, one with touch feedback and one plain, whose
// delegate it is (the screen base answers the highlight calls).
class TileScreen : public RecordingScreen, public platform::ui::CollectionViewDataSource {
public:
    // One section of two items: item 0 is a touch-feedback cell and item 1 a plain one.
    int numberOfSectionsInCollectionView(platform::ui::CollectionView&) override { return 1; }
    int numberOfItemsInSection(platform::ui::CollectionView&, int) override { return 2; }
    std::shared_ptr<platform::ui::CollectionViewCell> cellForItemAtIndexPath(platform::ui::CollectionView& view,
                                                                             const platform::ui::IndexPath& path) override
    {
        // The reuse id picks the cell class registered in viewDidLoad, and the label "tile N" is
        // how the test finds each cell.
        auto cell = view.dequeueReusableCell(path.item == 0 ? "Feedback" : "Plain", path);
        cell->setAccessibilityLabel(QStringLiteral("tile %1").arg(path.item));
        return cell;
    }

    std::shared_ptr<platform::ui::CollectionView> collection;

protected:
    void viewDidLoad() override
    {
        RecordingScreen::viewDidLoad();
        auto layout = std::make_shared<platform::ui::FlowLayout>();
        layout->setItemSize(QSizeF(120, 120));
        collection = std::make_shared<platform::ui::CollectionView>(
            QRectF(QPointF(), platform::Device::current().screenSize()), layout);
        collection->registerCellClass<TouchFeedbackCollectionViewCell>("Feedback");
        collection->registerCellClass<platform::ui::CollectionViewCell>("Plain");
        // The screen supplies the cells itself, and its delegate role comes from the screen base,
        // which answers the highlight calls; TileScreen adds only the data source.
        collection->setDataSource(sharedAs<platform::ui::CollectionViewDataSource>());
        collection->setDelegate(sharedAs<platform::ui::CollectionViewDelegate>());
        view()->addSubview(collection);
    }
};

} // namespace

TEST_F(ScreenBaseNavigationTest, AFingerOnATileDarkensItWhileItStaysAndPlainTilesAreLeftAlone)
{
    auto screen = std::make_shared<TileScreen>();
    window->setRootScreen(screen);
    // Laying out the window creates the cells so they can be found by label.
    window->layoutIfNeeded();
    const auto feedbackTile =
        std::dynamic_pointer_cast<TouchFeedbackCollectionViewCell>(window->viewWithAccessibilityLabel("tile 0"));
    const auto plainTile = window->viewWithAccessibilityLabel("tile 1");
    ASSERT_TRUE(feedbackTile);
    ASSERT_TRUE(plainTile);
    // The screen base allows item 0 of section 0 to be highlighted.
    EXPECT_TRUE(screen->shouldHighlightItemAtIndexPath(*screen->collection, {0, 0}));

    touches->down(1, platform::ui::TouchInjector::centreInWindow(*feedbackTile));
    loop.advance(0.2);
    // After 0.2 s held, the feedback overlay is at half alpha; 0.2 s after the finger lifts, it is
    // back at 0.
    EXPECT_EQ(feedbackTile->touchFeedbackView()->alpha(), 0.5);
    touches->up(1);
    loop.advance(0.2);
    EXPECT_EQ(feedbackTile->touchFeedbackView()->alpha(), 0);

    touches->down(1, platform::ui::TouchInjector::centreInWindow(*plainTile));
    loop.advance(0.2);
    touches->up(1);
    loop.advance(0.2);
    // A touch on the plain tile leaves the feedback tile's overlay at 0.
    EXPECT_EQ(feedbackTile->touchFeedbackView()->alpha(), 0);
}
