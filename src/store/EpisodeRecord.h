#pragma once

#include "platform/data/ManagedObject.h"

#include <QDateTime>
#include <QString>

#include <optional>

class Program;

// What the three episode lists of a profile (watched, searched, new) keep about one episode.
// Ids are compared as exact, case-sensitive text.
class EpisodeRecord : public platform::data::ManagedObject {
public:
    // The programme's programId; the key of every look-up.
    std::optional<QString> episodeId() const;
    void setEpisodeId(const std::optional<QString>& value);
    std::optional<QString> seriesId() const;
    void setSeriesId(const std::optional<QString>& value);
    std::optional<QString> episodeImageId() const;
    void setEpisodeImageId(const std::optional<QString>& value);
    std::optional<QString> episodeTitle() const;
    void setEpisodeTitle(const std::optional<QString>& value);
    std::optional<QString> episodeNumberOrDate() const;
    void setEpisodeNumberOrDate(const std::optional<QString>& value);
    std::optional<QString> episodeLegalAge() const;
    void setEpisodeLegalAge(const std::optional<QString>& value);
    // Length in milliseconds.
    std::optional<double> episodeDuration() const;
    void setEpisodeDuration(std::optional<double> value);
    // Whether the programme's rights are limited to Norway.
    std::optional<bool> isGeoBlocked() const;
    void setIsGeoBlocked(std::optional<bool> value);
    // The availability window, milliseconds since 1970.
    std::optional<double> availableFrom() const;
    void setAvailableFrom(std::optional<double> value);
    std::optional<double> availableTo() const;
    void setAvailableTo(std::optional<double> value);
    // When the record was added or last moved up; lists read newest first by it.
    std::optional<QDateTime> timeUpdated() const;
    void setTimeUpdated(const std::optional<QDateTime>& value);

    // Fills every field that comes from the programme: ids, image, title, number or date, age
    // rating, duration, geo-block flag and availability window. Fields the programme lacks
    // are left unset.
    void fillFromProgram(const Program& program);

protected:
    EpisodeRecord() = default;
};
