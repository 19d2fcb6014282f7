/*
 * Connects the quilt to its collection view. setUpCollectionView installs a quilt layout shaped by
 * the device geometry, with this object as its weakly held delegate, and registers the tile
 * prototypes. The layout callbacks size and inset each tile from the screen's programme list. The
 * scroll callbacks stop the idle plug-animation timer while anything moves and start it again once
 * scrolling settles, but only while the screen is on top.
 */
#include "browse/OceanQuilt.h"

#include "browse/ProgramFrameCollectionViewCell.h"
#include "model/Program.h"
#include "platform/ui/collection/CollectionView.h"

using platform::ui::CollectionView;
using platform::ui::IndexPath;

// The VoiceOver state is read once here, and the geometry chosen from it is never updated
// afterwards.
OceanQuilt::OceanQuilt(std::shared_ptr<CollectionView> collectionView, bool voiceOverAtLoad, Screen screen)
    : collectionView_(collectionView)
    , isAccessibilityOn_(voiceOverAtLoad)
    , geometry_(OceanQuiltGeometry::forCurrentDevice(voiceOverAtLoad))
    , screen_(std::move(screen))
{
}

OceanQuilt::~OceanQuilt()
{
    // Nothing the quilt started runs once it is gone.
    invalidatePlugAnimationTimer();
    invalidateLiveTileTimer();
}

void OceanQuilt::setUpCollectionView()
{
    auto collectionView = collectionView_.lock();
    if (!collectionView)
        return;
    auto layout = std::make_shared<platform::ui::QuiltLayout>();
    layout->setScrollDirection(geometry_.scrollDirection);
    layout->setBlockSize(geometry_.blockSize);
    // weak_from_this is empty unless the quilt is already owned by a shared_ptr, so it must be
    // created that way before this call.
    layout->setDelegate(weak_from_this());
    collectionView->setCollectionViewLayout(layout);
    ProgramFrameCollectionViewCell::registerPrototypes(*collectionView);
}

QSize OceanQuilt::blockSizeForItemAtIndexPath(CollectionView&, platform::ui::QuiltLayout&, const IndexPath& indexPath)
{
    // value() yields null for an index outside the list, which falls back to a 1×1 block.
    const auto program = programs().value(indexPath.item);
    return program ? OceanQuiltGeometry::blockSizeForTile(*program, isAccessibilityOn_) : QSize(1, 1);
}

QMarginsF OceanQuilt::insetsForItemAtIndexPath(CollectionView& collectionView, platform::ui::QuiltLayout& layout,
                                               const IndexPath& indexPath)
{
    // With no items there is no last tile to measure against, so every inset is zero.
    const int count = collectionView.numberOfItemsInSection(0);
    if (count <= 0)
        return {};
    return OceanQuiltGeometry::insetsForItem(layout.blockFrameForItemAtIndexPath(indexPath),
                                             layout.blockFrameForItemAtIndexPath(IndexPath(0, count - 1)),
                                             collectionView.frame());
}

void OceanQuilt::scrollViewDidScroll()
{
    // Any movement, including a programmatic scroll, cancels the pending plug animation.
    invalidatePlugAnimationTimer();
}

void OceanQuilt::scrollViewDidEndDecelerating()
{
    if (screen_.isOnTop())
        initiatePlugAnimationTimer();
}

void OceanQuilt::scrollViewDidEndDragging(bool willDecelerate)
{
    Q_UNUSED(willDecelerate);  // a drag end starts the timer whether or not deceleration follows
    if (screen_.isOnTop())
        initiatePlugAnimationTimer();
}
