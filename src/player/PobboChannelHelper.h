#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

class Program;

// The children's channel's schedule, from the channel entry of the catalogue client, and two
// questions about it: which programmes can still be watched in the three-hour live buffer, and
// whether the channel is on air now. Each owner makes its own helper (std::make_shared: the
// deliveries hold it weakly and are dropped once it is gone) and keeps it. Main thread only.
class PobboChannelHelper : public std::enable_shared_from_this<PobboChannelHelper> {
public:
    using ProgramList = QList<std::shared_ptr<Program>>;
    // Lists are handed out as shared, unchanging objects, so callers can tell by identity
    // whether they got the same list again.
    using ProgramListPtr = std::shared_ptr<const ProgramList>;
    using CompletionBlock = std::function<void(const ProgramListPtr& programs)>;
    using FailureBlock = std::function<void()>;

    PobboChannelHelper() = default;
    PobboChannelHelper(const PobboChannelHelper&) = delete;
    PobboChannelHelper& operator=(const PobboChannelHelper&) = delete;

    // Keeps `onComplete` (replacing an earlier one: deliveries of earlier calls still under way
    // call the newest block) and fetches the channel entry: the cached copy at once, then a fresh
    // one when it differs. Each delivery whose flattened schedule is not empty calls the block
    // with the whole schedule, so it runs zero, one or two times per call. `failure`, when given,
    // runs once when this call's request has ended without any schedule delivered for it.
    void fetchAllPobboChannelPrograms(CompletionBlock onComplete, FailureBlock failure = nullptr);
    // The same; only marks the helper as a debug one, which nothing reads.
    void fetchAllPobboChannelDebugPrograms(CompletionBlock onComplete, FailureBlock failure = nullptr);

    // The programmes still inside the live buffer, oldest first, up to and including the one on
    // air now (and the one after it when `includeNextProgram`); null when there are none. While
    // the list computed last is still valid the very same object comes back.
    ProgramListPtr getBufferPrograms(bool includeNextProgram);
    // Off air from 00:00 to 06:29:59 device time; otherwise on air until the end of the
    // schedule's last programme; off air while no schedule is known.
    bool isPobboBroadcasting();

    // State, for the owner's tests.
    ProgramListPtr channelAllPrograms() const { return channelAllPrograms_; }
    ProgramListPtr channelBufferPrograms() const { return channelBufferPrograms_; }
    bool didReachLastProgram() const { return didReachLastProgram_; }
    std::optional<QDateTime> lastProgramEndTime() const { return lastProgramEndTime_; }
    bool isIncludeExtraProgram() const { return isIncludeExtraProgram_; }
    bool isDebug() const { return isDebug_; }

    // Inner steps.
    // Turns a channel entry into the schedule (none for no entry: nothing changes).
    void parseChannelJson(const std::optional<QJsonObject>& channelEntry);
    // Flattens programme JSON objects, each programme's non-empty "epgEntries" standing in for
    // it at any depth, and gives every programme `mediaUrl`. Elements that are not objects are
    // skipped; null when no programme is left.
    static ProgramListPtr parsePrograms(const QJsonValue& programs, const QJsonValue& mediaUrl);
    // Whether the list computed last no longer holds.
    bool didBufferProgramsChanged() const;
    // Whether the device's clock reads 00:00 to 06:29:59.
    static bool isTimeBetween00and0630();

private:
    struct FetchCall;
    void fetchData(const std::shared_ptr<FetchCall>& call);
    // A delivered channel entry: parses it and, with a schedule, calls the kept block. Returns
    // whether a schedule was delivered.
    bool deliverChannelEntry(const QJsonObject& channelEntry);

    ProgramListPtr channelAllPrograms_;
    ProgramListPtr channelBufferPrograms_;
    bool didReachLastProgram_ = false;
    std::optional<QDateTime> lastProgramEndTime_;
    bool isIncludeExtraProgram_ = false;
    bool isDebug_ = false;
    CompletionBlock onComplete_;
};
