#pragma once

#include "platform/ui/image/Image.h"

namespace platform::ui {

// The app bundle's pictures by name, loaded once per name and screen scale. A name may carry its
// extension ("mysprite.png") or not ("Confetti": PNG, then SVG, then JPEG). SVG pictures are drawn
// at the screen scale.
class BundleImages {
public:
    static Image named(const QString& name);
    // Forgets what was loaded (the bundle folder or the device changed); for tests.
    static void clearCache();
};

} // namespace platform::ui
