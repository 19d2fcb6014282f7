/*
 * Works out the main screen's quilt from the screen and device. A screen reader at load gives a
 * vertical quilt of blocks half the screen wide; otherwise the quilt scrolls sideways with a fixed
 * number of block rows and 16:9 blocks. The other methods give how many blocks a tile covers and
 * the 1-point seams around a tile inside the quilt.
 */
#include "browse/OceanQuiltGeometry.h"

#include "helpers/Tools.h"
#include "model/Program.h"
#include "model/ProgramSource.h"
#include "platform/core/Device.h"

#include <QVersionNumber>

using platform::ui::ScrollDirection;

OceanQuiltGeometry OceanQuiltGeometry::forScreen(const QSizeF& screen, bool isPad, bool voiceOverAtLoad,
                                                 const QSizeF& screenBounds, const QString& systemVersion)
{
    OceanQuiltGeometry geometry;
    if (voiceOverAtLoad) {
        geometry.scrollDirection = ScrollDirection::Vertical;
        // Half the width gives two blocks across. 9 * 0.0625 is 9/16, so a 1024-point width gives
        // 512 x 288 blocks.
        const float width = float(screen.width() * 0.5);
        const float height = float(double(width) * 9 * 0.0625);
        geometry.blockSize = QSizeF(width, height);
        return geometry;
    }
    geometry.scrollDirection = ScrollDirection::Horizontal;
    float height = 0;
    if (isPad) {
        height = float(screen.height() * 0.25);
    } else {
        // Both bounds sides are compared, so the check holds whichever way the bounds are
        // oriented.
        const bool oldTallPhone = std::max(screenBounds.width(), screenBounds.height()) == 568
            && QVersionNumber::fromString(systemVersion) < QVersionNumber(8, 0);
        // Three rows: a 320-point height gives 106.67-point blocks, or 106.33 on the older phone.
        height = float((screen.height() - (oldTallPhone ? 1 : 0)) / 3);
    }
    const float width = float(double(height) * 16.0 / 9.0);
    geometry.blockSize = QSizeF(width, height);
    return geometry;
}

OceanQuiltGeometry OceanQuiltGeometry::forCurrentDevice(bool voiceOverAtLoad)
{
    const platform::Device device = platform::Device::current();
    return forScreen(Tools::screenSizeOrientationIndependent(), device.isPad(), voiceOverAtLoad, device.screenSize(),
                     device.systemVersion());
}

QSize OceanQuiltGeometry::blockSizeForTile(const Program& program, bool voiceOverAtLoad)
{
    if (!voiceOverAtLoad && program.size() == ProgramSize::large)
        return QSize(2, 2);
    return QSize(1, 1);
}

QMarginsF OceanQuiltGeometry::insetsForItem(const QRectF& item, const QRectF& lastItem, const QRectF& collectionViewFrame)
{
    QMarginsF insets;
    // Top and bottom allow 3 points of slack, so a tile within 3 points of the frame's edge gets
    // no seam there; left and right need exact equality.
    insets.setTop(item.top() - 3 > collectionViewFrame.top() ? 1 : 0);
    insets.setLeft(item.left() == collectionViewFrame.left() ? 0 : 1);
    insets.setBottom(item.bottom() + 3 < collectionViewFrame.bottom() ? 1 : 0);
    insets.setRight(item.right() == lastItem.right() ? 0 : 1);
    return insets;
}
