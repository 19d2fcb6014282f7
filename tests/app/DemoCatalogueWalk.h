#pragma once

// The app's window against the whole loopback demo catalogue (feed, programmes, pictures and,
// for walks that play, the media-element service and its streams), on a chosen device: the base
// of the tests that walk through the app by touches, from the profile picker into the main
// screen and on.

#include "../browse/OceanScreenTestSupport.h"

#include "app/AppConstants.h"
#include "model/ProgramSource.h"
#include "network/ImageFetcher.h"
#include "catalogue/hls/StreamFolder.h"
#include "platform/media/MediaBackends.h"
#include "platform/media/ScriptedMedia.h"
#include "platform/services/Camera.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/ScriptedCamera.h"
#include "platform/ui/screen/Storyboard.h"
#include "player/MinimizedPlayerView.h"
#include "player/ZULPlayer.h"
#include "profiles/SelectUserViewController.h"
#include "support/TestStreamsFolder.h"

#include <QMediaPlayer>
#include <QTemporaryDir>

#include <optional>

namespace oceantest {

class DemoCatalogueWalk : public OceanScreenTest {
protected:
    // The device the walk runs on (null: the default), whether it plays streams (the player on
    // the scripted backend), and whether it plays them for real, on the app's own backend (Qt
    // Multimedia), from the generated test streams.
    virtual const char* walkDevice() const { return nullptr; }
    virtual bool walkPlaysStreams() const { return walkPlaysOnQt(); }
    virtual bool walkPlaysOnQt() const { return false; }

    void SetUp() override
    {
        if (const char* name = walkDevice())
            device_.emplace(*platform::Device::fromName(name));
        OceanScreenTest::SetUp();
        server.clearCannedAnswers();
        QList<const char*> keys {"imageServiceBaseURL"};
        if (walkPlaysStreams())
            keys << "mediaElementBaseURL" << "mediaElementApiKey";
        for (const char* key : keys)
            saved_.append({key, platform::Settings::instance().value(key)});
        platform::Settings::instance().setValue("imageServiceBaseURL", url("/images").toString());
        if (walkPlaysStreams()) {
            platform::Settings::instance().setValue("mediaElementBaseURL", url("/mediaelement/").toString());
            platform::Settings::instance().setValue("mediaElementApiKey", server.demo().apiKey());
            if (walkPlaysOnQt()) {
                const QString streams = testStreamsFolder();
                if (streams.isEmpty())
                    GTEST_SKIP() << "The HLS test streams are missing: run scripts/make-test-streams <build dir>/test-streams";
                if (!QMediaPlayer().isAvailable())
                    GTEST_SKIP() << "Qt Multimedia has no working backend on this machine";
                // The app's own backend in place of the fixture's scripted one.
                platform::media::MediaBackends::useDefault();
                catalogue::hls::setStreamsFolder(streams);
            } else {
                platform::media::ScriptedMedia::instance().install();
            }
            ZULPlayer::sharedPlayer().resetForTests();
            MinimizedPlayerView::resetSharedInstanceForTests();
        }
        ImageFetcher::sharedFetcher().reloadCache();
    }

    void TearDown() override
    {
        if (walkPlaysStreams()) {
            ZULPlayer::sharedPlayer().resetForTests();
            MinimizedPlayerView::resetSharedInstanceForTests();
            if (!walkPlaysOnQt())
                platform::media::ScriptedMedia::instance().uninstall();
        }
        OceanScreenTest::TearDown();
        if (album_) {
            platform::services::Camera::resetBackend();
            platform::services::PhotoLibrary::setPicturesFolderForTesting(std::nullopt);
            album_.reset();
        }
        for (const auto& [key, value] : saved_)
            platform::Settings::instance().setValue(key, value);
        ImageFetcher::sharedFetcher().reloadCache();
        device_.reset();
    }

    // A front camera that takes `jpeg`, and an empty album, for the photo screen.
    void useScriptedCamera(const QByteArray& jpeg)
    {
        auto camera = std::make_shared<platform::services::ScriptedCamera>();
        camera->setDevices({{"webcam", "Webcam", platform::services::CaptureDevicePosition::Unspecified}});
        camera->setPictureJpeg(jpeg);
        platform::services::Camera::setBackend(camera);
        album_.emplace();
        ASSERT_TRUE(album_->isValid());
        platform::services::PhotoLibrary::setPicturesFolderForTesting(album_->path());
    }

    // Lets requests, pictures, transitions and reveals finish.
    void settleAll()
    {
        for (int round = 0; round < 3; ++round) {
            settle();
            platform::BackgroundQueue::waitForIdle();
            loop.advance(0.7);
        }
        settle();
    }

    // The window as a PNG named after the step and the device.
    void saveScreen(const QString& name)
    {
        const char* device = walkDevice();
        savePicture(device ? QStringLiteral("%1-%2").arg(name, QLatin1String(device)) : name);
    }

    // The profile picker from the storyboard, without its logo intro, as the window's root.
    std::shared_ptr<SelectUserViewController> showPicker()
    {
        auto picker = std::dynamic_pointer_cast<SelectUserViewController>(
            platform::ui::Storyboard::instantiate(kMainStoryboard, kSelectUserScene));
        if (!picker)
            return nullptr;
        picker->setSkipLogoAnimation(true);
        window->setRootScreen(picker);
        settleAll();
        return picker;
    }

    // The screen on top of the window's presentations.
    std::shared_ptr<platform::ui::Screen> topScreen() const
    {
        auto screen = window->rootScreen();
        while (screen && screen->presentedViewController())
            screen = screen->presentedViewController();
        return screen;
    }

    // The first child's photo on the picker opens the main screen, which loads its quilt; null
    // when it did not come up.
    std::shared_ptr<OceanViewController> walkIntoQuilt(const SelectUserViewController& picker)
    {
        tapLabel("Profil 1");
        settleAll();
        auto ocean = std::dynamic_pointer_cast<OceanViewController>(picker.presentedViewController());
        if (ocean)
            settleAll();
        return ocean;
    }

    // The first tile wholly on screen whose programme belongs to a series and opens its
    // programme page (not the live, birthday or add-profile tile). `ordinaryOnly` also leaves
    // out plugs, recommendations and medium tiles, the kinds a watched episode does not turn
    // into a continue-watching tile.
    static std::shared_ptr<platform::ui::View> seriesTile(OceanViewController& ocean, bool ordinaryOnly = false)
    {
        const auto quilt = ocean.collectionView();
        for (const auto& cell : quilt->visibleCells()) {
            const auto path = quilt->indexPathForCell(*cell);
            const auto programme = path ? ocean.programs().value(path->item) : nullptr;
            if (!programme || programme->seriesId().value_or(QString()).isEmpty())
                continue;
            const QString source = programme->source().value_or(QString());
            if (source == ProgramSource::live || source == ProgramSource::birthday || source == ProgramSource::addProfile)
                continue;
            if (ordinaryOnly
                && (source == ProgramSource::plugs || source == ProgramSource::recommended
                    || programme->size() == ProgramSize::medium))
                continue;
            if (ocean.view()->bounds().contains(quilt->convertRectToView(cell->frame(), ocean.view().get())))
                return cell;
        }
        return nullptr;
    }

private:
    std::optional<platform::ScopedDevice> device_;
    QList<QPair<QString, QString>> saved_;
    std::optional<QTemporaryDir> album_;
};

// The same walk on each device the test is instantiated with.
class DemoCatalogueWalkOnDevices : public DemoCatalogueWalk, public ::testing::WithParamInterface<const char*> {
protected:
    const char* walkDevice() const override { return GetParam(); }
};

// The devices every walk runs on: the pad, the smallest phone (where layouts are tightest) and a
// middle-sized phone.
inline auto walkDevices() { return ::testing::Values("pad", "phone-480", "phone-667"); }

} // namespace oceantest
