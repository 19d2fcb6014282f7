#pragma once

#include "store/StoreTestSupport.h"

#include "app/AppConstants.h"
#include "helpers/Tools.h"
#include "platform/core/Device.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/window/Renderer.h"
#include "platform/ui/input/TouchInjector.h"
#include "platform/ui/window/Window.h"

#include <QCoreApplication>
#include <QDir>

#include <memory>
#include <optional>

namespace viewstest {

// A window of the chosen device's screen with a finger on it, a store with a current profile
// and a virtual clock. Pictures of what the tests see go into the build folder.
class ViewsTest : public storetest::StoreTest {
protected:
    void useDevice(const QString& profile)
    {
        device_.reset();
        device_.emplace(*platform::Device::fromName(profile));
        window = std::make_shared<platform::ui::Window>();
        input = std::make_unique<platform::ui::TouchInjector>(window);
        input->setClockAdvance([this](double seconds) { loop.advance(seconds); });
    }

    void SetUp() override
    {
        storetest::StoreTest::SetUp();
        useDevice(QStringLiteral("pad"));
    }

    void TearDown() override
    {
        input.reset();
        window.reset();
        device_.reset();
        storetest::StoreTest::TearDown();
    }

    // A current profile with this colour set (and theme, when given).
    void chooseColors(const QString& colorSet, const std::optional<QString>& theme = std::nullopt)
    {
        if (!store().currentUserProfile())
            makeCurrentProfile(QStringLiteral("Ola"));
        store().updateColor(colorSet);
        if (theme)
            store().updateTheme(theme);
    }

    static void postThemeChanged() { platform::NotificationCenter::defaultCenter().post(kThemeChangedNotification); }

    static QColor secondaryOf(const QString& colorSet)
    {
        return Tools::colorWithHexString(Tools::getAllColorSets()->value(colorSet).toMap().value("secondaryColor").toString());
    }
    static QColor mainOf(const QString& colorSet)
    {
        return Tools::colorWithHexString(Tools::getAllColorSets()->value(colorSet).toMap().value("mainColor").toString());
    }

    // Renders the whole window at scale 1 and keeps a PNG of it beside the test binary.
    QImage renderWindow(const QString& name)
    {
        const QImage image = platform::ui::Renderer::renderWindow(*window, 1.0);
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/views-png");
        QDir().mkpath(folder);
        platform::ui::Renderer::writePng(image, folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        return image;
    }

    std::shared_ptr<platform::ui::Window> window;
    std::unique_ptr<platform::ui::TouchInjector> input;

private:
    std::optional<platform::ScopedDevice> device_;
};

} // namespace viewstest
