/*
 * Turns the channel entry from the JSON fetcher into a flat schedule and answers questions about
 * it. fetchAllPobboChannelPrograms keeps the completion block and starts fetchData; each delivery
 * goes through deliverChannelEntry, which parses with parseChannelJson and parsePrograms into
 * channelAllPrograms_ and calls the kept block. getBufferPrograms cuts from that schedule the
 * programmes still in the live buffer, reusing its last cut while didBufferProgramsChanged says it
 * holds, and records lastProgramEndTime_, which isPobboBroadcasting compares with the clock. The
 * fetch callbacks hold the helper weakly, so they do nothing once it is gone.
 */
#include "player/PobboChannelHelper.h"

#include "helpers/CommonTools.h"
#include "helpers/ProgramValues.h"
#include "model/Program.h"
#include "network/JSONHelper.h"
#include "network/JsonFetcher.h"
#include "platform/core/Calendar.h"
#include "platform/core/MainLoop.h"

#include <QJsonArray>

#include <cmath>

using ProgramValues::numberOrZero;

// One fetchAllPobboChannelPrograms call: whether a schedule came of it, and its failure block.
struct PobboChannelHelper::FetchCall {
    // Set by any delivery of this call with a schedule; it stops the failure block from running.
    bool deliveredSchedule = false;
    FailureBlock failure;
};

namespace {

// The values a programme holds, under their keys: what it was made from, with the changes made
// to it since.
QJsonObject dictionaryOfSetValues(const Program& program)
{
    QJsonObject dictionary;
    // Each index below fieldCount is cast to a Field; fields the programme lacks are left out
    // rather than written as null.
    for (int i = 0; i < Program::fieldCount; ++i) {
        const auto field = static_cast<Program::Field>(i);
        if (program.has(field))
            dictionary.insert(Program::keyOf(field), program.value(field));
    }
    return dictionary;
}

} // namespace

void PobboChannelHelper::fetchAllPobboChannelPrograms(CompletionBlock onComplete, FailureBlock failure)
{
    onComplete_ = std::move(onComplete);
    // A new FetchCall per call, shared by its callbacks, so each call's failure is judged apart
    // from other calls still under way.
    auto call = std::make_shared<FetchCall>();
    call->failure = std::move(failure);
    fetchData(call);
}

void PobboChannelHelper::fetchAllPobboChannelDebugPrograms(CompletionBlock onComplete, FailureBlock failure)
{
    isDebug_ = true;
    fetchAllPobboChannelPrograms(std::move(onComplete), std::move(failure));
}

void PobboChannelHelper::fetchData(const std::shared_ptr<FetchCall>& call)
{
    const std::weak_ptr<PobboChannelHelper> weakSelf = weak_from_this();
    JsonFetcher::sharedFetcher().fetchPobboChannel(
        [weakSelf, call](const QJsonObject& channelEntry) {
            if (const auto self = weakSelf.lock(); self && self->deliverChannelEntry(channelEntry))
                call->deliveredSchedule = true;
        },
        // A failed fetch keeps the schedule there is.
        [](const FetchError&) {},
        [weakSelf, call] {
            // Runs the failure block only when this call delivered nothing, a block was given and
            // the helper still exists.
            if (call->deliveredSchedule || !call->failure || !weakSelf.lock())
                return;
            // Moved out and cleared before running, so a second end of the request finds no block
            // to run again.
            const FailureBlock failure = std::move(call->failure);
            call->failure = nullptr;
            failure();
        });
}

bool PobboChannelHelper::deliverChannelEntry(const QJsonObject& channelEntry)
{
    parseChannelJson(channelEntry);
    if (!channelAllPrograms_)
        return false;
    // A copy: the block may replace the kept one, or let go of this helper, while it runs.
    const CompletionBlock onComplete = onComplete_;
    // The schedule is copied too, since the block may fetch again and replace channelAllPrograms_.
    const ProgramListPtr schedule = channelAllPrograms_;
    if (onComplete)
        onComplete(schedule);
    return true;
}

void PobboChannelHelper::parseChannelJson(const std::optional<QJsonObject>& channelEntry)
{
    if (!channelEntry)
        return;
    // A missing "epg" or "programEpg" gives an empty array, so parsePrograms returns null and an
    // earlier schedule is cleared.
    const QJsonValue programEpg = channelEntry->value(QStringLiteral("epg")).toObject().value(QStringLiteral("programEpg"));
    channelAllPrograms_ = parsePrograms(programEpg, channelEntry->value(QStringLiteral("mediaUrl")));
}

PobboChannelHelper::ProgramListPtr PobboChannelHelper::parsePrograms(const QJsonValue& programs,
                                                                     const QJsonValue& mediaUrl)
{
    const QJsonArray elements = programs.toArray();
    if (elements.isEmpty())
        return nullptr;
    const JSONHelper jsonHelper;
    auto flattened = std::make_shared<ProgramList>();
    for (const QJsonValue& element : elements) {
        auto program = std::dynamic_pointer_cast<Program>(jsonHelper.fromJSON(element, QStringLiteral("Program")));
        if (!program)
            continue;
        program->setValue(Program::Field::mediaUrl, mediaUrl);
        // Recursion gives nested parts the same mediaUrl; a programme without parts yields null
        // here and stays itself.
        const ProgramListPtr entries = parsePrograms(program->value(Program::Field::epgEntries), mediaUrl);
        if (entries) {
            QJsonArray entryDictionaries;
            for (const auto& entry : *entries)
                entryDictionaries.append(dictionaryOfSetValues(*entry));
            // The parent's entries become the dictionaries of its flattened parts, so deeper parts
            // are listed directly.
            program->setEpgEntries(entryDictionaries);
        } else {
            program->setEpgEntries(std::nullopt);
        }
        // A block of programmes is shown by its parts only.
        if (entries)
            flattened->append(*entries);
        else
            flattened->append(program);
    }
    // Nothing usable counts as no schedule.
    return flattened->isEmpty() ? nullptr : ProgramListPtr(std::move(flattened));
}

PobboChannelHelper::ProgramListPtr PobboChannelHelper::getBufferPrograms(bool includeNextProgram)
{
    if (!didBufferProgramsChanged())
        return channelBufferPrograms_;
    if (!channelAllPrograms_)
        return nullptr;

    const ProgramList& schedule = *channelAllPrograms_;
    isIncludeExtraProgram_ = includeNextProgram;
    auto buffer = std::make_shared<ProgramList>();
    didReachLastProgram_ = false;
    // Example: schedule A (over, still in buffer), B (on air), C. With includeNextProgram the
    // buffer is A, B, C; the loop leaves didReachLastProgram_ false, but C is the schedule's last,
    // so the check below sets it.
    for (qsizetype i = 0; i < schedule.size(); ++i) {
        const std::shared_ptr<Program>& program = schedule[i];
        // The guide judges a programme by when it really started.
        program->setValue(Program::Field::plannedStart, program->value(Program::Field::actualStart));
        const Program* next = i + 1 < schedule.size() ? schedule[i + 1].get() : nullptr;
        if (CommonTools::isProgramNow(*program, next)) {
            buffer->append(program);
            if (includeNextProgram && next)
                buffer->append(schedule[i + 1]);
            if (!next)
                didReachLastProgram_ = true;
            break;
        }
        if (CommonTools::secondsRemainingInLiveBuffer(program.get()) != CommonTools::noValueInLiveBuffer)
            buffer->append(program);
    }
    const std::shared_ptr<Program> last = schedule.isEmpty() ? nullptr : schedule.last();
    const std::shared_ptr<Program> lastBuffered = buffer->isEmpty() ? nullptr : buffer->last();
    if (lastBuffered == last)
        didReachLastProgram_ = true;
    if (last) {
        // Missing values count as zero. Example: start 1,000,000 ms, duration 1,800,000 ms: end
        // 2,800,000 ms after the epoch.
        const double endSeconds = numberOrZero(last->value(Program::Field::actualStart)) / 1000.0
            + numberOrZero(last->value(Program::Field::duration)) / 1000.0;
        lastProgramEndTime_ = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(endSeconds * 1000.0)), Qt::UTC);
    }
    channelBufferPrograms_ = buffer->isEmpty() ? nullptr : ProgramListPtr(std::move(buffer));
    return channelBufferPrograms_;
}

bool PobboChannelHelper::didBufferProgramsChanged() const
{
    if (!channelBufferPrograms_ || channelBufferPrograms_->isEmpty())
        return true;
    const Program& first = *channelBufferPrograms_->first();
    const Program& last = *channelBufferPrograms_->last();
    if (CommonTools::secondsRemainingInLiveBuffer(&first) == CommonTools::noValueInLiveBuffer)
        return true;
    // Without the extra programme the cut holds while its last programme is still on air.
    if (!isIncludeExtraProgram_)
        return !CommonTools::isProgramNow(last);
    // With it, the cut holds while the extra one has not started and was not the schedule's end,
    // or while the last buffered is on air and is the schedule's end.
    if (CommonTools::isProgramLater(last) && !didReachLastProgram_)
        return false;
    if (CommonTools::isProgramNow(last) && didReachLastProgram_)
        return false;
    return true;
}

bool PobboChannelHelper::isPobboBroadcasting()
{
    if (isTimeBetween00and0630())
        return false;
    if (!lastProgramEndTime_) {
        // Computed once just to learn the end time; it stays unset when there is no schedule.
        getBufferPrograms(false);
        if (!lastProgramEndTime_)
            return false;
    }
    return platform::MainLoop::now() <= *lastProgramEndTime_;
}

bool PobboChannelHelper::isTimeBetween00and0630()
{
    const platform::DateComponents now = platform::Calendar::current().components(platform::MainLoop::now());
    // Example: 06:29 counts as inside, 06:30 does not.
    return now.hour < 6 || (now.hour == 6 && now.minute < 30);
}
