// My page's profile corner: the round photo with its ring and its long press that opens the
// photo screen, the buttons that follow the number of profiles (settings behind the parents'
// gate, or the profile switch), the colour button's segue and the exit button.

#include "browse/MyPageViewController.h"

#include "Views/BackgroundView.h"
#include "Views/ButtonWithBackground.h"
#include "Views/PPEmitterLayer.h"
#include "app/AppConstants.h"
#include "browse/OceanViewController.h"
#include "helpers/AnalyticsNames.h"
#include "helpers/Tools.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "platform/core/Device.h"
#include "platform/core/MainLoop.h"
#include "platform/ui/animation/Animation.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/input/GestureRecognizer.h"
#include "platform/ui/input/LongPressGestureRecognizer.h"
#include "platform/ui/screen/Storyboard.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/ShapeLayer.h"
#include "profiles/SelectUserViewController.h"
#include "store/DataHandler.h"
#include "store/UserProfile.h"

#include <QPainterPath>

#include <cmath>

using namespace platform::ui;

namespace {

// Runs the profile corner of my page: the round photo with its border, a press on it that opens
// the photo screen, and the buttons along the top right. A press starts an arc, a repeating timer
// and a sparkle emitter. The emitter being visible is the single state that isLongPressRunning,
// the settings button and viewWillDisappear read. The press ends in one of two ways: the timer
// reaches longPressTicksToOpen and presents the capture scene, or the finger lifts first and
// longPressFinish undoes it all. setChangeProfileButtonImage shows either the settings button or
// the profile switch, which share one slot, by the number of profiles.
const QString kCaptureImageSceneId = QStringLiteral("CaptureImageViewController");
const QString kSelectColorSegueId = QStringLiteral("SelectColor");

bool isPad()
{
    return platform::Device::current().isPad();
}

ZULGoogleAnalyticsLogger& analytics()
{
    return ZULGoogleAnalyticsLogger::defaultGALogger();
}

// Every corner button is made the same way: a bundle icon, the darker colour, a visible background
// and an identifier that can be found by accessibility.
std::shared_ptr<ButtonWithBackground> roundButton(const QString& icon, const QString& identifier)
{
    ButtonWithBackground::Setup setup;
    setup.icon = BundleImages::named(icon);
    setup.shouldDisplayDarkerColor = true;
    auto button = std::make_shared<ButtonWithBackground>(setup);
    button->setBackgroundVisible(true);
    button->setAccessibilityIdentifier(identifier);
    return button;
}

} // namespace

// These names tie the layers and animations made below to the lookups in animateCircle,
// removeAnimatedArc and the destructor.
const QString MyPageViewController::kBorderLayerName = QStringLiteral("border");
const QString MyPageViewController::kAnimatedArcLayerName = QStringLiteral("AnimatedArc");
const QString MyPageViewController::kParticleLayerName = QStringLiteral("ParticlePobbo");
const QString MyPageViewController::kDrawCircleAnimationKey = QStringLiteral("drawCircleAnimation");
const QString MyPageViewController::kEmitterPositionAnimationKey = QStringLiteral("emitterPosition");

// --- Scene -----------------------------------------------------------------------------------------

void MyPageViewController::buildProfileButtons()
{
    auto root = view();
    std::weak_ptr<MyPageViewController> weakSelf = sharedAs<MyPageViewController>();
    // Turns a member function into a control handler that holds the page weakly. A tap after the
    // page is gone does nothing.
    const auto action = [weakSelf](void (MyPageViewController::*tapped)()) {
        return [weakSelf, tapped](Control&) {
            if (auto self = weakSelf.lock())
                (self.get()->*tapped)();
        };
    };

    // The settings button gets its accessibility label later, in setChangeProfileButtonImage.
    auto setting = roundButton(QStringLiteral("ProfilesSettingsIcon"), QStringLiteral("settingButton"));
    setting->addTarget(ControlEvent::TouchUpInside, action(&MyPageViewController::settingButtonClicked));
    root->addSubview(setting);
    settingButton_ = setting;

    auto change = roundButton(QStringLiteral("MyPageChangeProfileIcon"), QStringLiteral("changeProfileButton"));
    change->setAccessibilityLabel(QStringLiteral("Bytt bruker"));
    change->addTarget(ControlEvent::TouchUpInside, action(&MyPageViewController::changeProfileButton));
    root->addSubview(change);
    changeProfileButton_ = change;

    auto color = roundButton(QStringLiteral("MyPageColorIcon"), QStringLiteral("colorButton"));
    color->setAccessibilityLabel(QStringLiteral("Farger og tema"));
    // The colour button goes through a segue, so prepareForSegue logs it.
    color->addTarget(ControlEvent::TouchUpInside, [weakSelf](Control& control) {
        if (auto self = weakSelf.lock())
            self->performSegue(kSelectColorSegueId, &control);
    });
    root->addSubview(color);
    colorButton_ = color;

    auto exit = roundButton(QStringLiteral("OceanCloseIcon"), QStringLiteral("exitButton"));
    exit->setAccessibilityLabel(QStringLiteral("Lukk"));
    exit->addTarget(ControlEvent::TouchUpInside, action(&MyPageViewController::exitButtonTapped));
    root->addSubview(exit);
    exitButton_ = exit;
}

void MyPageViewController::layoutProfileButtons(const QSizeF& page)
{
    // The exit button mirrors the main screen's my-page button at the right edge; the colour
    // button and then the settings or profile-switch button line up to its left.
    QRectF button(30, 15, 85, 85);
    if (!isPad())
        button = Tools::screenSizeOrientationIndependent().width() == 736 ? QRectF(13, 13, 70, 70) : QRectF(8, 8, 70, 70);
    const double spacing = isPad() ? 20 : 10;
    const QRectF bounds(QPointF(0, 0), button.size());
    // The centres run leftwards from the right edge in steps of button width plus spacing. On a
    // pad: exit at width minus 72.5, colour at width minus 177.5, and the last slot at width minus
    // 282.5. On a phone with (8, 8, 70, 70): width minus 43, 123 and 203.
    QPointF centre(page.width() - button.center().x(), button.center().y());
    for (const auto& placed : {exitButton(), colorButton()}) {
        placed->setBounds(bounds);
        placed->setCenter(centre);
        centre.rx() -= button.width() + spacing;
    }
    // Settings and profile switch share the last slot. setChangeProfileButtonImage hides one of
    // them.
    for (const auto& placed : {settingButton(), changeProfileButtonView()}) {
        placed->setBounds(bounds);
        placed->setCenter(centre);
    }
}

// --- Photo -----------------------------------------------------------------------------------------

QRectF MyPageViewController::getProfileImageFrame() const
{
    // The negative y lets the photo run past the top edge of the page.
    if (isPad())
        return QRectF(53, -65, 380, 380);
    if (Tools::screenSizeOrientationIndependent().width() == 736)
        return QRectF(50, -20, 170, 170);
    return QRectF(48, -20, 170, 170);
}

double MyPageViewController::getBorderWidth()
{
    return isPad() ? 12 : 6;
}

void MyPageViewController::createProfileImageWithGestures()
{
    const auto photo = profileImageView();
    if (!photo)
        return;
    // The image goes in first. Then the view is rounded and gets a white ring named
    // kBorderLayerName, sized from the frame the view has now. This is why viewDidLayoutSubviews
    // calls this method only after layout.
    updateProfileImage();
    Tools::makeRoundedView(photo, 0, Qt::white);
    const QSizeF size = photo->frame().size();
    Tools::addRoundedLayer(photo, QPointF(size.width() / 2, size.height() / 2), size.width() / 2, 1.0, getBorderWidth(),
                           Qt::white, kBorderLayerName);

    photo->setUserInteractionEnabled(true);
    std::weak_ptr<MyPageViewController> weakSelf = sharedAs<MyPageViewController>();
    auto press = std::make_shared<LongPressGestureRecognizer>([weakSelf](GestureRecognizer& recognizer) {
        if (auto self = weakSelf.lock())
            self->handleLongPressGesture(recognizer);
    });
    // With no minimum duration, Began arrives at touch-down. The timer, not the recognizer,
    // decides how long counts as a long press.
    press->setMinimumPressDuration(0);
    photo->addGestureRecognizer(press);
    longPressCounter_ = 0;

    // The emitter starts hidden and off screen. Hidden means no press is running, as read by
    // isLongPressRunning.
    particleEffect_ = PPEmitterLayer::make();
    view()->layer()->addSublayer(particleEffect_);
    particleEffect_->setHidden(true);
    particleEffect_->setFrame(QRectF(-100, -100, 0, 0));
    particleEffect_->setEmitterPosition(QPointF(-100, -100));
    particleEffect_->setName(kParticleLayerName);
}

void MyPageViewController::updateProfileImage()
{
    const auto photo = profileImageView();
    if (!photo)
        return;
    // Earlier placeholders go, so edits never pile them up.
    for (const auto& subview : std::vector<std::shared_ptr<View>>(photo->subviews()))
        subview->removeFromSuperview();
    // A profile photo is used if its data is non-empty. Otherwise the image is cleared and a
    // placeholder is built.
    const auto profile = DataHandler::sharedDataHandler().currentUserProfile();
    const std::optional<QByteArray> jpeg = profile ? profile->image() : std::nullopt;
    if (jpeg && !jpeg->isEmpty()) {
        // A photo that cannot be read leaves the view empty.
        photo->setImage(Image::fromData(*jpeg));
        return;
    }
    photo->setImage(Image());

    const QSizeF size = photo->frame().size();
    const QPointF centre(size.width() / 2, size.height() / 2);
    auto background = std::make_shared<BackgroundView>(QRectF(QPointF(0, 0), size));
    // The placeholder's colour view follows the theme through its observer, like the page colour.
    background->addObserver();
    auto shade = std::make_shared<ImageView>(QRectF(QPointF(0, 0), size));
    shade->setImage(BundleImages::named(QStringLiteral("ExitButtonBackgroundImage")));
    shade->setAlpha(0.5);
    // The camera icon is a fifth of the photo's height and 1.234 times as wide. On a 170 by 170
    // photo that is about 42 by 34.
    auto camera = std::make_shared<ImageView>(QRectF(0, 0, size.width() * 0.2 * 1.234, size.height() * 0.2));
    camera->setImage(BundleImages::named(QStringLiteral("CaptureImageButton")));
    camera->setContentMode(ContentMode::ScaleAspectFit);
    for (const auto& part : std::initializer_list<std::shared_ptr<View>> {background, shade, camera}) {
        // The placeholder parts take no touches, so a press reaches the photo's recognizer.
        part->setUserInteractionEnabled(false);
        part->setCenter(centre);
        photo->addSubview(part);
    }
}

// --- Long press ----------------------------------------------------------------------------------

bool MyPageViewController::isLongPressRunning() const
{
    // False before createProfileImageWithGestures has made the emitter.
    return particleEffect_ && !particleEffect_->isHidden();
}

void MyPageViewController::handleLongPressGesture(GestureRecognizer& recognizer)
{
    // Only Began starts a press, and only Ended, Cancelled and Failed can end one. Every other
    // state is ignored.
    switch (recognizer.state()) {
    case GestureState::Began:
        break;
    case GestureState::Ended:
    case GestureState::Cancelled:
    case GestureState::Failed:
        // A press the system calls off ends as a lifted finger does; one that already opened the
        // photo screen has ended.
        if (isLongPressRunning())
            longPressFinish();
        return;
    default:
        return;
    }
    const auto photo = profileImageView();
    // A second Began while a press runs does not stack arcs or timers.
    if (isLongPressRunning() || !photo)
        return;

    const QSizeF size = photo->frame().size();
    Tools::addRoundedLayer(photo, QPointF(size.width() / 2, size.height() / 2), size.width() / 2, 1.0, getBorderWidth(),
                           Tools::getThemeSecondaryColor(), kAnimatedArcLayerName);
    animateCircle(photo, kAnimatedArcLayerName);

    // The count restarts, and any old timer goes before a new one is scheduled, so only one timer
    // ever ticks.
    longPressCounter_ = 0;
    stopLongPressTimer();
    std::weak_ptr<MyPageViewController> weakSelf = sharedAs<MyPageViewController>();
    longPressTimer_ = platform::Timer::scheduled(longPressTick, true, [weakSelf](platform::Timer&) {
        if (auto self = weakSelf.lock())
            self->incrementLongPressCounter();
    });

    // Sparkles circle the photo.
    const QRectF frame = photo->frame();
    const double k = isPad() ? 1.0 : 0.6;
    // Worked on a phone photo at (48, -20, 170, 170): k is 0.6, so the origin is (66.5, 36.7) and
    // the radius is 85 - 3 = 82.
    const QPointF origin(frame.x() + k * frame.width() / 5.5, frame.y() + frame.height() / 3);
    particleEffect_->setFrame(QRectF(origin, QSizeF(0, 0)));
    particleEffect_->setEmitterPosition(origin);
    const double radius = frame.height() / 2 - getBorderWidth() / 2;
    const QRectF circle(origin.x() - radius, origin.y() - radius, 2 * radius, 2 * radius);
    // From -pi/5 once round against the clock, as the screen shows it (y grows downwards).
    const double startDegrees = 180.0 / 5;
    QPainterPath path;
    // Qt measures arc angles in degrees counter-clockwise from three o'clock. The path starts at
    // 36 degrees and goes one full turn.
    path.arcMoveTo(circle, startDegrees);
    path.arcTo(circle, startDegrees, 360);
    auto orbit = std::make_shared<KeyframeAnimation>(kEmitterPositionAnimationKey);
    orbit->setPath(path);
    // One turn takes 2 seconds with an ease-in curve. The emitter's lifetime is set to 4.5, and it
    // is set back to 0 when the press ends.
    orbit->setDuration(2.0);
    orbit->setTimingFunction(TimingFunction::forCurve(AnimationCurve::EaseIn));
    particleEffect_->addAnimation(orbit, kEmitterPositionAnimationKey);
    particleEffect_->setHidden(false);
    particleEffect_->setLifetime(4.5);
}

void MyPageViewController::animateCircle(const std::shared_ptr<View>& view, const QString& name)
{
    if (!view)
        return;
    std::shared_ptr<Layer> arc;
    // If more than one sublayer has the name, the last one found gets the animation. If none has
    // it, nothing is animated.
    for (const auto& layer : view->layer()->sublayers())
        if (layer->name() == name)
            arc = layer;
    if (!arc)
        return;
    auto draw = BasicAnimation::make(QStringLiteral("strokeEnd"), 0.15, 1.15, 1.9);
    draw->setRepeatCount(1);
    draw->setTimingFunction(TimingFunction::forCurve(AnimationCurve::EaseIn));
    arc->addAnimation(draw, kDrawCircleAnimationKey);
}

void MyPageViewController::removeAnimatedArc(const std::shared_ptr<View>& view, const QString& name)
{
    if (!view)
        return;
    // Removes the layer that sublayerNamed returns for the name. A view without one is left as it
    // is.
    if (const auto arc = view->layer()->sublayerNamed(name))
        arc->removeFromSuperlayer();
}

void MyPageViewController::stopLongPressTimer()
{
    // The member is cleared before invalidate runs, so a second call, or a call with no timer,
    // does nothing.
    if (auto timer = std::exchange(longPressTimer_, nullptr))
        timer->invalidate();
}

void MyPageViewController::incrementLongPressCounter()
{
    // Each tick counts one up until longPressTicksToOpen is reached.
    if (++longPressCounter_ < longPressTicksToOpen)
        return;
    analytics().logEvent(kGACategoryMyPage, kGAActionChangePhoto, kGALabelLongPressSuccess);
    longPressCounter_ = 0;
    stopLongPressTimer();
    // Hiding the emitter ends the press here, so the Ended that follows finds nothing running. No
    // touch event is logged after a success.
    particleEffect_->setHidden(true);
    particleEffect_->setLifetime(0);

    auto capture = Storyboard::instantiate(storyboardName().isEmpty() ? kMainStoryboard : storyboardName(),
                                           kCaptureImageSceneId);
    if (!capture) {
        // Without the capture scene only the arc is removed. The success event has already been
        // logged.
        removeAnimatedArc(profileImageView(), kAnimatedArcLayerName);
        return;
    }
    setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    std::weak_ptr<MyPageViewController> weakSelf = sharedAs<MyPageViewController>();
    // The arc stays on the photo until the capture screen has been presented without animation.
    present(capture, false, [weakSelf] {
        if (auto self = weakSelf.lock())
            self->removeAnimatedArc(self->profileImageView(), kAnimatedArcLayerName);
    });
}

void MyPageViewController::longPressFinish()
{
    removeAnimatedArc(profileImageView(), kAnimatedArcLayerName);
    stopLongPressTimer();
    if (particleEffect_) {
        particleEffect_->setHidden(true);
        particleEffect_->setLifetime(0);
    }
    // A press that ends early is logged as a touch under the same change-photo action.
    analytics().logEvent(kGACategoryMyPage, kGAActionChangePhoto, kGALabelTouch);
}

void MyPageViewController::viewWillDisappear(bool animated)
{
    CommonViewController::viewWillDisappear(animated);
    // Leaving the page ends a running press, so no tick fires and the emitter is not left visible
    // after the page is gone.
    if (isLongPressRunning())
        longPressFinish();
}

// --- Buttons -------------------------------------------------------------------------------------

void MyPageViewController::setChangeProfileButtonImage()
{
    const auto setting = settingButton();
    const auto change = changeProfileButtonView();
    if (!setting || !change)
        return;
    // With more than one profile the switch is shown. With one or none the settings button is
    // shown without its background.
    if (DataHandler::sharedDataHandler().getNumberOfUserProfiles() > 1) {
        setting->setHidden(true);
        change->setHidden(false);
        change->setShouldColorImage(false);
        change->setBackgroundVisible(true);
        change->setAccessibilityLabel(QStringLiteral("Bytt bruker"));
    } else {
        setting->setHidden(false);
        setting->setBackgroundVisible(false);
        setting->setAccessibilityLabel(QStringLiteral("Instillinger"));
        change->setHidden(true);
    }
}

void MyPageViewController::settingButtonClicked()
{
    if (isLongPressRunning())
        return;
    presentParentPopover();
}

void MyPageViewController::changeProfileButton()
{
    // The switch is logged before the picker is made, so the event is logged even when the scene
    // cannot be made.
    analytics().logEvent(kGACategoryMyPage, kGAActionSwitchProfile, QString());
    // A scene that is not a SelectUserViewController is ignored.
    auto picker = std::dynamic_pointer_cast<SelectUserViewController>(
        Storyboard::instantiate(storyboardName().isEmpty() ? kMainStoryboard : storyboardName(), kSelectUserScene));
    if (!picker)
        return;
    picker->setSkipLogoAnimation(true);
    setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    present(picker, false);
}

void MyPageViewController::prepareForSegue(const StoryboardSegue& segue, View* sender)
{
    CommonViewController::prepareForSegue(segue, sender);
    // Only the colour segue is logged here.
    if (segue.identifier() == kSelectColorSegueId)
        analytics().logEvent(kGACategoryMyPage, kGAActionChangeTheme, kGALabelTouch);
}

// --- Exit ------------------------------------------------------------------------------------------

void MyPageViewController::exitButtonTapped()
{
    clearPendingTile();
    setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    // When the ocean screen presented this page, it is refreshed and marked to reload, then this
    // page is dismissed with animation.
    if (auto ocean = std::dynamic_pointer_cast<OceanViewController>(presentingViewController())) {
        ocean->updateProfileImage();
        ocean->setCheckIfOceanShouldReload(true);
        dismiss(true);
        return;
    }
    // With any other presenter, a new ocean scene from the main storyboard becomes the root,
    // whatever storyboardName() holds.
    if (auto ocean = Storyboard::instantiate(kMainStoryboard, kOceanScene))
        switchRootToViewController(ocean);
}
