#include "platform/ui/view/PlayerLayer.h"

#include "platform/media/Player.h"
#include "platform/media/VideoOutput.h"

namespace platform::ui {

PlayerLayer::~PlayerLayer()
{
    stopFollowing();
}

void PlayerLayer::setPlayer(std::shared_ptr<media::Player> player)
{
    if (player == player_)
        return;
    player_ = std::move(player);
    // The old player's last picture must not stand for the new one.
    setCurrentFrame(QImage());
    if (player_)
        followVideoOutput(player_->videoOutput());
}

} // namespace platform::ui
