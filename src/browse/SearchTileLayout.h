#pragma once

#include "platform/core/Device.h"

#include <QColor>
#include <QRectF>

#include <algorithm>

// Where the search tiles put their picture and title: the picture fills the tile, the title lies
// over its darkened bottom. The grey shows while a picture loads.
namespace searchtile {

inline const QColor kLoadingColor = QColor::fromRgbF(2.0 / 3, 2.0 / 3, 2.0 / 3);

inline double titleInset()
{
    return platform::Device::current().isPad() ? 10 : 6;
}

inline QRectF titleFrame(const QRectF& tile)
{
    const double inset = titleInset();
    const double height = platform::Device::current().isPad() ? 22 : 18;
    return QRectF(tile.left() + inset, tile.bottom() - height - inset / 2, std::max(0.0, tile.width() - 2 * inset),
                  height);
}

} // namespace searchtile
