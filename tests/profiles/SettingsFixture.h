/*
 * Shared fixture for the settings screen tests. Every test starts from cleared preferences,
 * analytics, birthday helper, store and documents folder. Tests then add profiles and call show(),
 * which builds a window, presents the screen from the storyboard and attaches a touch injector
 * whose waits advance the virtual clock. Helpers find cards, the footer, the global card and the
 * top dialog. They tap by accessibility label, start and save edits, read queued analytics hits,
 * and write PNG snapshots. Notifications that report an edited profile are recorded by their
 * object pointer, for tests to compare with cards or the screen.
 */
#pragma once

#include <gtest/gtest.h>

#include "TestLoop.h"
#include "QueuedAnalytics.h"
#include "Views/CustomAlertView.h"
#include "Views/CustomButton.h"
#include "app/AppConstants.h"
#include "app/MainStoryboard.h"
#include "helpers/BirthdayHelper.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "platform/core/Device.h"
#include "platform/core/Files.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/reporting/AnalyticsReporter.h"
#include "platform/ui/collection/TableView.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/input/TouchInjector.h"
#include "platform/ui/screen/Storyboard.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/window/Renderer.h"
#include "platform/ui/window/Window.h"
#include "profiles/SettingsCollectionViewCell.h"
#include "profiles/SettingsFooterCollectionViewCell.h"
#include "profiles/SettingsGlobalCollectionViewCell.h"
#include "profiles/SettingsViewController.h"
#include "store/DataHandler.h"
#include "store/UserProfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>

#include <memory>
#include <optional>

// The settings screen presented (without animation) over a plain host screen that is the root of
// a window on the virtual clock, over a fresh store, with the analytics hits it sends, the
// notifications it posts and a touch injector. Device profiles are set per test.
class SettingsTest : public ::testing::Test {
protected:
    using Settings = SettingsViewController;
    using Card = SettingsCollectionViewCell;

    // Shared state is cleared before anything else. Then the analytics endpoint points at a local
    // closed port and the account is set, so hits stay in the queue that analyticsEvents() reads.
    void SetUp() override
    {
        resetShared();
        platform::Settings::instance().setValue(QStringLiteral("analyticsEndpoint"),
                                                QStringLiteral("http://127.0.0.1:1/collect"));
        ZULGoogleAnalyticsLogger::defaultGALogger().setGAAccount(QStringLiteral("UA-test"));
        registerMainStoryboard();
        // Records only the object of each edited-profile notification. Tests compare these
        // pointers with the card or screen they expect to have posted.
        platform::NotificationCenter::defaultCenter().addObserver(
            this, kProfileEditedNotification, nullptr,
            [this](const platform::Notification& note) { editedNotifications.push_back(note.object); });
    }

    // The observer is removed first, so nothing is recorded while the views go. The injector is
    // released before the window it was created for.
    void TearDown() override
    {
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        injector.reset();
        settings.reset();
        host.reset();
        window.reset();
        // Runs anything still scheduled on the virtual clock before the shared state is cleared.
        loop.advance(1);
        resetShared();
    }

    // Static, so tests that loop over cases can start each pass from an empty store. The analytics
    // account is set again right after the logger's reset.
    static void resetShared()
    {
        platform::UserDefaults::standard().resetForTesting();
        ZULGoogleAnalyticsLogger::defaultGALogger().resetForTests();
        ZULGoogleAnalyticsLogger::defaultGALogger().setGAAccount(QStringLiteral("UA-test"));
        BirthdayHelper::sharedInstance().resetForTests();
        DataHandler::resetSharedForTests();
        // Also removes whatever the store wrote to the documents folder, such as profile images.
        platform::Files::removeFolder(platform::Files::documentsPath());
    }

    // A 60×60 solid colour image. Tests read one pixel of the stored image to confirm which photo
    // was saved.
    static QImage photo(const QColor& colour)
    {
        QImage image(60, 60, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }

    // A named profile; -1 leaves a birthday part unset.
    static std::shared_ptr<UserProfile> addProfile(const QString& name, int day = -1, int month = -1,
                                                   const QImage& image = QImage())
    {
        auto& store = DataHandler::sharedDataHandler();
        store.saveNewUserProfileWithImage(image, name, day, month, std::nullopt, std::nullopt);
        return store.getUserProfiles().last();
    }

    // Shows the host, presents the settings screen from the storyboard over it and lays it out.
    void show(std::shared_ptr<platform::ui::Screen> presenter = nullptr)
    {
        window = std::make_shared<platform::ui::Window>();
        host = presenter ? presenter : std::make_shared<platform::ui::Screen>();
        window->setRootScreen(host);
        window->layoutIfNeeded();
        settings = std::dynamic_pointer_cast<Settings>(platform::ui::Storyboard::instantiate(kMainStoryboard, kSettingsScene));
        // An ASSERT inside a void helper only returns from the helper, so the calling test goes on
        // with a null screen after the failure.
        ASSERT_TRUE(settings);
        // Presented without animation, so the screen is in place after the next layout.
        host->present(settings, false);
        window->layoutIfNeeded();
        injector = std::make_unique<platform::ui::TouchInjector>(window);
        // Waits inside the injector's taps move the same virtual clock the tests advance.
        injector->setClockAdvance([this](double seconds) { loop.advance(seconds); });
        // A short advance lets work scheduled by the appearance run before tests look at the
        // screen.
        loop.advance(0.1);
        window->layoutIfNeeded();
    }

    // Empty when no Card is at that row of section 0, for instance when the cell is not on screen.
    std::shared_ptr<Card> card(int row) const
    {
        return std::dynamic_pointer_cast<Card>(
            settings->profilesCollectionView()->cellForItemAtIndexPath(platform::ui::IndexPath(0, row)));
    }
    // The footer card, scrolled into view first.
    std::shared_ptr<SettingsFooterCollectionViewCell> footer() const
    {
        settings->profilesCollectionView()->scrollToItemAtIndexPath(
            platform::ui::IndexPath(1, 0), platform::ui::CollectionViewScrollPosition::None, false);
        window->layoutIfNeeded();
        return std::dynamic_pointer_cast<SettingsFooterCollectionViewCell>(
            settings->profilesCollectionView()->cellForItemAtIndexPath(platform::ui::IndexPath(1, 0)));
    }
    // The global card, scrolled into view first.
    std::shared_ptr<SettingsGlobalCollectionViewCell> globalCard() const
    {
        // Section 2 holds the global card. It is scrolled to the bottom of the list.
        const platform::ui::IndexPath path(2, 0);
        settings->profilesCollectionView()->scrollToItemAtIndexPath(
            path, platform::ui::CollectionViewScrollPosition::Bottom, false);
        window->layoutIfNeeded();
        return std::dynamic_pointer_cast<SettingsGlobalCollectionViewCell>(
            settings->profilesCollectionView()->cellForItemAtIndexPath(path));
    }

    // Fails at the label when no view in the window has it, so the failure message names the
    // missing control.
    void tap(const QString& label)
    {
        auto view = window->viewWithAccessibilityLabel(label);
        ASSERT_TRUE(view) << label.toStdString();
        injector->tap(*view);
    }
    void tapView(const platform::ui::View& view) { injector->tap(view); }

    // Starts editing a card with its edit button and lets the flip (and the phones' growth) end.
    void startEditing(int row)
    {
        settings->profilesCollectionView()->scrollToItemAtIndexPath(
            platform::ui::IndexPath(0, row), platform::ui::CollectionViewScrollPosition::None, false);
        window->layoutIfNeeded();
        tap(Settings::editButtonLabel(row));
        loop.advance(1);
        window->layoutIfNeeded();
    }
    void save(int row)
    {
        tap(Settings::saveButtonLabel(row));
        loop.advance(1);
        window->layoutIfNeeded();
    }
    // Taps a row of an open drop-down table.
    void chooseRow(const std::shared_ptr<platform::ui::TableView>& table, int row)
    {
        ASSERT_FALSE(table->isHidden());
        const QRectF rect = table->rectForRow(row);
        table->setContentOffset(QPointF(0, std::max(0.0, rect.top())));
        window->layoutIfNeeded();
        auto cell = table->cellForRow(row);
        ASSERT_TRUE(cell);
        injector->tap(*cell);
        loop.advance(0.5);
    }

    // The dialog on top of the settings screen, if any.
    std::shared_ptr<CustomAlertView> alert() const
    {
        std::shared_ptr<CustomAlertView> found;
        for (const auto& view : settings->view()->subviews())
            if (auto dialog = std::dynamic_pointer_cast<CustomAlertView>(view))
                found = dialog;
        return found;
    }

    // Events as "category/action/label" ("-" for no label).
    static QStringList analyticsEvents()
    {
        QStringList events;
        for (const auto& hit : decodedHits(platform::reporting::AnalyticsReporter::shared().queue()))
            if (hit.value(QStringLiteral("t")) == QStringLiteral("event"))
                events << QStringLiteral("%1/%2/%3").arg(hit.value(QStringLiteral("ec")).toString(),
                                                         hit.value(QStringLiteral("ea")).toString(),
                                                         hit.value(QStringLiteral("el"), QStringLiteral("-")).toString());
        return events;
    }
    // Screen view hits only, in order, each given by its screen name.
    static QStringList screenViews()
    {
        QStringList names;
        for (const auto& hit : decodedHits(platform::reporting::AnalyticsReporter::shared().queue()))
            if (hit.value(QStringLiteral("t")) == QStringLiteral("screenview"))
                names << hit.value(QStringLiteral("cd")).toString();
        return names;
    }

    // Writes the window rendered at scale 1 as a PNG into a folder beside the test binary. The
    // expectation fails when the file cannot be written.
    void saveSnapshot(const QString& name) const
    {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/profiles-snapshots");
        QDir().mkpath(folder);
        window->layoutIfNeeded();
        const QImage image = platform::ui::Renderer::renderWindow(*window, 1);
        EXPECT_TRUE(platform::ui::Renderer::writePng(image, folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    // The virtual clock that tests, taps and TearDown advance.
    TestLoop loop;
    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::Screen> host;
    std::shared_ptr<Settings> settings;
    std::unique_ptr<platform::ui::TouchInjector> injector;
    // Objects of edited-profile notifications in the order they were posted. Tests clear it
    // themselves when they loop over cases.
    std::vector<const void*> editedNotifications;
};
