#pragma once

#include "Views/CommonViewController.h"
#include "platform/core/DeviceOrientation.h"
#include "platform/core/ImageOrientation.h"
#include "platform/services/Camera.h"
#include "platform/ui/screen/ImagePicker.h"
#include "platform/ui/screen/Popover.h"
#include "profiles/NewProfileWizard.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

class ButtonWithBackground;
class CustomButton;
namespace platform::ui {
class Button;
class ImageView;
class Label;
class LayoutConstraint;
class VideoLayer;
}

// The photo screen, scene "CaptureImageViewController": the front camera live in a circle, a
// button that takes the picture (and, once one is shown, starts the camera again), and the
// album with a fixed square crop. Every photo comes out square. Two modes:
// - wizard step 2 (isCreatingNewUserProfile): Next and continue-without go to the birthday step
//   with the photo or none; exit stores the profile with the name only and ends the wizard;
// - photo change (from settings or My page): Next hands the photo to settings
//   (updateProfileWithImage) or stores it for the current profile (from My page); exit keeps
//   what was there.
class CaptureImageViewController : public CommonViewController,
                                   public platform::ui::ImagePickerDelegate,
                                   public platform::ui::PopoverDelegate {
public:
    CaptureImageViewController();
    ~CaptureImageViewController() override;

    // Handed in.
    QString userName() const { return userName_; }
    void setUserName(const QString& name) { userName_ = name; }
    bool isCreatingNewUserProfile() const { return isCreatingNewUserProfile_; }
    void setIsCreatingNewUserProfile(bool on) { isCreatingNewUserProfile_ = on; }
    bool isCreatingNewUserProfileFromSettings() const { return origin_.fromSettings; }
    void setIsCreatingNewUserProfileFromSettings(bool on) { origin_.fromSettings = on; }
    bool isCreatingNewUserProfileFromSelectUser() const { return origin_.fromSelectUser; }
    void setIsCreatingNewUserProfileFromSelectUser(bool on) { origin_.fromSelectUser = on; }

    // Own state.
    QImage userImage() const { return userImage_; }
    const std::shared_ptr<platform::services::CaptureSession>& session() const { return session_; }
    const std::shared_ptr<platform::services::StillImageOutput>& stillImageOutput() const { return stillImageOutput_; }
    const std::shared_ptr<platform::ui::VideoLayer>& captureVideoPreviewLayer() const { return captureVideoPreviewLayer_; }
    const std::shared_ptr<platform::ui::ImagePicker>& imagePicker() const { return imagePicker_; }
    const std::shared_ptr<platform::ui::Popover>& imagePickerPopoverController() const { return imagePickerPopoverController_; }
    bool shouldDisplayDefaultColors() const { return shouldDisplayDefaultColors_; }
    bool didRotate() const { return didRotate_; }
    bool isAlbumEmpty() const { return isAlbumEmpty_; }

    // Outlets.
    const std::shared_ptr<platform::ui::ImageView>& cameraImageView() const { return cameraImageView_; }
    const std::shared_ptr<ButtonWithBackground>& captureImageButton() const { return captureImageButton_; }
    const std::shared_ptr<ButtonWithBackground>& nextButton() const { return nextButton_; }
    const std::shared_ptr<platform::ui::Button>& photoAlbumButton() const { return photoAlbumButton_; }
    const std::shared_ptr<platform::ui::Button>& continueWithoutPictureButton() const { return continueWithoutPictureButton_; }
    const std::shared_ptr<CustomButton>& exitButton() const { return exitButton_; }
    const std::shared_ptr<platform::ui::Label>& fromAlbumLabel() const { return fromAlbumLabel_; }
    const std::shared_ptr<platform::ui::Label>& withoutPictureLabel() const { return withoutPictureLabel_; }
    const std::shared_ptr<platform::ui::Label>& pictureNotStoredLabel() const { return pictureNotStoredLabel_; }
    const std::shared_ptr<platform::ui::View>& withoutPictureView() const { return withoutPictureView_; }
    const std::shared_ptr<platform::ui::ImageView>& pageIndicatorImageView() const { return pageIndicatorImageView_; }
    const std::shared_ptr<platform::ui::LayoutConstraint>& cameraImageViewWidthConstraint() const
    {
        return cameraImageViewWidthConstraint_;
    }
    const std::shared_ptr<platform::ui::LayoutConstraint>& photoAlbumLabelBottomConstraint() const
    {
        return photoAlbumLabelBottomConstraint_;
    }

    // Actions.
    void captureImageButtonTapped();
    void choosePhotoFromAlbum();
    void nextButtonTapped();
    void continueWithoutPictureButtonTapped();
    void exitButtonTapped();

    // The album's picture (nil ends here).
    void imagePickerPickedImage(platform::ui::ImagePicker& picker, const platform::ui::Image& image) override;
    void popoverControllerDidDismissPopover(platform::ui::Popover& popover) override;

    // The front camera: the first camera facing the user, if any.
    static std::optional<platform::services::CaptureDevice> getFrontCameraIfAvailable();
    // How a camera square is turned, by the device orientation at the tap, the interface
    // orientation, whether the device turned while the camera ran, and the OS version.
    static platform::ImageOrientation orientationForCameraPicture(platform::DeviceOrientation device,
                                                                  platform::ui::InterfaceOrientation interface,
                                                                  bool didRotate, const QString& systemVersion);
    // The centred square of the picture's shorter side.
    static QImage centredSquare(const QImage& picture);

    // Crop size of the album on phones and on a pad.
    static constexpr double phoneCropSide = 260;
    static constexpr double padCropSide = 280;
    static constexpr double buttonAnimationSeconds = 1.0;

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void viewDidLayoutSubviews() override;
    void willRotateToInterfaceOrientation(platform::ui::InterfaceOrientation orientation, double duration) override;
    void didRotateFromInterfaceOrientation(platform::ui::InterfaceOrientation fromOrientation) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void startCameraSession();
    void stopCameraSession();
    void fetchLastPictureFromAlbum();
    void takePicture();
    void showPhoto(const QImage& photo);
    void moveCameraButtonDown();
    void moveCameraButtonUp();
    void fixButtonOrientation();
    void orientationChanged();
    void applicationEnteredForeground();
    void appplicationDidBecomeActive();
    void hideImagePicker();
    void goToBirthdayStep();
    QColor albumButtonColor() const;
    QColor cameraIconColor() const;
    std::shared_ptr<CaptureImageViewController> self() { return sharedAs<CaptureImageViewController>(); }

    QString userName_;
    bool isCreatingNewUserProfile_ = false;
    NewProfileOrigin origin_;

    QImage userImage_;
    std::shared_ptr<platform::services::CaptureSession> session_;
    std::shared_ptr<platform::services::StillImageOutput> stillImageOutput_;
    std::shared_ptr<platform::ui::VideoLayer> captureVideoPreviewLayer_;
    std::shared_ptr<platform::ui::ImagePicker> imagePicker_;
    std::shared_ptr<platform::ui::Popover> imagePickerPopoverController_;
    bool shouldDisplayDefaultColors_ = false;
    bool didRotate_ = false;
    bool isAlbumEmpty_ = false;
    std::optional<platform::DeviceOrientation> oldOrientation_;
    bool didRunFirstLayout_ = false;
    bool observingOrientation_ = false;

    std::shared_ptr<platform::ui::ImageView> cameraImageView_;
    std::shared_ptr<ButtonWithBackground> captureImageButton_;
    std::shared_ptr<ButtonWithBackground> nextButton_;
    std::shared_ptr<platform::ui::Button> photoAlbumButton_;
    std::shared_ptr<platform::ui::Button> continueWithoutPictureButton_;
    std::shared_ptr<CustomButton> exitButton_;
    std::shared_ptr<platform::ui::Label> fromAlbumLabel_, withoutPictureLabel_, pictureNotStoredLabel_;
    std::shared_ptr<platform::ui::View> withoutPictureView_;
    std::shared_ptr<platform::ui::ImageView> pageIndicatorImageView_;
    std::shared_ptr<platform::ui::LayoutConstraint> cameraImageViewWidthConstraint_, photoAlbumLabelBottomConstraint_;
};
