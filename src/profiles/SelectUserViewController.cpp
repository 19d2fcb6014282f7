#include "profiles/SelectUserViewController.h"

#include "app/AppConstants.h"
#include "platform/core/Bundle.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"

#include <QColor>

namespace {
bool shouldLoadBirthdayProfile = false;  // main thread only
}

SelectUserViewController::SelectUserViewController()
{
    const QString appName =
        platform::Bundle::main().objectForInfoDictionaryKey(QStringLiteral("CFBundleDisplayName")).toString();
    setTitle(appName.isEmpty() ? QStringLiteral("Pobbo") : appName);
}

void SelectUserViewController::setShouldLoadBirthdayUserProfile()
{
    shouldLoadBirthdayProfile = true;
}

bool SelectUserViewController::shouldLoadBirthdayUserProfile()
{
    return shouldLoadBirthdayProfile;
}

void SelectUserViewController::clearShouldLoadBirthdayUserProfile()
{
    shouldLoadBirthdayProfile = false;
}

void SelectUserViewController::viewDidLoad()
{
    CommonViewController::viewDidLoad();
    view()->setBackgroundColor(QColor(0x2a, 0x9d, 0xd8));
    view()->setAccessibilityLabel(kSelectUserScene);

    // Until the profile picker is built, the start screen shows the app's name.
    auto name = std::make_shared<platform::ui::Label>();
    name->setText(title());
    name->setFont(platform::ui::Fonts::font(QStringLiteral("LFTEtica-Bold"), 64));
    name->setTextColor(Qt::white);
    name->setTextAlignment(Qt::AlignCenter);
    name->setFrame(view()->bounds());
    name->setAutoresizingMask(platform::ui::AutoresizingMask(platform::ui::Autoresizing::FlexibleWidth)
                              | platform::ui::Autoresizing::FlexibleHeight);
    view()->addSubview(name);
}
