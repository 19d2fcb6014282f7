#include "player/ZULPlayer.h"

ZULPlayer& ZULPlayer::sharedPlayer()
{
    static ZULPlayer instance;
    return instance;
}

void ZULPlayer::play()
{
    commands_.append(QStringLiteral("play"));
    playing_ = true;
}

void ZULPlayer::pause()
{
    commands_.append(QStringLiteral("pause"));
    playing_ = false;
}

void ZULPlayer::seekForwards()
{
    commands_.append(QStringLiteral("seekForwards"));
}

void ZULPlayer::seekBackwards()
{
    commands_.append(QStringLiteral("seekBackwards"));
}

void ZULPlayer::resetPlayer()
{
    commands_.append(QStringLiteral("resetPlayer"));
    playing_ = false;
    externalPlaybackActive_ = false;
}

void ZULPlayer::resetForTests()
{
    externalPlaybackActive_ = false;
    playing_ = false;
    commands_.clear();
}
