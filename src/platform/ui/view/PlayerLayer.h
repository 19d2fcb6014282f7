#pragma once

#include "platform/ui/view/VideoLayer.h"

#include <memory>

namespace platform::media {
class Player;
}

namespace platform::ui {

// A layer that shows the pictures of a player: it follows the video output of the player it is
// given and keeps the player alive while it shows it. A new player replaces the old one's
// pictures at its first frame; no player leaves the layer empty. Main thread.
class PlayerLayer : public VideoLayer {
public:
    PlayerLayer() = default;
    ~PlayerLayer() override;
    static std::shared_ptr<PlayerLayer> make() { return std::make_shared<PlayerLayer>(); }

    const std::shared_ptr<media::Player>& player() const { return player_; }
    void setPlayer(std::shared_ptr<media::Player> player);

private:
    std::shared_ptr<media::Player> player_;
};

} // namespace platform::ui
