#pragma once

#include "platform/ui/screen/ImagePicker.h"

// The album picker of the photo step, kept to landscape like the rest of the app: it turns with
// the device, between the two landscape orientations only.
class CustomUIImagePickerController : public platform::ui::ImagePickerController {
public:
    bool shouldAutorotate() const override { return true; }
    platform::ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    bool shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation orientation) const override;
};
