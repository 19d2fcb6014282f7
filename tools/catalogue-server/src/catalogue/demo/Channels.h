#pragma once

#include <QString>

#include <vector>

namespace catalogue::demo {

// The channels of the channel list. Only the children's channel has a schedule.
struct ChannelInfo {
    const char* channelId;
    const char* title;
    int priority;
    bool isLive;
};

inline constexpr const char* childrensChannelId = "zulpobbo";

const std::vector<ChannelInfo>& channelTable();
// The channel of that id (also its media id), or null.
const ChannelInfo* findChannel(const QString& channelId);

}  // namespace catalogue::demo
