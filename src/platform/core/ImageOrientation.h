#pragma once

namespace platform {

// How a picture's stored pixels must be turned to stand upright (the camera's orientations):
// Down is turned half round, Left a quarter turn anticlockwise, Right a quarter turn clockwise;
// the mirrored forms are also flipped left to right.
enum class ImageOrientation { Up, Down, Left, Right, UpMirrored, DownMirrored, LeftMirrored, RightMirrored };

} // namespace platform
