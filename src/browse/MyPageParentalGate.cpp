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
#include "platform/ui/input/SwipeGestureRecognizer.h"
#include "platform/ui/screen/Storyboard.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/window/Accessibility.h"
#include "profiles/ParentalGate.h"
#include "profiles/ViewSettingsTransition.h"

using namespace platform::ui;

// Builds, styles and opens the parents' gate that stands before the settings scene, and presents
// settings once the gate is passed. buildParentPopover takes the gate's views from ParentalGate
// and keeps them in outlets. styleParentPopover and presentParentPopover read those outlets, so
// buildParentPopover has to run first. Passing the gate, or running under VoiceOver, leads to
// openSettingsPage, which logs a success and presents settings. The close button logs a touch
// instead. The callbacks hold the controller weakly, so a gate that outlives the page does
// nothing.
void MyPageViewController::buildParentPopover()
{
    const ParentalGate::Popover popover = ParentalGate::makePopover(Tools::screenSizeOrientationIndependent());
    std::weak_ptr<MyPageViewController> weakSelf = sharedAs<MyPageViewController>();
    popover.closeButton->addTarget(ControlEvent::TouchUpInside, [weakSelf](Control&) {
        if (auto self = weakSelf.lock())
            self->closeParentPopoverButtonTapped();
    });
    // buildScene calls this after every other part, so the veil is added over the whole page.
    view()->addSubview(popover.veil);
    parentPopoverView_ = popover.veil;
    parentPopoverBackgroundView_ = popover.box;
    parentPopoverViewLabel_ = popover.title;
    parentPopoverViewSubtitleLabel_ = popover.instruction;
    closePopoverButton_ = popover.closeButton;
}

void MyPageViewController::styleParentPopover()
{
    ParentalGate::stylePopover({parentPopoverView(), parentPopoverBackgroundView(), parentPopoverViewLabel(),
                                parentPopoverViewSubtitleLabel(), closePopoverButton()});
}

void MyPageViewController::presentParentPopover()
{
    // VoiceOver users skip the gesture. A recognizer set to leftward is handed over, so settings
    // open as if after a leftward swipe.
    if (Accessibility::isVoiceOverRunning()) {
        SwipeGestureRecognizer leftward;
        leftward.setDirection(SwipeDirection::Left);
        openSettingsPage(leftward);
        return;
    }
    std::weak_ptr<MyPageViewController> weakSelf = sharedAs<MyPageViewController>();
    ParentalGate::openPopover({parentPopoverView(), parentPopoverBackgroundView(), parentPopoverViewLabel(),
                               parentPopoverViewSubtitleLabel(), closePopoverButton()},
                              [weakSelf](GestureRecognizer& recognizer) {
                                  if (auto self = weakSelf.lock())
                                      self->openSettingsPage(recognizer);
                              });
}

void MyPageViewController::closeParentPopoverButtonTapped()
{
    ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(kGACategoryMyPage, kGAActionChooseSettings, kGALabelTouch);
    // Both ways out of the gate hide the veil. Only the label tells a dismissal (kGALabelTouch)
    // from a pass (kGALabelSuccess) under the same action.
    parentPopoverView()->setHidden(true);
}

void MyPageViewController::openSettingsPage(GestureRecognizer& recognizer)
{
    ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(kGACategoryMyPage, kGAActionChooseSettings, kGALabelSuccess);
    parentPopoverView()->setHidden(true);
    // An empty storyboard name falls back to the main storyboard. A scene that cannot be made
    // leaves the page as it is, with the veil already hidden.
    auto settings = Storyboard::instantiate(storyboardName().isEmpty() ? kMainStoryboard : storyboardName(), kSettingsScene);
    if (!settings)
        return;
    // Any recognizer that is not a swipe, such as one handed over by the gate, gives direction 0.
    unsigned direction = 0;
    if (const auto* swipe = dynamic_cast<const SwipeGestureRecognizer*>(&recognizer))
        direction = unsigned(swipe->direction().toInt());
    settingsTransition_->setSwipeDirection(direction);
    settings->setTransitioningDelegate(settingsTransition_);
    // The page presents its children full screen here. viewDidAppear sets the style back to
    // CurrentContext.
    setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    present(settings, true);
}
