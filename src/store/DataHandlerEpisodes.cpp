// The current profile's three episode lists: watched, searched and new.

#include "store/DataHandler.h"

#include "helpers/Tools.h"
#include "model/Program.h"
#include "model/Series.h"
#include "platform/core/MainLoop.h"
#include "platform/data/ObjectStore.h"
#include "store/NewEpisode.h"
#include "store/SearchHistory.h"
#include "store/UserProfile.h"
#include "store/WatchedEpisode.h"

#include <algorithm>

namespace {

// Newest first by timeUpdated; records without one come last.
template <typename Record>
QList<std::shared_ptr<Record>> newestFirst(QList<std::shared_ptr<Record>> records)
{
    // The comparator puts a before b only when a has a time and b has none or an earlier one, and
    // stable_sort keeps ties in input order. For example, times 10, none, 12 come out as 12, 10,
    // none, and two records without a time keep their order.
    std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
        const std::optional<QDateTime> timeA = a->timeUpdated();
        const std::optional<QDateTime> timeB = b->timeUpdated();
        return timeA && (!timeB || *timeA > *timeB);
    });
    return records;
}

// The first record whose field equals `id` exactly; no id matches nothing.
template <typename Record>
std::shared_ptr<Record> firstMatch(const QList<std::shared_ptr<Record>>& records, const std::optional<QString>& id,
                                   std::optional<QString> (EpisodeRecord::*field)() const = &EpisodeRecord::episodeId)
{
    // Without an id nothing matches, so callers that delete or test the result do nothing or
    // answer false.
    if (!id)
        return nullptr;
    for (const auto& record : records) {
        // Reads the chosen field through the member pointer (episodeId unless the caller passes
        // another) and compares it with exact QString equality, so ids that differ only in case do
        // not match.
        if (((*record).*field)() == *id)
            return record;
    }
    return nullptr;
}

// Answers null when there is no store, or when the inserted object is not a Record, so every
// caller checks the result before filling it.
template <typename Record>
std::shared_ptr<Record> insertRecord(platform::data::ObjectStore* store)
{
    return store ? std::dynamic_pointer_cast<Record>(store->insert(Record::entity())) : nullptr;
}

} // namespace

// --- Shared ------------------------------------------------------------------------------------

void DataHandler::deleteRecord(const std::shared_ptr<platform::data::ManagedObject>& record)
{
    // Taken out of its profile's list and deleted, so it cannot linger in the file.
    if (record && store_)
        store_->remove(record);
}

// --- Watched -----------------------------------------------------------------------------------

// A programme whose id is missing or not text could never be found again in a list: each call
// would add another record. Such a programme is never written to the lists.
static bool canBeListed(const Program& program)
{
    // Only presence is tested: a programme with an empty id still passes.
    return program.programId().has_value();
}

// Steps in order: drop the episode from the new list, save (which reloads), then either update a
// known watched record or insert a new one. Both paths save a second time.
void DataHandler::addEpisodeToWatched(const Program& program, double watchedTime)
{
    if (!canBeListed(program))
        return;
    const std::optional<QString> episodeId = program.programId();
    // A watched episode is no longer new.
    if (currentUserProfile_)
        deleteRecord(firstMatch(currentUserProfile_->newEpisodes(), episodeId));
    saveEntity();

    // The known record is handed to updateEpisodeWithWatchedTime, which sets the position, stamps
    // the current time and saves, so the method returns without inserting.
    if (episodeId && isEpisodeExistInWacthedLater(*episodeId)) {
        updateEpisodeWithWatchedTime(watchedTime, *episodeId);
        return;
    }
    if (currentUserProfile_) {
        if (auto record = insertRecord<WatchedEpisode>(store_.get())) {
            record->fillFromProgram(program);
            record->setWatchedTime(watchedTime);
            record->setTimeUpdated(platform::MainLoop::now());
            // When the record cannot be linked to the profile it is deleted again, so no record
            // without a profile stays in the store.
            if (!currentUserProfile_->addRelated(UserProfile::watchedEpisodesRelationship(), record))
                deleteRecord(record);
        }
    }
    // Runs even without a current profile, as the header's rule says writes always save.
    saveEntity();
}

QList<std::shared_ptr<WatchedEpisode>> DataHandler::getAllWatchedEpisodes() const
{
    // Sorts a copy of the profile's list; callers' lists do not follow later writes.
    return currentUserProfile_ ? newestFirst(currentUserProfile_->watchedEpisodes()) : QList<std::shared_ptr<WatchedEpisode>>();
}

std::shared_ptr<WatchedEpisode> DataHandler::getWatchedEpisodeWithId(const QString& episodeId) const
{
    // Answers the first record whose episodeId equals the id, or null.
    return currentUserProfile_ ? firstMatch(currentUserProfile_->watchedEpisodes(), episodeId) : nullptr;
}

bool DataHandler::isEpisodeExistInWacthedLater(const QString& episodeId) const
{
    return getWatchedEpisodeWithId(episodeId) != nullptr;
}

// Stamping the current time is what moves the record to the top of getAllWatchedEpisodes.
void DataHandler::updateEpisodeWithWatchedTime(double watchedTime, const QString& episodeId)
{
    if (const auto record = getWatchedEpisodeWithId(episodeId)) {
        record->setWatchedTime(watchedTime);
        record->setTimeUpdated(platform::MainLoop::now());
    }
    saveEntity();
}

// timeUpdated is left alone, so the record keeps its place in the sorted list.
void DataHandler::updateEpisodeImageId(const QString& imageId, const QString& episodeId)
{
    if (const auto record = getWatchedEpisodeWithId(episodeId))
        record->setEpisodeImageId(imageId);
    saveEntity();
}

// deleteRecord ignores a null record, so an unknown id only saves.
void DataHandler::removeEpisodeFromWatched(const QString& episodeId)
{
    deleteRecord(getWatchedEpisodeWithId(episodeId));
    saveEntity();
}

// --- Search history ----------------------------------------------------------------------------

void DataHandler::addEpisodeToSearchHistory(const Program& program)
{
    if (!canBeListed(program))
        return;
    // Taking out the old record of the same programme id first makes a repeat search move to the
    // top instead of adding a second record. This call also saves, so each add saves twice.
    removeEpisodeFromSearchHistory(program);
    if (currentUserProfile_) {
        if (auto record = insertRecord<SearchHistory>(store_.get())) {
            record->fillFromProgram(program);
            // A programme without a series id stores an empty string, not an unset value.
            record->setEpisodeId(program.programId().value_or(QString()));
            record->setSeriesId(program.seriesId().value_or(QString()));
            record->setTimeUpdated(platform::MainLoop::now());
            if (!currentUserProfile_->addRelated(UserProfile::searchedEpisodesRelationship(), record))
                deleteRecord(record);
        }
    }
    saveEntity();
}

void DataHandler::addSeriesToSearchHistory(const Series& series)
{
    // Matches on seriesId, so the first record taken out may be an episode record of the same
    // series rather than an earlier series record.
    removeSeriesFromSearchHistory(series);
    if (currentUserProfile_) {
        if (auto record = insertRecord<SearchHistory>(store_.get())) {
            // A series record carries an empty episode id; only its series id identifies it.
            record->setEpisodeId(QString());
            record->setSeriesId(series.seriesId());
            record->setEpisodeImageId(series.imageId());
            record->setEpisodeTitle(series.title());
            record->setTimeUpdated(platform::MainLoop::now());
            // The series takes its age rating and geo-block from its first programme.
            const QJsonArray programs = series.programs().value_or(QJsonArray());
            // A series without programmes leaves the age rating and geo-block unset on the record.
            if (!programs.isEmpty()) {
                // The first array element is read as a JSON object to build a Program.
                const Program first(programs.first().toObject());
                record->setEpisodeLegalAge(first.legalAge());
                record->setIsGeoBlocked(Tools::isGeoblocked(first));
            }
            if (!currentUserProfile_->addRelated(UserProfile::searchedEpisodesRelationship(), record))
                deleteRecord(record);
        }
    }
    saveEntity();
}

void DataHandler::removeEpisodeFromSearchHistory(const Program& program)
{
    // A programme without an id matches nothing, so nothing is deleted, but the save still runs.
    if (currentUserProfile_)
        deleteRecord(firstMatch(currentUserProfile_->searchedEpisodes(), program.programId()));
    saveEntity();
}

void DataHandler::removeSeriesFromSearchHistory(const Series& series)
{
    if (currentUserProfile_)
        deleteRecord(firstMatch(currentUserProfile_->searchedEpisodes(), series.seriesId(), &EpisodeRecord::seriesId));
    saveEntity();
}

QList<std::shared_ptr<SearchHistory>> DataHandler::getAllEpisodesInSearchHistory() const
{
    return currentUserProfile_ ? newestFirst(currentUserProfile_->searchedEpisodes()) : QList<std::shared_ptr<SearchHistory>>();
}

// --- New episodes ------------------------------------------------------------------------------

void DataHandler::addEpisodeToNewEpisodes(const Program& program)
{
    if (!canBeListed(program))
        return;
    // An id already listed returns at once, without a save.
    if (const std::optional<QString> episodeId = program.programId(); episodeId && isEpisodeInNewEpisodes(*episodeId))
        return;
    if (currentUserProfile_) {
        if (auto record = insertRecord<NewEpisode>(store_.get())) {
            record->fillFromProgram(program);
            record->setTimeUpdated(platform::MainLoop::now());
            // The profile is marked only when the record was really linked; the flag is written by
            // the save below.
            if (currentUserProfile_->addRelated(UserProfile::newEpisodesRelationship(), record))
                currentUserProfile_->setDidGetNewEpisodes(true);
            else
                deleteRecord(record);
        }
    }
    saveEntity();
}

bool DataHandler::isEpisodeInNewEpisodes(const QString& episodeId) const
{
    // True only with a current profile and a matching record.
    return currentUserProfile_ && firstMatch(currentUserProfile_->newEpisodes(), episodeId);
}

void DataHandler::removeEpisodeFromNewEpisodes(const QString& episodeId)
{
    if (currentUserProfile_)
        deleteRecord(firstMatch(currentUserProfile_->newEpisodes(), episodeId));
    saveEntity();
}

QList<std::shared_ptr<NewEpisode>> DataHandler::getAllNewEpisodes()
{
    if (!currentUserProfile_)
        return {};
    // The store lists records in the order they were saved; read backwards, of records stored at
    // the same moment the later one comes first.
    const QList<std::shared_ptr<NewEpisode>> stored = currentUserProfile_->newEpisodes();
    // Reversing before the stable sort decides ties. Example: stored A(5), B(5), C(3) reverses to
    // C, B, A and sorts to B, A, C, so of A and B the later stored one leads.
    const QList<std::shared_ptr<NewEpisode>> records = newestFirst(QList<std::shared_ptr<NewEpisode>>(stored.crbegin(), stored.crend()));
    // Marked in memory only; the next save writes it.
    if (!records.isEmpty())
        currentUserProfile_->setDidGetNewEpisodes(true);
    return records;
}
