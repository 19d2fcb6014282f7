#pragma once

#include "platform/ui/view/View.h"

#include <QRectF>
#include <QSizeF>

namespace platform::ui {

// Where content of `size` goes inside `bounds` for a layer's contents gravity (stretched,
// fitted, filled, or unscaled at the centre, an edge or a corner).
QRectF placeContent(ContentsGravity gravity, const QSizeF& size, const QRectF& bounds);
// The same for a view's content mode (which places content the way the matching gravity does).
QRectF placeContent(ContentMode mode, const QSizeF& size, const QRectF& bounds);

} // namespace platform::ui
