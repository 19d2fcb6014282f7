// The on-demand player's controls, driven by taps and drags through the touch injector: time
// labels, scrubbing, play/pause, captions that follow the controls, the subtitle switch with its
// hint, and the programme's information on pad and phone.

#include "PlayerScreenTestSupport.h"

#include "Views/CustomButton.h"
#include "Views/ToastView.h"
#include "helpers/CommonTools.h"
#include "player/ZULPlayerItem.h"
#include "player/ZULSlider.h"
#include "store/UserProfile.h"

#include "platform/core/LocalizedStrings.h"
#include "platform/media/Player.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/view/GradientLayer.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextView.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/LayoutConstraint.h"
#include "platform/ui/control/Slider.h"

#include <QPainter>

using namespace platform::ui;
using platform::media::AudioSession;
using platform::media::ScriptedMedia;
using platform::media::Time;

namespace {

// The screen with the steps that other parts of it fill written down.
class RecordingPlayer : public PlayerViewController {
public:
    // Each hook records its step instead of running the base behaviour, so tests read the order of
    // calls and stay on the screen.
    QStringList steps;
    void playerReachedEnd() override { steps << "end of episode"; }
    void cancelAutoplayCounter() override { steps << "cancel countdown"; }
    void autoplayCounterReachedEnd() override { steps << "next episode"; }
};

// An empty map when there is no tracker, so value() lookups yield empty strings and the
// comparisons fail rather than crash.
QVariantMap lastAnalyticsHit()
{
    auto tracker = ZULGoogleAnalyticsLogger::defaultGALogger().getTracker();
    return tracker ? tracker->lastHit() : QVariantMap();
}

// Compares pixel data, since the button and the bundle can hold separate image objects with the
// same picture.
bool showsImage(const Button& button, const QString& name)
{
    return button.currentImage().pixels() == BundleImages::named(name).pixels();
}

// Reads the presentation layer, which is the opacity on screen partway through a fade, not the
// model's target value.
double shownOpacity(const View& view)
{
    return view.layer()->presentation()->opacity();
}

// The leading spaces and trailing newline are there for the trim checked in the pad information
// test.
const QString longDescription = QStringLiteral(
    "  Bamsen og vennene hans drar på tur i skogen. De finner en bekk, bygger en bro av pinner og "
    "steiner, plukker blåbær til kvelds og teller stjerner til de sovner i teltet. Neste morgen "
    "venter en ny overraskelse bak den store steinen ved vannet, og alle må hjelpe til for å finne "
    "veien hjem igjen før det blir mørkt.\n");

} // namespace

class PlayerControlsTest : public PlayerScreenTest {
protected:
    void SetUp() override
    {
        PlayerScreenTest::SetUp();
        ScriptedMedia::AssetRule rule;
        // Every programme here offers one legible option, Norwegian, so the subtitle switch has a
        // track to select at index 0.
        rule.legibleOptions = {{QStringLiteral("Norsk"), QStringLiteral("nb")}};
        ScriptedMedia::instance().setDefaultAssetRule(rule);
    }

    // The programme answer with more fields than the shared one.
    void answerProgrammeWith(const QJsonObject& extra, bool hasSubtitles = true)
    {
        QJsonObject programme {{"programId", programId}, {"title", "Bamsens tur"}, {"imageId", "img1"},
                               {"duration", 600000}, {"hasSubtitles", hasSubtitles}};
        // Extra fields are inserted after the defaults, so a key in `extra` replaces the default
        // of the same name.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            programme.insert(it.key(), it.value());
        server.setCannedAnswer("GET", QStringLiteral("/v1/programs/%1").arg(programId), catalogue::Answer::json(programme));
    }

    // A series episode with its season, age, availability and a description.
    QJsonObject seriesEpisode(const QString& description) const
    {
        // usageRights holds milliseconds, so seconds are multiplied by 1000: now plus ten days
        // plus one minute.
        const double tenDaysAhead = (platform::MainLoop::nowSeconds() + 10 * 86400.0 + 60) * 1000;
        return {{"seriesId", "bamsen"},
                {"episodeNumberOrDate", "3:12"},
                {"seasonId", 22},
                {"series", QJsonObject {{"seasonIds", QJsonArray {QJsonObject {{"id", 21}, {"name", "Sesong 1"}},
                                                                  QJsonObject {{"id", "22"}, {"name", "Sesong 2"}}}}}},
                {"legalAgeDisplayValue", "6+"},
                {"usageRights", QJsonObject {{"availableFrom", 1000}, {"availableTo", tenDaysAhead}}},
                {"description", description}};
    }

    void leave()
    {
        // A hidden or transparent exit button cannot take a tap, so the handler is then called
        // directly. The second after that lets the dismissal finish.
        if (!player->exitButton()->isHidden() && player->exitButton()->alpha() > 0)
            input->tap(*player->exitButton());
        else
            player->exitButtonTapped(nullptr);
        loop.advance(1);
    }

    void tapScreen() { input->tap(QPointF(300, 200)); }

    std::shared_ptr<Label> label(std::weak_ptr<Label> outlet) const { return outlet.lock(); }
    // Maps a share of the track to window coordinates (a nullptr target view). A share of 0 is the
    // left end and 1 the right; values above 1 fall past the end, as the end-of-episode test uses.
    QPointF onTrack(double share) const
    {
        auto slider = player->scrubberSlider();
        const QRectF track = slider->convertRectToView(slider->trackRect(), nullptr);
        return QPointF(track.left() + share * track.width(), track.center().y());
    }
    // Counts only commands that start with "seek ".
    int seeksIn(const QStringList& commands) const { return int(commands.filter(QRegularExpression("^seek ")).size()); }
};

TEST_F(PlayerControlsTest, TheElapsedLabelFollowsThePlayHeadAndShowsHoursOnlyPastOneHour)
{
    struct Case {
        double duration;
        const char* elapsed;
        const char* total;
    };
    // At 600 s both labels show mm:ss. Exactly 3600 s still shows 01:05 elapsed, with hours only
    // in the total. At 3601 s the elapsed 65 s becomes "00:01:05".
    for (const Case& c : {Case {600, "01:05", "10:00"}, Case {3600, "01:05", "01:00:00"},
                          Case {3601, "00:01:05", "01:00:01"}}) {
        SCOPED_TRACE(c.duration);
        ScriptedMedia::AssetRule rule;
        rule.duration = Time::seconds(c.duration);
        ScriptedMedia::instance().setDefaultAssetRule(rule);
        // A new player per case, because the duration comes from the asset rule set just above.
        auto screen = openPlayer();
        becomeReady();
        auto elapsed = label(screen->outlets().timePlayedLabel);
        playback()->setCurrentTime(65);
        loop.advance(0.2);
        EXPECT_EQ(elapsed->text(), c.elapsed);
        EXPECT_EQ(elapsed->accessibilityLabel(), "Medgått tid");
        EXPECT_EQ(elapsed->accessibilityValue(), "0 timer, 1 minutter og 5 sekunder");
        EXPECT_EQ(label(screen->outlets().totalTimeLabel)->text(), c.total);

        // The scrubber follows the engine's ticks.
        playback()->setCurrentTime(c.duration / 4);
        loop.advance(0.5);
        EXPECT_NEAR(screen->scrubberSlider()->value(), 0.25, 0.001);

        // While the controls are hidden the label rests.
        tapScreen();
        loop.advance(1);
        const QString shown = elapsed->text();
        playback()->setCurrentTime(5);
        loop.advance(0.4);
        EXPECT_EQ(elapsed->text(), shown);
        // Leave before the next case opens a fresh player.
        leave();
    }
}

TEST_F(PlayerControlsTest, DraggingTheScrubberSeeksAlongTheWayAndOnceWhereItIsDropped)
{
    auto screen = openPlayer();
    becomeReady();
    auto slider = screen->scrubberSlider();
    auto elapsed = label(screen->outlets().timePlayedLabel);

    // The finger goes down at 30% and moves in two steps, with a tenth of a second after each, so
    // the slider reports values during the drag.
    input->down(0, onTrack(0.3));
    input->move(0, onTrack(0.5));
    loop.advance(0.1);
    input->move(0, onTrack(0.75));
    loop.advance(0.1);
    EXPECT_EQ(ZULPlayer::sharedPlayer().player()->rate(), 0) << "the stream holds still during the drag";
    EXPECT_EQ(screen->playPauseButton()->alpha(), 0) << "the activity indicator replaces play/pause";
    EXPECT_FALSE(screen->timePlayedTimer()->isValid());
    const double value = slider->value();
    ASSERT_GT(value, 0.6);
    ASSERT_TRUE(playback()->lastSeek());
    // Each move seeks to value × 600 seconds, and the elapsed label shows the same time.
    EXPECT_NEAR(playback()->lastSeek()->target.toSeconds(), 600 * value, 0.01);
    EXPECT_EQ(elapsed->text(), PlayerViewController::timeLabelText(600 * value, false));

    // Cleared so only the seek sent on release is counted.
    playback()->clearCommands();
    input->up(0);
    EXPECT_EQ(seeksIn(playback()->commands()), 1) << playback()->commands().join(", ").toStdString();
    // The release seek is whole seconds: a value of 0.7512 gives 450.72, which seeks to 450.
    EXPECT_EQ(playback()->lastSeek()->target.toSeconds(), std::floor(600 * value));
    playback()->completeSeek();
    // Completing the seek posts the resumption. Draining runs it, restarting play, the timers and
    // the play/pause button.
    loop.drainPosted();
    EXPECT_TRUE(ZULPlayer::sharedPlayer().isPlaying());
    EXPECT_EQ(screen->playPauseButton()->alpha(), 1);
    EXPECT_TRUE(screen->timePlayedTimer()->isValid());
    EXPECT_TRUE(screen->idleTimer()->isValid());
    EXPECT_FALSE(screen->didScrubbingEnd());

    // A tap on the track seeks to the tapped point.
    input->tap(onTrack(0.5));
    ASSERT_TRUE(playback()->lastSeek());
    EXPECT_NEAR(playback()->lastSeek()->target.toSeconds(), std::floor(600 * slider->value()), 0.01);
    EXPECT_NEAR(slider->value(), 0.5, 0.05);
}

TEST_F(PlayerControlsTest, DroppingTheScrubberAtItsVeryEndEndsTheEpisodeInsteadOfSeeking)
{
    // A move to 1.2 clamps the slider to 1.0. Releasing there calls playerReachedEnd and sends no
    // seek.
    auto screen = openPlayer<RecordingPlayer>();
    becomeReady();
    input->down(0, onTrack(0.5));
    input->move(0, onTrack(1.2));
    loop.advance(0.1);
    ASSERT_EQ(screen->scrubberSlider()->value(), 1.0);
    playback()->clearCommands();
    input->up(0);
    EXPECT_EQ(screen->steps, QStringList {"end of episode"});
    EXPECT_EQ(seeksIn(playback()->commands()), 0);
}

TEST_F(PlayerControlsTest, PlayPauseTogglesTheEngineAndPausedControlsStay)
{
    auto screen = openPlayer<RecordingPlayer>();
    becomeReady();
    auto button = buttonNamed(screen->view(), "Spill av eller pause");
    ASSERT_TRUE(button);

    input->tap(*button);
    EXPECT_FALSE(ZULPlayer::sharedPlayer().isPlaying());
    EXPECT_TRUE(showsImage(*button, "PlayButton"));
    EXPECT_FALSE(screen->timePlayedTimer()->isValid());
    // Ten seconds paused, well past the idle time, and the controls remain.
    loop.advance(10);
    EXPECT_FALSE(screen->controllerView()->isHidden()) << "paused, the controls stay";

    input->tap(*button);
    EXPECT_TRUE(ZULPlayer::sharedPlayer().isPlaying());
    EXPECT_TRUE(showsImage(*button, "PauseButton"));
    EXPECT_TRUE(screen->timePlayedTimer()->isValid());
    // 4.6 s is past the 4-second idle time named in the message.
    loop.advance(4.6);
    EXPECT_TRUE(screen->controllerView()->isHidden()) << "playing, they hide after 4 s";

    // While the next episode waits for its countdown, play starts it at once.
    tapScreen();
    loop.advance(0.2);
    // With autoplay pending, a play tap cancels the countdown, then starts the next episode, then
    // logs "Play autoplay force" with value 0.
    screen->setShouldAutoplay(true);
    input->tap(*button);
    EXPECT_EQ(screen->steps, (QStringList {"cancel countdown", "next episode"}));
    const QVariantMap hit = lastAnalyticsHit();
    EXPECT_EQ(hit.value("ec").toString(), "Player");
    EXPECT_EQ(hit.value("ea").toString(), "Play autoplay force");
    EXPECT_EQ(hit.value("el").toString(),
              CommonTools::makeLogLabelSeriesId(QString(), QString::fromLatin1(programId), "Bamsens tur"));
    EXPECT_EQ(hit.value("ev").toString(), "0");
    EXPECT_TRUE(ZULPlayer::sharedPlayer().isPlaying()) << "the engine itself is left alone";
}

TEST_F(PlayerControlsTest, CaptionsShowOnlyWhileTheControlsAreHiddenAndTheSwitchFlipsTheProfilesSetting)
{
    auto& data = DataHandler::sharedDataHandler();
    data.loadLastActiveUser();
    // The profile setting is off first, to show that a programme with subtitles still opens with
    // the switch on.
    data.setSubitlesEnabled(false);
    auto screen = openPlayer();
    becomeReady();
    auto engine = ZULPlayer::sharedPlayer().player();
    auto button = buttonNamed(screen->view(), "Teksting");
    EXPECT_EQ(button->alpha(), 1.0) << "a programme with subtitles starts with them on, whatever the setting";
    EXPECT_FALSE(engine->isClosedCaptionDisplayEnabled());

    // Hiding the controls turns captions on with the first legible option. Showing them again at
    // 643 turns captions off.
    tapScreen();
    loop.advance(1);
    EXPECT_TRUE(engine->isClosedCaptionDisplayEnabled());
    EXPECT_EQ(ZULPlayer::sharedPlayer().playerItem()->selectedLegibleOption(), 0);
    tapScreen();
    EXPECT_FALSE(engine->isClosedCaptionDisplayEnabled());

    struct Step {
        bool on;
        double alpha;
        const char* label;
        const char* hint;
    };
    // Each tap flips the profile's setting: on shows alpha 1 and "Teksting på", off shows 0.5 and
    // "Teksting av". Each tap logs "Subtitles" with On or Off. The 0.3 s before each tap lets the
    // previous one settle.
    for (const Step& step : {Step {true, 1.0, "On", "Teksting på"}, Step {false, 0.5, "Off", "Teksting av"}}) {
        SCOPED_TRACE(step.label);
        loop.advance(0.3);
        input->tap(*button);
        EXPECT_EQ(data.currentUserProfile()->isSubtitlesOn(), step.on);
        EXPECT_EQ(button->alpha(), step.alpha);
        EXPECT_EQ(lastAnalyticsHit().value("ea").toString(), "Subtitles");
        EXPECT_EQ(lastAnalyticsHit().value("el").toString(), step.label);
        ASSERT_TRUE(screen->toastView());
        EXPECT_EQ(screen->subtitleToastLabel()->text(), step.hint);
        EXPECT_FALSE(engine->isClosedCaptionDisplayEnabled()) << "captions wait for the controls to hide";
    }
    // Switched off, hiding the controls shows no captions.
    tapScreen();
    // Switched off, hiding the controls after a second leaves the captions off.
    loop.advance(1);
    EXPECT_FALSE(engine->isClosedCaptionDisplayEnabled());
}

TEST_F(PlayerControlsTest, TheHintShowsForSevenQuarterSecondsAfterEachTapAndGoesWhenTheControlsHide)
{
    auto screen = openPlayer();
    becomeReady();
    auto button = buttonNamed(screen->view(), "Teksting");
    input->tap(*button);
    auto toast = screen->toastView();
    ASSERT_TRUE(toast);
    // A quarter second fades the hint fully in.
    loop.advance(0.25);
    EXPECT_EQ(shownOpacity(*toast), 1);
    const QRectF frame = toast->frame();

    // A second tap replaces the text in the same bubble and restarts the time.
    loop.advance(0.75);
    input->tap(*button);
    EXPECT_EQ(screen->toastView(), toast);
    EXPECT_EQ(toast->frame(), frame);
    // From the second tap: 1.7 s is still shown, 1.75 s starts the fade, and 0.16 s more ends it.
    // The first tap's timer must not have hidden it earlier.
    loop.advance(1.7);
    EXPECT_EQ(shownOpacity(*toast), 1);
    loop.advance(0.05 + 0.16);
    EXPECT_EQ(shownOpacity(*toast), 0);
    EXPECT_TRUE(toast->superview()) << "kept for the next hint";

    // Hiding the controls fades a shown hint at once.
    input->tap(*button);
    loop.advance(0.3);
    tapScreen();
    // Hiding the controls fades the hint out within the same 0.16 s.
    loop.advance(0.16);
    EXPECT_EQ(shownOpacity(*toast), 0);
}

TEST_F(PlayerControlsTest, TheHintPointsDownAtTheSubtitleButtonOnPadAndPhone)
{
    for (const char* device : {"pad", "phone-667"}) {
        SCOPED_TRACE(device);
        platform::ScopedDevice scoped(*platform::Device::fromName(device));
        auto screen = openPlayer();
        becomeReady();
        auto button = buttonNamed(screen->view(), "Teksting");
        input->tap(*button);
        loop.advance(0.3);
        auto toast = screen->toastView();
        ASSERT_TRUE(toast);
        const QRectF anchor = button->convertRectToView(button->bounds(), screen->view().get());
        const QRectF bubble = toast->frame();
        // The bubble is the text's width, measured at 18 pt within 250 points, plus 80. It is 90
        // high and its bottom rests on the button's top.
        const double textWidth = TextMeasure::boundingSize(AttributedText("Teksting på"),
                                                           Fonts::font("LFTEtica-Light", 18), 250).width();
        EXPECT_NEAR(bubble.width(), textWidth + 80, 0.01);
        EXPECT_EQ(bubble.height(), 90);
        EXPECT_NEAR(bubble.bottom(), anchor.top(), 0.01);
        // The arrow sits at three quarters of the bubble's width on pad, where the bubble is
        // right-anchored, and at half on phone. Either way it points at the button's center.
        const double arrowX = bubble.left() + bubble.width() * (platform::Device::current().isPad() ? 0.75 : 0.5);
        EXPECT_NEAR(arrowX, anchor.center().x(), 0.01);
        EXPECT_TRUE(toast->isArrow() && toast->isArrowDown());
        EXPECT_EQ(toast->isRight(), platform::Device::current().isPad());
        EXPECT_EQ(toast->layer()->zPosition(), 4);
        saveSnapshot(QStringLiteral("player-subtitle-hint-%1").arg(device));
        leave();
    }
}

TEST_F(PlayerControlsTest, NoCaptionsWithoutSubtitlesAndTheControlsStayWhileAnExternalScreenPlays)
{
    answerProgramme(false);
    auto screen = openPlayer();
    becomeReady();
    auto engine = ZULPlayer::sharedPlayer().player();
    tapScreen();
    loop.advance(1);
    ASSERT_TRUE(screen->controllerView()->isHidden());
    // Without subtitles the captions stay off even with the controls hidden.
    EXPECT_FALSE(engine->isClosedCaptionDisplayEnabled()) << "the button is transparent: no subtitles";
    leave();

    answerProgramme(true);
    screen = openPlayer();
    becomeReady();
    engine = ZULPlayer::sharedPlayer().player();
    AudioSession::shared().connectExternalRoute(QStringLiteral("Stue"));
    // The route change is posted. Draining delivers it to the player before the check.
    loop.drainPosted();
    ASSERT_TRUE(ZULPlayer::sharedPlayer().isExternalPlaybackActive());
    tapScreen();
    // Six seconds is past the idle time, yet with an external screen playing the controls stay
    // fully shown.
    loop.advance(6);
    EXPECT_FALSE(screen->controllerView()->isHidden());
    EXPECT_EQ(screen->controllerView()->alpha(), 1);
    EXPECT_FALSE(engine->isClosedCaptionDisplayEnabled());
    // Disconnected so the route does not carry into later tests.
    AudioSession::shared().disconnectRoute();
}

TEST_F(PlayerControlsTest, ThePadShowsTheInformationBandWithItsGradientAndMakesRoomForALongDescription)
{
    const QString description2 = longDescription + longDescription;
    answerProgrammeWith(seriesEpisode(description2));
    auto screen = openPlayer();
    becomeReady();
    const auto& o = screen->outlets();

    auto title = label(o.infoTitle);
    EXPECT_EQ(title->text(), "Bamsens tur Episode 3, Sesong 2");
    EXPECT_EQ(title->accessibilityLabel(), "Programtittel");
    EXPECT_EQ(title->accessibilityValue(), "Bamsens tur Episode 3, Sesong 2");
    const auto titlePart = title->attributedText().attributesAt(0);
    // Checks the attributes just after "Bamsens tur ", where the episode part begins in a lighter,
    // smaller, 70%-opaque font.
    const auto episodePart = title->attributedText().attributesAt(int(QStringLiteral("Bamsens tur ").size()));
    EXPECT_EQ(Fonts::nameOf(*titlePart.font), "LFTEtica-SemiBold");
    EXPECT_EQ(titlePart.font->pixelSize(), 22);
    EXPECT_EQ(Fonts::nameOf(*episodePart.font), "LFTEtica-Light");
    EXPECT_EQ(episodePart.font->pixelSize(), 20);
    EXPECT_NEAR(episodePart.color->alphaF(), 0.7, 0.01);
    EXPECT_TRUE(label(o.infoSubtitle)->isHidden());
    EXPECT_EQ(label(o.ageLabel)->text(), "6+");
    const QString availability = label(o.availabilityLabel)->text();
    EXPECT_TRUE(availability.startsWith("Tilgjengelig i ")) << availability.toStdString();
    // Compared with a lower-cased copy whose first letter is put back to "T", so only the leading
    // T may be uppercase.
    EXPECT_EQ(availability, availability.toLower().replace(0, 1, "T"));
    EXPECT_EQ(label(o.availabilityLabel)->numberOfLines(), 2);

    // The description: trimmed, white, spaced, and all of it shown.
    auto description = o.descriptionTextView.lock();
    EXPECT_EQ(description->text(), description2.trimmed());
    EXPECT_EQ(description->attributedText().attributesAt(0).paragraph->lineSpacing, 2);
    // Half a point of slack: the frame must be at least as tall as the text needs at its width, so
    // none of it is cut.
    EXPECT_GE(description->frame().height() + 0.5, description->sizeThatFits(QSizeF(description->frame().width(), 0)).height());
    // The doubled description pulls the top constraint below 78, but never under 10.
    const double top = o.descriptionTextViewTopConstraint.lock()->constant();
    EXPECT_LT(top, 78);
    EXPECT_GE(top, 10);
    auto info = o.infoView.lock();
    EXPECT_FALSE(info->isHidden());
    EXPECT_LE(screen->scrubberSlider()->frame().bottom(), info->frame().top()) << "the time row stays above the band";

    // The gradient behind the band, shown once playback starts.
    auto gradientView = o.gradientView.lock();
    EXPECT_FALSE(gradientView->isHidden());
    auto gradient = screen->padInfoBottomGradient();
    ASSERT_TRUE(gradient);
    EXPECT_EQ(gradient->superlayer(), gradientView->layer().get());
    EXPECT_EQ(gradient->name(), "gradientBottom");
    EXPECT_EQ(gradient->opacity(), 0.9);
    EXPECT_EQ(gradient->frame(), gradientView->bounds());
    // From the bottom (y 1) to the top (y 0): opaque at the bottom, clear at the top.
    EXPECT_EQ(gradient->startPoint(), QPointF(0, 1));
    EXPECT_EQ(gradient->endPoint(), QPointF(0, 0));
    EXPECT_EQ(gradient->colors().value(0).alphaF(), 1);
    EXPECT_EQ(gradient->colors().value(1).alphaF(), 0);
    saveSnapshot("player-info-pad");
}

TEST_F(PlayerControlsTest, ThePhoneOpensItsInfoPanelBehindTheInfoButtonAndClosesItWithTheControls)
{
    platform::ScopedDevice scoped(*platform::Device::fromName("phone-667"));
    answerProgrammeWith(seriesEpisode(longDescription + longDescription));
    auto screen = openPlayer();
    becomeReady();
    const auto& o = screen->outlets();
    auto info = o.infoView.lock();
    EXPECT_TRUE(info->isHidden());
    // On phone the title and the episode line are split into two labels, not combined as on pad.
    EXPECT_EQ(label(o.infoTitle)->text(), "Bamsens tur");
    EXPECT_EQ(label(o.infoSubtitle)->text(), "Episode 3, Sesong 2");
    EXPECT_EQ(label(o.infoSubtitle)->accessibilityLabel(), "Undertittel");
    EXPECT_EQ(label(o.infoSubtitle)->accessibilityValue(), "Episode 3, Sesong 2");
    const double height = o.descriptionTextViewPhoneHeight.lock()->constant();
    EXPECT_GT(height, 100);
    // The description height is capped at 375 − 180 = 195 points.
    EXPECT_LE(height, 375 - 180);

    auto infoButton = buttonNamed(screen->view(), "Informasjon");
    // Opening the panel hides play/pause and exit. While it is open, the controls do not hide on
    // idle.
    input->tap(*infoButton);
    EXPECT_TRUE(screen->isInfoViewVisible());
    EXPECT_FALSE(info->isHidden());
    EXPECT_TRUE(screen->playPauseButton()->isHidden());
    EXPECT_TRUE(screen->exitButton()->isHidden());
    loop.advance(6);
    EXPECT_FALSE(screen->controllerView()->isHidden()) << "the panel stays open";
    saveSnapshot("player-info-phone");

    input->tap(*infoButton);
    EXPECT_TRUE(info->isHidden());
    EXPECT_FALSE(screen->playPauseButton()->isHidden());
    EXPECT_FALSE(screen->exitButton()->isHidden());

    // Hiding the controls closes an open panel.
    input->tap(*infoButton);
    // Hiding the controls closes an open panel. The 0.6 s lets the hiding finish.
    tapScreen();
    loop.advance(0.6);
    EXPECT_FALSE(screen->isInfoViewVisible());
    EXPECT_TRUE(info->isHidden());
    EXPECT_TRUE(screen->controllerView()->isHidden());
}

TEST_F(PlayerControlsTest, TheEpisodeAndAvailabilityLinesFollowTheProgramme)
{
    // No presenting is needed: the getters read the model directly.
    auto screen = std::make_shared<PlayerViewController>();
    auto programme = std::make_shared<Program>();
    screen->setProgram(programme);
    const QJsonObject seasons {{"seasonIds", QJsonArray {QJsonObject {{"id", 4}, {"name", "Sesong 4"}}}}};

    struct Case {
        const char* name;
        std::optional<QString> seriesId;
        std::optional<QString> episode;
        double seasonId;
        const char* line;
    };
    // No series or an empty series gives "". An episode that is not in n:m form is shown as it is.
    // A season missing from seasonIds leaves an empty name after "Episode 3, ".
    for (const Case& c : {Case {"no series", std::nullopt, "3:12", 4, ""}, Case {"empty series", "", "3:12", 4, ""},
                          Case {"number or date as it is", "s", "12. mai", 4, "12. mai"},
                          Case {"episode and season", "s", "3:12", 4, "Episode 3, Sesong 4"},
                          Case {"season not listed", "s", "3:12", 9, "Episode 3, "}}) {
        SCOPED_TRACE(c.name);
        programme->setSeriesId(c.seriesId);
        programme->setEpisodeNumberOrDate(c.episode);
        programme->setSeasonId(c.seasonId);
        programme->setSeries(seasons);
        EXPECT_EQ(screen->getSubtitle(), c.line);
    }
    programme->setSeries(QJsonObject {});
    EXPECT_EQ(screen->getSeasonName(4), "") << "no seasonIds";

    const double now = platform::MainLoop::nowSeconds() * 1000;
    auto rights = [](double from, double to) { return QJsonObject {{"availableFrom", from}, {"availableTo", to}}; };
    programme->setIsAvailable(true);
    // An end of 0 with the programme available reads "Always available". Once unavailable, the
    // same rights read "Not available".
    programme->setUsageRights(rights(1000, 0));
    EXPECT_EQ(screen->getAvailabilityText(), platform::localizedString("Always available"));
    programme->setIsAvailable(false);
    EXPECT_EQ(screen->getAvailabilityText(), platform::localizedString("Not available"));
    // isAvailable is still false here, yet an end three days ahead gives the counted sentence
    // rather than "Not available".
    programme->setUsageRights(rights(1000, now + 3 * 86400e3 + 60e3));
    const QString counted = CommonTools::getAvailabilityText(*programme, false);
    EXPECT_EQ(screen->getAvailabilityText(), QStringLiteral("Tilgjengelig i %1").arg(counted));
    // Any other text is lower-cased inside the sentence.
    programme->setUsageRights(rights(1000, now - 60e3));
    const QString expired = CommonTools::getAvailabilityText(*programme, false);
    ASSERT_NE(expired, expired.toLower());
    EXPECT_EQ(screen->getAvailabilityText(), QStringLiteral("Tilgjengelig i %1").arg(expired.toLower()));
}

TEST(PlayerControlPictures, WhitePicturesOverVideoReadOnWhiteAndOnBlack)
{
    // Laid over a white and a black picture, each still shows: a dark edge on white, its white
    // strokes on black.
    for (const char* name : {"InfoButton", "SubtitleButton", "airplay"}) {
        SCOPED_TRACE(name);
        // Premultiplied, so QPainter composites the picture over the filled background exactly.
        const QImage picture = BundleImages::named(name).pixels().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(picture.isNull());
        const auto shownOver = [&](const QColor& background) {
            QImage shown(picture.size(), QImage::Format_ARGB32_Premultiplied);
            shown.fill(background);
            QPainter painter(&shown);
            painter.drawImage(0, 0, picture);
            return shown;
        };
        const QImage onWhite = shownOver(Qt::white);
        const QImage onBlack = shownOver(Qt::black);
        int drawn = 0, darkOnWhite = 0, lightOnBlack = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                // Pixels with alpha under 64 are treated as empty and not counted.
                if (qAlpha(picture.pixel(x, y)) < 64)
                    continue;
                ++drawn;
                // On white, gray under 170 counts as a dark edge. On black, gray over 200 counts
                // as white stroke. Each must be over 20% of the drawn pixels.
                darkOnWhite += qGray(onWhite.pixel(x, y)) < 170 ? 1 : 0;
                lightOnBlack += qGray(onBlack.pixel(x, y)) > 200 ? 1 : 0;
            }
        ASSERT_GT(drawn, 0);
        EXPECT_GT(double(darkOnWhite) / drawn, 0.2) << "an outline shows on white";
        EXPECT_GT(double(lightOnBlack) / drawn, 0.2) << "the white shows on black";
    }
}
