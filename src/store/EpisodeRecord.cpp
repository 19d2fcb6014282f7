/*
 * Typed accessors for the fields that every episode record keeps, plus a filler that copies those
 * fields from a Program. Each getter and setter is a thin pass through StoredValues::read and
 * StoredValues::write, keyed by the attribute name that PobboModel's episodeAttributes() declares
 * for the same field. Reading an unset attribute gives std::nullopt, and writing std::nullopt
 * clears it, so "unknown" round-trips without becoming 0, false or empty text. The strings here
 * must match the model's attribute names exactly, character for character, or the accessor reaches
 * a different attribute from the one the model declares.
 */
#include "store/EpisodeRecord.h"

#include "helpers/Tools.h"
#include "model/JsonValueReaders.h"
#include "model/Program.h"
#include "store/StoredValues.h"

#include <QJsonObject>

using StoredValues::read;
using StoredValues::write;

std::optional<QString> EpisodeRecord::episodeId() const { return read<QString>(*this, QStringLiteral("episodeId")); }
void EpisodeRecord::setEpisodeId(const std::optional<QString>& value) { write(*this, QStringLiteral("episodeId"), value); }

std::optional<QString> EpisodeRecord::seriesId() const { return read<QString>(*this, QStringLiteral("seriesId")); }
void EpisodeRecord::setSeriesId(const std::optional<QString>& value) { write(*this, QStringLiteral("seriesId"), value); }

std::optional<QString> EpisodeRecord::episodeImageId() const { return read<QString>(*this, QStringLiteral("episodeImageId")); }
void EpisodeRecord::setEpisodeImageId(const std::optional<QString>& value) { write(*this, QStringLiteral("episodeImageId"), value); }

std::optional<QString> EpisodeRecord::episodeTitle() const { return read<QString>(*this, QStringLiteral("episodeTitle")); }
void EpisodeRecord::setEpisodeTitle(const std::optional<QString>& value) { write(*this, QStringLiteral("episodeTitle"), value); }

std::optional<QString> EpisodeRecord::episodeNumberOrDate() const
{
    return read<QString>(*this, QStringLiteral("episodeNumberOrDate"));
}
void EpisodeRecord::setEpisodeNumberOrDate(const std::optional<QString>& value)
{
    write(*this, QStringLiteral("episodeNumberOrDate"), value);
}

std::optional<QString> EpisodeRecord::episodeLegalAge() const { return read<QString>(*this, QStringLiteral("episodeLegalAge")); }
void EpisodeRecord::setEpisodeLegalAge(const std::optional<QString>& value) { write(*this, QStringLiteral("episodeLegalAge"), value); }

// The value is stored as a Double attribute, so it keeps fractional milliseconds as given.
std::optional<double> EpisodeRecord::episodeDuration() const { return read<double>(*this, QStringLiteral("episodeDuration")); }
void EpisodeRecord::setEpisodeDuration(std::optional<double> value) { write(*this, QStringLiteral("episodeDuration"), value); }

std::optional<bool> EpisodeRecord::isGeoBlocked() const { return read<bool>(*this, QStringLiteral("isGeoBlocked")); }
void EpisodeRecord::setIsGeoBlocked(std::optional<bool> value) { write(*this, QStringLiteral("isGeoBlocked"), value); }

std::optional<double> EpisodeRecord::availableFrom() const { return read<double>(*this, QStringLiteral("availableFrom")); }
void EpisodeRecord::setAvailableFrom(std::optional<double> value) { write(*this, QStringLiteral("availableFrom"), value); }

std::optional<double> EpisodeRecord::availableTo() const { return read<double>(*this, QStringLiteral("availableTo")); }
void EpisodeRecord::setAvailableTo(std::optional<double> value) { write(*this, QStringLiteral("availableTo"), value); }

// Pairs with the Date attribute type in the model; this is the only episode field that
// fillFromProgram never touches.
std::optional<QDateTime> EpisodeRecord::timeUpdated() const { return read<QDateTime>(*this, QStringLiteral("timeUpdated")); }
void EpisodeRecord::setTimeUpdated(const std::optional<QDateTime>& value) { write(*this, QStringLiteral("timeUpdated"), value); }

// Writes the programme's fields one by one through the setters, so refilling an existing record
// overwrites every programme field. It leaves timeUpdated alone, and watchedTime on a
// WatchedEpisode as well, so the caller sets those itself.
void EpisodeRecord::fillFromProgram(const Program& program)
{
    setEpisodeId(program.programId());
    setSeriesId(program.seriesId());
    setEpisodeImageId(program.imageId());
    setEpisodeTitle(program.title());
    setEpisodeNumberOrDate(program.episodeNumberOrDate());
    setEpisodeLegalAge(program.legalAge());
    setEpisodeDuration(program.duration());
    // The flag comes from Tools::isGeoblocked, which looks at the whole programme, not from a
    // single programme field.
    setIsGeoBlocked(Tools::isGeoblocked(program));
    // Without usage rights the record has no availability window.
    const QJsonObject rights = program.usageRights().toObject();
    // QJsonValue::toObject gives an empty object when the usage rights are not an object, and
    // QJsonObject::value gives an undefined value for a missing key. Both cases reach readNumber
    // the same way.
    setAvailableFrom(JsonValueReaders::readNumber(rights.value(QStringLiteral("availableFrom"))));
    // The two ends are read independently, so a programme can give one end of the window without
    // the other.
    setAvailableTo(JsonValueReaders::readNumber(rights.value(QStringLiteral("availableTo"))));
}
