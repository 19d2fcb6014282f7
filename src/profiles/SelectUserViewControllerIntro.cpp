// The profile picker's moments that are shown rather than chosen: the logo intro of a plain
// start, the greetings, the plate in the child's colour and the birthday start.

#include "profiles/SelectUserViewController.h"

#include "Views/BirthdayEmitterLayer.h"
#include "app/AppConstants.h"
#include "helpers/AnalyticsNames.h"
#include "helpers/BirthdayHelper.h"
#include "helpers/Tools.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "platform/core/Device.h"
#include "platform/services/SystemSound.h"
#include "platform/ui/animation/Animation.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/screen/Storyboard.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/view/Transform.h"
#include "player/BirthdayPlayerViewController.h"
#include "store/DataHandler.h"
#include "store/UserProfile.h"

#include <cmath>
#include <numbers>

using namespace platform::ui;

namespace {

// The head is swapped for the eyeless image while the separate eye and star views blink, and back
// to the full image afterwards.
const QString kIntroLogoHeadImage = QStringLiteral("IntroLogoHead");
const QString kIntroLogoHeadWithoutEyesImage = QStringLiteral("IntroLogoHeadWithoutEyes");
const QString kIntroBirthdayBackgroundImage = QStringLiteral("introBirthdayBackground");
const QString kBlinkSound = QStringLiteral("Blink");
const QString kBlinkSoundType = QStringLiteral("wav");
const QString kBirthdayScene = QStringLiteral("birthday");

// The head turns in over 0.5 s; the lettering follows a little later.
constexpr double kHeadFlipDuration = 0.5;
constexpr double kTextTurnDuration = 0.5;
// The lettering starts 0.1875 s into the head's 0.5 s turn and is flat by 0.6875 s.
constexpr double kTextTurnDelay = 0.1875;
// The blink, counted from the moment the eyes appear.
constexpr double kBlinkSoundDelay = 0.3;
// Traced from animateLogoBlink: the sound plays at 0.3 s, the eyes shut from 0.6 s to 0.75 s, then
// the star reopens from 0.82 s while the eyes return, both done at 0.9 s.
constexpr double kBlinkDuration = 0.15;
constexpr double kBlinkDelay = 0.6;
constexpr double kStarOpenDuration = 0.08;
constexpr double kStarOpenDelay = 0.07;
constexpr double kEyesBackDuration = 0.15;
// The star's height is scaled to this factor to flatten it while the eyes shut; reopening scales
// it back to 1.
constexpr double kStarShutScale = 0.001;
// The lettering goes 1.2 s after the blink, then the head squashes and leaps away.
constexpr double kTextFadeDuration = 0.1;
// After the eyes return at 0.9 s the lettering waits until 2.1 s and is gone at 2.2 s.
constexpr double kTextFadeDelay = 1.2;
constexpr double kHeadSquashDuration = 0.15;
constexpr double kHeadLeapDuration = 0.2;
// The leap begins 0.1 s after the 0.15 s squash ends, so it runs from 0.25 s to 0.45 s after
// animateLogoOutOfScreen starts.
constexpr double kHeadLeapDelay = 0.1;
// The plate rises after the chosen tile has reached the middle.
constexpr double kPlateDuration = 0.2;
constexpr double kPlateDelay = 0.1;
// The greeting fades in and stays 1.5 s before the picker moves on.
constexpr double kGreetingFadeDuration = 0.3;
constexpr double kGreetingFadeDelay = 0.1;
constexpr double kGreetingStay = 1.5;
// Above the tiles' z of 1 and the flying copy's z of 2.
constexpr double kConfettiZPosition = 4;

QSizeF screenSize()
{
    return Tools::screenSizeOrientationIndependent();
}

// A turn of pi/2 leaves a view edge-on and unseen, pi shows its back and 2*pi brings it round to
// the front.
QTransform turnAboutVerticalAxis(double radians)
{
    return rotation3DTransform(radians, 0, 1, 0);
}

} // namespace

// Three cases: no celebration gives the plain greeting with the name; daysSinceBirthday of 0 gives
// the text for the day itself; any other value gives the belated text. Both birthday texts hold a
// line break.
QString SelectUserViewController::greetingForProfile(const QString& name)
{
    BirthdayHelper& birthdays = BirthdayHelper::sharedInstance();
    if (!birthdays.shouldCelebrateBirthday())
        return QStringLiteral("Hei, %1!").arg(name);
    if (birthdays.daysSinceBirthday() == 0)
        return QStringLiteral("Gratulerer med\n dagen, %1!").arg(name);
    return QStringLiteral("Gratulerer %1!\n Du har hatt bursdag!").arg(name);
}

// Logo intro

void SelectUserViewController::animatePobboLogo()
{
    // The chain runs head turn, bounce, blink, lettering fade, animateLogoOutOfScreen; each step
    // starts from the previous completion and holds the picker weakly, so it stops if the picker
    // is released.
    std::weak_ptr<SelectUserViewController> weak = self();
    animateRotationOfImageView(logoHeadImageView_, kHeadFlipDuration, 1, 1, [weak] {
        if (auto picker = weak.lock())
            picker->animateLogoBlink();
    });

    // The lettering is set edge-on without animation, so it starts unseen and then turns flat
    // while fading in.
    View::performWithoutAnimation([&] { logoTextImageView_->setTransform(turnAboutVerticalAxis(-std::numbers::pi / 2)); });
    View::animate(kTextTurnDuration, kTextTurnDelay, AnimationCurve::EaseOut, [&] {
        logoTextImageView_->setTransform(QTransform());
        logoTextImageView_->setAlpha(1);
    });
}

void SelectUserViewController::animateRotationOfImageView(const std::shared_ptr<ImageView>& imageView, double duration,
                                                          double alpha, double scale, std::function<void()> onComplete)
{
    Q_UNUSED(scale);
    // The view is set facing away without animation, then turned on to 2*pi so it comes round to
    // the front; if the picker or view is gone by the end, onComplete never runs.
    View::performWithoutAnimation([&] { imageView->setTransform(turnAboutVerticalAxis(std::numbers::pi)); });
    std::weak_ptr<SelectUserViewController> weak = self();
    std::weak_ptr<ImageView> weakView = imageView;
    View::animate(duration, 0, AnimationCurve::EaseInOut,
        [&] {
            imageView->setTransform(turnAboutVerticalAxis(2 * std::numbers::pi));
            imageView->setAlpha(alpha);
        },
        [weak, weakView, duration, onComplete = std::move(onComplete)](bool) {
            auto picker = weak.lock();
            auto view = weakView.lock();
            if (!picker || !view)
                return;
            auto bounce = std::make_shared<KeyframeAnimation>(QStringLiteral("transform.scale"));
            // Scale dips to 0.9 at 40% and returns to 1; with the 0.5 s turn the bounce lasts 0.25
            // s and onComplete waits the same 0.25 s, so the blink follows the bounce.
            bounce->setValues({1.0, 0.9, 1.0});
            bounce->setKeyTimes({0, 0.4, 1.0});
            bounce->setDuration(duration * 0.5);
            view->layer()->addAnimation(bounce, QStringLiteral("bounce"));
            Tools::delayCallback(onComplete, duration * 0.5, weak);
        });
}

void SelectUserViewController::animateLogoBlink()
{
    logoHeadStarImageView_->setAlpha(1);
    logoHeadEyeImageView_->setAlpha(1);
    logoHeadImageView_->setImage(BundleImages::named(kIntroLogoHeadWithoutEyesImage));

    std::weak_ptr<SelectUserViewController> weak = self();
    Tools::delayCallback([] { platform::services::SystemSound::shared().playSound(kBlinkSound, kBlinkSoundType); },
                         kBlinkSoundDelay, weak);

    // The eyes rise by 20 on a pad and 10 elsewhere while moving 4 to the right.
    const double eyeLift = platform::Device::current().isPad() ? -20 : -10;
    View::animate(kBlinkDuration, kBlinkDelay, AnimationCurve::EaseOut,
        [&] {
            logoHeadStarImageView_->setTransform(scaleTransform(1, kStarShutScale));
            logoHeadEyeImageView_->setTransform(translationTransform(4, eyeLift));
        },
        [weak](bool) {
            auto picker = weak.lock();
            if (!picker)
                return;
            // The star's reopening and the eyes' return run side by side; only the eyes'
            // completion continues the chain.
            View::animate(kStarOpenDuration, kStarOpenDelay, AnimationCurve::EaseIn,
                          [&] { picker->logoHeadStarImageView_->setTransform(scaleTransform(1, 1)); });
            View::animate(kEyesBackDuration, 0, AnimationCurve::EaseIn,
                [&] { picker->logoHeadEyeImageView_->setTransform(translationTransform(0, 0)); },
                [weak](bool) {
                    auto picker = weak.lock();
                    if (!picker)
                        return;
                    picker->logoHeadImageView_->setImage(BundleImages::named(kIntroLogoHeadImage));
                    picker->logoHeadStarImageView_->removeFromSuperview();
                    picker->logoHeadEyeImageView_->removeFromSuperview();
                    View::animate(kTextFadeDuration, kTextFadeDelay, AnimationCurve::EaseIn,
                        [&] { picker->logoTextImageView_->setAlpha(0); },
                        [weak](bool) {
                            if (auto picker = weak.lock())
                                picker->animateLogoOutOfScreen();
                        });
                });
        });
}

void SelectUserViewController::animateLogoOutOfScreen()
{
    DataHandler& store = DataHandler::sharedDataHandler();
    // With a default user that has a profile the head is not moved off; viewOcean later hides it,
    // and duplicateCellImage starts the copy from it when no tile is given.
    if (store.isCurrentUserDefaultUser() && store.currentUserProfile()) {
        // The head stays for the greeting.
        animateUserProfiles();
        return;
    }
    std::weak_ptr<SelectUserViewController> weak = self();
    const QRectF head = logoHeadImageView_->frame();
    // Squash: the frame drops by its own height and becomes 1.1 times as wide and 0.9 times as
    // tall; a 100 by 100 head at y 200 becomes 110 by 90 at y 300.
    View::animate(kHeadSquashDuration, 0, AnimationCurve::EaseIn,
        [&] { logoHeadImageView_->setFrame(QRectF(head.x(), head.y() + head.height(), 1.1 * head.width(), 0.9 * head.height())); },
        [weak](bool) {
            auto picker = weak.lock();
            if (!picker)
                return;
            // The tiles rise while the head leaps off the top.
            picker->animateUserProfiles();
            // The leap moves up by the screen's width, not its height; with width 768 a head at y
            // 300 ends at y -468, half as wide and 1.5 times as tall.
            const QRectF squashed = picker->logoHeadImageView_->frame();
            const double width = screenSize().width();
            View::animate(kHeadLeapDuration, kHeadLeapDelay, AnimationCurve::EaseIn,
                [&] {
                    picker->logoHeadImageView_->setFrame(QRectF(squashed.x(), squashed.y() - width,
                                                                0.5 * squashed.width(), 1.5 * squashed.height()));
                },
                [weak](bool) {
                    if (auto picker = weak.lock())
                        picker->logoContainerView_->setAlpha(0);
                });
        });
}

// After a selection

void SelectUserViewController::animateBackgroundUpWithPersonalColor()
{
    const QSizeF size = screenSize();
    const QColor colour = Tools::getThemeMainColor();
    // The plate starts one screen height down, just out of view, and slides up behind the tiles: z
    // -1 under the tiles' 1, taking no touches.
    personalBackground_ = std::make_shared<View>(QRectF(0, size.height(), size.width(), size.height()));
    personalBackground_->setBackgroundColor(colour);
    personalBackground_->setUserInteractionEnabled(false);
    personalBackground_->layer()->setZPosition(-1);
    view()->addSubview(personalBackground_);
    userProfilesCollectionView_->layer()->setZPosition(1);

    std::weak_ptr<SelectUserViewController> weak = self();
    View::animate(kPlateDuration, kPlateDelay, AnimationCurve::EaseIn,
        [&] { personalBackground_->setFrame(QRectF(0, 0, size.width(), size.height())); },
        [weak, colour](bool) {
            // Once the plate covers the screen, the picker's own background takes the same colour;
            // viewOcean later passes it on to the tiles.
            if (auto picker = weak.lock())
                picker->view()->setBackgroundColor(colour);
        });
}

void SelectUserViewController::showGreetingAndInitiateTransition()
{
    // Read once and captured, so the fade and its completion take the same branch.
    const bool birthday = BirthdayHelper::sharedInstance().shouldCelebrateBirthday();
    if (birthday) {
        // As a template image the background is drawn in the tint, here the theme's secondary
        // colour.
        birthdayBackgroundImageView_->setImage(BundleImages::named(kIntroBirthdayBackgroundImage).templateImage());
        birthdayBackgroundImageView_->setTintColor(Tools::getThemeSecondaryColor());
        auto& analytics = ZULGoogleAnalyticsLogger::defaultGALogger();
        analytics.logTag(kGAScreenHappyBirthday);
        // The value is the distance from the birthday in days without sign, so -2 and 2 both log
        // "2".
        analytics.logEvent(kGACategoryProfiles, kGAActionHappyBirthday,
                           QString::number(std::abs(BirthdayHelper::sharedInstance().daysSinceBirthday())));
    }

    std::weak_ptr<SelectUserViewController> weak = self();
    View::animate(kGreetingFadeDuration, kGreetingFadeDelay, AnimationCurve::EaseIn,
        [&] {
            greetingLabel_->setAlpha(1);
            if (birthday)
                birthdayBackgroundImageView_->setAlpha(1);
        },
        [weak, birthday](bool) {
            auto picker = weak.lock();
            if (!picker)
                return;
            if (birthday) {
                // Confetti from half a screen above the top, just above the row of tiles.
                const QSizeF size = screenSize();
                auto confetti = BirthdayEmitterLayer::make();
                // On a 1024 by 768 screen the emitter sits at (512, -384).
                confetti->setEmitterPosition(QPointF(size.width() * 0.5, size.height() * -0.5));
                confetti->setZPosition(kConfettiZPosition);
                picker->view()->layer()->insertSublayerAbove(confetti,
                                                             picker->userProfilesCollectionView_->layer().get());
                picker->birthdayEmitterLayer_ = confetti;
            }
            Tools::delayCallback([weak, birthday] {
                auto picker = weak.lock();
                if (!picker)
                    return;
                // The greeting is hidden at once, before the video is presented or the zoom
                // starts; currentProfileTile may give null, and then the copy starts from the logo
                // head.
                View::performWithoutAnimation([&] { picker->greetingLabel_->setAlpha(0); });
                if (birthday)
                    picker->playBirthdayVideo();
                else
                    picker->viewOcean(picker->currentProfileTile());
            }, kGreetingStay, weak);
        });
}

void SelectUserViewController::playBirthdayVideo()
{
    const QString storyboard = storyboardName().isEmpty() ? kMainStoryboard : storyboardName();
    auto video = Storyboard::instantiate(storyboard, kBirthdayScene);
    if (!video)
        return;
    // The emitter is handed over before present, and only a BirthdayPlayerViewController takes it;
    // any other screen is presented without it.
    handOverBirthdayEmitterLayer(*video);
    present(video, false);
}

void SelectUserViewController::handOverBirthdayEmitterLayer(Screen& video)
{
    if (auto* birthdayVideo = dynamic_cast<BirthdayPlayerViewController*>(&video))
        birthdayVideo->setBirthdayEmitterLayer(birthdayEmitterLayer_);
}
