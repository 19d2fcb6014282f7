#include "catalogue/demo/Channels.h"

namespace catalogue::demo {

const std::vector<ChannelInfo>& channelTable()
{
    // The children's channel is not first: clients must pick it out by its id.
    static const std::vector<ChannelInfo> channels = {
        {"zul1", "ZUL1", 1, true},
        {"zul2", "ZUL2", 2, true},
        {"zul3", "ZUL3", 3, true},
        {childrensChannelId, "ZUL Pobbo", 4, true},
        {"event_alle", "ZUL Event", 5, false},
    };
    return channels;
}

const ChannelInfo* findChannel(const QString& channelId)
{
    for (const ChannelInfo& channel : channelTable()) {
        if (channelId == QLatin1String(channel.channelId))
            return &channel;
    }
    return nullptr;
}

}  // namespace catalogue::demo
