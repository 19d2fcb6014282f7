/*
 * Limits the album picker to the two landscape orientations, both in its orientation mask and in
 * its per-orientation rotation check.
 */
#include "profiles/CustomUIImagePickerController.h"

using namespace platform::ui;

InterfaceOrientationMask CustomUIImagePickerController::supportedInterfaceOrientations() const
{
    return InterfaceOrientationMask(InterfaceOrientationMaskBit::LandscapeLeft)
           | InterfaceOrientationMaskBit::LandscapeRight;
}

bool CustomUIImagePickerController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const
{
    return orientation != InterfaceOrientation::Portrait && orientation != InterfaceOrientation::PortraitUpsideDown;
}
