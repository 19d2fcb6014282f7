/*
 * Keeps one muted live preview layer for the whole process in a slot that is never freed, and lets
 * each LivePlayerView attach, park or drop it. playLive checks the network, the engine and the
 * animation setting. It then either resumes a parked layer in place or, on a later main-loop turn,
 * installs a fresh LivePlayer. removePlayer only pauses and detaches. tearDownShared, reached from
 * every view's destructor and from the test hook, empties the slot.
 */
#include "player/LivePlayerView.h"

#include "platform/core/MainLoop.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerItem.h"
#include "platform/net/Reachability.h"
#include "player/LivePlayer.h"
#include "player/ZULPlayer.h"
#include "store/DataHandler.h"

using platform::net::NetworkStatus;
using platform::net::Reachability;

std::shared_ptr<LivePlayer>& LivePlayerView::shared()
{
    // Never destroyed: the preview's player must not outlive the media framework at exit.
    static auto* const layer = new std::shared_ptr<LivePlayer>();
    return *layer;
}

std::shared_ptr<LivePlayer> LivePlayerView::sharedLivePlayer()
{
    return shared();
}

void LivePlayerView::resetSharedForTests()
{
    tearDownShared();
}

void LivePlayerView::tearDownShared()
{
    // Moving the pointer out empties the slot before any teardown work, so sharedLivePlayer
    // already reads null while the old layer is paused and detached.
    std::shared_ptr<LivePlayer> layer = std::move(shared());
    shared().reset();
    if (!layer)
        return;
    if (const auto player = layer->player())
        player->pause();
    layer->setPlayer(nullptr);
    layer->removeFromSuperlayer();
}

LivePlayerView::~LivePlayerView()
{
    tearDownShared();
}

void LivePlayerView::playLive()
{
    // The preview costs data: Wi-Fi only.
    const auto reachability = Reachability::reachabilityForInternetConnection();
    reachability->startNotifier();
    if (reachability->currentReachabilityStatus() != NetworkStatus::ReachableViaWiFi)
        return;
    if (ZULPlayer::sharedPlayer().isExternalPlaybackActive() || !DataHandler::sharedDataHandler().isAnimationSupported())
        return;

    // A layer that already has a player is resumed at the live edge, resized to this view and
    // moved into it right away. A layer without a player yet falls through to a rebuild.
    if (const auto& layer = shared(); layer && layer->player()) {
        layer->player()->play();
        layer->setLive();
        layer->setFrame(bounds());
        this->layer()->addSublayer(layer);
        return;
    }

    // The weak reference lets the posted block do nothing if this view ended before the main loop
    // ran it.
    const std::weak_ptr<View> weakView = weak_from_this();
    platform::MainLoop::post([weakView] {
        const auto view = weakView.lock();
        if (!view)
            return;
        // A layer still resolving its stream gives way to a fresh one.
        tearDownShared();
        auto layer = LivePlayer::make();
        shared() = layer;
        layer->setFrame(view->bounds());
        view->layer()->addSublayer(layer);
    });
}

void LivePlayerView::removePlayer()
{
    const auto& layer = shared();
    if (!layer || !layer->player())
        return;
    layer->player()->pause();
    layer->removeFromSuperlayer();
}

bool LivePlayerView::isPlayerRunning() const
{
    const auto& layer = shared();
    if (!layer || !layer->player())
        return false;
    const auto& player = layer->player();
    const auto item = player->currentItem();
    // The player or its current item reporting Failed counts as not running even with a positive
    // rate; a missing item alone does not.
    const bool failed = player->status() == platform::media::Player::Status::Failed
        || (item && item->status() == platform::media::PlayerItem::Status::Failed);
    return player->rate() > 0 && !failed;
}
