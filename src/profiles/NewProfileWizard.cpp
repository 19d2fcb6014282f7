/*
 * Helpers shared by the new-profile wizard's steps. Most build or place the common views (exit
 * button, root view, page indicator, labels, icon buttons) at phone or pad sizes.
 * createProfileAndEnd ends the wizard: it saves the profile, then either notifies the starter or
 * presents a profile picker.
 */
#include "profiles/NewProfileWizard.h"

#include "Views/ButtonWithBackground.h"
#include "Views/CustomButton.h"
#include "app/AppConstants.h"
#include "helpers/AnalyticsNames.h"
#include "helpers/Tools.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "platform/core/Device.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/screen/Screen.h"
#include "platform/ui/screen/Storyboard.h"
#include "platform/ui/text/Label.h"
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
    // The load runs only when the new profile is the sole stored one; with other profiles present,
    // nothing here changes the current user.
    if (store.getNumberOfUserProfiles() == 1)
        store.loadLastActiveUser();

    // A starter that is waiting gets the notification and takes over from here, so nothing is
    // logged and no picker is shown.
    if (origin.isSet()) {
        platform::NotificationCenter::defaultCenter().post(kNotificationDoneAddingNewUser, &step);
        return;
    }
    if (logProfileCreated)
        ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(kGACategorySettings, kGAActionProfileCreated,
                                                             QStringLiteral("1"));
    auto picker = std::dynamic_pointer_cast<SelectUserViewController>(
        Storyboard::instantiate(storyboardOf(step), kSelectUserScene));
    // If the scene does not cast to SelectUserViewController, the profile stays saved and the step
    // simply stays on screen.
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
    // A quarter of the width on each side leaves the icon half the button: a button 50 wide gets
    // 12.5-point insets and a 25×25 icon.
    const double inset = frame.width() / 4;
    button->setContentEdgeInsets(QMarginsF(inset, inset, inset, inset));
    button->setAccessibilityLabel(QStringLiteral("Avslutt"));
    return button;
}

std::shared_ptr<ScreenView> makeStepRootView(const QString& sceneId)
{
    auto root = std::make_shared<ScreenView>(QRectF(QPointF(0, 0), Tools::screenSizeOrientationIndependent()));
    root->setAccessibilityIdentifier(sceneId);
    return root;
}

std::shared_ptr<ImageView> makePageIndicator(const QString& imageName)
{
    auto indicator = std::make_shared<ImageView>(BundleImages::named(imageName));
    indicator->setContentMode(ContentMode::ScaleAspectFit);
    return indicator;
}

double stepMargin()
{
    return platform::Device::current().isPad() ? 24 : 12;
}

void layoutHeader(const QRectF& bounds, View& exitButton, View* pageIndicator)
{
    const bool pad = platform::Device::current().isPad();
    const double margin = stepMargin();
    const double exitSide = pad ? 70 : 50;
    // The exit button sits one margin from the top and right edges: on a phone 568 wide it lands
    // at x 506, y 12, 50×50.
    exitButton.setFrame(QRectF(bounds.width() - margin - exitSide, margin, exitSide, exitSide));
    if (!pageIndicator)
        return;
    const QSizeF indicator(pad ? 90 : 60, pad ? 20 : 14);
    // The indicator's vertical centre matches the exit button's: on a phone y is 12 + (50 − 14) /
    // 2 = 30, so both centres are at 37.
    pageIndicator->setFrame(
        QRectF(QPointF((bounds.width() - indicator.width()) / 2, margin + (exitSide - indicator.height()) / 2), indicator));
}

std::shared_ptr<Label> makeStepLabel(const QString& text)
{
    auto label = std::make_shared<Label>();
    label->setText(text);
    label->setTextColor(Qt::white);
    label->setTextAlignment(Qt::AlignCenter);
    label->setUserInteractionEnabled(false);
    return label;
}

std::shared_ptr<ButtonWithBackground> makeIconButton(const QString& iconName, const QString& accessibilityLabel)
{
    ButtonWithBackground::Setup setup;
    setup.icon = BundleImages::named(iconName);
    auto button = std::make_shared<ButtonWithBackground>(setup);
    button->setAccessibilityLabel(accessibilityLabel);
    return button;
}

} // namespace NewProfileWizard
