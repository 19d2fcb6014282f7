/*
 * Tests the step where a child's profile photo is taken or picked, and the screen that changes
 * that photo later from settings or My page. A camera picture is cut to its centred square, then
 * turned upright and mirrored. An album picture is squared centrally, with a crop size that
 * depends on the device. The fixture helpers open the step over a chosen presenter, build an album
 * picture, hand it to the picker and make a profile with a photo the current one. Every tap is
 * followed by advancing the test loop's virtual clock so that animations and camera restarts
 * finish before anything is checked.
 */
#include "NewProfileWizardFixture.h"
#include "ReaderNames.h"

#include "platform/ui/screen/Popover.h"
#include "profiles/SettingsCollectionViewCell.h"
#include "platform/ui/view/VideoLayer.h"
#include "platform/ui/window/WindowHost.h"

#include <QAccessible>
#include <QWindow>

using platform::DeviceOrientation;
using platform::ImageOrientation;
using platform::ui::Image;
using platform::ui::InterfaceOrientation;

namespace {

// Builds on the new-profile wizard fixture with ways to reach the photo step outside the picker's
// flow and to feed it pictures.
class PhotoStep : public NewProfileWizardTest {
protected:
    // The photo-change screen over `presenter`, as settings and My page open it.
    std::shared_ptr<CaptureImageViewController> openPhotoChange(std::shared_ptr<platform::ui::Screen> presenter)
    {
        // The presenter becomes the window's root first, so later checks of
        // root->presentedViewController() see the step presented from it.
        showRoot(std::move(presenter));
        return presentStep<CaptureImageViewController>(root, kCaptureImageScene);
    }

    // A 300 x 200 album picture after the crop step: the left third red, the rest blue.
    static Image croppedAlbumPicture()
    {
        // The whole picture is filled blue first, and then the columns x = 0..99 are painted red
        // over it.
        QImage pixels(300, 200, QImage::Format_RGB32);
        pixels.fill(qRgb(0, 0, 255));
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 100; ++x)
                pixels.setPixel(x, y, qRgb(255, 0, 0));
        return Image(pixels);
    }

    // Opens the album and hands the picker's delegate `image`, as the crop step's "Velg" does.
    void pickFromAlbum(const std::shared_ptr<CaptureImageViewController>& step, const Image& image)
    {
        // Advancing 0.5 s lets the picker appear before its controller is read.
        tap(QStringLiteral("Velg fra album"));
        loop.advance(0.5);
        // An ASSERT in a void helper ends only this helper, so a caller's later checks still run
        // and fail on their own.
        ASSERT_TRUE(step->imagePicker());
        step->imagePicker()->imagePickerController()->finishPicking(image);
        // The 1.5 s advance lets the step take the picture in before callers read userImage().
        loop.advance(1.5);
    }

    void useProfileWithPhoto()
    {
        // The photo is a plain grey, so any picture taken in the test can be told apart from it.
        addProfile(QStringLiteral("Ada"), photo(Qt::gray));
        auto& store = DataHandler::sharedDataHandler();
        // at(0) is Ada only when the store was empty beforehand, as it is after a reset.
        store.setCurrentUserProfile(store.getUserProfiles().at(0));
    }
};

} // namespace

TEST_F(PhotoStep, ACameraPictureIsTheCentredSquareTurnedUprightAndMirroredAndNextShows)
{
    const auto step = photoStepFromPicker();
    ASSERT_TRUE(step);
    // The camera session already runs when the step appears, with no tap needed.
    ASSERT_TRUE(step->session() && step->session()->isRunning());
    // With the interface in landscape right, the preview layer is turned by -90 degrees.
    EXPECT_EQ(step->captureVideoPreviewLayer()->transform(), QTransform().rotate(-90)) << "landscape right";
    // Next stays hidden until there is a picture.
    EXPECT_TRUE(step->nextButton()->isHidden());
    saveSnapshot(QStringLiteral("photo-step-camera-pad"));

    takePicture(step);
    const QImage photo = step->userImage();
    // The square's side is the shorter edge, 480, and its left edge is at (640 - 480) / 2 = 80.
    ASSERT_EQ(photo.size(), QSize(480, 480)) << "the 640 x 480 picture's square from x = 80";
    // Upright (the yellow band on top) and mirrored (green now left, blue right); no red band.
    EXPECT_EQ(colourAt(photo, 240, 20), 'y');
    EXPECT_EQ(colourAt(photo, 40, 300), 'g');
    EXPECT_EQ(colourAt(photo, 440, 300), 'b');
    // Near the bottom-left corner the pixel is still green, which shows the red band fell outside
    // the square.
    EXPECT_EQ(colourAt(photo, 2, 470), 'g');
    // The circle shows exactly the pixels that will be stored.
    EXPECT_EQ(step->cameraImageView()->image().pixels(), photo);
    // Taking a picture stops the session and removes the preview layer.
    EXPECT_FALSE(step->session()->isRunning());
    EXPECT_FALSE(step->captureVideoPreviewLayer());
    EXPECT_FALSE(step->nextButton()->isHidden());
    // Next is shown fully opaque, and the camera button shrinks to 0.75 of its size.
    EXPECT_EQ(step->nextButton()->alpha(), 1);
    EXPECT_EQ(step->captureImageButton()->transform().m11(), 0.75);
    EXPECT_EQ(analyticsEvents().last(), "Profiles/Set image/From camera");
    // The last accessibility announcement names Next, so a reader user is led to it.
    EXPECT_EQ(platform::ui::Accessibility::recordedPosts().back().text, "Neste");
    saveSnapshot(QStringLiteral("photo-step-taken-pad"));

    // A second tap starts the camera again and hides Next.
    tap(QStringLiteral("Ta bilde"));
    // Restarting the camera needs the 1.5 s advance before the session counts as running.
    loop.advance(1.5);
    EXPECT_TRUE(step->session()->isRunning());
    // The taken picture is dropped from the circle, and the button's scale goes back to identity.
    EXPECT_TRUE(step->cameraImageView()->image().isNull());
    EXPECT_TRUE(step->nextButton()->isHidden());
    EXPECT_EQ(step->captureImageButton()->transform(), QTransform());
}

TEST_F(PhotoStep, TheCameraSquaresOrientationFollowsTheDeviceThenTheInterface)
{
    // orientationForCameraPicture is static, so it is used here as a plain function pointer.
    const auto orientation = &CaptureImageViewController::orientationForCameraPicture;
    const auto right = InterfaceOrientation::LandscapeRight;
    const auto left = InterfaceOrientation::LandscapeLeft;
    // Each row gives the device orientation, the interface orientation, whether the device turned
    // while the camera ran, and the system version string. Rows with an Unknown, FaceUp or
    // FaceDown device expect the interface's result. For example, Unknown with a LandscapeLeft
    // interface gives UpMirrored, the same as a LandscapeRight device.
    const struct {
        DeviceOrientation device;
        InterfaceOrientation interface;
        bool didRotate;
        const char* version;
        ImageOrientation expected;
    } cases[] = {
        {DeviceOrientation::Portrait, right, false, "8.1", ImageOrientation::LeftMirrored},
        {DeviceOrientation::PortraitUpsideDown, right, false, "8.1", ImageOrientation::RightMirrored},
        {DeviceOrientation::LandscapeLeft, right, false, "8.1", ImageOrientation::DownMirrored},
        {DeviceOrientation::LandscapeRight, left, false, "8.1", ImageOrientation::UpMirrored},
        {DeviceOrientation::Unknown, left, false, "8.1", ImageOrientation::UpMirrored},
        {DeviceOrientation::FaceUp, right, false, "8.1", ImageOrientation::DownMirrored},
        {DeviceOrientation::FaceDown, InterfaceOrientation::Portrait, false, "8.1", ImageOrientation::Up},
        // Before version 8, portrait without a turn follows the interface.
        {DeviceOrientation::Portrait, right, false, "7.1", ImageOrientation::DownMirrored},
        {DeviceOrientation::Portrait, right, true, "7.1", ImageOrientation::LeftMirrored},
        {DeviceOrientation::Portrait, right, false, "10.0", ImageOrientation::LeftMirrored},
    };
    for (const auto& c : cases) {
        // Enums are printed as ints, so a failing row can be found in the table.
        SCOPED_TRACE(testing::Message() << int(c.device) << " " << int(c.interface) << " " << c.version);
        EXPECT_EQ(orientation(c.device, c.interface, c.didRotate, QString::fromLatin1(c.version)), c.expected);
    }
    // For a 200 x 300 image the square takes the shorter edge, 200.
    EXPECT_EQ(CaptureImageViewController::centredSquare(QImage(200, 300, QImage::Format_RGB32)).size(), QSize(200, 200));
}

TEST_F(PhotoStep, AnAlbumPictureIsSquaredCentrallyWithTheCropSizeOfTheDevice)
{
    // The pad and one phone size are checked, because the crop size and the way the picker is
    // presented both differ between them.
    for (const char* profile : {"pad", "phone-667"}) {
        SCOPED_TRACE(profile);
        platform::ScopedDevice device(*platform::Device::fromName(profile));
        const bool pad = QString::fromLatin1(profile) == "pad";
        const auto step = photoStepFromPicker();
        ASSERT_TRUE(step);
        tap(QStringLiteral("Velg fra album"));
        loop.advance(0.5);
        ASSERT_TRUE(step->imagePicker());
        // The crop is 280 points square on the pad and 260 on this phone, and it cannot be
        // resized.
        EXPECT_EQ(step->imagePicker()->cropSize(), pad ? QSizeF(280, 280) : QSizeF(260, 260));
        EXPECT_FALSE(step->imagePicker()->resizeableCropArea());
        const auto pickerScreen = step->imagePicker()->imagePickerController();
        if (pad) {
            ASSERT_TRUE(step->imagePickerPopoverController());
            EXPECT_TRUE(step->imagePickerPopoverController()->isPopoverVisible());
            // The album button's frame is converted into window coordinates so it can be compared
            // with the popover's frame.
            const QRectF album = step->photoAlbumButton()->convertRectToView(step->photoAlbumButton()->bounds(),
                                                                             window.get());
            const QRectF panel = step->imagePickerPopoverController()->containerView()->frame();
            EXPECT_FALSE(panel.intersects(album)) << "beside its button";
            // Either the popover's left edge lies within 20 points of the button's right edge, or
            // its top lies within 20 points of the button's bottom.
            EXPECT_LT(std::min(std::abs(panel.left() - album.right()), std::abs(panel.top() - album.bottom())), 20);
            EXPECT_EQ(pickerScreen->supportedInterfaceOrientations().toInt(), 24);
        } else {
            // On a phone the picker is presented modally by the step itself instead.
            EXPECT_EQ(step->presentedViewController(), pickerScreen);
        }
        saveSnapshot(QStringLiteral("photo-step-album-%1").arg(profile));

        // A nil picture changes nothing and leaves the album open.
        pickerScreen->finishPicking(Image());
        EXPECT_TRUE(step->userImage().isNull());
        EXPECT_TRUE(analyticsEvents().filter("From album").isEmpty());

        // The 300 x 200 picture squares to x = 50..249. The square's columns 0..49 come from the
        // red source columns 50..99, and the rest is blue.
        pickerScreen->finishPicking(croppedAlbumPicture());
        loop.advance(1.5);
        const QImage photo = step->userImage();
        ASSERT_EQ(photo.size(), QSize(200, 200));
        // Square x = 20 reads source x = 70, which is red. Square x = 80 reads source x = 130,
        // which is blue.
        EXPECT_EQ(colourAt(photo, 20, 100), 'r') << "from x = 50 of the picture";
        EXPECT_EQ(colourAt(photo, 80, 100), 'b');
        EXPECT_EQ(analyticsEvents().last(), "Profiles/Set image/From album");
        // Picking from the album leaves the camera stopped and shows Next.
        EXPECT_FALSE(step->session()->isRunning());
        EXPECT_FALSE(step->nextButton()->isHidden());
        if (pad)
            EXPECT_FALSE(step->imagePickerPopoverController()->isPopoverVisible());
        else
            EXPECT_FALSE(step->presentedViewController()) << "the album closed";
        // Dropping the picker and resetting the shared state lets the next device pass start from
        // a fresh picker and store.
        picker.reset();
        resetShared();
    }
}

TEST_F(PhotoStep, WithoutACameraOrItsAccessTheCircleStaysEmptyAndTheAlbumStillWorks)
{
    for (bool noDevice : {true, false}) {
        SCOPED_TRACE(noDevice ? "no camera" : "no access");
        // The first pass has no camera at all. The second has one front webcam.
        if (noDevice)
            camera->setDevices({});
        else
            camera->setDevices({{"webcam", "Webcam", platform::services::CaptureDevicePosition::Front}});
        // Access is granted only in the pass with no camera, so the webcam pass is the one with
        // denied access.
        camera->setAccessGranted(noDevice);
        // Opens are counted from this baseline, since earlier passes may already have opened the
        // camera.
        const int opensBefore = camera->openCount();
        const auto step = photoStepFromPicker();
        ASSERT_TRUE(step);
        EXPECT_FALSE(step->session()->isRunning());
        tap(QStringLiteral("Ta bilde"));
        loop.advance(1.5);
        EXPECT_FALSE(step->session()->isRunning());
        // Without a device nothing is opened. With a denied webcam there are two opens, counted
        // across the step's appearance and the single tap.
        EXPECT_EQ(camera->openCount() - opensBefore, noDevice ? 0 : 2) << "each tap tries again";
        EXPECT_TRUE(step->userImage().isNull());
        EXPECT_TRUE(analyticsEvents().filter("From camera").isEmpty());

        // The album works whether the camera failed or never existed.
        pickFromAlbum(step, croppedAlbumPicture());
        EXPECT_FALSE(step->userImage().isNull());
        picker.reset();
        resetShared();
    }
}

TEST_F(PhotoStep, ADeniedAlbumHidesItsButtonWithItsCaptionAlsoAfterAPictureIsTakenAgain)
{
    // The denial is set before the step exists, so the step finds the album denied from the start.
    platform::services::PhotoLibrary::setAuthorizationStatusForTesting(
        platform::services::PhotoAuthorizationStatus::Denied);
    const auto step = photoStepFromPicker();
    ASSERT_TRUE(step);
    // The window host provides the Qt window whose accessibility tree the reader walks.
    platform::ui::WindowHost host(window);
    ASSERT_TRUE(QAccessible::queryAccessibleInterface(host.qtWindow()));
    const auto namesRead = [&] { return namesReadAtTheTop(host.qtWindow()); };
    // The album counts as shown if its button or caption is visible at all, or if the reader
    // reaches either name.
    const auto albumShown = [&] {
        return step->photoAlbumButton()->alpha() > 0 || step->fromAlbumLabel()->alpha() > 0
               || namesRead().contains("Fra album") || namesRead().contains("Velg fra album");
    };
    EXPECT_TRUE(step->isAlbumEmpty());
    EXPECT_FALSE(albumShown()) << namesRead().join(", ").toStdString();
    EXPECT_TRUE(step->session()->isRunning());
    EXPECT_TRUE(namesRead().contains("Fortsett uten bilde")) << "the rest of the step stays";

    // Taking and then retaking a picture must not bring the album button back.
    takePicture(step);
    tap(QStringLiteral("Ta bilde"));
    loop.advance(1.5);
    EXPECT_TRUE(step->session()->isRunning());
    EXPECT_FALSE(albumShown());
    saveSnapshot(QStringLiteral("photo-step-no-album-pad"));
}

TEST_F(PhotoStep, FromMyPageNextStoresThePhotoAndCountsTheChange)
{
    useProfileWithPhoto();
    // The device-wide change counter starts at 2, so this change should make it 3.
    platform::UserDefaults::standard().setInteger(2, kNumberOfPhotoChanges);
    const auto profile = DataHandler::sharedDataHandler().currentUserProfile();
    // A profile with no recorded changes counts as 0.
    const int changesBefore = profile->numberOfProfileImageChanges().value_or(0);
    int edited = 0;
    // The observer lambda captures edited by reference, so it is removed again at the end, before
    // edited goes out of scope.
    platform::NotificationCenter::defaultCenter().addObserver(
        &edited, kProfileEditedNotification, nullptr, [&edited](const platform::Notification&) { ++edited; });
    const auto step = openPhotoChange(plainScreen(QStringLiteral("MyPage")));
    ASSERT_TRUE(step);
    // From My page the step shows no default colours, no continue-without-picture option and no
    // page indicator.
    EXPECT_FALSE(step->shouldDisplayDefaultColors());
    EXPECT_TRUE(step->withoutPictureView()->isHidden());
    EXPECT_TRUE(step->pageIndicatorImageView()->isHidden());
    saveSnapshot(QStringLiteral("photo-change-my-page-pad"));

    takePicture(step);
    tap(QStringLiteral("Neste"));
    loop.advance(1.0);
    // Next closes the photo change back to the presenter.
    EXPECT_FALSE(root->presentedViewController());
    // The stored bytes decode to the 480 x 480 square the camera produced.
    const QImage stored = QImage::fromData(*profile->image());
    EXPECT_EQ(stored.size(), QSize(480, 480));
    EXPECT_EQ(profile->numberOfProfileImageChanges().value_or(0), changesBefore + 1);
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey(kNumberOfPhotoChanges), 3);
    const QStringList changes = analyticsEvents().filter("My page");
    // The first event carries the new device count, 3. The all-time event carries the profile's
    // count from before this change.
    EXPECT_EQ(changes, (QStringList {"My page/Photo changed/3",
                                     QStringLiteral("My page/Photo changed all time/%1").arg(changesBefore)}));
    // Exactly one profile-edited notification is posted for the change.
    EXPECT_EQ(edited, 1);
    platform::NotificationCenter::defaultCenter().removeObserver(&edited);
}

TEST_F(PhotoStep, LeavingAPhotoChangeLogsTheCancelAndStoresNothing)
{
    for (bool fromMyPage : {true, false}) {
        SCOPED_TRACE(fromMyPage ? "My page" : "settings");
        // Resetting at the start of each pass empties the store and the analytics, which the
        // single Cancel event and the single profile checked below depend on.
        resetShared();
        useProfileWithPhoto();
        // A copy of the stored photo bytes is kept so they can be compared after leaving.
        const QByteArray before = *DataHandler::sharedDataHandler().currentUserProfile()->image();
        const auto step = openPhotoChange(fromMyPage ? plainScreen(QStringLiteral("MyPage"))
                                                     : std::make_shared<SettingsViewController>());
        ASSERT_TRUE(step);
        takePicture(step);
        tap(QStringLiteral("Avslutt"));
        loop.advance(1.0);
        EXPECT_FALSE(root->presentedViewController());
        // The cancel is logged under My page whichever screen the change was opened from.
        EXPECT_EQ(analyticsEvents().filter("Change photo"), QStringList {"My page/Change photo/Cancel"});
        // Leaving after a picture was taken leaves the stored photo unchanged.
        EXPECT_EQ(*DataHandler::sharedDataHandler().currentUserProfile()->image(), before);
        EXPECT_EQ(DataHandler::sharedDataHandler().getNumberOfUserProfiles(), 1u);
    }
}

TEST_F(PhotoStep, FromSettingsNextOnlyHandsThePhotoToTheEditedCard)
{
    useProfileWithPhoto();
    const QByteArray before = *DataHandler::sharedDataHandler().currentUserProfile()->image();
    auto settings = std::make_shared<SettingsViewController>();
    showRoot(settings);
    loop.advance(1.5);
    // An edit card must be open for row 0 before the photo change for that row is asked for.
    settings->editCellAtIndexPath(platform::ui::IndexPath(0, 0));
    loop.advance(1.5);
    ASSERT_TRUE(settings->editCell());
    settings->changeProfileImageForCellAtIndexPath(platform::ui::IndexPath(0, 0));
    loop.advance(1.0);
    const auto step = topAs<CaptureImageViewController>();
    ASSERT_TRUE(step);
    // Coming from settings, the step is not creating a new profile and shows the default colours.
    EXPECT_FALSE(step->isCreatingNewUserProfile());
    EXPECT_TRUE(step->shouldDisplayDefaultColors());
    pickFromAlbum(step, croppedAlbumPicture());
    tap(QStringLiteral("Neste"));
    loop.advance(1.0);
    EXPECT_FALSE(settings->presentedViewController());
    // The card receives the 200 x 200 album square, but the store keeps the old photo until the
    // card itself is saved.
    EXPECT_EQ(settings->editCell()->editProfileImageView()->image().size(), QSizeF(200, 200));
    EXPECT_EQ(*DataHandler::sharedDataHandler().currentUserProfile()->image(), before) << "stored with the card only";
    // A change from settings sends no My page events.
    EXPECT_TRUE(analyticsEvents().filter("My page").isEmpty());
}

TEST_F(PhotoStep, TheSettingsCardsPhotoTapTakesAPictureIntoThatCardWhichItsSaveStores)
{
    addProfiles(2);
    auto& store = DataHandler::sharedDataHandler();
    const QByteArray before = *store.getUserProfiles().at(1)->image();
    // Settings comes from the storyboard here, so the card and its photo tap are the real ones.
    auto settings = std::dynamic_pointer_cast<SettingsViewController>(
        platform::ui::Storyboard::instantiate(kMainStoryboard, kSettingsScene));
    ASSERT_TRUE(settings);
    showRoot(settings);
    loop.advance(1.5);
    // The second profile's edit button opens its card, so the card belongs to row 1.
    tap(SettingsViewController::editButtonLabel(1));
    loop.advance(1.5);
    const auto card = settings->editCell();
    ASSERT_TRUE(card);
    // Tapping the card's photo opens the photo step above settings.
    injector->tap(*card->editProfileImageView());
    loop.advance(1.0);
    const auto step = topAs<CaptureImageViewController>();
    ASSERT_TRUE(step);
    EXPECT_FALSE(step->isCreatingNewUserProfile());
    takePicture(step);
    const QImage photo = step->userImage();
    tap(QStringLiteral("Neste"));
    loop.advance(1.0);

    // Back on the edited card, not on to a birthday step or a new profile.
    EXPECT_EQ(top(), settings);
    // Next only goes back to the card. No wizard step completes, and no profile is added.
    EXPECT_TRUE(doneObjects.empty());
    EXPECT_EQ(store.getNumberOfUserProfiles(), 2u);
    EXPECT_EQ(card->editProfileImageView()->image().pixels(), photo);
    EXPECT_EQ(*store.getUserProfiles().at(1)->image(), before) << "stored only on save";

    tap(SettingsViewController::saveButtonLabel(1));
    loop.advance(1.5);
    ASSERT_EQ(store.getNumberOfUserProfiles(), 2u);
    // The stored photo is JPEG, so it is decoded with that format named.
    const QImage stored = QImage::fromData(*store.getUserProfiles().at(1)->image(), "JPEG");
    ASSERT_EQ(stored.size(), photo.size());
    // Colour classes are compared at three points instead of exact pixels, because JPEG storage is
    // lossy.
    for (const QPoint at : {QPoint(240, 20), QPoint(40, 300), QPoint(440, 300)})
        EXPECT_EQ(colourAt(stored, at.x(), at.y()), colourAt(photo, at.x(), at.y()));
    EXPECT_EQ(card->profileImageView()->image().pixels(), photo) << "the read face shows it";
    // The first profile keeps its own photo after the second one is saved.
    EXPECT_NE(*store.getUserProfiles().at(0)->image(), *store.getUserProfiles().at(1)->image());
}

TEST_F(PhotoStep, TurningTheInterfaceRestartsARunningCameraAndKeepsAPhoto)
{
    const auto step = photoStepFromPicker();
    ASSERT_TRUE(step);
    // Camera starts are counted from here, so that one rotation can be shown to add exactly one
    // start.
    const int starts = camera->startCount();
    platform::ui::InterfaceRotation::rotate(*window, InterfaceOrientation::LandscapeLeft);
    loop.advance(1.5);
    EXPECT_EQ(camera->startCount(), starts + 1);
    EXPECT_TRUE(step->session()->isRunning());
    // In landscape left the preview is turned by +90 degrees, the opposite of the -90 for
    // landscape right.
    EXPECT_EQ(step->captureVideoPreviewLayer()->transform(), QTransform().rotate(90));

    takePicture(step);
    const QImage photo = step->userImage();
    // Rotating after a picture was taken neither restarts the camera nor drops the photo, and Next
    // stays shown.
    platform::ui::InterfaceRotation::rotate(*window, InterfaceOrientation::LandscapeRight);
    loop.advance(1.5);
    EXPECT_FALSE(step->session()->isRunning());
    EXPECT_EQ(step->cameraImageView()->image().pixels(), photo);
    EXPECT_FALSE(step->nextButton()->isHidden());
}

TEST_F(PhotoStep, TheCameraButtonTurnsUprightOnlyOnceTheDeviceTurnedWhileTheCameraRan)
{
    const auto step = photoStepFromPicker();
    ASSERT_TRUE(step);
    // Nothing has turned yet, so didRotate() starts false.
    EXPECT_FALSE(step->didRotate());
    // The first device turn sets didRotate(), and a portrait device turns the camera button by -90
    // degrees.
    platform::DeviceOrientationSensor::setOrientation(DeviceOrientation::Portrait);
    EXPECT_TRUE(step->didRotate());
    EXPECT_EQ(step->captureImageButton()->transform(), QTransform().rotate(-90));
    platform::DeviceOrientationSensor::setOrientation(DeviceOrientation::PortraitUpsideDown);
    EXPECT_EQ(step->captureImageButton()->transform(), QTransform().rotate(90));
    platform::DeviceOrientationSensor::setOrientation(DeviceOrientation::LandscapeLeft);
    // In landscape left the button returns to the identity transform.
    EXPECT_EQ(step->captureImageButton()->transform(), QTransform());
}

TEST_F(PhotoStep, ItsElementsStandApartInsideTheScreenOnEveryDevice)
{
    // Each device profile is checked in its own pass with a fresh picker.
    for (const char* profile : {"pad", "phone-480", "phone-568", "phone-667", "phone-736"}) {
        SCOPED_TRACE(profile);
        platform::ScopedDevice device(*platform::Device::fromName(profile));
        const auto step = photoStepFromPicker();
        ASSERT_TRUE(step);
        // Frames are converted into window coordinates so that views with different parents can be
        // compared.
        const auto inWindow = [&](const std::shared_ptr<platform::ui::View>& view) {
            return view->convertRectToView(view->bounds(), window.get());
        };
        const std::vector<std::pair<const char*, QRectF>> elements {
            {"page indicator", inWindow(step->pageIndicatorImageView())},
            {"circle", inWindow(step->cameraImageView())},
            {"album button", inWindow(step->photoAlbumButton())},
            {"camera button", inWindow(step->captureImageButton())},
            {"exit button", inWindow(step->exitButton())},
            {"continue without picture", inWindow(step->withoutPictureView())},
            {"not stored note", inWindow(step->pictureNotStoredLabel())},
        };
        // The screen rectangle starts at the origin and has the window's size.
        const QRectF screen(QPointF(0, 0), window->bounds().size());
        // Each of the seven elements must lie inside the screen, and none of the 21 pairs may
        // overlap.
        for (std::size_t i = 0; i < elements.size(); ++i) {
            EXPECT_TRUE(screen.contains(elements[i].second)) << elements[i].first;
            for (std::size_t j = i + 1; j < elements.size(); ++j)
                EXPECT_FALSE(elements[i].second.intersects(elements[j].second))
                    << elements[i].first << " and " << elements[j].first;
        }
        saveSnapshot(QStringLiteral("photo-step-camera-%1").arg(profile));
        // The picker and shared state are reset so the next device pass starts fresh.
        picker.reset();
        resetShared();
    }
}
