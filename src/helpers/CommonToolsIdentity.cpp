// Id patterns of the catalogue and the table of the broadcaster's channels.

#include "helpers/CommonTools.h"

#include "platform/core/LocalizedStrings.h"

#include <QRegularExpression>

#include <array>

namespace {

struct ChannelEntry {
    const char* channelId;
    const char* displayNameKey; // null: the channel has no display name
};

// In index order; the index is what the player and the analytics pass around.
constexpr std::array<ChannelEntry, 5> channels { {
    { "zul1", "ZUL1" },
    { "zul2", "ZUL2" },
    { "zul3", "ZUL3" },
    { "zulpobbo", "ZUL Pobbo" },
    { "event_alle", nullptr },
} };

// Only the first four channels have an id and a name to hand out.
constexpr int namedChannels = 4;

// A pattern that must cover the whole text (a trailing line break does not pass as the end).
QRegularExpression wholeText(const char* pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(pattern)));
}

} // namespace

bool CommonTools::isStringAProgramId(const QString& text)
{
    static const QRegularExpression pattern = wholeText("[a-zA-Z]{4}\\d{8}");
    if (text.isEmpty() || text.size() != 12)
        return false;
    return pattern.match(text).hasMatch();
}

bool CommonTools::isStringAnEventBroadcast(const QString& text)
{
    static const QRegularExpression pattern = wholeText("[a-zA-Z]\\d{4,5}");
    if (text.isEmpty() || (text.size() != 5 && text.size() != 6))
        return false;
    return pattern.match(text).hasMatch();
}

int CommonTools::getChannelIndex(const QString& channelId)
{
    for (std::size_t i = 0; i < channels.size(); ++i) {
        if (channelId == QLatin1String(channels[i].channelId))
            return static_cast<int>(i);
    }
    return -1;
}

QString CommonTools::getChannelId(int index)
{
    if (index < 0 || index >= namedChannels)
        return {};
    return QLatin1String(channels[static_cast<std::size_t>(index)].channelId);
}

QString CommonTools::getChannelName(int index)
{
    if (index < 0 || index >= namedChannels)
        return {};
    return platform::localizedString(QLatin1String(channels[static_cast<std::size_t>(index)].displayNameKey));
}
