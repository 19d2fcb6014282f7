/*
 * Builds the store's schema: five entities, each with typed attributes, relationships and a
 * factory for its C++ class, bundled with the model's name and version. The three episode entities
 * start from the one list that episodeAttributes() returns, and WatchedEpisode appends watchedTime
 * to its own copy of it. The attribute names here are the same strings that the entity classes'
 * accessors pass to StoredValues, so the two must change together.
 */
#include "store/PobboModel.h"

#include "store/GlobalSettings.h"
#include "store/NewEpisode.h"
#include "store/SearchHistory.h"
#include "store/UserProfile.h"
#include "store/WatchedEpisode.h"

namespace PobboModel {

using namespace platform::data;

namespace {

// The fields every episode list keeps about an episode.
QList<AttributeDescription> episodeAttributes()
{
    // Each type pairs with the C++ type that EpisodeRecord's accessors use: Text with QString,
    // Double with double, Boolean with bool and Date with QDateTime.
    return {
        { QStringLiteral("episodeId"), AttributeType::Text },
        { QStringLiteral("seriesId"), AttributeType::Text },
        { QStringLiteral("episodeImageId"), AttributeType::Text },
        { QStringLiteral("episodeTitle"), AttributeType::Text },
        { QStringLiteral("episodeNumberOrDate"), AttributeType::Text },
        { QStringLiteral("episodeLegalAge"), AttributeType::Text },
        { QStringLiteral("episodeDuration"), AttributeType::Double },
        { QStringLiteral("isGeoBlocked"), AttributeType::Boolean },
        { QStringLiteral("availableFrom"), AttributeType::Double },
        { QStringLiteral("availableTo"), AttributeType::Double },
        { QStringLiteral("timeUpdated"), AttributeType::Date },
    };
}

// Returns a factory that makes a fresh T on each call. The relationship getters later cast stored
// objects back with dynamic_pointer_cast, which only works if the factory here creates the
// matching class.
template <typename T>
std::function<std::shared_ptr<ManagedObject>()> objectsOf()
{
    return [] { return std::make_shared<T>(); };
}

} // namespace

// Also the name passed into the ModelDescription that description() returns.
QString name()
{
    return QStringLiteral("PobboModel");
}

// Each profile relationship names, as its inverse, the back-link that the episode entity declares,
// and that back-link names the profile's relationship in turn. NewEpisode declares no back-link,
// so its relationship is given an empty inverse.
ModelDescription description()
{
    // Every attribute starts unset: an unset age limit is how the launch recognises profiles
    // of older versions, and unset settings switches have their own defaults in DataHandler.
    EntityDescription profile {
        UserProfile::entity(),
        {
            { QStringLiteral("name"), AttributeType::Text },
            { QStringLiteral("image"), AttributeType::Binary },
            { QStringLiteral("dayBirthday"), AttributeType::Integer16 },
            { QStringLiteral("monthBirthday"), AttributeType::Integer16 },
            { QStringLiteral("color"), AttributeType::Text },
            { QStringLiteral("theme"), AttributeType::Text },
            { QStringLiteral("blockedProgramsAge"), AttributeType::Integer16 },
            { QStringLiteral("is7PlusBlocked"), AttributeType::Boolean },
            { QStringLiteral("isSubtitlesOn"), AttributeType::Boolean },
            { QStringLiteral("numberOfProfileImageChanges"), AttributeType::Integer32 },
            { QStringLiteral("numberOfThemeChanges"), AttributeType::Integer32 },
            { QStringLiteral("didGetNewEpisodes"), AttributeType::Boolean },
            { QStringLiteral("actualDateToCelebrateBirthday"), AttributeType::Date },
            { QStringLiteral("lastBirthdayThemeOverride"), AttributeType::Date },
        },
        {
            // A profile's records go with it.
            { UserProfile::watchedEpisodesRelationship(), WatchedEpisode::entity(), true, QStringLiteral("byUserProfile"),
              DeleteRule::Cascade },
            { UserProfile::searchedEpisodesRelationship(), SearchHistory::entity(), true, QStringLiteral("byUserProfile"),
              DeleteRule::Cascade },
            { UserProfile::newEpisodesRelationship(), NewEpisode::entity(), true, {}, DeleteRule::Cascade },
        },
        objectsOf<UserProfile>(),
    };

    // Has no relationships; the record stands alone.
    EntityDescription settings {
        GlobalSettings::entity(),
        {
            { QStringLiteral("airplaySupport"), AttributeType::Boolean },
            { QStringLiteral("animationSupport"), AttributeType::Boolean },
            { QStringLiteral("oldCacheDeleted"), AttributeType::Boolean },
            { QStringLiteral("oldBlockedValueUpdated"), AttributeType::Boolean },
        },
        {},
        objectsOf<GlobalSettings>(),
    };

    // episodeAttributes() builds a new list on each call, so appending watchedTime here leaves the
    // lists of searched and new episodes without it.
    QList<AttributeDescription> watchedAttributes = episodeAttributes();
    watchedAttributes.append({ QStringLiteral("watchedTime"), AttributeType::Double });
    EntityDescription watched {
        WatchedEpisode::entity(),
        watchedAttributes,
        { { QStringLiteral("byUserProfile"), UserProfile::entity(), false, UserProfile::watchedEpisodesRelationship() } },
        objectsOf<WatchedEpisode>(),
    };

    EntityDescription searched {
        SearchHistory::entity(),
        episodeAttributes(),
        { { QStringLiteral("byUserProfile"), UserProfile::entity(), false, UserProfile::searchedEpisodesRelationship() } },
        objectsOf<SearchHistory>(),
    };

    // New episodes are reached from their profile only.
    EntityDescription fresh { NewEpisode::entity(), episodeAttributes(), {}, objectsOf<NewEpisode>() };

    // An entity that is declared above but left out of this list is not part of the model; per the
    // header, any addition also raises version.
    return ModelDescription { name(), version, { profile, settings, watched, searched, fresh } };
}

} // namespace PobboModel
