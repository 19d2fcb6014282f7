#include "profiles/SelectUserViewController.h"

#include "app/AppConstants.h"
#include "platform/core/Bundle.h"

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
    view()->setBackgroundColor(QColor(0x2a, 0x9d, 0xd8));
    view()->setAccessibilityLabel(kSelectUserScene);
}
