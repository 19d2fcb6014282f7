// My page's parents' gate in front of settings: the picker's gate (a popover asking for a
// two-finger swipe in a direction drawn at random, skipped under VoiceOver), opened only while no
// press of the photo runs, logged under "My page". Settings slide in the way the swipe went.

#include "browse/MyPageViewController.h"

#include "Views/BackgroundView.h"
#include "Views/ButtonWithBackground.h"
#include "app/AppConstants.h"
#include "helpers/AnalyticsNames.h"
#include "helpers/Tools.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "platform/core/Device.h"
#include "platform/core/Random.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/input/SwipeGestureRecognizer.h"
#include "platform/ui/screen/Storyboard.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/window/Accessibility.h"
#include "profiles/ParentalGate.h"
#include "profiles/ViewSettingsTransition.h"

using namespace platform::ui;

namespace {

bool isPad()
{
    return platform::Device::current().isPad();
}

} // namespace

void MyPageViewController::buildParentPopover()
{
    auto root = view();
    const QSizeF size = Tools::screenSizeOrientationIndependent();
    // A veil over the whole screen (the swipe may start anywhere), with the box in the middle.
    auto veil = std::make_shared<View>(QRectF(QPointF(0, 0), size));
    veil->setBackgroundColor(QColor(0, 0, 0, 140));
    veil->setHidden(true);
    veil->setUserInteractionEnabled(false);
    veil->setAccessibilityIdentifier(QStringLiteral("parentPopoverView"));
    veil->layer()->setZPosition(10);

    const QSizeF box = isPad() ? QSizeF(600, 300) : QSizeF(420, 200);
    auto background = std::make_shared<BackgroundView>(
        QRectF(QPointF((size.width() - box.width()) / 2, (size.height() - box.height()) / 2), box));
    veil->addSubview(background);

    const double margin = isPad() ? 40 : 24;
    auto title = std::make_shared<Label>(QRectF(margin, isPad() ? 70 : 44, box.width() - 2 * margin, isPad() ? 48 : 32));
    title->setText(QStringLiteral("Bare for voksne"));
    title->setTextAlignment(Qt::AlignCenter);
    background->addSubview(title);

    auto subtitle = std::make_shared<Label>(QRectF(margin, isPad() ? 140 : 92, box.width() - 2 * margin, isPad() ? 90 : 64));
    subtitle->setTextAlignment(Qt::AlignCenter);
    subtitle->setNumberOfLines(0);
    background->addSubview(subtitle);

    ButtonWithBackground::Setup close;
    close.icon = BundleImages::named(QStringLiteral("ProfilesExitIcon"));
    const double closeSide = isPad() ? 54 : 40;
    const double closeMargin = isPad() ? 14 : 10;
    auto closeButton = std::make_shared<ButtonWithBackground>(
        close, QRectF(box.width() - closeMargin - closeSide, closeMargin, closeSide, closeSide));
    closeButton->setAccessibilityIdentifier(QStringLiteral("closePopoverButton"));
    closeButton->setAccessibilityLabel(QStringLiteral("Lukk"));
    std::weak_ptr<MyPageViewController> weakSelf = sharedAs<MyPageViewController>();
    closeButton->addTarget(ControlEvent::TouchUpInside, [weakSelf](Control&) {
        if (auto self = weakSelf.lock())
            self->closeParentPopoverButtonTapped();
    });
    background->addSubview(closeButton);

    root->addSubview(veil);
    parentPopoverView_ = veil;
    parentPopoverBackgroundView_ = background;
    parentPopoverViewLabel_ = title;
    parentPopoverViewSubtitleLabel_ = subtitle;
    closePopoverButton_ = closeButton;
}

void MyPageViewController::styleParentPopover()
{
    parentPopoverBackgroundView()->layer()->setCornerRadius(10);
    parentPopoverBackgroundView()->setClipsToBounds(true);
    // The close button keeps the fixed accent colour whatever the theme.
    closePopoverButton()->setNewTintColor(QColor(14, 87, 100));
    parentPopoverViewLabel()->setFont(Fonts::font(kFontLFTEticaLight, isPad() ? 32 : 22));
    parentPopoverViewSubtitleLabel()->setFont(Fonts::font(kFontLFTEticaLight, isPad() ? 20 : 14));
}

void MyPageViewController::presentParentPopover()
{
    if (Accessibility::isVoiceOverRunning()) {
        SwipeGestureRecognizer leftward;
        leftward.setDirection(SwipeDirection::Left);
        openSettingsPage(leftward);
        return;
    }
    const auto popover = parentPopoverView();
    popover->setHidden(false);
    popover->setUserInteractionEnabled(true);
    for (const auto& recognizer : std::vector(popover->gestureRecognizers()))
        popover->removeGestureRecognizer(recognizer);

    std::weak_ptr<MyPageViewController> weakSelf = sharedAs<MyPageViewController>();
    auto swipe = std::make_shared<SwipeGestureRecognizer>([weakSelf](GestureRecognizer& recognizer) {
        if (auto self = weakSelf.lock())
            self->openSettingsPage(recognizer);
    });
    swipe->setNumberOfTouchesRequired(2);
    const ParentalGate::Challenge challenge = ParentalGate::challengeForDraw(platform::Random::next() & 3);
    swipe->setDirection(challenge.direction);
    parentPopoverViewSubtitleLabel()->setText(challenge.instruction);
    parentPopoverBackgroundView()->setBackgroundColorFromTheme();
    ParentalGate::colourTexts(parentPopoverBackgroundView()->backgroundColor(),
                              {parentPopoverViewLabel(), parentPopoverViewSubtitleLabel()});
    popover->addGestureRecognizer(swipe);
}

void MyPageViewController::closeParentPopoverButtonTapped()
{
    ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(kGACategoryMyPage, kGAActionChooseSettings, kGALabelTouch);
    parentPopoverView()->setHidden(true);
}

void MyPageViewController::openSettingsPage(GestureRecognizer& recognizer)
{
    ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(kGACategoryMyPage, kGAActionChooseSettings, kGALabelSuccess);
    parentPopoverView()->setHidden(true);
    auto settings = Storyboard::instantiate(storyboardName().isEmpty() ? kMainStoryboard : storyboardName(), kSettingsScene);
    if (!settings)
        return;
    unsigned direction = 0;
    if (const auto* swipe = dynamic_cast<const SwipeGestureRecognizer*>(&recognizer))
        direction = unsigned(swipe->direction().toInt());
    settingsTransition_->setSwipeDirection(direction);
    settings->setTransitioningDelegate(settingsTransition_);
    setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    present(settings, true);
}
