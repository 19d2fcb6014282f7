#include "profiles/NewProfileWizard.h"

#include "Views/CustomButton.h"
#include "app/AppConstants.h"
#include "helpers/AnalyticsNames.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/screen/Storyboard.h"
#include "profiles/SelectUserViewController.h"
#include "store/DataHandler.h"

using namespace platform::ui;

namespace NewProfileWizard {

QColor accentColor()
{
    return QColor::fromRgbF(0.054902f, 0.341176f, 0.392157f, 1.0f);
}

QString storyboardOf(const Screen& step)
{
    return step.storyboardName().isEmpty() ? kMainStoryboard : step.storyboardName();
}

void createProfileAndEnd(Screen& step, const QImage& image, const QString& name, int dayBirthday, int monthBirthday,
                         NewProfileOrigin origin, bool logProfileCreated)
{
    DataHandler& store = DataHandler::sharedDataHandler();
    store.saveNewUserProfileWithImage(image, name, dayBirthday, monthBirthday, std::nullopt, std::nullopt);
    if (store.getNumberOfUserProfiles() == 1)
        store.loadLastActiveUser();

    if (origin.isSet()) {
        platform::NotificationCenter::defaultCenter().post(kNotificationDoneAddingNewUser, &step);
        return;
    }
    if (logProfileCreated)
        ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(kGACategorySettings, kGAActionProfileCreated,
                                                             QStringLiteral("1"));
    auto picker = std::dynamic_pointer_cast<SelectUserViewController>(
        Storyboard::instantiate(storyboardOf(step), kSelectUserScene));
    if (!picker)
        return;
    picker->setSkipLogoAnimation(true);
    picker->setInitiateWithFirstUserCreated(true);
    step.present(picker, false);
}

std::shared_ptr<CustomButton> makeExitButton(const QRectF& frame)
{
    auto button = std::make_shared<CustomButton>(frame);
    button->setBackgroundImage(BundleImages::named(QStringLiteral("ExitButtonBackgroundImage")).templateImage());
    button->setTintColor(accentColor());
    button->setImage(BundleImages::named(QStringLiteral("ProfilesExitIcon")));
    const double inset = frame.width() / 4;
    button->setContentEdgeInsets(QMarginsF(inset, inset, inset, inset));
    button->setAccessibilityLabel(QStringLiteral("Avslutt"));
    return button;
}

} // namespace NewProfileWizard
