#pragma once

#include "platform/media/PlayerItem.h"

#include <QString>
#include <QStringList>

#include <memory>

// The engine's item: it remembers which of its properties the shared engine observes, so that
// each is observed once however often it is asked for, and none is left observed when the item
// goes away. Made and used on the main thread.
class ZULPlayerItem : public platform::media::PlayerItem {
public:
    explicit ZULPlayerItem(std::shared_ptr<platform::media::Asset> asset);
    ~ZULPlayerItem() override;

    // The key path the engine observes in `slot` (0 "rate", 1 "status", 2 "loadedTimeRanges",
    // 3 "playbackLikelyToKeepUp", 4 "playbackBufferEmpty"); a null string for any other number.
    static QString getKeyPath(int slot);

    // Registers the shared engine for the slot's key path on this item, unless it is already.
    void addObserverWithType(int slot);
    // Unregisters it, when it is registered; a slot that is not is left alone.
    void removeObserverWithType(int slot);

    // The key paths the engine observes now, in the order they were registered.
    QStringList registeredObservers() const { return registeredObservers_; }

private:
    QStringList registeredObservers_;
};
