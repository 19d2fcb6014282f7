#pragma once

#include "model/JsonValueReaders.h"
#include "model/RecoverableJsonObject.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <array>
#include <optional>

// One catalogue item: a programme, an episode or a schedule entry. Each property carries the
// name of the JSON key it is read from ("programDescription" is the key the request layer
// renames the API's "description" to). Values are kept exactly as the JSON parser produced
// them; the typed getters read a value of another JSON type (or null) as absent, and value()
// gives the stored value itself. Times are milliseconds since 1970, durations milliseconds.
class Program final : public RecoverableJsonObject
{
public:
    // The properties, in the order initFromDictionary() reads them.
    enum class Field {
        actualStart, category, channelId, contributors, programDescription, duration, epgEntries,
        episodeNumberOrDate, fullTitle, hasReview, hasSubtitles, imageId, isAvailable, kickerTitle,
        labelText, legalAge, legalAgeDisplayValue, liveProgramMetadata, mediaUrl,
        onDemandUsageRights, plannedStart, plugTitle, programId, promoText, relativeOriginUrl,
        review, seasonId, series, seriesId, shortIndexPoints, size, statistics, source, timestamp,
        title, usageRights, numberOfAvailableEpisodes, parts, more, plugImageId, seriesImageId,
        startNextEpisode,
    };
    static constexpr int fieldCount = 42;
    static QString keyOf(Field field);

    // A blank programme: every property unset.
    Program();
    explicit Program(const QJsonObject& dictionary);
    static Program fromDictionary(const QJsonObject& dictionary) { return Program(dictionary); }

    // Takes every known key present in the dictionary, whatever its JSON type; a missing key
    // leaves the property unset and keys the model does not know are dropped.
    void initFromDictionary(const QJsonObject& dictionary) override;
    // All 42 keys; an unset property is written as its default (empty text, empty list or
    // dictionary, 0, false or -1 depending on the property).
    QJsonObject toDictionary() const override;
    QString className() const override { return QStringLiteral("Program"); }

    // Equal to itself, to another programme when both programIds are present text and the same,
    // and to a dictionary whose "programId" is text equal to this programme's programId.
    bool isEqual(const RecoverableJsonObject& other) const override;
    bool isEqual(const QJsonValue& dictionary) const;
    bool operator==(const Program& other) const { return isEqual(other); }

    // Merges the measurement entries of a media element's answer into statistics:
    // "springStreamStream" from "scoresStatistics"."springStreamStream", "akamai" from
    // "mediaAnalytics", "akamaiBeacon" from "akamaiBeacon". A value missing from the answer
    // removes its key; every other key of statistics is kept.
    void setLivePlayerQOSStatisticsFromDictionary(const QJsonObject& mediaElement);

    // The stored value as it came (undefined when unset).
    QJsonValue value(Field field) const { return values_[index(field)]; }
    // Stores any JSON value; an undefined value unsets the property.
    void setValue(Field field, const QJsonValue& value) { values_[index(field)] = value; }
    bool has(Field field) const { return !value(field).isUndefined(); }

    // Text properties.
    std::optional<QString> programId() const { return text(Field::programId); }
    void setProgramId(std::optional<QString> v) { setText(Field::programId, std::move(v)); }
    std::optional<QString> seriesId() const { return text(Field::seriesId); }
    void setSeriesId(std::optional<QString> v) { setText(Field::seriesId, std::move(v)); }
    std::optional<QString> title() const { return text(Field::title); }
    void setTitle(std::optional<QString> v) { setText(Field::title, std::move(v)); }
    std::optional<QString> programDescription() const { return text(Field::programDescription); }
    void setProgramDescription(std::optional<QString> v) { setText(Field::programDescription, std::move(v)); }
    std::optional<QString> episodeNumberOrDate() const { return text(Field::episodeNumberOrDate); }
    void setEpisodeNumberOrDate(std::optional<QString> v) { setText(Field::episodeNumberOrDate, std::move(v)); }
    std::optional<QString> imageId() const { return text(Field::imageId); }
    void setImageId(std::optional<QString> v) { setText(Field::imageId, std::move(v)); }
    std::optional<QString> seriesImageId() const { return text(Field::seriesImageId); }
    void setSeriesImageId(std::optional<QString> v) { setText(Field::seriesImageId, std::move(v)); }
    std::optional<QString> plugImageId() const { return text(Field::plugImageId); }
    void setPlugImageId(std::optional<QString> v) { setText(Field::plugImageId, std::move(v)); }
    std::optional<QString> plugTitle() const { return text(Field::plugTitle); }
    void setPlugTitle(std::optional<QString> v) { setText(Field::plugTitle, std::move(v)); }
    std::optional<QString> legalAge() const { return text(Field::legalAge); }
    void setLegalAge(std::optional<QString> v) { setText(Field::legalAge, std::move(v)); }
    std::optional<QString> legalAgeDisplayValue() const { return text(Field::legalAgeDisplayValue); }
    void setLegalAgeDisplayValue(std::optional<QString> v) { setText(Field::legalAgeDisplayValue, std::move(v)); }
    std::optional<QString> mediaUrl() const { return text(Field::mediaUrl); }
    void setMediaUrl(std::optional<QString> v) { setText(Field::mediaUrl, std::move(v)); }
    std::optional<QString> channelId() const { return text(Field::channelId); }
    void setChannelId(std::optional<QString> v) { setText(Field::channelId, std::move(v)); }
    std::optional<QString> source() const { return text(Field::source); }
    void setSource(std::optional<QString> v) { setText(Field::source, std::move(v)); }
    std::optional<QString> size() const { return text(Field::size); }
    void setSize(std::optional<QString> v) { setText(Field::size, std::move(v)); }
    std::optional<QString> kickerTitle() const { return text(Field::kickerTitle); }
    void setKickerTitle(std::optional<QString> v) { setText(Field::kickerTitle, std::move(v)); }
    std::optional<QString> labelText() const { return text(Field::labelText); }
    void setLabelText(std::optional<QString> v) { setText(Field::labelText, std::move(v)); }
    std::optional<QString> promoText() const { return text(Field::promoText); }
    void setPromoText(std::optional<QString> v) { setText(Field::promoText, std::move(v)); }
    std::optional<QString> fullTitle() const { return text(Field::fullTitle); }
    void setFullTitle(std::optional<QString> v) { setText(Field::fullTitle, std::move(v)); }
    std::optional<QString> review() const { return text(Field::review); }
    void setReview(std::optional<QString> v) { setText(Field::review, std::move(v)); }
    std::optional<QString> relativeOriginUrl() const { return text(Field::relativeOriginUrl); }
    void setRelativeOriginUrl(std::optional<QString> v) { setText(Field::relativeOriginUrl, std::move(v)); }

    // Number properties.
    std::optional<double> duration() const { return number(Field::duration); }
    void setDuration(std::optional<double> v) { setNumber(Field::duration, v); }
    std::optional<double> plannedStart() const { return number(Field::plannedStart); }
    void setPlannedStart(std::optional<double> v) { setNumber(Field::plannedStart, v); }
    std::optional<double> actualStart() const { return number(Field::actualStart); }
    void setActualStart(std::optional<double> v) { setNumber(Field::actualStart, v); }
    std::optional<double> seasonId() const { return number(Field::seasonId); }
    void setSeasonId(std::optional<double> v) { setNumber(Field::seasonId, v); }
    std::optional<double> startNextEpisode() const { return number(Field::startNextEpisode); }
    void setStartNextEpisode(std::optional<double> v) { setNumber(Field::startNextEpisode, v); }
    std::optional<double> timestamp() const { return number(Field::timestamp); }
    void setTimestamp(std::optional<double> v) { setNumber(Field::timestamp, v); }
    std::optional<double> numberOfAvailableEpisodes() const { return number(Field::numberOfAvailableEpisodes); }
    void setNumberOfAvailableEpisodes(std::optional<double> v) { setNumber(Field::numberOfAvailableEpisodes, v); }

    // Flags (a JSON boolean or a number).
    std::optional<bool> isAvailable() const { return flag(Field::isAvailable); }
    void setIsAvailable(std::optional<bool> v) { setFlag(Field::isAvailable, v); }
    std::optional<bool> hasSubtitles() const { return flag(Field::hasSubtitles); }
    void setHasSubtitles(std::optional<bool> v) { setFlag(Field::hasSubtitles, v); }
    std::optional<bool> hasReview() const { return flag(Field::hasReview); }
    void setHasReview(std::optional<bool> v) { setFlag(Field::hasReview, v); }

    // Dictionary properties.
    std::optional<QJsonObject> category() const { return dictionary(Field::category); }
    void setCategory(std::optional<QJsonObject> v) { setDictionary(Field::category, std::move(v)); }
    std::optional<QJsonObject> onDemandUsageRights() const { return dictionary(Field::onDemandUsageRights); }
    void setOnDemandUsageRights(std::optional<QJsonObject> v) { setDictionary(Field::onDemandUsageRights, std::move(v)); }
    std::optional<QJsonObject> series() const { return dictionary(Field::series); }
    void setSeries(std::optional<QJsonObject> v) { setDictionary(Field::series, std::move(v)); }
    std::optional<QJsonObject> statistics() const { return dictionary(Field::statistics); }
    void setStatistics(std::optional<QJsonObject> v) { setDictionary(Field::statistics, std::move(v)); }

    // List properties.
    std::optional<QJsonArray> epgEntries() const { return list(Field::epgEntries); }
    void setEpgEntries(std::optional<QJsonArray> v) { setList(Field::epgEntries, std::move(v)); }
    std::optional<QJsonArray> parts() const { return list(Field::parts); }
    void setParts(std::optional<QJsonArray> v) { setList(Field::parts, std::move(v)); }
    std::optional<QJsonArray> contributors() const { return list(Field::contributors); }
    void setContributors(std::optional<QJsonArray> v) { setList(Field::contributors, std::move(v)); }
    std::optional<QJsonArray> shortIndexPoints() const { return list(Field::shortIndexPoints); }
    void setShortIndexPoints(std::optional<QJsonArray> v) { setList(Field::shortIndexPoints, std::move(v)); }

    // Untyped properties: whatever JSON value came (undefined when unset).
    QJsonValue usageRights() const { return value(Field::usageRights); }
    void setUsageRights(const QJsonValue& v) { setValue(Field::usageRights, v); }
    QJsonValue more() const { return value(Field::more); }
    void setMore(const QJsonValue& v) { setValue(Field::more, v); }
    QJsonValue liveProgramMetadata() const { return value(Field::liveProgramMetadata); }
    void setLiveProgramMetadata(const QJsonValue& v) { setValue(Field::liveProgramMetadata, v); }

private:
    static constexpr std::size_t index(Field field) { return static_cast<std::size_t>(field); }

    std::optional<QString> text(Field f) const { return JsonValueReaders::readText(value(f)); }
    std::optional<double> number(Field f) const { return JsonValueReaders::readNumber(value(f)); }
    std::optional<bool> flag(Field f) const { return JsonValueReaders::readFlag(value(f)); }
    std::optional<QJsonObject> dictionary(Field f) const { return JsonValueReaders::readDictionary(value(f)); }
    std::optional<QJsonArray> list(Field f) const { return JsonValueReaders::readList(value(f)); }

    void setText(Field f, std::optional<QString> v) { setValue(f, JsonValueReaders::fromOptional(v)); }
    void setNumber(Field f, std::optional<double> v) { setValue(f, JsonValueReaders::fromOptional(v)); }
    void setFlag(Field f, std::optional<bool> v) { setValue(f, JsonValueReaders::fromOptional(v)); }
    void setDictionary(Field f, std::optional<QJsonObject> v) { setValue(f, JsonValueReaders::fromOptional(v)); }
    void setList(Field f, std::optional<QJsonArray> v) { setValue(f, JsonValueReaders::fromOptional(v)); }

    std::array<QJsonValue, fieldCount> values_;
};
