#pragma once

#include "platform/ui/collection/CollectionViewLayout.h"

#include <QMarginsF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

class Program;

// The main screen's quilt: the scroll direction and block size fixed when the screen loads, the
// blocks each tile takes and the seams between tiles.
struct OceanQuiltGeometry {
    platform::ui::ScrollDirection scrollDirection = platform::ui::ScrollDirection::Horizontal;
    QSizeF blockSize;

    // `screen` in landscape terms (width the longer side). Four rows of 16:9 blocks on an iPad,
    // three on a phone (a third of a point lower on a 568-point phone before system 8.0, whose
    // bounds still measured portrait); with VoiceOver a vertical quilt two blocks wide.
    static OceanQuiltGeometry forScreen(const QSizeF& screen, bool isPad, bool voiceOverAtLoad,
                                        const QSizeF& screenBounds, const QString& systemVersion);
    // For the current device and screen reader.
    static OceanQuiltGeometry forCurrentDevice(bool voiceOverAtLoad);

    // 2 x 2 blocks for a "large" tile, 1 x 1 otherwise and always with VoiceOver.
    static QSize blockSizeForTile(const Program& program, bool voiceOverAtLoad);
    // A 1-point seam on every side of a tile that is not on the quilt's outer edge. `item` and
    // `lastItem` are the blocks of the tile and of the quilt's last tile, `collectionViewFrame`
    // the quilt's frame.
    static QMarginsF insetsForItem(const QRectF& item, const QRectF& lastItem, const QRectF& collectionViewFrame);
};
