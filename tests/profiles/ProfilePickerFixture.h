#pragma once

#include <gtest/gtest.h>

#include "TestLoop.h"
#include "Views/ButtonWithBackground.h"
#include "Views/CustomButton.h"
#include "app/AppConstants.h"
#include "app/MainStoryboard.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "model/QtPrinters.h"
#include "platform/core/Device.h"
#include "platform/core/Files.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/reporting/AnalyticsReporter.h"
#include "platform/services/SystemSound.h"
#include "platform/ui/window/Accessibility.h"
#include "QueuedAnalytics.h"
#include "platform/ui/view/LayoutConstraint.h"
#include "platform/ui/window/Renderer.h"
#include "platform/ui/screen/Storyboard.h"
#include "platform/ui/input/TouchInjector.h"
#include "platform/ui/window/Window.h"
#include "profiles/SelectUserViewController.h"
#include "store/DataHandler.h"
#include "store/UserProfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <memory>
#include <optional>

// A profile picker as the root of a window on the virtual clock, over a fresh store, with the
// analytics hits it sends and a touch injector. Device profiles are set per test.
class ProfilePickerTest : public ::testing::Test {
protected:
    using Picker = SelectUserViewController;

    void SetUp() override
    {
        resetShared();
        // Nothing leaves the machine: the analytics collector is unreachable.
        platform::Settings::instance().setValue(QStringLiteral("analyticsEndpoint"),
                                                QStringLiteral("http://127.0.0.1:1/collect"));
        ZULGoogleAnalyticsLogger::defaultGALogger().setGAAccount(QStringLiteral("UA-test"));
        registerMainStoryboard();
        // The picker hands over to the main screen; a plain screen stands in for it here.
        platform::ui::Storyboard::registerScene(kMainStoryboard, kOceanScene,
                                                [] { return std::make_shared<platform::ui::Screen>(); });
    }

    void TearDown() override
    {
        injector.reset();
        picker.reset();
        window.reset();
        resetShared();
    }

    static void resetShared()
    {
        platform::UserDefaults::standard().resetForTesting();
        ZULGoogleAnalyticsLogger::defaultGALogger().resetForTests();
        ZULGoogleAnalyticsLogger::defaultGALogger().setGAAccount(QStringLiteral("UA-test"));
        Picker::clearShouldLoadBirthdayUserProfile();
        platform::Random::clearFixedSequence();
        platform::services::SystemSound::shared().clearRequests();
        platform::services::SystemSound::shared().setOutputEnabled(false);
        platform::ui::Accessibility::setVoiceOverRunning(false);
        DataHandler::resetSharedForTests();
        platform::Files::removeFolder(platform::Files::documentsPath());
    }

    // A small square photo of one colour, as the store keeps it (JPEG).
    static QImage photo(const QColor& colour)
    {
        QImage image(60, 60, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }

    // Named profiles in this order; a null image stores no photo.
    static void addProfile(const QString& name, const QImage& image = QImage())
    {
        DataHandler::sharedDataHandler().saveNewUserProfileWithImage(image, name, -1, -1, std::nullopt, std::nullopt);
    }
    static void addProfiles(int count)
    {
        for (int i = 0; i < count; ++i)
            addProfile(QStringLiteral("Barn %1").arg(i + 1), photo(QColor::fromHsv(i * 50 % 360, 160, 220)));
    }

    // Makes a picker from the storyboard, shows it as the window's root and runs its first layout.
    void show(bool skipLogoAnimation = false, bool initiateWithFirstUserCreated = false)
    {
        window = std::make_shared<platform::ui::Window>();
        picker = std::dynamic_pointer_cast<Picker>(
            platform::ui::Storyboard::instantiate(kMainStoryboard, kSelectUserScene));
        ASSERT_TRUE(picker);
        picker->setSkipLogoAnimation(skipLogoAnimation);
        picker->setInitiateWithFirstUserCreated(initiateWithFirstUserCreated);
        window->setRootScreen(picker);
        window->layoutIfNeeded();
        injector = std::make_unique<platform::ui::TouchInjector>(window);
        injector->setClockAdvance([this](double seconds) { loop.advance(seconds); });
    }

    // The logo intro of a plain start hands over to the tiles 3.1 s after the first layout.
    static constexpr double introDuration = 3.11;
    // Time enough for the intro (plain starts) and for every tile to rise, bounce and show its name.
    void letTilesEnter() { loop.advance((picker->skipLogoAnimation() ? 0 : introDuration) + 1.5); }
    // From a tap on a photo: the tile moves to the middle (0.7 s), the greeting fades in (0.4 s)
    // and stays 1.5 s; then the way on begins.
    static constexpr double selectionToHandOver = 2.6;

    std::shared_ptr<ProfileSelectorCollectionViewCell> tile(int row) const
    {
        return std::dynamic_pointer_cast<ProfileSelectorCollectionViewCell>(
            picker->userProfilesCollectionView()->cellForItemAtIndexPath(platform::ui::IndexPath(0, row)));
    }
    std::shared_ptr<platform::ui::CollectionViewCell> addTile() const
    {
        return picker->userProfilesCollectionView()->cellForItemAtIndexPath(
            platform::ui::IndexPath(0, int(picker->userProfiles().size())));
    }

    // Taps the view with that accessibility label in the window; fails when there is none.
    void tap(const QString& label)
    {
        auto view = window->viewWithAccessibilityLabel(label);
        ASSERT_TRUE(view) << label.toStdString();
        injector->tap(*view);
    }

    std::shared_ptr<platform::ui::Screen> presented() const { return picker->presentedViewController(); }

    // The events sent as "category/action/label" ("-" for no label), and the screen views.
    static QStringList analyticsEvents()
    {
        QStringList events;
        for (const auto& hit : hits())
            if (hit.value(QStringLiteral("t")) == QStringLiteral("event"))
                events << QStringLiteral("%1/%2/%3").arg(hit.value(QStringLiteral("ec")).toString(),
                                                         hit.value(QStringLiteral("ea")).toString(),
                                                         hit.value(QStringLiteral("el"), QStringLiteral("-")).toString());
        return events;
    }
    static QStringList screenViews()
    {
        QStringList names;
        for (const auto& hit : hits())
            if (hit.value(QStringLiteral("t")) == QStringLiteral("screenview"))
                names << hit.value(QStringLiteral("cd")).toString();
        return names;
    }

    // Writes what the window shows into the build folder, for people to look at.
    void saveSnapshot(const QString& name) const
    {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/profiles-snapshots");
        QDir().mkpath(folder);
        const QImage image = platform::ui::Renderer::renderWindow(*window, 1);
        EXPECT_TRUE(platform::ui::Renderer::writePng(image, folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    TestLoop loop;
    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<Picker> picker;
    std::unique_ptr<platform::ui::TouchInjector> injector;

private:
    static QList<QVariantMap> hits()
    {
        return decodedHits(platform::reporting::AnalyticsReporter::shared().queue());
    }
};
