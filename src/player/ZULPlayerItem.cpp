/*
 * Keeps the shared engine's registrations on this item in step with a list of observed key paths.
 * Adding registers a slot's path once and records it, and removing drops the record and then
 * unregisters. Destruction unregisters every recorded path along with the item's notification
 * observers.
 */
#include "player/ZULPlayerItem.h"

#include "platform/core/NotificationCenter.h"
#include "player/ZULPlayer.h"

using platform::media::KeyValueChange;

ZULPlayerItem::ZULPlayerItem(std::shared_ptr<platform::media::Asset> asset) : PlayerItem(std::move(asset)) { }

ZULPlayerItem::~ZULPlayerItem()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // Each registration was made with the engine's address as observer, so removal must name that
    // same object.
    const void* engine = &ZULPlayer::sharedPlayer();
    for (const QString& keyPath : std::as_const(registeredObservers_))
        removeObserver(engine, keyPath);
}

QString ZULPlayerItem::getKeyPath(int slot)
{
    switch (slot) {
    case ZULPlayer::RateSlot:
        return QStringLiteral("rate");
    case ZULPlayer::StatusSlot:
        return QStringLiteral("status");
    case ZULPlayer::LoadedTimeRangesSlot:
        return QStringLiteral("loadedTimeRanges");
    case ZULPlayer::LikelyToKeepUpSlot:
        return QStringLiteral("playbackLikelyToKeepUp");
    case ZULPlayer::BufferEmptySlot:
        return QStringLiteral("playbackBufferEmpty");
    default:
        return {};
    }
}

void ZULPlayerItem::addObserverWithType(int slot)
{
    const QString keyPath = getKeyPath(slot);
    // A null path means an unknown slot number; a recorded path means it is already observed, so
    // repeated calls register nothing.
    if (keyPath.isNull() || registeredObservers_.contains(keyPath))
        return;
    ZULPlayer& engine = ZULPlayer::sharedPlayer();
    // The item has no "rate": nothing is registered for it, and nothing recorded.
    if (!addObserver(&engine, keyPath, ZULPlayer::contextForListener(slot),
                     [](const KeyValueChange& change) { ZULPlayer::sharedPlayer().observeValueForKeyPath(change); }))
        return;
    registeredObservers_.append(keyPath);
}

void ZULPlayerItem::removeObserverWithType(int slot)
{
    const QString keyPath = getKeyPath(slot);
    if (keyPath.isNull() || !registeredObservers_.contains(keyPath))
        return;
    // The record goes before unregistering, so the slot counts as unobserved whatever the removal
    // does.
    registeredObservers_.removeAll(keyPath);
    // A registration that is already gone is no error here.
    removeObserver(&ZULPlayer::sharedPlayer(), keyPath, ZULPlayer::contextForListener(slot));
}
