#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace catalogue::demo {

// Rights of one programme, in milliseconds since 1970. The catalogue places them around its
// anchor (the moment the server started), so that its windows stay meaningful for a whole run.
struct Rights {
    std::optional<qint64> availableFrom;  // missing: never published
    std::optional<qint64> availableTo;    // missing: no end
    bool geoblocked = false;
};

// How much measurement configuration a programme carries under "statistics".
enum class Measurement {
    Full,      // "springStreamStream", "akamai" and "akamaiBeacon"
    FlatKeys,  // the QoS dimensions as plain keys of "statistics", no "akamai"
    None,      // no "statistics" at all: played unmeasured
};

// One programme: an episode of a series, a film, or the channel's live programme.
struct DemoProgram {
    QString programId;
    QString seriesId;  // empty for a film and for the live programme
    int seriesIndex = -1;
    int seasonId = 0;
    QString title;
    QString description;
    QString episodeNumberOrDate;
    QString imageId;
    QString legalAge;
    QString categoryId;
    QString channelId;  // only the live programme
    QString mediaId;    // what the media-element service is asked for
    QList<qint64> partDurationsMs;
    Rights rights;
    bool hasSubtitles = false;
    Measurement measurement = Measurement::Full;

    qint64 durationMs() const;
    bool isLiveChannel() const { return !channelId.isEmpty(); }
    // Started (a non-zero start not after `nowMs`) and not expired (no end before `nowMs`): the
    // rule the app applies itself.
    bool isAvailableAt(qint64 nowMs) const;
};

struct DemoSeason {
    int id = 0;
    QString name;
    QList<int> programs;  // indexes into DemoCatalogue::programs(), newest first
};

struct DemoSeries {
    QString seriesId;
    QString title;
    QString description;
    QString imageId;
    QString plugImageId;
    QString categoryId;
    QString legalAge;
    bool dated = false;  // episodes are labelled by date, not by number
    QList<DemoSeason> seasons;  // newest first
};

// One item of the main-screen feed: which programme, and how the editors placed it.
struct FeedItem {
    int program = -1;
    QString source;  // "plugs", "recommended", "popular", "live" or "new"
    QString size;    // "small", "medium" or "large"
    QString plugTitle;
};

}  // namespace catalogue::demo
