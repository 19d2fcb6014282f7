#pragma once

#include "platform/core/ImageOrientation.h"
#include "platform/ui/image/Image.h"

using ImageOrientation = platform::ImageOrientation;

// The stored pixels redrawn upright in the source's pixel format and scale; an upright picture
// comes back unchanged. The photo step turns its camera squares upright with it.
platform::ui::Image fixOrientation(const platform::ui::Image& image, ImageOrientation orientation);
