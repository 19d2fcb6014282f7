#pragma once

#include "catalogue/demo/DemoCatalogue.h"

#include <QDate>
#include <QJsonArray>

namespace catalogue::demo {

// The children's channel broadcasts from 06:30 to 23:00 Oslo time; the schedule of a day
// fills that span without gaps with episodes of the catalogue (series for the under-nines),
// two of them grouped in blocks whose "epgEntries" hold their programmes. It depends on the
// date only, so every request of one day gets the same schedule.
//
// Each entry: "programId", "seriesId", "title", "description", "imageId", "seriesImageId",
// "legalAge", "episodeNumberOrDate", "hasSubtitles", "channelId", "plannedStart",
// "actualStart", "duration" (milliseconds) and "epgEntries" (empty for a single programme).
QJsonArray channelSchedule(const DemoCatalogue& catalogue, const QDate& osloDate);

// The answer of "channels": every channel of the channel table as {"channelId", "title",
// "mediaUrl", "imageId", "priority", "isLive", "hasEpg", "isDistrictChannel", "epg"}; the
// children's channel's "epg" holds "date" and "programEpg", today's schedule in Oslo at `nowMs`.
QJsonArray channelsJson(const DemoCatalogue& catalogue, qint64 nowMs);

}  // namespace catalogue::demo
