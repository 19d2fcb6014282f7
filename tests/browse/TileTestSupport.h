/*
 * Gives the tile tests a fixture built on the store fixture, plus a helper that builds programmes.
 * Each test starts with a reloaded image cache, VoiceOver off and the pad as the current device.
 * Tear-down runs the store fixture's own tear-down and then undoes each of these, so no device,
 * cached bundle image or VoiceOver state carries into the next test.
 */
#pragma once

// Shared pieces of the main screen's tile tests: a private data root with its own store and
// image cache, a virtual clock, a device, and programmes to show.

#include "helpers/BirthdayHelper.h"
#include "model/Program.h"
#include "model/ProgramSource.h"
#include "network/ImageFetcher.h"
#include "platform/core/Device.h"
#include "platform/core/Files.h"
#include "platform/ui/window/Accessibility.h"
#include "platform/ui/image/BundleImages.h"
#include "store/DataHandler.h"
#include "store/UserProfile.h"
#include "store/StoreTestSupport.h"
#include "support/TestLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "model/QtPrinters.h" // readable Qt values in failure messages

namespace tiletest {

class TileTest : public storetest::StoreTest {
protected:
    void SetUp() override
    {
        storetest::StoreTest::SetUp();
        ImageFetcher::sharedFetcher().reloadCache();
        platform::ui::Accessibility::setVoiceOverRunning(false);
        // The pad is the default device; a test calls useDevice to switch to another screen.
        useDevice(platform::Device::pad());
    }

    void TearDown() override
    {
        platform::ui::Accessibility::setVoiceOverRunning(false);
        storetest::StoreTest::TearDown();
        ImageFetcher::sharedFetcher().reloadCache();
        platform::Device::resetCurrent();
        platform::ui::BundleImages::clearCache();
    }

    static void useDevice(const platform::Device& device)
    {
        platform::Device::setCurrent(device);
        // Bundle images are cleared on each switch so that images cached under the earlier device
        // are not reused.
        platform::ui::BundleImages::clearCache();
    }
    // fromName's result is dereferenced unchecked, so the name must be a known device profile.
    static void useDevice(const char* profileName) { useDevice(*platform::Device::fromName(profileName)); }
};

inline std::shared_ptr<Program> programme(const QString& title, const QString& source = ProgramSource::random,
                                          const QString& size = QStringLiteral("large"))
{
    // The id is "id-" followed by the title, so the title "Ocean" gives "id-Ocean", and two
    // programmes with equal titles get equal ids.
    auto program = std::make_shared<Program>();
    program->setProgramId(QStringLiteral("id-") + title);
    program->setTitle(title);
    program->setSource(source);
    program->setSize(size);
    return program;
}

} // namespace tiletest
