#pragma once

#include "browse/OceanQuiltGeometry.h"
#include "platform/core/MainLoop.h"
#include "platform/ui/collection/IndexPath.h"
#include "platform/ui/collection/QuiltLayout.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class Program;
class ProgramFrameCollectionViewCell;

namespace platform::ui {
class CollectionView;
class CollectionViewCell;
class View;
}

// The tiles of the main screen's quilt, for the screen that owns it: the block geometry (as the
// quilt layout's delegate), the set-up of each tile and its picture, what happens when a tile
// leaves the screen, the live tile that follows the channel's live buffer and hosts the muted
// preview, and the two timers that bring the quilt to life (a random large tile animates every
// few seconds; the live tile is checked every 10 seconds).
//
// Main thread only. Timers and delayed calls hold the quilt weakly and are stopped when it goes.
class OceanQuilt : public platform::ui::QuiltLayoutDelegate, public std::enable_shared_from_this<OceanQuilt> {
public:
    using ProgramList = QList<std::shared_ptr<Program>>;
    // The channel helper's live-buffer list: the same object until the buffer changes.
    using BufferList = std::shared_ptr<const ProgramList>;

    // What the quilt reads of its screen.
    struct Screen {
        // The tiles in display order; the live-tile check replaces the live tile's programme.
        std::function<ProgramList&()> programs;
        // The live buffer (without the next programme) and whether the channel is on air.
        std::function<BufferList()> bufferPrograms;
        std::function<bool()> isBroadcasting;
        // Search is being presented over the screen.
        std::function<bool()> isOpeningSearch;
        // The screen is on top (not disappearing).
        std::function<bool()> isOnTop;
    };

    OceanQuilt(std::shared_ptr<platform::ui::CollectionView> collectionView, bool voiceOverAtLoad, Screen screen);
    ~OceanQuilt() override;

    // Gives the collection view a quilt layout of this geometry, with this quilt as its delegate,
    // and the tile prototypes.
    void setUpCollectionView();
    const OceanQuiltGeometry& geometry() const { return geometry_; }
    bool isAccessibilityOn() const { return isAccessibilityOn_; }

    // ---- Quilt layout ----
    QSize blockSizeForItemAtIndexPath(platform::ui::CollectionView& collectionView, platform::ui::QuiltLayout& layout,
                                      const platform::ui::IndexPath& indexPath) override;
    QMarginsF insetsForItemAtIndexPath(platform::ui::CollectionView& collectionView, platform::ui::QuiltLayout& layout,
                                       const platform::ui::IndexPath& indexPath) override;

    // ---- Collection view calls the screen passes on ----
    std::shared_ptr<platform::ui::CollectionViewCell> cellForItemAtIndexPath(platform::ui::CollectionView& collectionView,
                                                                             const platform::ui::IndexPath& indexPath);
    void didEndDisplayingCell(platform::ui::CollectionViewCell& cell, const platform::ui::IndexPath& indexPath);
    // Any scroll movement holds the idle animation; the end of a drag or of a deceleration
    // starts it again while the screen is on top.
    void scrollViewDidScroll();
    void scrollViewDidEndDecelerating();
    void scrollViewDidEndDragging(bool willDecelerate);

    // ---- Operations ----
    void startImageDownload(const QString& imageId, const platform::ui::IndexPath& indexPath, int scaledWidth);
    void animateRandomPlug();
    void checkIfLifeTileNeedsUpdate();
    void initiatePlugAnimationTimer();
    void invalidatePlugAnimationTimer();
    void initiateLiveTileTimer();
    void invalidateLiveTileTimer();
    // Starts or stops the preview of the first visible live tile, with the live-tile timer.
    void addLivePlayer();
    void removeLivePlayer();
    // ---- State ----
    const QList<platform::ui::IndexPath>& animatedIndexPathsArray() const { return animatedIndexPathsArray_; }
    const BufferList& previousBufferArray() const { return previousBufferArray_; }
    bool isUpdatingLiveTile() const { return isUpdatingLiveTile_; }
    bool isPlugAnimationTimerValid() const { return animationTimer_ && animationTimer_->isValid(); }
    bool isLiveTileTimerValid() const { return updateLiveProgramTimer_ && updateLiveProgramTimer_->isValid(); }

private:
    std::shared_ptr<ProgramFrameCollectionViewCell> firstVisibleLiveTile() const;
    void reloadTile(const ProgramFrameCollectionViewCell& tile);
    void animateTileEntrance(ProgramFrameCollectionViewCell& tile, const platform::ui::IndexPath& indexPath);
    ProgramList& programs() const { return screen_.programs(); }

    std::weak_ptr<platform::ui::CollectionView> collectionView_;
    bool isAccessibilityOn_;
    OceanQuiltGeometry geometry_;
    Screen screen_;

    QList<platform::ui::IndexPath> animatedIndexPathsArray_;
    BufferList previousBufferArray_;
    bool isUpdatingLiveTile_ = false;
    std::shared_ptr<platform::Timer> animationTimer_;
    std::shared_ptr<platform::Timer> updateLiveProgramTimer_;
};
