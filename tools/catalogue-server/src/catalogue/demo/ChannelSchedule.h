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
//
// `closingMs`, when later than 23:00, is where the day's broadcast closes instead, and
// `openingMs`, when earlier than 06:30, where it opens instead: night programmes, laid on the
// grid backwards from 06:30, fill the hours before (the loopback server's "--on-air" keeps the
// channel on air at the moment of a demo run, and in the three hours before it, this way). The
// day from 06:30 on is the same whatever the opening.
QJsonArray channelSchedule(const DemoCatalogue& catalogue, const QDate& osloDate, qint64 closingMs = 0,
                           qint64 openingMs = 0);

// The answer of "channels": every channel of the channel table as {"channelId", "title",
// "mediaUrl", "imageId", "priority", "isLive", "hasEpg", "isDistrictChannel", "epg"}; the
// children's channel's "epg" holds "date" and "programEpg", today's schedule in Oslo at `nowMs`.
// With `keepOnAir` the channel is on air at any hour: a day whose broadcast would have closed by
// an hour after `nowMs` closes at the first whole hour at least an hour after it, and one that
// would open later than three hours before `nowMs` opens at the last whole hour at least three
// hours before it, so the schedule covers the live stream's three-hour window as well.
QJsonArray channelsJson(const DemoCatalogue& catalogue, qint64 nowMs, bool keepOnAir = false);

}  // namespace catalogue::demo
