/*
 * Runs the profile photo step: a round live preview from the front camera, a shutter button that
 * captures a still, and an album button that opens a cropping picker. Both paths end the same way:
 * the camera stops, the circle shows the photo, userImage_ holds it and the buttons animate into
 * their shown-photo places. viewDidLoad wires buttons and app notifications through weak
 * references, and the first viewDidLayoutSubviews picks the colours and starts the camera, since
 * the preview needs laid-out bounds. Next either goes on to the birthday step when a new profile
 * is being made, or saves the image for My Page or Settings and dismisses; rotations stop the
 * preview and restart it only while no photo shows.
 */
#include "profiles/CaptureImageViewController.h"

#include "Views/ButtonWithBackground.h"
#include "Views/CustomButton.h"
#include "app/AppConstants.h"
#include "helpers/AnalyticsNames.h"
#include "helpers/ImageFixOrientation.h"
#include "helpers/Tools.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "platform/core/Device.h"
#include "platform/core/MainLoop.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/media/VideoOutput.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/animation/Animation.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/screen/Storyboard.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/view/LayoutConstraint.h"
#include "platform/ui/view/VideoLayer.h"
#include "platform/ui/window/Accessibility.h"
#include "platform/ui/window/Application.h"
#include "platform/ui/window/InterfaceRotation.h"
#include "profiles/CustomUIImagePickerController.h"
#include "profiles/RegisterBirthdayViewController.h"
#include "profiles/SettingsViewController.h"
#include "store/DataHandler.h"
#include "store/UserProfile.h"

#include <QVersionNumber>

#include <algorithm>
#include <cmath>

using namespace platform::ui;
using platform::DeviceOrientation;
using platform::DeviceOrientationSensor;
using platform::ImageOrientation;

namespace {

bool isPad()
{
    return platform::Device::current().isPad();
}

// Only phones whose orientation-independent screen width is exactly 480 count; pads never do.
bool isSmallPhone()
{
    return !isPad() && Tools::screenSizeOrientationIndependent().width() == 480;
}

// The exit button's own label goes into %1 for a moment after the screen appears, so the first
// announcement asks the step's question.
const QString kTakePictureQuestionFormat = QStringLiteral("Ta et bilde av deg selv %1");
const QString kMyPageScene = QStringLiteral("MyPage");
// Seconds before the exit button gets its own label back.
constexpr double kAccessibilityRestoreSeconds = 1.0;
// Circle side that startCameraSession puts into the width constraint on the smallest phones, in
// place of the 200 set in loadView.
constexpr double kSmallPhoneCircleWidth = 250;
// The camera button once a photo shows: smaller, and moved down to the right.
constexpr double kShownPhotoButtonScale = 0.75;
// Moves that moveCameraButtonDown applies to the camera button and, by device, to the album
// button; moveCameraButtonUp resets them to identity.
const QPointF kShownPhotoButtonMove(20, 20);
const QPointF kPhoneAlbumButtonMove(35, 0);
const QPointF kPadAlbumButtonMove(70, -28);
// The album label's distance below its button in the photo-change mode.
constexpr double kPhotoChangeAlbumLabelGap = 22;

// The step's white texts, on up to two lines.
std::shared_ptr<Label> smallLabel(const QString& text)
{
    auto label = NewProfileWizard::makeStepLabel(text);
    label->setNumberOfLines(2);
    return label;
}

// Versions are compared as numbers, so "7.1" is before 8 while "8.0" and "10.2" are not, which a
// text comparison would get wrong for "10".
bool isOSBefore8(const QString& systemVersion)
{
    return QVersionNumber::fromString(systemVersion) < QVersionNumber(8, 0);
}

} // namespace

// The views are made in loadView, not here.
CaptureImageViewController::CaptureImageViewController() = default;

// The screen stops observing and any camera session still running is stopped, so nothing keeps
// capturing after the screen is gone.
CaptureImageViewController::~CaptureImageViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (session_)
        session_->stopRunning();
}

// Scene

void CaptureImageViewController::loadView()
{
    // All views are made in code here; positions come later, in viewWillLayoutSubviews.
    auto root = NewProfileWizard::makeStepRootView(kCaptureImageScene);
    setView(root);

    pageIndicatorImageView_ = NewProfileWizard::makePageIndicator(QStringLiteral("PageIndicatorStep2"));
    root->addSubview(pageIndicatorImageView_);

    // The circle holds the live preview layer and later the chosen photo; whether its image is
    // null is how didRotateFromInterfaceOrientation tells a shown photo from the live camera.
    cameraImageView_ = std::make_shared<ImageView>();
    cameraImageView_->setContentMode(ContentMode::ScaleAspectFill);
    cameraImageView_->setBackgroundColor(QColor(255, 255, 255, 40));
    cameraImageView_->setAccessibilityElement(true);
    cameraImageView_->setAccessibilityLabel(QStringLiteral("Bildet ditt"));
    root->addSubview(cameraImageView_);

    photoAlbumButton_ = std::make_shared<Button>();
    photoAlbumButton_->setImage(BundleImages::named(QStringLiteral("PhotoAlbumIcon")));
    photoAlbumButton_->setAccessibilityLabel(QStringLiteral("Velg fra album"));
    root->addSubview(photoAlbumButton_);
    fromAlbumLabel_ = smallLabel(QStringLiteral("Fra album"));
    root->addSubview(fromAlbumLabel_);

    nextButton_ = NewProfileWizard::makeIconButton(QStringLiteral("NextArrow"), QStringLiteral("Neste"));
    root->addSubview(nextButton_);

    captureImageButton_ = NewProfileWizard::makeIconButton(QStringLiteral("CameraIcon"), QStringLiteral("Ta bilde"));
    root->addSubview(captureImageButton_);

    // The caption lies inside its button, so the reader says it once, as the button.
    withoutPictureView_ = std::make_shared<View>();
    // The caption is a subview of the continue button, which is itself inside a wrapper view that
    // viewDidLoad and layout treat as a unit.
    withoutPictureLabel_ = smallLabel(QStringLiteral("Fortsett uten bilde"));
    continueWithoutPictureButton_ = std::make_shared<Button>();
    continueWithoutPictureButton_->setAccessibilityLabel(QStringLiteral("Fortsett uten bilde"));
    continueWithoutPictureButton_->addSubview(withoutPictureLabel_);
    withoutPictureView_->addSubview(continueWithoutPictureButton_);
    root->addSubview(withoutPictureView_);
    pictureNotStoredLabel_ = smallLabel(QStringLiteral("Bildet blir bare lagret på denne enheten."));
    root->addSubview(pictureNotStoredLabel_);

    exitButton_ = NewProfileWizard::makeExitButton(QRectF());
    root->addSubview(exitButton_);

    const bool pad = isPad();
    // This constraint's constant is read as the circle's side in viewWillLayoutSubviews: 380 on
    // pads, 200 on phones, 250 once startCameraSession sees the smallest phone.
    cameraImageViewWidthConstraint_ =
        LayoutConstraint::make(QStringLiteral("cameraImageViewWidthConstraint"), pad ? 380 : 200);
    // Gap below the album button to its label: 6 here, 22 in the photo-change mode set in
    // viewDidLoad.
    photoAlbumLabelBottomConstraint_ = LayoutConstraint::make(QStringLiteral("photoAlbumLabelBottomConstraint"), 6);
    root->addConstraint(cameraImageViewWidthConstraint_);
    root->addConstraint(photoAlbumLabelBottomConstraint_);
}

// Places every view by hand on each layout pass. The circle is centred at 46% (pad) or 47% (phone)
// of the height, the album button sits a gap to its left and the camera button a gap to its right.
// On a 768-wide pad, for example, the 380 circle spans x 194 to 574 and the album button's centre
// lands at 194 − 44 − 45 = 105.
void CaptureImageViewController::viewWillLayoutSubviews()
{
    const QRectF bounds = view()->bounds();
    const bool pad = isPad();
    const double margin = NewProfileWizard::stepMargin();
    NewProfileWizard::layoutHeader(bounds, *exitButton_, pageIndicatorImageView_.get());
    // The smallest phones' circle is nearly as high as the screen: the page indicator then sits
    // at the very top, the circle just below it, and the continue button and the note share one
    // row beneath the circle.
    const bool smallPhone = isSmallPhone();
    // Top of the page indicator on the smallest phones, where the header's own placement is moved
    // up to it.
    const double indicatorTop = 6;
    if (smallPhone)
        pageIndicatorImageView_->setFrame(pageIndicatorImageView_->frame().translated(
            0, indicatorTop - pageIndicatorImageView_->frame().top()));

    // The circle in the middle, the album to its left, the camera and Next to its right.
    const double side = cameraImageViewWidthConstraint_->constant();
    // On the smallest phones the wider circle stands a little left, so Next still fits.
    const QPointF centre(bounds.width() / 2 - (smallPhone ? 30 : 0),
                         smallPhone ? pageIndicatorImageView_->frame().bottom() + 4 + side / 2
                                    : bounds.height() * (pad ? 0.46 : 0.47));
    // The circle's frame comes from the chosen centre and the constraint's side, so changing the
    // constant is enough to resize it.
    const QRectF circle(centre.x() - side / 2, centre.y() - side / 2, side, side);
    cameraImageView_->setFrame(circle);

    const double albumSide = pad ? 90 : 56;
    const double gap = pad ? 44 : 16;
    photoAlbumButton_->setBounds(QRectF(0, 0, albumSide, albumSide));
    photoAlbumButton_->setCenter(QPointF(circle.left() - gap - albumSide / 2, centre.y()));
    // The album label's top follows the button's bottom plus the gap constraint, so photo-change
    // mode pushes it lower.
    const double albumLabelTop = centre.y() + albumSide / 2 + photoAlbumLabelBottomConstraint_->constant();
    fromAlbumLabel_->setFrame(QRectF(circle.left() - gap - albumSide / 2 - 70, albumLabelTop, 140, pad ? 40 : 32));

    const double cameraSide = pad ? 120 : 64;
    captureImageButton_->setBounds(QRectF(0, 0, cameraSide, cameraSide));
    captureImageButton_->setCenter(QPointF(circle.right() + gap + cameraSide / 2, centre.y()));
    const double nextSide = pad ? 80 : 44;
    nextButton_->setFrame(QRectF(circle.right() + gap + cameraSide + (pad ? 30 : 10), centre.y() - nextSide / 2,
                                 nextSide, nextSide));

    const QSizeF continueSize(pad ? 300 : 220, pad ? 50 : 36);
    // The continue row sits 30 points (pad) or 6 (phone) above the bottom; a 568-high phone puts
    // its 36-high row at y 526.
    const double continueTop = bounds.height() - continueSize.height() - (pad ? 30 : 6);
    // On the smallest phones the continue button goes to the right margin so the note can take the
    // rest of the row to its left; elsewhere it is centred, e.g. x 50 for a 220-wide button on a
    // 320-wide screen.
    const double continueLeft = smallPhone ? bounds.width() - margin - continueSize.width()
                                           : (bounds.width() - continueSize.width()) / 2;
    withoutPictureView_->setFrame(QRectF(QPointF(continueLeft, continueTop), continueSize));
    continueWithoutPictureButton_->setFrame(withoutPictureView_->bounds());
    withoutPictureLabel_->setFrame(continueWithoutPictureButton_->bounds());
    if (smallPhone) {
        pictureNotStoredLabel_->setFrame(
            QRectF(margin, continueTop, continueLeft - 8 - margin, continueSize.height()));
    } else {
        const double notStoredHeight = pad ? 24 : 18;
        // The note rides just above the continue row but never climbs onto the circle: with the
        // circle ending at 367 and the row at 526, it sits at max(371, 506) = 506.
        const double notStoredTop = std::max(circle.bottom() + 4, continueTop - notStoredHeight - 2);
        pictureNotStoredLabel_->setFrame(QRectF(margin, notStoredTop, bounds.width() - 2 * margin, notStoredHeight));
    }

    // Half the side as corner radius makes the square view a circle.
    cameraImageView_->layer()->setCornerRadius(side / 2);
    if (captureVideoPreviewLayer_) {
        // The rotation is cleared while the frame is set and put back afterwards, so the frame
        // applies to the unrotated preview.
        const QTransform turn = captureVideoPreviewLayer_->transform();
        captureVideoPreviewLayer_->setTransform(QTransform());
        captureVideoPreviewLayer_->setFrame(cameraImageView_->bounds());
        captureVideoPreviewLayer_->setTransform(turn);
    }
}

void CaptureImageViewController::viewDidLoad()
{
    // viewDidLoad only prepares state and handlers; the camera starts on the first layout.
    CommonViewController::viewDidLoad();
    // Next stays hidden until a photo shows; moveCameraButtonDown reveals it.
    nextButton_->setHidden(true);
    // Assumed available until fetchLastPictureFromAlbum finds access refused.
    isAlbumEmpty_ = false;
    captureImageButton_->setTintColor(Qt::white);

    const QFont small = Fonts::font(kFontLFTEticaRegular, isPad() ? 15 : 13);
    withoutPictureLabel_->setFont(small);
    fromAlbumLabel_->setFont(small);
    // Outside the wizard the note is hidden below, so only the wizard sets its font.
    if (isCreatingNewUserProfile_)
        pictureNotStoredLabel_->setFont(small);

    // Photo-change mode: no wizard parts, a lower album label and a checkmark in place of the Next
    // arrow.
    if (!isCreatingNewUserProfile_) {
        pageIndicatorImageView_->setHidden(true);
        withoutPictureView_->setHidden(true);
        withoutPictureLabel_->setHidden(true);
        pictureNotStoredLabel_->setHidden(true);
        photoAlbumLabelBottomConstraint_->setConstant(kPhotoChangeAlbumLabelGap);
        nextButton_->setImage(BundleImages::named(QStringLiteral("CheckmarkButton")));
    }
    captureImageButton_->setBigBackground();

    std::weak_ptr<CaptureImageViewController> weak = self();
    // Wraps a member handler in a notification callback that holds the screen weakly, so a notice
    // after the screen is freed does nothing.
    const auto call = [weak](void (CaptureImageViewController::*handler)()) {
        return [weak, handler](const platform::Notification&) {
            if (auto screen = weak.lock())
                (screen.get()->*handler)();
        };
    };
    auto& center = platform::NotificationCenter::defaultCenter();
    // The handler is named appplicationDidBecomeActive; it writes back the orientation stored on
    // entering the foreground.
    center.addObserver(this, Application::didBecomeActiveNotification(), nullptr,
                       call(&CaptureImageViewController::appplicationDidBecomeActive));
    center.addObserver(this, Application::willEnterForegroundNotification(), nullptr,
                       call(&CaptureImageViewController::applicationEnteredForeground));

    continueWithoutPictureButton_->setBackgroundImage(Image(Tools::imageWithColor(QColor::fromRgbF(0, 0, 0, 0.3f))),
                                                      ControlState::Highlighted);
    continueWithoutPictureButton_->layer()->setBorderWidth(0);
    continueWithoutPictureButton_->layer()->setCornerRadius(5);
    continueWithoutPictureButton_->setClipsToBounds(true);

    // The same weak wrapping for button taps.
    const auto on = [weak](void (CaptureImageViewController::*action)()) {
        return [weak, action](Control&) {
            if (auto screen = weak.lock())
                (screen.get()->*action)();
        };
    };
    captureImageButton_->addTarget(ControlEvent::TouchUpInside, on(&CaptureImageViewController::captureImageButtonTapped));
    photoAlbumButton_->addTarget(ControlEvent::TouchUpInside, on(&CaptureImageViewController::choosePhotoFromAlbum));
    nextButton_->addTarget(ControlEvent::TouchUpInside, on(&CaptureImageViewController::nextButtonTapped));
    continueWithoutPictureButton_->addTarget(ControlEvent::TouchUpInside,
                                             on(&CaptureImageViewController::continueWithoutPictureButtonTapped));
    exitButton_->addTarget(ControlEvent::TouchUpInside, on(&CaptureImageViewController::exitButtonTapped));
    // Cleared so the next viewDidLayoutSubviews runs the one-time colour and camera setup.
    didRunFirstLayout_ = false;
}

void CaptureImageViewController::viewWillAppear(bool animated)
{
    CommonViewController::viewWillAppear(animated);
    // The flag pairs with viewDidDisappear so a screen that appears again does not register the
    // orientation observer twice.
    if (observingOrientation_)
        return;
    observingOrientation_ = true;
    std::weak_ptr<CaptureImageViewController> weak = self();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, DeviceOrientationSensor::didChangeNotification(), nullptr, [weak](const platform::Notification&) {
            if (auto screen = weak.lock())
                screen->orientationChanged();
        });
}

void CaptureImageViewController::viewDidAppear(bool animated)
{
    CommonViewController::viewDidAppear(animated);
    // The exit button's own label is kept for the delayed restore.
    const QString ownLabel = exitButton_->accessibilityLabel();
    exitButton_->setAccessibilityLabel(kTakePictureQuestionFormat.arg(ownLabel));
    Accessibility::post(AccessibilityEvent::ScreenChanged, exitButton_->accessibilityLabel());
    std::weak_ptr<CaptureImageViewController> weak = self();
    // After a second the own label comes back; the call is tied to the weak screen so a freed
    // screen is skipped.
    Tools::delayCallback([weak, ownLabel] {
        if (auto screen = weak.lock())
            screen->exitButton_->setAccessibilityLabel(ownLabel);
    }, kAccessibilityRestoreSeconds, weak);
}

void CaptureImageViewController::viewDidDisappear(bool animated)
{
    CommonViewController::viewDidDisappear(animated);
    // Nothing to remove unless viewWillAppear registered the observer.
    if (!observingOrientation_)
        return;
    observingOrientation_ = false;
    platform::NotificationCenter::defaultCenter().removeObserver(this, DeviceOrientationSensor::didChangeNotification());
}

void CaptureImageViewController::viewDidLayoutSubviews()
{
    CommonViewController::viewDidLayoutSubviews();
    // Only the first layout pass goes on; later passes leave colours and the camera alone.
    if (didRunFirstLayout_)
        return;
    didRunFirstLayout_ = true;

    // Wizard colours are used when Settings presented this screen or a new profile is being made;
    // otherwise the theme's colours.
    shouldDisplayDefaultColors_ =
        bool(std::dynamic_pointer_cast<SettingsViewController>(presentingViewController())) || isCreatingNewUserProfile_;
    if (shouldDisplayDefaultColors_) {
        view()->setBackgroundColor(Tools::getDefaultSecondaryColor());
        nextButton_->setNewTintColor(NewProfileWizard::accentColor());
        captureImageButton_->setImageViewWithTintColor(NewProfileWizard::accentColor());
        photoAlbumButton_->setBackgroundColor(NewProfileWizard::accentColor());
    } else {
        view()->setBackgroundColor(Tools::getThemeMainColor());
        photoAlbumButton_->setBackgroundColor(Tools::getThemeSecondaryColor());
        captureImageButton_->setImageViewWithTintColor(Tools::getThemeSecondaryColor());
    }
    // The camera starts here, after layout, because startCameraSession reads the circle's bounds
    // for its radius and the preview frame.
    startCameraSession();
    fetchLastPictureFromAlbum();
    Tools::makeRoundedView(photoAlbumButton_, 0, QColor());
}

QColor CaptureImageViewController::albumButtonColor() const
{
    // Both this and cameraIconColor give the same colour; moveCameraButtonUp uses them to undo the
    // shown-photo look.
    return shouldDisplayDefaultColors_ ? NewProfileWizard::accentColor() : Tools::getThemeSecondaryColor();
}

QColor CaptureImageViewController::cameraIconColor() const
{
    return shouldDisplayDefaultColors_ ? NewProfileWizard::accentColor() : Tools::getThemeSecondaryColor();
}

// Album access

void CaptureImageViewController::fetchLastPictureFromAlbum()
{
    using platform::services::PhotoAuthorizationStatus;
    const auto status = platform::services::PhotoLibrary::authorizationStatus();
    // Only a restricted or denied status hides the album choice; any other status leaves it as it
    // is.
    if (status == PhotoAuthorizationStatus::Restricted || status == PhotoAuthorizationStatus::Denied) {
        // The caption goes with its button: it would name a choice there is not.
        photoAlbumButton_->setAlpha(0);
        fromAlbumLabel_->setAlpha(0);
        // Set so captureImageButtonTapped does not bring the hidden album button back.
        isAlbumEmpty_ = true;
    }
}

// The camera

std::optional<platform::services::CaptureDevice> CaptureImageViewController::getFrontCameraIfAvailable()
{
    // The first front-facing device in the list wins; no front camera gives an empty result.
    for (const auto& device : platform::services::Camera::devices())
        if (device.position == platform::services::CaptureDevicePosition::Front)
            return device;
    return std::nullopt;
}

void CaptureImageViewController::startCameraSession()
{
    using namespace platform::services;
    // The smallest phones get the 250 circle, and layout runs at once so the bounds read just
    // below already have the new size.
    if (isSmallPhone()) {
        cameraImageViewWidthConstraint_->setConstant(kSmallPhoneCircleWidth);
        view()->layoutIfNeeded();
    }
    cameraImageView_->layer()->setCornerRadius(cameraImageView_->bounds().width() / 2);
    cameraImageView_->setClipsToBounds(true);

    // Any old session and preview layer are stopped or removed before new ones are made, so
    // repeated starts (retakes, rotations) never stack layers.
    if (session_)
        session_->stopRunning();
    session_ = CaptureSession::make();
    session_->setSessionPreset(CaptureSession::Preset::Medium);
    if (captureVideoPreviewLayer_)
        captureVideoPreviewLayer_->removeFromSuperlayer();
    captureVideoPreviewLayer_ = VideoLayer::make();
    captureVideoPreviewLayer_->followVideoOutput(session_->previewOutput());
    captureVideoPreviewLayer_->setFrame(cameraImageView_->bounds());
    captureVideoPreviewLayer_->setVideoGravity(VideoLayer::Gravity::ResizeAspectFill);
    // The preview is turned 90° for a LandscapeLeft interface and −90° for LandscapeRight;
    // portrait gets no turn.
    const auto interface = InterfaceRotation::current();
    if (interface == InterfaceOrientation::LandscapeLeft)
        captureVideoPreviewLayer_->setTransform(QTransform().rotate(90));
    else if (interface == InterfaceOrientation::LandscapeRight)
        captureVideoPreviewLayer_->setTransform(QTransform().rotate(-90));
    cameraImageView_->layer()->addSublayer(captureVideoPreviewLayer_);

    const auto front = getFrontCameraIfAvailable();
    const auto input = front ? CaptureDeviceInput::make(*front) : nullptr;
    // Without an input the session is never started, so a later tap on the camera button takes the
    // restart branch of captureImageButtonTapped.
    if (!input)
        return;  // no camera, or no access: the circle stays empty
    session_->addInput(input);
    stillImageOutput_ = StillImageOutput::make();
    session_->addOutput(stillImageOutput_);
    session_->startRunning();
}

// The session object is kept but stopped, and the preview layer is dropped;
// captureImageButtonTapped then sees a stopped session and restarts.
void CaptureImageViewController::stopCameraSession()
{
    if (session_)
        session_->stopRunning();
    if (captureVideoPreviewLayer_) {
        captureVideoPreviewLayer_->stopFollowing();
        captureVideoPreviewLayer_->removeFromSuperlayer();
        captureVideoPreviewLayer_.reset();
    }
}

void CaptureImageViewController::captureImageButtonTapped()
{
    // A running camera means this tap is the shutter; otherwise a photo is showing, or the camera
    // never started, and the tap goes back to live capture.
    if (session_ && session_->isRunning()) {
        takePicture();
        return;
    }
    // Again: back to the live camera.
    cameraImageView_->setImage(Image());
    startCameraSession();
    moveCameraButtonUp();
    // The album choice returns only if access was not refused.
    if (!isAlbumEmpty_) {
        photoAlbumButton_->setAlpha(1);
        fromAlbumLabel_->setAlpha(1);
    }
}

// Maps device and interface orientation to the orientation the front camera's still is tagged
// with, mirrored as a selfie. Face-up, face-down and unknown device orientations fall to the
// interface rule. For example a Portrait device on "7.1", not rotated, in a LandscapeRight
// interface gives DownMirrored; the same on "8.0" gives LeftMirrored.
ImageOrientation CaptureImageViewController::orientationForCameraPicture(DeviceOrientation device,
                                                                         InterfaceOrientation interface,
                                                                         bool didRotate, const QString& systemVersion)
{
    // Landscape interfaces override the given orientation: LandscapeLeft gives UpMirrored,
    // LandscapeRight DownMirrored, anything else keeps it.
    const auto byInterface = [interface](ImageOrientation asCut) {
        if (interface == InterfaceOrientation::LandscapeLeft)
            return ImageOrientation::UpMirrored;
        if (interface == InterfaceOrientation::LandscapeRight)
            return ImageOrientation::DownMirrored;
        return asCut;
    };
    const bool landscapeInterface =
        interface == InterfaceOrientation::LandscapeLeft || interface == InterfaceOrientation::LandscapeRight;
    switch (device) {
    case DeviceOrientation::Portrait:
        if (isOSBefore8(systemVersion) && !didRotate && landscapeInterface)
            return byInterface(ImageOrientation::Up);
        return ImageOrientation::LeftMirrored;
    case DeviceOrientation::PortraitUpsideDown:
        return ImageOrientation::RightMirrored;
    case DeviceOrientation::LandscapeLeft:
        return ImageOrientation::DownMirrored;
    case DeviceOrientation::LandscapeRight:
        return ImageOrientation::UpMirrored;
    default:
        return byInterface(ImageOrientation::Up);
    }
}

// The largest centred square: a 640×480 picture gives 480×480 taken from x 80, y 0.
QImage CaptureImageViewController::centredSquare(const QImage& picture)
{
    const int side = std::min(picture.width(), picture.height());
    return picture.copy((picture.width() - side) / 2, (picture.height() - side) / 2, side, side);
}

void CaptureImageViewController::takePicture()
{
    using namespace platform::services;
    if (!stillImageOutput_)
        return;
    std::shared_ptr<CaptureConnection> videoConnection;
    // The first connection whose input ports carry video is used; if none does, a null connection
    // is still passed to the capture.
    for (const auto& connection : stillImageOutput_->connections()) {
        const auto types = connection->inputPortMediaTypes();
        if (std::find(types.begin(), types.end(), CaptureConnection::mediaTypeVideo()) != types.end()) {
            videoConnection = connection;
            break;
        }
    }
    // The event is logged when the capture is asked for, whether or not a picture comes back.
    ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(kGACategoryProfiles, kGAActionSetImage, kGALabelFromCamera);
    const DeviceOrientation device = DeviceOrientationSensor::orientation();
    // The connection is told LandscapeRight only for a LandscapeRight device and LandscapeLeft for
    // every other orientation; the still's final turn comes from the orientation worked out below.
    if (videoConnection)
        videoConnection->setVideoOrientation(device == DeviceOrientation::LandscapeRight
                                                 ? CaptureVideoOrientation::LandscapeRight
                                                 : CaptureVideoOrientation::LandscapeLeft);
    // The orientation is worked out now, on the calling thread, and captured by value for the
    // worker.
    const ImageOrientation orientation = orientationForCameraPicture(
        device, InterfaceRotation::current(), didRotate_, platform::Device::current().systemVersion());
    std::weak_ptr<CaptureImageViewController> weak = self();
    try {
        // Runs on a worker thread: decode, square and turn there; views change on the main thread.
        stillImageOutput_->captureStillImageAsynchronously(
            videoConnection, [weak, orientation](const StillImage& still, const QString& error) {
                // A failed capture or undecodable data is dropped and the live camera stays.
                if (!error.isEmpty())
                    return;
                const QImage picture = QImage::fromData(still.jpegData);
                if (picture.isNull())
                    return;
                // The picture is squared before its orientation is fixed, so the saved photo is
                // always square.
                const QImage square = fixOrientation(Image(centredSquare(picture)), orientation).pixels();
                platform::MainLoop::post([weak, square] {
                    auto screen = weak.lock();
                    if (!screen)
                        return;
                    // Next is announced because it is the control that goes on once a photo shows.
                    screen->showPhoto(square);
                    Accessibility::post(AccessibilityEvent::ScreenChanged, screen->nextButton_->accessibilityLabel());
                });
            });
    } catch (const std::exception&) {
        // The camera refused the request: the screen stays with the live camera.
    }
}

// The camera path's end; imagePickerPickedImage repeats the same steps for album photos.
void CaptureImageViewController::showPhoto(const QImage& photo)
{
    stopCameraSession();
    cameraImageView_->setImage(Image(photo));
    userImage_ = photo;
    moveCameraButtonDown();
}

// The buttons' moves

void CaptureImageViewController::moveCameraButtonDown()
{
    // Next is made visible but transparent first, so the animation fades it in.
    nextButton_->setAlpha(0);
    nextButton_->setHidden(false);
    nextButton_->setEnabled(true);
    const QColor tint = shouldDisplayDefaultColors_ ? Tools::getDefaultSecondaryColor() : Tools::getThemeMainColor();
    const QPointF albumMove = isPad() ? kPadAlbumButtonMove : kPhoneAlbumButtonMove;
    const auto camera = captureImageButton_;
    const auto next = nextButton_;
    const auto album = photoAlbumButton_;
    View::animate(buttonAnimationSeconds, [camera, next, album, tint, albumMove] {
        camera->setTintColor(tint);
        camera->setImageViewWithTintColor(Qt::white);
        // Translating before scaling keeps the move at the full 20 points rather than a scaled 15.
        QTransform shrinkAndMove;
        shrinkAndMove.translate(kShownPhotoButtonMove.x(), kShownPhotoButtonMove.y());
        shrinkAndMove.scale(kShownPhotoButtonScale, kShownPhotoButtonScale);
        camera->setTransform(shrinkAndMove);
        next->setAlpha(1);
        album->setBackgroundColor(Qt::transparent);
        album->setTransform(QTransform::fromTranslate(albumMove.x(), albumMove.y()));
    });
}

void CaptureImageViewController::moveCameraButtonUp()
{
    // Next is disabled at once but hidden only when the animation ends, so it fades out first.
    nextButton_->setEnabled(false);
    const auto camera = captureImageButton_;
    const auto next = nextButton_;
    const auto album = photoAlbumButton_;
    const QColor iconColor = cameraIconColor();
    const QColor albumColor = albumButtonColor();
    std::weak_ptr<CaptureImageViewController> weak = self();
    View::animate(buttonAnimationSeconds, [camera, next, album, iconColor, albumColor] {
        camera->setTintColor(Qt::white);
        camera->setImageViewWithTintColor(iconColor);
        camera->setTransform(QTransform());
        next->setAlpha(0);
        album->setBackgroundColor(albumColor);
        album->setTransform(QTransform());
    }, [weak](bool) {
        auto screen = weak.lock();
        if (!screen)
            return;
        screen->nextButton_->setHidden(true);
        const DeviceOrientation device = DeviceOrientationSensor::orientation();
        // Once back, the camera button's rotation is applied again, but only when the device is
        // not in landscape.
        if (device != DeviceOrientation::LandscapeLeft && device != DeviceOrientation::LandscapeRight)
            screen->fixButtonOrientation();
    });
}

void CaptureImageViewController::fixButtonOrientation()
{
    // Nothing is turned until a rotation was seen while the camera ran.
    if (!didRotate_)
        return;
    // Clearing the transform also drops any shrink left by moveCameraButtonDown.
    captureImageButton_->setTransform(QTransform());
    const DeviceOrientation device = DeviceOrientationSensor::orientation();
    const InterfaceOrientation interface = InterfaceRotation::current();
    double degrees = 0;
    // The button turns against the mismatch between interface and device: a LandscapeRight
    // interface with a Portrait device gives −90°, upside down 90°, and LandscapeLeft the
    // opposite; any other pairing leaves it upright.
    if (interface == InterfaceOrientation::LandscapeRight) {
        if (device == DeviceOrientation::Portrait)
            degrees = -90;
        else if (device == DeviceOrientation::PortraitUpsideDown)
            degrees = 90;
    } else if (interface == InterfaceOrientation::LandscapeLeft) {
        if (device == DeviceOrientation::Portrait)
            degrees = 90;
        else if (device == DeviceOrientation::PortraitUpsideDown)
            degrees = -90;
    }
    if (degrees != 0)
        captureImageButton_->setTransform(QTransform().rotate(degrees));
}

// Orientation and application events

void CaptureImageViewController::orientationChanged()
{
    // Orientation notices count only while the camera runs; the first sets didRotate_, which also
    // changes orientationForCameraPicture's portrait result on old systems.
    if (!session_ || !session_->isRunning())
        return;
    didRotate_ = true;
    fixButtonOrientation();
}

void CaptureImageViewController::willRotateToInterfaceOrientation(InterfaceOrientation orientation, double duration)
{
    CommonViewController::willRotateToInterfaceOrientation(orientation, duration);
    // The preview stops for the rotation and didRotateFromInterfaceOrientation decides whether it
    // comes back.
    stopCameraSession();
}

void CaptureImageViewController::didRotateFromInterfaceOrientation(InterfaceOrientation fromOrientation)
{
    CommonViewController::didRotateFromInterfaceOrientation(fromOrientation);
    // A shown photo stays; only an empty circle gets the camera again.
    if (!cameraImageView_->image().isNull())
        return;
    startCameraSession();
    moveCameraButtonUp();
}

void CaptureImageViewController::applicationEnteredForeground()
{
    // The device orientation is stored on entering the foreground for appplicationDidBecomeActive
    // to write back.
    oldOrientation_ = DeviceOrientationSensor::orientation();
}

void CaptureImageViewController::appplicationDidBecomeActive()
{
    // Empty until the first foreground notice, so nothing is written before then.
    if (oldOrientation_)
        DeviceOrientationSensor::setValueForKey(int(*oldOrientation_), QStringLiteral("orientation"));
}

// The album

void CaptureImageViewController::choosePhotoFromAlbum()
{
    // A new picker is made on each tap, with a fixed square crop of the device's side.
    imagePicker_ = ImagePicker::make(std::make_shared<CustomUIImagePickerController>());
    const double side = isPad() ? padCropSide : phoneCropSide;
    imagePicker_->setCropSize(QSizeF(side, side));
    imagePicker_->setResizeableCropArea(false);
    imagePicker_->setDelegate(sharedAs<ImagePickerDelegate>());
    const auto picker = imagePicker_->imagePickerController();
    // Pads show the picker in a 480×520 popover pointing at the album button; phones present it
    // over the screen.
    if (isPad()) {
        imagePickerPopoverController_ = Popover::make(picker);
        imagePickerPopoverController_->setContentSize(QSizeF(480, 520));
        imagePickerPopoverController_->setDelegate(sharedAs<PopoverDelegate>());
        const QRectF anchor = photoAlbumButton_->convertRectToView(photoAlbumButton_->bounds(), view().get());
        imagePickerPopoverController_->presentFromRect(anchor, *view(), true);
    } else {
        present(picker, true);
    }
}

void CaptureImageViewController::imagePickerPickedImage(ImagePicker& picker, const Image& image)
{
    Q_UNUSED(picker);
    // A null image is ignored and the picker stays open.
    if (image.isNull())
        return;
    QImage photo = image.pixels();
    // Non-square photos are scaled and cropped to the shorter side, e.g. 800×600 becomes 600×600.
    if (photo.width() != photo.height()) {
        const double side = std::min(photo.width(), photo.height());
        photo = Tools::imageByScalingAndCroppingForSize(QSizeF(side, side), photo);
    }
    ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(kGACategoryProfiles, kGAActionSetImage, kGALabelFromAlbum);
    // From here the steps match showPhoto, then Next is announced and the picker closed.
    stopCameraSession();
    cameraImageView_->setImage(Image(photo));
    userImage_ = photo;
    moveCameraButtonDown();
    Accessibility::post(AccessibilityEvent::ScreenChanged, nextButton_->accessibilityLabel());
    hideImagePicker();
}

void CaptureImageViewController::popoverControllerDidDismissPopover(Popover& popover)
{
    Q_UNUSED(popover);
    // The popover is forgotten once it has closed itself, so hideImagePicker has nothing to
    // dismiss.
    imagePickerPopoverController_.reset();
}

void CaptureImageViewController::hideImagePicker()
{
    if (isPad()) {
        if (imagePickerPopoverController_)
            imagePickerPopoverController_->dismiss(true);
        return;
    }
    // On phones the picker is dismissed only while it is still presented.
    if (imagePicker_ && imagePicker_->imagePickerController()->presentingViewController())
        imagePicker_->imagePickerController()->dismiss(true);
}

// Leaving

void CaptureImageViewController::goToBirthdayStep()
{
    // The birthday step comes from the same storyboard; if the scene is of another type, nothing
    // happens.
    auto birthday = std::dynamic_pointer_cast<RegisterBirthdayViewController>(
        Storyboard::instantiate(NewProfileWizard::storyboardOf(*this), kBirthdayControllerScene));
    if (!birthday)
        return;
    birthday->setUserName(userName_);
    // A null image here means the profile goes on without a photo.
    birthday->setUserImage(userImage_);
    birthday->setIsCreatingNewUserProfileFromSettings(origin_.fromSettings);
    birthday->setIsCreatingNewUserProfileFromSelectUser(origin_.fromSelectUser);
    present(birthday, true);
}

void CaptureImageViewController::nextButtonTapped()
{
    if (isCreatingNewUserProfile_) {
        goToBirthdayStep();
        return;
    }
    const auto presenter = presentingViewController();
    // From My Page the stored change counter goes up by one and is logged (2 becomes "3"), the
    // profile's all-time count is logged (0 with no profile), the image is stored and a
    // profile-edited notice is posted.
    if (presenter && presenter->sceneId() == kMyPageScene) {
        auto& defaults = platform::UserDefaults::standard();
        const qlonglong changes = defaults.integerForKey(kNumberOfPhotoChanges) + 1;
        defaults.setInteger(changes, kNumberOfPhotoChanges);
        auto& analytics = ZULGoogleAnalyticsLogger::defaultGALogger();
        analytics.logEvent(kGACategoryMyPage, kGAActionPhotoChanged, QString::number(changes));
        DataHandler& store = DataHandler::sharedDataHandler();
        const auto current = store.currentUserProfile();
        const int allTime = current ? current->numberOfProfileImageChanges().value_or(0) : 0;
        analytics.logEvent(kGACategoryMyPage, kGAActionPhotoChangedAllTime, QString::number(allTime));
        store.updateImage(userImage_);
        platform::NotificationCenter::defaultCenter().post(kProfileEditedNotification, this);
    } else if (const auto settings = std::dynamic_pointer_cast<SettingsViewController>(presenter)) {
        settings->updateProfileWithImage(userImage_);
    }
    dismiss(true);
}

void CaptureImageViewController::continueWithoutPictureButtonTapped()
{
    // The image is cleared so the birthday step gets no photo even after one was taken.
    userImage_ = QImage();
    goToBirthdayStep();
}

void CaptureImageViewController::exitButtonTapped()
{
    if (isCreatingNewUserProfile_) {
        // While a new profile is being made, leaving creates it at once with no image and ends the
        // wizard, rather than simply closing the screen.
        NewProfileWizard::createProfileAndEnd(*this, QImage(), userName_, -1, -1, origin_, false);
        return;
    }
    // In photo-change mode leaving is logged as a cancel and the screen closes without saving.
    ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(kGACategoryMyPage, kGAActionChangePhoto, kGALabelCancel);
    dismiss(true);
}
