#pragma once

#include "platform/ui/image/Image.h"

// How a picture's stored pixels must be turned to stand upright (the camera's orientations):
// Down is turned half round, Left a quarter turn anticlockwise, Right a quarter turn clockwise;
// the mirrored forms are also flipped left to right.
enum class ImageOrientation { Up, Down, Left, Right, UpMirrored, DownMirrored, LeftMirrored, RightMirrored };

// The stored pixels redrawn upright in the source's pixel format and scale; an upright picture
// comes back unchanged. Nothing calls it yet.
platform::ui::Image fixOrientation(const platform::ui::Image& image, ImageOrientation orientation);
