/*
 * Drives the birthday song screen from its two entry points, over the profile picker with a
 * confetti emitter layer and over a plain presenter without one, against the canned catalogue
 * server, the scripted media backend and the virtual clock of PlayerScreenTest. The fixture points
 * the birthdaySongMediaId setting at the demo song, cans the song's media element and registers
 * OceanStandIn for the main storyboard's ocean scene, so leaving presents a screen the tests can
 * recognise by type. The tests cover where the confetti sits and when it stops, play and pause,
 * the end of the song, the failure dialog with its retry and close, and answers that arrive after
 * the screen has left.
 */
#include "PlayerScreenTestSupport.h"

#include "Views/BirthdayEmitterLayer.h"
#include "Views/CustomButton.h"
#include "app/AppConstants.h"
#include "app/MainStoryboard.h"
#include "helpers/Tools.h"
#include "platform/ui/view/VideoLayer.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/screen/Storyboard.h"
#include "platform/ui/view/Layer.h"
#include "player/BirthdayPlayerViewController.h"
#include "profiles/SelectUserViewController.h"

#include <algorithm>

using namespace platform::ui;

namespace {

// The request path for the song's media element; songRequests counts the server's requests to it.
const QString songPath = QStringLiteral("/mediaelement/demo-birthday-song");
// The stream URL inside the canned element; the scripted media backend lists it in requestedAssets
// and matches asset rules against it.
const QString songUrl = QStringLiteral("http://127.0.0.1:1/hls/demo-birthday-song/0/master.m3u8");

// The main screen that the birthday screen opens from the picker; a plain screen here.
class OceanStandIn : public Screen {
protected:
    // Tests only check that this type was presented, so a bare ScreenView is enough.
    void loadView() override { setView(std::make_shared<ScreenView>()); }
};

} // namespace

class BirthdayPlayerTest : public PlayerScreenTest {
protected:
    void SetUp() override
    {
        PlayerScreenTest::SetUp();
        // The previous value is stored in savedSettings before the song id is overwritten.
        savedSettings.append({"birthdaySongMediaId", platform::Settings::instance().value("birthdaySongMediaId")});
        platform::Settings::instance().setValue("birthdaySongMediaId", "demo-birthday-song");
        answerSong();
        registerMainStoryboard();
        // Registered after registerMainStoryboard, so leaving the birthday screen presents an
        // OceanStandIn, found through dynamic_pointer_cast.
        Storyboard::registerScene(kMainStoryboard, kOceanScene, [] { return std::make_shared<OceanStandIn>(); });
    }

    void TearDown() override
    {
        // The screens are released before the base teardown runs.
        birthday.reset();
        picker.reset();
        PlayerScreenTest::TearDown();
        SelectUserViewController::clearShouldLoadBirthdayUserProfile();
        // Registers the main storyboard again, after the ocean scene was replaced in SetUp.
        registerMainStoryboard();
    }

    void answerSong(int status = 200)
    {
        const QJsonObject element {{"mediaAssets", QJsonArray {QJsonObject {{"url", songUrl}}}}, {"isLive", false}};
        // Any status other than 200 answers with a null JSON value and that status, as the 404
        // case of the failure test uses.
        server.setCannedAnswer("GET", songPath,
                               catalogue::Answer::json(status == 200 ? QJsonValue(element) : QJsonValue(), status));
    }

    int songRequests() const { return int(server.requestsTo(songPath).size()); }

    void openWindow(const std::shared_ptr<Screen>& root)
    {
        window = std::make_shared<Window>(platform::Device::current().screenSize());
        window->setRootScreen(root);
        input = std::make_unique<TouchInjector>(window);
        // Taps advance the virtual loop rather than real time, so delays inside a tap follow the
        // test clock.
        input->setClockAdvance([this](double seconds) { loop.advance(seconds); });
        window->layoutIfNeeded();
    }

    // The birthday screen over a main-screen stand-in, as the birthday tile opens it.
    std::shared_ptr<BirthdayPlayerViewController> openFromMainScreen()
    {
        presenter = std::make_shared<PresenterScreen>();
        openWindow(presenter);
        birthday = std::make_shared<BirthdayPlayerViewController>();
        presenter->present(birthday, false);
        window->layoutIfNeeded();
        return birthday;
    }

    // The birthday screen over the profile picker, with the picker's confetti.
    std::shared_ptr<BirthdayPlayerViewController> openFromPicker()
    {
        picker = std::make_shared<SelectUserViewController>();
        openWindow(picker);
        confetti = BirthdayEmitterLayer::make();
        birthday = std::make_shared<BirthdayPlayerViewController>();
        // The emitter is handed to the screen before it is presented; the first test then finds it
        // among the screen's view layer's sublayers.
        birthday->setBirthdayEmitterLayer(confetti);
        picker->present(birthday, false);
        window->layoutIfNeeded();
        return birthday;
    }

    // Looks at the birthday view's direct subviews only, keeping each that casts to
    // CustomAlertView.
    std::vector<std::shared_ptr<CustomAlertView>> birthdayDialogs() const
    {
        std::vector<std::shared_ptr<CustomAlertView>> found;
        for (const auto& view : birthday->view()->subviews())
            if (auto dialog = std::dynamic_pointer_cast<CustomAlertView>(view))
                found.push_back(dialog);
        return found;
    }

    std::shared_ptr<SelectUserViewController> picker;
    std::shared_ptr<BirthdayPlayerViewController> birthday;
    std::shared_ptr<BirthdayEmitterLayer> confetti;
};

TEST_F(BirthdayPlayerTest, FromThePickerTheConfettiFallsUntilTheSongIsReadyAndLeavingShowsTheMainScreen)
{
    // A non-zero global start time lets the test see the screen start the song from 0 instead.
    ZULPlayer::sharedPlayer().setGlobalStartTime(250);
    auto screen = openFromPicker();
    const QSizeF size = Tools::screenSizeOrientationIndependent();

    // The confetti: centred half a screen above the top, just above the loading picture.
    ASSERT_EQ(confetti->superlayer(), screen->view()->layer().get());
    // Half the width across and half the height above the top edge, both taken from the
    // orientation-independent screen size.
    EXPECT_EQ(confetti->emitterPosition(), QPointF(size.width() / 2, -size.height() / 2));
    EXPECT_EQ(confetti->zPosition(), 4);
    const auto& layers = screen->view()->layer()->sublayers();
    const auto pictureAt = std::find(layers.begin(), layers.end(), screen->transitionImageView()->layer());
    ASSERT_NE(pictureAt, layers.end());
    ASSERT_NE(pictureAt + 1, layers.end());
    // The confetti must sit directly after the loading picture in the sublayer order, that is,
    // drawn just above it.
    EXPECT_EQ(*(pictureAt + 1), confetti);
    EXPECT_EQ(screen->playPauseButton()->alpha(), 0);
    EXPECT_TRUE(screen->controllerView()->isHidden());

    settle();
    EXPECT_EQ(songRequests(), 1);
    EXPECT_EQ(platform::media::ScriptedMedia::instance().requestedAssets(), QStringList {songUrl});
    EXPECT_EQ(ZULPlayer::sharedPlayer().getStartTime(), 0) << "the song starts from its beginning";
    EXPECT_FALSE(screen->transitionImageView()->isHidden());
    // While the song loads the first confetti cell still has a positive birth rate.
    EXPECT_GT(confetti->valueForKeyPath("emitterCells.Confetti1.birthRate").toDouble(), 0);

    becomeReady();
    EXPECT_EQ(screen->playerLayer()->superlayer(), screen->videoView()->layer().get());
    EXPECT_EQ(screen->controllerView()->layer()->zPosition(), 4);
    EXPECT_TRUE(ZULPlayer::sharedPlayer().isPlaying());
    EXPECT_TRUE(screen->didReachReadyToPlay());
    EXPECT_FALSE(screen->controllerView()->isHidden());
    EXPECT_EQ(screen->playPauseButton()->alpha(), 1);
    // Once ready, every confetti cell from 1 to confettiCount has its birth rate set to 0.
    for (int cell = 1; cell <= BirthdayEmitterLayer::confettiCount; ++cell)
        EXPECT_EQ(confetti->valueForKeyPath(QStringLiteral("emitterCells.Confetti%1.birthRate").arg(cell)).toDouble(), 0);
    // The loading picture fades over a second, then hides with its alpha back.
    loop.advance(0.5);
    EXPECT_FALSE(screen->transitionImageView()->isHidden());
    loop.advance(0.6);
    EXPECT_TRUE(screen->transitionImageView()->isHidden());
    EXPECT_EQ(screen->transitionImageView()->alpha(), 1);
    saveSnapshot("birthday-playing");

    // Leaving: the engine pauses and the main screen comes over this one, without animation.
    input->tap(*buttonNamed(screen->view(), "Lukk"));
    loop.drainPosted();
    EXPECT_FALSE(ZULPlayer::sharedPlayer().isPlaying());
    // The main screen is presented on top of the birthday screen, not in its place.
    auto ocean = std::dynamic_pointer_cast<OceanStandIn>(screen->presentedViewController());
    ASSERT_TRUE(ocean);
    EXPECT_EQ(picker->presentedViewController(), screen) << "the birthday screen stays beneath";
    EXPECT_FALSE(MinimizedPlayerView::sharedInstance()->currentProgram()) << "never handed to the mini player";
}

TEST_F(BirthdayPlayerTest, FromTheMainScreenItPlaysWithoutConfettiAndItsEndLeavesAsTheExitButtonDoes)
{
    auto screen = openFromMainScreen();
    becomeReady();
    EXPECT_FALSE(screen->birthdayEmitterLayer());
    EXPECT_TRUE(ZULPlayer::sharedPlayer().isPlaying());

    // Pause and play through the button.
    input->tap(*buttonNamed(screen->view(), "Spill av eller pause"));
    EXPECT_FALSE(ZULPlayer::sharedPlayer().isPlaying());
    input->tap(*buttonNamed(screen->view(), "Spill av eller pause"));
    EXPECT_TRUE(ZULPlayer::sharedPlayer().isPlaying());

    // After the song ends, one second of virtual time lets the dismissal finish.
    playback()->playToEnd();
    loop.advance(1);
    EXPECT_FALSE(presenter->presentedViewController()) << "the end dismisses the screen";
    EXPECT_FALSE(ZULPlayer::sharedPlayer().isPlaying());
}

TEST_F(BirthdayPlayerTest, ARequestOrSetUpFailureShowsOneDialogWhoseRetryAsksAgainAndWhoseCloseLeaves)
{
    struct Case {
        const char* name;
        int songStatus;
        bool engineFails;
    };
    for (const Case& c : {Case {"media element", 404, false}, Case {"engine set-up", 200, true}}) {
        SCOPED_TRACE(c.name);
        // Clearing the request log per case makes the count of 2 after the retry mean the first
        // request plus the retry.
        server.clearRequestLog();
        answerSong(c.songStatus);
        platform::media::ScriptedMedia::AssetRule rule;
        rule.outcome = c.engineFails ? platform::media::Asset::LoadStatus::Failed : platform::media::Asset::LoadStatus::Loaded;
        // The engine-set-up case lets the element answer but fails the asset load; the other case
        // loads the asset but never gets that far.
        platform::media::ScriptedMedia::instance().setAssetRule(QUrl(songUrl), rule);

        auto screen = openFromMainScreen();
        settle();
        auto shown = birthdayDialogs();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown.front()->alertTitle()->text(), "Programmet kunne ikke lastes");
        // The dialog's z position of 10 keeps it above the controller view, which sits at 4.
        EXPECT_EQ(shown.front()->layer()->zPosition(), 10);
        // Asking for the failure message again while a dialog is shown adds no second dialog.
        screen->showFailedToLoadProgramMessage();
        settle();
        EXPECT_EQ(birthdayDialogs().size(), 1u) << "one dialog at a time";

        // The canned answer is unchanged, so the retry fails the same way and a single dialog
        // shows again.
        input->tap(*buttonNamed(screen->view(), "Prøv igjen"));
        settle();
        EXPECT_EQ(songRequests(), 2);
        ASSERT_EQ(birthdayDialogs().size(), 1u) << "the same failure again";

        // This "Lukk" is the button inside the dialog, found from the dialog rather than from the
        // screen.
        input->tap(*buttonNamed(birthdayDialogs().front(), "Lukk"));
        loop.advance(1);
        EXPECT_FALSE(presenter->presentedViewController()) << "closing leaves as the exit button does";
        // Releasing the screen and settling lets the next case open a new screen with no earlier
        // one left over.
        birthday.reset();
        settle();
    }
}

TEST_F(BirthdayPlayerTest, OnlyTheFirstAppearanceStartsTheSong)
{
    auto screen = openFromMainScreen();
    becomeReady();
    auto above = std::make_shared<OceanStandIn>();
    // Presenting and dismissing another screen makes the birthday screen appear a second time,
    // which must not ask for the song again.
    screen->present(above, false);
    loop.drainPosted();
    screen->dismiss(false);
    settle();
    EXPECT_EQ(songRequests(), 1);
    EXPECT_EQ(platform::media::ScriptedMedia::instance().requestedAssets().size(), 1);
}

TEST_F(BirthdayPlayerTest, AnAnswerArrivingAfterTheScreenIsGoneDoesNothing)
{
    auto screen = openFromMainScreen();
    std::weak_ptr<BirthdayPlayerViewController> weak = screen;
    // The screen leaves before any settle, so the song's answer is still pending when it is torn
    // down.
    input->tap(*buttonNamed(screen->view(), "Lukk"));
    loop.advance(1);
    screen.reset();
    birthday.reset();
    settle();
    EXPECT_TRUE(weak.expired());
    // No stream was requested, so the late answer reached no screen.
    EXPECT_TRUE(platform::media::ScriptedMedia::instance().requestedAssets().isEmpty());
}

TEST_F(BirthdayPlayerTest, LeavingFromThePickerBeforeTheSongIsAnsweredKeepsTheLateAnswerFromTheEngine)
{
    auto screen = openFromPicker();
    // The song request is already made during opening, before any settle.
    ASSERT_TRUE(screen->hasStarted()) << "the song was asked for";
    // The child shows the controls and leaves while the answer is still on its way.
    input->tap(screen->view()->bounds().center());
    loop.advance(0.2);
    input->tap(*buttonNamed(screen->view(), "Lukk"));
    loop.drainPosted();
    ASSERT_TRUE(std::dynamic_pointer_cast<OceanStandIn>(screen->presentedViewController()));

    // The song's answer arrives only now, while the main screen covers the birthday screen.
    settle();
    EXPECT_EQ(songRequests(), 1);
    EXPECT_TRUE(platform::media::ScriptedMedia::instance().requestedAssets().isEmpty())
        << "no stream loads under the main screen";
    EXPECT_FALSE(ZULPlayer::sharedPlayer().currentPlayingProgram()) << "the engine was not given the song";
}
