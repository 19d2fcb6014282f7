// The parents' gate of the profile picker: a popover asks for a two-finger swipe in a direction
// drawn at random; the swipe opens Settings, which slides in the way it went. Under VoiceOver
// the gate is skipped. It keeps children out by asking for something they rarely do; it is not
// a lock, so attempts are not limited.

#include "profiles/SelectUserViewController.h"

#include "Views/BackgroundView.h"
#include "Views/ButtonWithBackground.h"
#include "app/AppConstants.h"
#include "helpers/AnalyticsNames.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "platform/core/Device.h"
#include "platform/core/Random.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/input/SwipeGestureRecognizer.h"
#include "platform/ui/screen/Storyboard.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/window/Accessibility.h"
#include "profiles/ParentalGate.h"
#include "profiles/ViewSettingsTransition.h"

using namespace platform::ui;

namespace {

const QString kCloseIconImage = QStringLiteral("ProfilesExitIcon");
const QString kPopoverTitle = QStringLiteral("Bare for voksne");

bool isPad()
{
    return platform::Device::current().isPad();
}

} // namespace

void SelectUserViewController::buildParentPopover(const QSizeF& size)
{
    // A veil over the whole screen (the swipe may start anywhere), with the box in the middle.
    parentPopoverView_ = std::make_shared<View>(QRectF(QPointF(0, 0), size));
    parentPopoverView_->setBackgroundColor(QColor(0, 0, 0, 140));
    parentPopoverView_->setHidden(true);
    parentPopoverView_->setUserInteractionEnabled(false);
    parentPopoverView_->setAccessibilityIdentifier(QStringLiteral("parentPopoverView"));
    parentPopoverView_->layer()->setZPosition(10);

    const QSizeF box = isPad() ? QSizeF(600, 300) : QSizeF(420, 200);
    parentPopoverBackgroundView_ = std::make_shared<BackgroundView>(
        QRectF(QPointF((size.width() - box.width()) / 2, (size.height() - box.height()) / 2), box));
    parentPopoverView_->addSubview(parentPopoverBackgroundView_);

    const double margin = isPad() ? 40 : 24;
    const double closeSide = isPad() ? 54 : 40;
    parentPopoverViewLabel_ = std::make_shared<Label>(
        QRectF(margin, isPad() ? 70 : 44, box.width() - 2 * margin, isPad() ? 48 : 32));
    parentPopoverViewLabel_->setText(kPopoverTitle);
    parentPopoverViewLabel_->setTextAlignment(Qt::AlignCenter);
    parentPopoverBackgroundView_->addSubview(parentPopoverViewLabel_);

    parentPopoverViewSubtitleLabel_ = std::make_shared<Label>(
        QRectF(margin, isPad() ? 140 : 92, box.width() - 2 * margin, isPad() ? 90 : 64));
    parentPopoverViewSubtitleLabel_->setTextAlignment(Qt::AlignCenter);
    parentPopoverViewSubtitleLabel_->setNumberOfLines(0);
    parentPopoverBackgroundView_->addSubview(parentPopoverViewSubtitleLabel_);

    ButtonWithBackground::Setup close;
    close.icon = BundleImages::named(kCloseIconImage);
    const double closeMargin = isPad() ? 14 : 10;
    closePopoverButton_ = std::make_shared<ButtonWithBackground>(
        close, QRectF(box.width() - closeMargin - closeSide, closeMargin, closeSide, closeSide));
    closePopoverButton_->setAccessibilityIdentifier(QStringLiteral("closePopoverButton"));
    closePopoverButton_->setAccessibilityLabel(QStringLiteral("Lukk"));
    parentPopoverBackgroundView_->addSubview(closePopoverButton_);
}

void SelectUserViewController::styleParentPopover()
{
    parentPopoverBackgroundView_->layer()->setCornerRadius(10);
    parentPopoverBackgroundView_->setClipsToBounds(true);
    parentPopoverViewLabel_->setFont(Fonts::font(kFontLFTEticaLight, isPad() ? 32 : 22));
    parentPopoverViewSubtitleLabel_->setFont(Fonts::font(kFontLFTEticaLight, isPad() ? 20 : 14));
    // The close button keeps the fixed accent colour whatever the theme.
    closePopoverButton_->setNewTintColor(QColor(14, 87, 100));

    std::weak_ptr<SelectUserViewController> weak = self();
    closePopoverButton_->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto picker = weak.lock())
            picker->closeParentPopoverButtonTapped();
    });
}

void SelectUserViewController::editProfilesButtonTapped()
{
    if (didSelectProfileOrSetting_)
        return;
    didSelectProfileOrSetting_ = true;

    if (Accessibility::isVoiceOverRunning()) {
        SwipeGestureRecognizer leftward;
        leftward.setDirection(SwipeDirection::Left);
        openSettingsPage(leftward);
        return;
    }

    userProfilesCollectionView_->setUserInteractionEnabled(false);
    parentPopoverView_->setHidden(false);
    parentPopoverView_->setUserInteractionEnabled(true);
    const auto earlier = parentPopoverView_->gestureRecognizers();
    for (const auto& recognizer : earlier)
        parentPopoverView_->removeGestureRecognizer(recognizer);

    std::weak_ptr<SelectUserViewController> weak = self();
    auto swipe = std::make_shared<SwipeGestureRecognizer>([weak](GestureRecognizer& recognizer) {
        if (auto picker = weak.lock())
            picker->openSettingsPage(recognizer);
    });
    swipe->setNumberOfTouchesRequired(2);
    const ParentalGate::Challenge challenge = ParentalGate::challengeForDraw(platform::Random::next() & 3);
    swipe->setDirection(challenge.direction);
    parentPopoverViewSubtitleLabel_->setText(challenge.instruction);
    parentPopoverBackgroundView_->setBackgroundColorFromTheme();
    ParentalGate::colourTexts(parentPopoverBackgroundView_->backgroundColor(),
                              {parentPopoverViewLabel_, parentPopoverViewSubtitleLabel_});
    parentPopoverView_->addGestureRecognizer(swipe);
}

void SelectUserViewController::closeParentPopoverButtonTapped()
{
    didSelectProfileOrSetting_ = false;
    ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(kGACategoryProfiles, kGAActionChooseSettings, kGALabelTouch);
    parentPopoverView_->setHidden(true);
    userProfilesCollectionView_->setUserInteractionEnabled(true);
}

void SelectUserViewController::openSettingsPage(GestureRecognizer& recognizer)
{
    ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(kGACategoryProfiles, kGAActionChooseSettings, kGALabelSuccess);
    userProfilesCollectionView_->setUserInteractionEnabled(true);
    parentPopoverView_->setHidden(true);
    didEnterSettings_ = true;

    const QString storyboard = storyboardName().isEmpty() ? kMainStoryboard : storyboardName();
    auto settings = Storyboard::instantiate(storyboard, kSettingsScene);
    if (!settings)
        return;
    unsigned direction = 0;
    if (const auto* swipe = dynamic_cast<const SwipeGestureRecognizer*>(&recognizer))
        direction = unsigned(swipe->direction().toInt());
    settingsTransition_->setSwipeDirection(direction);
    settings->setTransitioningDelegate(settingsTransition_);
    present(settings, true);
}
