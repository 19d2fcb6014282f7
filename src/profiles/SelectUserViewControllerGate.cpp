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
#include "platform/ui/input/SwipeGestureRecognizer.h"
#include "platform/ui/screen/Storyboard.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/window/Accessibility.h"
#include "profiles/ParentalGate.h"
#include "profiles/ViewSettingsTransition.h"

using namespace platform::ui;

// Keeps each view made by ParentalGate::makePopover in its own member; styleParentPopover and
// editProfilesButtonTapped dereference these members, so this must run before either of them.
void SelectUserViewController::buildParentPopover(const QSizeF& size)
{
    const ParentalGate::Popover popover = ParentalGate::makePopover(size);
    parentPopoverView_ = popover.veil;
    parentPopoverBackgroundView_ = popover.box;
    parentPopoverViewLabel_ = popover.title;
    parentPopoverViewSubtitleLabel_ = popover.instruction;
    closePopoverButton_ = popover.closeButton;
}

void SelectUserViewController::styleParentPopover()
{
    ParentalGate::stylePopover({parentPopoverView_, parentPopoverBackgroundView_, parentPopoverViewLabel_,
                                parentPopoverViewSubtitleLabel_, closePopoverButton_});

    // The handler captures only a weak reference, so the button does not keep the picker alive; a
    // tap after the picker is gone does nothing.
    std::weak_ptr<SelectUserViewController> weak = self();
    closePopoverButton_->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto picker = weak.lock())
            picker->closeParentPopoverButtonTapped();
    });
}

void SelectUserViewController::editProfilesButtonTapped()
{
    // didSelectProfileOrSetting_ works as a latch: further taps are ignored until
    // closeParentPopoverButtonTapped clears it.
    if (didSelectProfileOrSetting_)
        return;
    didSelectProfileOrSetting_ = true;

    if (Accessibility::isVoiceOverRunning()) {
        // Under VoiceOver no popover is shown: this recognizer is never attached to a view and
        // only carries a leftward direction, so settings slide in as after a left swipe.
        SwipeGestureRecognizer leftward;
        leftward.setDirection(SwipeDirection::Left);
        openSettingsPage(leftward);
        return;
    }

    // Tiles take no touches while the popover is up; closeParentPopoverButtonTapped and
    // openSettingsPage both turn them back on.
    userProfilesCollectionView_->setUserInteractionEnabled(false);
    std::weak_ptr<SelectUserViewController> weak = self();
    ParentalGate::openPopover({parentPopoverView_, parentPopoverBackgroundView_, parentPopoverViewLabel_,
                               parentPopoverViewSubtitleLabel_, closePopoverButton_},
                              [weak](GestureRecognizer& recognizer) {
                                  if (auto picker = weak.lock())
                                      picker->openSettingsPage(recognizer);
                              });
}

void SelectUserViewController::closeParentPopoverButtonTapped()
{
    // Clearing the latch lets the settings button or a tile be tapped again; this event carries
    // the touch label, while a passed gate logs the success label.
    didSelectProfileOrSetting_ = false;
    ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(kGACategoryProfiles, kGAActionChooseSettings, kGALabelTouch);
    parentPopoverView_->setHidden(true);
    userProfilesCollectionView_->setUserInteractionEnabled(true);
}

void SelectUserViewController::openSettingsPage(GestureRecognizer& recognizer)
{
    // The success event, the re-enabled tiles, the hidden popover and didEnterSettings_ all come
    // before the scene is made, so they hold even if instantiation fails.
    ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(kGACategoryProfiles, kGAActionChooseSettings, kGALabelSuccess);
    userProfilesCollectionView_->setUserInteractionEnabled(true);
    parentPopoverView_->setHidden(true);
    didEnterSettings_ = true;

    const QString storyboard = storyboardName().isEmpty() ? kMainStoryboard : storyboardName();
    auto settings = Storyboard::instantiate(storyboard, kSettingsScene);
    if (!settings)
        return;
    // A recognizer that is not a swipe yields direction 0; a swipe passes its direction as an
    // unsigned number, which the transition uses for the side settings enter from.
    unsigned direction = 0;
    if (const auto* swipe = dynamic_cast<const SwipeGestureRecognizer*>(&recognizer))
        direction = unsigned(swipe->direction().toInt());
    settingsTransition_->setSwipeDirection(direction);
    // The transition is set before present so that present uses it for the animated slide.
    settings->setTransitioningDelegate(settingsTransition_);
    present(settings, true);
}
