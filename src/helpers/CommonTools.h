#pragma once

#include "model/Program.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <limits>
#include <optional>

// Shared rules and text helpers as class operations without state. Callers normally go
// through Tools, which inherits all of them and pins the channel operations to the app's one
// channel. "Now" is always the main loop's clock at the moment of the call; times in
// milliseconds become dates by dividing by 1000 as floating point.
class CommonTools {
public:
    CommonTools() = delete;

    // ---- Availability (CommonToolsAvailability.cpp) ----

    // Whether the programme's rights are limited to Norway: never without usage rights;
    // always for the live channel and event broadcasts; else the rights' "geoblocked" flag.
    // Callers hide such a programme while the device is outside Norway.
    static bool isGeoblocked(const Program& program);
    // Whether the programme can be played now: always for "live", inside the window for
    // "event", else when it has started ("availableFrom" present, not 0, not in the future)
    // and has not expired.
    static bool isProgramAvailable(const Program& program);
    // For an event broadcast: whether now lies strictly inside its whole-second window.
    static bool isEventProgramInLiveBuffer(const Program& program);
    // Whether "availableTo" (present and not 0) lies strictly before now.
    static bool isProgramExpired(const Program& program);
    // The availability text of the player: the first day of a coming programme, "rights
    // expired", "always available" or the time left. With `useDaysLimit` more than four days
    // left already reads as "always available".
    static QString getAvailabilityText(const Program& program, bool useDaysLimit);
    // An ordinary programme without a media address whose "availableFrom" lies in the future.
    static bool isProgramNotAvailableYet(const Program& program);
    static bool isProgramSeries(const Program& program);
    // Rated for all: no rating, an empty one, or "A" in any case.
    static bool isProgramRatedA(const QString& legalAge);

    // ---- Programme guide and live buffer (CommonToolsSchedule.cpp) ----

    // The answer of the live-buffer operations when they have no value.
    static constexpr std::int32_t noValueInLiveBuffer = std::numeric_limits<std::int32_t>::max();

    // Length in whole minutes, rounded up; a programme without a duration spans from its
    // planned start to the end of its last guide entry.
    static std::int64_t getProgramDurationInMinutes(const Program& program);
    // That length rounded up to a multiple of 5 minutes, in milliseconds.
    static std::int64_t getRoundedProgramDuration(const Program& program);

    // The three states of a programme in the guide; exactly one holds at any moment. The end
    // is the following programme's planned start, or without one the planned start plus the
    // rounded length.
    static bool isProgramEnded(const Program& program, const Program* nextProgram = nullptr);
    static bool isProgramNow(const Program& program, const Program* nextProgram = nullptr);
    static bool isProgramLater(const Program& program, const Program* nextProgram = nullptr);
    // The guide test of a channel: "event_alle" ignores the following programme.
    static bool isProgramNow(const Program& program, const Program* nextProgram, const QString& channelId);

    // Seconds from the start of the three-hour live buffer to the programme's actual start,
    // or noValueInLiveBuffer when there is no programme or the start is outside the buffer.
    static std::int32_t secondsPassedThreeHoursToNow(const Program* program);
    // Seconds from the start of the live buffer to the programme's actual end, or
    // noValueInLiveBuffer when there is no programme or the end is not inside the buffer.
    static std::int32_t secondsRemainingInLiveBuffer(const Program* program);

    // The time in Norwegian time ("Europe/Oslo", locale "no_NO") with a date pattern such as
    // "HH:mm". A value that is not a number reads as 0.
    static QString getLocalFormatedTimeFromTimeInMS(double timeInMS, const QString& format);
    static QString getLocalFormatedTimeFromTimeInMS(const QJsonValue& timeInMS, const QString& format);
    static QString getLocalFormatedTimeFromDate(const QDateTime& date, const QString& format);

    // Whether the channel is on air now by its fixed hours: strictly between 06:30 and 19:30
    // of today in the device's time zone.
    static bool isPobboBroadcasting();

    // ---- Ids and channels (CommonToolsIdentity.cpp) ----

    // Four letters and eight digits.
    static bool isStringAProgramId(const QString& text);
    // One letter and four or five digits.
    static bool isStringAnEventBroadcast(const QString& text);

    // The channel table: 0 "zul1", 1 "zul2", 2 "zul3", 3 "zulpobbo", 4 "event_alle".
    // The index of the id, -1 when unknown.
    static int getChannelIndex(const QString& channelId);
    // The id of channel 0 to 3; empty otherwise.
    static QString getChannelId(int index);
    // The localized display name of channel 0 to 3; empty otherwise.
    static QString getChannelName(int index);

    // ---- Analytics labels (CommonToolsLabels.cpp) ----
    // A missing text part is written as empty text.

    static QString makeLogLabelSource(const QString& source, const QString& size, qint64 tenth, qint64 maxTenth);
    static QString makeLogLabelTenth(qint64 tenth, qint64 maxTenth);
    static QString makeLogLabelSeriesId(const QString& seriesId);
    static QString makeLogLabelFromProgram(const Program& fromProgram, const Program& toProgram);
    static QString makeLogLabelSeriesId(const QString& seriesId, const QString& programId, const QString& programTitle);
    static QString makeLogLabelProgramId(const QString& programId, const QString& programTitle);
    static QString makeLogLabelColorId(const QString& colorId, const QString& themeId);
    static QString makeLogLabelNumberOfProfilesConstant(const QString& constant, qint64 numberOfProfiles);
    static QString makeLogLabelSectionName(const QString& sectionName, qint64 positionNumber);
    static QString makeLogLabelClickSuggestionSearch(const QString& suggestionTitle, const QString& query);
    // 0 "Automatic", 1 "Low", 2 "High", empty for anything else.
    static QString makeLogLabelSelectedQuality(int quality);
    // "edited: " and the given parts joined with ";".
    static QString makeLogLabelPicture(const std::optional<QString>& picture, const std::optional<QString>& name,
                                       const std::optional<QString>& birthday,
                                       const std::optional<QString>& deleted);
    static QString makeLogLabelAutoplayStopStatus(const QString& status);

    // Label forms no screen uses at present.
    static QString makeLogLabelTenth(qint64 tenth);
    static QString makeLogLabelChapterNumber(qint64 chapterNumber);
    static QString makeLogLabelDaysFromNow(qint64 days);
    static QString makeLogLabelQuality(qint64 quality);
    static QString makeLogLabelCategoryDisplayName(const QString& name);
    static QString makeLogLabelSortingDisplayName(const QString& name);
    static QString makeLogLabelChannelId(const QString& channelId);
    static QString makeLogLabelAge(const QString& age);
    static QString makeLogLabelMenuItemTitle(const QString& title);
    static QString makeLogLabelSource(const QString& source, const QString& size);
    static QString makeLogLabelChannelId(const QString& channelId, const QString& source);
    static QString makeLogLabelProgramId(const QString& programId, const QString& programTitle,
                                         const QString& channelDisplayName);
    static QString makeLogLabelQuery(const QString& query, const QString& seriesId, const QString& programId,
                                     const QString& title);
    // "id: <PROGRAM ID> title: <title>", empty when either is missing.
    static QString getGAIdAndTitle(const Program& program);

    // ---- Texts (CommonToolsTexts.cpp) ----

    // "Episode <text>" for an episode number (digits, possibly with ":", or nothing); any
    // other text, such as a date, unchanged.
    static QString formatEpisodeNumber(const QString& episodeNumberOrDate);

    // Text helpers no screen uses at present.
    // Percent-escapes in UTF-8, then also "/" "." ":" "," "?" "=" "&".
    static QString urlEncodeString(const QString& text);
    // As urlEncodeString, with the escaped slash escaped once more ("%252F").
    static QString urlEncodeStringWithSpecialHandlingForSlash(const QString& text);
    static QString stringByReplacingLatin1SupplementWithURLEncoding(const QString& text);
    // The first character of the text, an accented Latin-1 capital folded to its base letter
    // (Ä, Å, Æ, Ö and Ø stay).
    static QString stripCombiningMarksFromString(const QString& text);
    // The display name of a catalogue filter.
    static QString stringForFilter(const QString& filter);
};
