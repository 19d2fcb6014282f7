#pragma once

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace platform::data {
class ObjectStore;
class ManagedObject;
}

class GlobalSettings;
class NewEpisode;
class Program;
class SearchHistory;
class Series;
class UserProfile;
class WatchedEpisode;

// The single store of everything the app keeps on the device: the children's profiles, which
// one is current, the settings record and each profile's episode lists (watched, searched,
// new). The data lives in "PobboModel.sqlite" in Documents.
//
// Every write follows one rule: change the object in memory, save the whole store, then reload
// the profile list and the settings record. Objects handed out stay the same objects across
// reloads (a profile is its stored object), so callers may keep and compare them.
//
// A store file that cannot be opened or brought up to date is left untouched for a later start:
// the app then runs on a store in memory and tells the crash reporter. Main thread only.
class DataHandler {
public:
    using UserProfilePtr = std::shared_ptr<UserProfile>;

    // The single instance; creating it opens the store and loads it.
    static DataHandler& sharedDataHandler();
    // Closes the single instance without saving; the next sharedDataHandler() opens the store
    // again, in the Documents folder of the data root as it then is. Objects handed out earlier
    // keep their last values but can no longer change.
    static void resetSharedForTests();

    ~DataHandler();
    DataHandler(const DataHandler&) = delete;
    DataHandler& operator=(const DataHandler&) = delete;

    // The store file in use; empty while the app runs on a store in memory.
    QString storeFilePath() const;

    // --- Loading -----------------------------------------------------------------------------
    // Reloads the profile list and the settings record. Creates the built-in default profile
    // (no name, no birthday) when the store holds no profile, and the settings record when
    // there is none. The current profile is kept.
    void loadData();
    // Reloads, then makes the last listed profile current.
    void loadLastActiveUser();

    // --- Profiles ----------------------------------------------------------------------------
    // The profiles as last loaded, in the store's order. The default profile is listed only
    // when it is the only profile. A copy: later writes never change a list handed out.
    QList<UserProfilePtr> getUserProfiles() const;
    unsigned getNumberOfUserProfiles() const;
    // Exactly one profile is listed and it has no name (whichever profile is current).
    bool isCurrentUserDefaultUser() const;
    // The profile in use, kept in memory only; none until a caller sets one.
    UserProfilePtr currentUserProfile() const;
    void setCurrentUserProfile(const UserProfilePtr& profile);
    std::shared_ptr<GlobalSettings> settings() const;

    // Creates a profile, or, while the built-in default profile is the only one, fills that
    // profile instead. A null image means no photo; -1 for a day or month means not given.
    // Does not make the new profile current.
    void saveNewUserProfileWithImage(const QImage& image, const std::optional<QString>& name, int dayBirthday,
                                     int monthBirthday, const std::optional<QString>& color,
                                     const std::optional<QString>& theme);
    // The same with the photo, name, birthday, colour and theme of `profile`.
    void saveNewUserProfile(const UserProfilePtr& profile);
    // Always adds a new profile.
    void saveNewDemoUserProfileWithImage(const QImage& image, const std::optional<QString>& name, int dayBirthday,
                                         int monthBirthday, const std::optional<QString>& color,
                                         const std::optional<QString>& theme);
    // Saves the fields the caller set on `profile` (a profile of this store), after letting
    // the birthday service recompute.
    void updateUserProfile(const UserProfilePtr& profile);
    // Deletes a listed profile with its episode lists and saves; does nothing for a profile
    // that is not listed. Deleting the current profile leaves no profile current.
    void deleteUserProfile(const UserProfilePtr& profile);
    // Reloads, then deletes the profile at that position of the list when there is one.
    void deleteUserProfileAtIndex(unsigned index);

    // Writes to the current profile; each saves. Without a current profile they change nothing
    // (the reload still runs).
    // The photo as JPEG at full quality (a null image removes it); counts the change.
    void updateImage(const QImage& image);
    void updateName(const std::optional<QString>& name);
    // -1 means not given. The birthday service recomputes before the save.
    void updateBirthdayWithDay(int day, int month);
    void updateColor(const std::optional<QString>& color);
    // Counts the change.
    void updateTheme(const std::optional<QString>& theme);
    void setSubitlesEnabled(bool enabled);
    void setBlockedProgramsAge(int age);
    void setActualCelebratedBirthday(const std::optional<QDateTime>& date);
    void setLastBirthdayThemeOverride(const std::optional<QDateTime>& date);
    // Reads of the current profile: 0 or none without a current profile or an unset value.
    int getBlockedProgramsAge() const;
    std::optional<QDateTime> getLastBirthdayThemeOverride() const;
    std::optional<QDateTime> getActualBirthdayCelebrated() const;

    // --- Settings ----------------------------------------------------------------------------
    // Unset reads as false and stores nothing.
    bool isAirplaySupported();
    void setAirplaySupported(bool supported);
    // Unset reads as true, and that is stored.
    bool isAnimationSupported();
    void setAnimationSupported(bool supported);
    // The two one-time launch migrations. Unset reads as false, and that is stored.
    bool isOldCacheDeleted();
    void setThatOldCacheIsDeleted();
    bool isOldBlockedValueUpdated();
    void setThatOldBlockedValueUpdated();

    // Saves changes not yet saved, without a reload (at termination).
    void saveContext();

    // --- Episode lists of the current profile -------------------------------------------------
    // Lists read newest first by "timeUpdated". Without a current profile reads answer an
    // empty list, none or false and writes record nothing. Writes save even when nothing
    // matched. Records taken out of a list are deleted.

    // Records that the child watched the programme up to `watchedTime` seconds; the episode is
    // no longer new. A known episode only gets the position and moves to the top.
    void addEpisodeToWatched(const Program& program, double watchedTime);
    QList<std::shared_ptr<WatchedEpisode>> getAllWatchedEpisodes() const;
    std::shared_ptr<WatchedEpisode> getWatchedEpisodeWithId(const QString& episodeId) const;
    bool isEpisodeExistInWacthedLater(const QString& episodeId) const;
    // Sets the position and moves the record to the top.
    void updateEpisodeWithWatchedTime(double watchedTime, const QString& episodeId);
    // Sets the image id; the record keeps its place.
    void updateEpisodeImageId(const QString& imageId, const QString& episodeId);
    void removeEpisodeFromWatched(const QString& episodeId);

    // Moves the programme, or the whole series, to the top of the search history.
    void addEpisodeToSearchHistory(const Program& program);
    void addSeriesToSearchHistory(const Series& series);
    // Takes out the first record of the programme's id, or of the series' id (an episode
    // record of the series matches too).
    void removeEpisodeFromSearchHistory(const Program& program);
    void removeSeriesFromSearchHistory(const Series& series);
    QList<std::shared_ptr<SearchHistory>> getAllEpisodesInSearchHistory() const;

    // Adds the programme unless its id is listed already.
    void addEpisodeToNewEpisodes(const Program& program);
    bool isEpisodeInNewEpisodes(const QString& episodeId) const;
    void removeEpisodeFromNewEpisodes(const QString& episodeId);
    // Of records stored at the same moment, the one stored later comes first. A non-empty list
    // also marks the profile's didGetNewEpisodes, in memory only.
    QList<std::shared_ptr<NewEpisode>> getAllNewEpisodes();

private:
    DataHandler();

    void openStore();
    // Leaves the file as it is and goes on with a fresh store in memory.
    void switchToMemoryStore(const QString& reason);
    void createFallbackRecords();
    void createInitialSettings();
    UserProfilePtr insertProfile(const QImage& image, const std::optional<QString>& name, int dayBirthday,
                                 int monthBirthday, const std::optional<QString>& color,
                                 const std::optional<QString>& theme);
    void fillProfile(const UserProfilePtr& profile, const QImage& image, const std::optional<QString>& name,
                     int dayBirthday, int monthBirthday, const std::optional<QString>& color,
                     const std::optional<QString>& theme);
    void writeImage(UserProfile& profile, const QImage& image);
    void writeTheme(UserProfile& profile, const std::optional<QString>& theme);
    void writeBirthday(UserProfile& profile, int day, int month);
    void deleteProfile(const UserProfilePtr& profile);
    // Saves the whole store (a failure leaves the changes in memory), then reloads.
    void saveEntity();
    // Deletes a record taken out of an episode list.
    void deleteRecord(const std::shared_ptr<platform::data::ManagedObject>& record);

    // Reads a settings switch; an unset switch reads as `unsetValue`, which is stored (and
    // saved) when `storeUnsetValue` says so.
    bool readSetting(std::optional<bool> (GlobalSettings::*get)() const,
                     void (GlobalSettings::*set)(std::optional<bool>), bool unsetValue, bool storeUnsetValue);
    void writeSetting(void (GlobalSettings::*set)(std::optional<bool>), bool value);

    std::unique_ptr<platform::data::ObjectStore> store_;
    QList<UserProfilePtr> userProfilesArray_;
    UserProfilePtr currentUserProfile_;
    std::shared_ptr<GlobalSettings> settings_;
    // Guards the creation of the default profile and settings record against a reload that
    // finds them missing again (a store that cannot keep them).
    bool creatingDefaults_ = false;
};
