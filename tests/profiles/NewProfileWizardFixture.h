#pragma once

#include "ProfilePickerFixture.h"

#include "platform/core/DeviceOrientation.h"
#include "platform/core/NotificationCenter.h"
#include "platform/services/Camera.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/ScriptedCamera.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/window/Accessibility.h"
#include "platform/ui/window/InterfaceRotation.h"
#include "profiles/CaptureImageViewController.h"
#include "profiles/RegisterBirthdayViewController.h"
#include "profiles/RegisterNameViewController.h"
#include "profiles/SettingsViewController.h"

#include <QBuffer>
#include <QTemporaryDir>

// The new-profile wizard over any presenter (the picker, a settings screen, a stand-in for the
// main screen or My page), with a scripted front camera showing a 640 x 480 picture, an album in
// a temporary folder, and a count of "notificationDoneAddingNewUser" posts.
class NewProfileWizardTest : public ProfilePickerTest {
protected:
    void SetUp() override
    {
        ProfilePickerTest::SetUp();
        camera = std::make_shared<platform::services::ScriptedCamera>();
        camera->setDevices({{"webcam", "Webcam", platform::services::CaptureDevicePosition::Unspecified}});
        camera->setPictureJpeg(jpegOf(cameraPicture()));
        platform::services::Camera::setBackend(camera);
        ASSERT_TRUE(album.isValid());
        platform::services::PhotoLibrary::setPicturesFolderForTesting(album.path());
        platform::services::PhotoLibrary::setAuthorizationStatusForTesting(std::nullopt);
        platform::ui::InterfaceRotation::resetForTesting();
        platform::DeviceOrientationSensor::resetForTesting();
        platform::ui::Accessibility::clearRecordedPosts();
        platform::NotificationCenter::defaultCenter().addObserver(
            this, kNotificationDoneAddingNewUser, nullptr, [this](const platform::Notification& notification) {
                doneObjects.push_back(notification.object);
            });
    }

    void TearDown() override
    {
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        root.reset();
        ProfilePickerTest::TearDown();
        platform::services::Camera::resetBackend();
        platform::services::PhotoLibrary::setPicturesFolderForTesting(std::nullopt);
        platform::services::PhotoLibrary::setAuthorizationStatusForTesting(std::nullopt);
        platform::ui::InterfaceRotation::resetForTesting();
        platform::DeviceOrientationSensor::resetForTesting();
    }

    // The camera's picture: a red band of 80 columns at each side (cut away by the square), the
    // square's left half blue and right half green, with a yellow band across its top 60 rows.
    static QImage cameraPicture()
    {
        QImage image(640, 480, QImage::Format_RGB32);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                QRgb colour = x < 80 || x >= 560 ? qRgb(255, 0, 0) : x < 320 ? qRgb(0, 0, 255) : qRgb(0, 200, 0);
                if (y < 60 && x >= 80 && x < 560)
                    colour = qRgb(255, 255, 0);
                image.setPixel(x, y, colour);
            }
        return image;
    }
    static QByteArray jpegOf(const QImage& image)
    {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 95);
        return data;
    }
    // 'r', 'g', 'b', 'y' or '?' for the colour at a point.
    static char colourAt(const QImage& image, int x, int y)
    {
        const QColor c = image.pixelColor(x, y);
        if (c.red() > 180 && c.green() > 180 && c.blue() < 100)
            return 'y';
        if (c.red() > 180 && c.green() < 80)
            return 'r';
        if (c.green() > 150 && c.red() < 80)
            return 'g';
        if (c.blue() > 180 && c.red() < 80)
            return 'b';
        return '?';
    }

    // Shows `screen` as the window's root (instead of a picker).
    void showRoot(std::shared_ptr<platform::ui::Screen> screen)
    {
        window = std::make_shared<platform::ui::Window>();
        root = std::move(screen);
        window->setRootScreen(root);
        window->layoutIfNeeded();
        injector = std::make_unique<platform::ui::TouchInjector>(window);
        injector->setClockAdvance([this](double seconds) { loop.advance(seconds); });
    }
    // A stand-in for the main screen, or (with that scene id) for My page.
    static std::shared_ptr<platform::ui::Screen> plainScreen(const QString& sceneId = QStringLiteral("Ocean"))
    {
        auto screen = std::make_shared<platform::ui::Screen>();
        screen->setScene(kMainStoryboard, sceneId);
        return screen;
    }

    // The topmost screen of the window.
    std::shared_ptr<platform::ui::Screen> top() const
    {
        auto screen = window->rootScreen();
        while (screen && screen->presentedViewController())
            screen = screen->presentedViewController();
        return screen;
    }
    template <typename T>
    std::shared_ptr<T> topAs() const
    {
        return std::dynamic_pointer_cast<T>(top());
    }

    // Presents a wizard step of that scene over `presenter` and lets it come up.
    template <typename T>
    std::shared_ptr<T> presentStep(const std::shared_ptr<platform::ui::Screen>& presenter, const QString& scene,
                                   const std::function<void(T&)>& setUp = {})
    {
        auto step = std::dynamic_pointer_cast<T>(platform::ui::Storyboard::instantiate(kMainStoryboard, scene));
        EXPECT_TRUE(step);
        if (!step)
            return nullptr;
        if (setUp)
            setUp(*step);
        presenter->present(step, true);
        loop.advance(1.0);
        return step;
    }

    // Types as the keyboard does, one character at a time.
    void type(const QString& text)
    {
        auto field = std::dynamic_pointer_cast<platform::ui::TextField>(window->firstResponder());
        ASSERT_TRUE(field) << "a field has the keyboard";
        for (const QChar c : text)
            field->insertText(QString(c));
    }

    // The photo step of a wizard started from the picker, with that name; the picker lists one
    // child unless the test stored its own.
    std::shared_ptr<CaptureImageViewController> photoStepFromPicker(const QString& name = QStringLiteral("Kari"),
                                                                    bool addChild = true)
    {
        if (addChild)
            addProfiles(1);
        show();
        letTilesEnter();
        tap(QStringLiteral("Legg til ny bruker"));
        loop.advance(1.0);
        type(name);
        tap(QStringLiteral("Neste"));
        loop.advance(1.0);
        return topAs<CaptureImageViewController>();
    }

    // Takes a picture with the scripted camera and waits until it shows.
    void takePicture(const std::shared_ptr<CaptureImageViewController>& step)
    {
        tap(QStringLiteral("Ta bilde"));
        ASSERT_TRUE(loop.runUntil([&] {
            loop.drainPosted();
            return !step->userImage().isNull();
        }));
        loop.advance(1.5);
    }

    std::shared_ptr<platform::services::ScriptedCamera> camera;
    QTemporaryDir album;
    std::shared_ptr<platform::ui::Screen> root;
    std::vector<const void*> doneObjects;
};
