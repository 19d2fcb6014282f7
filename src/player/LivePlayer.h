#pragma once

#include "platform/ui/view/PlayerLayer.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Program;

namespace platform::media {
class Asset;
}

// The muted preview of the children's channel: a player layer that fetches the channel entry
// itself, resolves the live stream and plays it with a player of its own, apart from the shared
// player engine. Make it with make(), which starts the fetch. Main thread.
class LivePlayer : public platform::ui::PlayerLayer {
public:
    using ProgramList = QList<std::shared_ptr<Program>>;
    using ProgramListPtr = std::shared_ptr<const ProgramList>;
    using SeekCompletion = std::function<void(bool finished)>;

    // The stream's time-shift window, whose end was the live edge when the layer was made.
    static constexpr double liveWindowSeconds = 10800;

    // Records the start time and fetches the channel entry at once.
    static std::shared_ptr<LivePlayer> make();
    LivePlayer();

    QDateTime currentStartTime() const { return currentStartTime_; }
    // The flattened schedule of the last processed channel entry; null while there is none.
    ProgramListPtr channelProgramsArray() const { return channelProgramsArray_; }
    QJsonValue mediaUrl() const { return mediaUrl_; }
    std::optional<QJsonObject> previousChannelJSON() const { return previousChannelJSON_; }

    // Asks the catalogue client for the channel entry: the cached one at once, a fresh one when
    // it differs. A failure leaves the preview dark.
    void fetchData();
    // Reads the schedule of a channel entry and plays the stream when a programme is on air
    // (on a phone also when none is: then the schedule's first).
    void parseChannelJson(const std::optional<QJsonObject>& channelEntry);
    static ProgramListPtr parsePrograms(const QJsonValue& programs, const QJsonValue& mediaUrl);
    // Resolves the live stream and plays it muted with a new player; `program` is not used.
    void playLiveProgram(const std::shared_ptr<Program>& program);
    // Seeks to the live edge: the window's length plus the whole seconds since the layer was made.
    void setLive();
    // Seeks the preview's player to `seconds`, give or take 5 seconds, ending the seeks under
    // way; `completion` gets whether the seek finished.
    void seekToTime(double seconds, SeekCompletion completion = nullptr);
    // Seeks to the oldest point of the window.
    void setBrodcastFromBeginningOfBuffer();

private:
    // A delivery of the catalogue client: skipped when it is the same as the last one.
    void deliverChannelEntry(const QJsonObject& channelEntry);
    void playResolvedAsset(const std::shared_ptr<platform::media::Asset>& asset);
    std::weak_ptr<LivePlayer> weakSelf();

    QDateTime currentStartTime_;
    ProgramListPtr channelProgramsArray_;
    QJsonValue mediaUrl_;
    std::optional<QJsonObject> previousChannelJSON_;
    // The streams whose durations are being loaded; each ends its load (and goes) on its own.
    std::vector<std::shared_ptr<platform::media::Asset>> loadingAssets_;
};
