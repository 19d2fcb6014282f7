#pragma once

#include "platform/ui/View.h"

#include <QRectF>
#include <QSizeF>

namespace platform::ui {

// Where content of `size` goes inside `bounds` for a content mode (scaled to fill, fitted,
// filled, or unscaled at the centre, an edge or a corner).
QRectF placeContent(ContentMode mode, const QSizeF& size, const QRectF& bounds);

} // namespace platform::ui
