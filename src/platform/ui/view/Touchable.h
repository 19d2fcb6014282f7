#pragma once

namespace platform::ui {

class View;

// Whether a finger can touch `view` at all: it is not hidden, takes touches, and has an alpha of
// 0.01 or more (all but transparent is not there for the eye, so not for the finger either). The
// hit test passes over a view that is not, with all its subviews.
bool isTouchable(const View& view);

} // namespace platform::ui
