#include "catalogue/demo/ChannelSchedule.h"

#include "catalogue/demo/AgeRating.h"
#include "catalogue/demo/Channels.h"
#include "catalogue/demo/OsloTime.h"
#include "catalogue/demo/SeededRandom.h"

#include <QJsonObject>

#include <algorithm>

namespace catalogue::demo {

namespace {

constexpr qint64 slotGridMs = 5 * 60'000;

struct Airing {
    const DemoProgram* program;
    qint64 plannedStart;
    qint64 actualStart;
};

struct Block {
    QTime from;
    const char* title;
    const char* description;
    const char* imageId;
};

const Block blocks[] = {
    {QTime(7, 0), "Morgenkos med Pobbo", "Tre korte favoritter til frokosten.", "blokk-morgenkos"},
    {QTime(17, 0), "Kveldskos", "Rolige historier før kveldsmaten.", "blokk-kveldskos"},
};
constexpr int programsPerBlock = 3;

// Numbered episodes for the under-nines: what the channel airs in the daytime.
QList<const DemoProgram*> airablePrograms(const DemoCatalogue& catalogue)
{
    QList<const DemoProgram*> pool;
    for (int i = 0; i < catalogue.allSeries().size(); ++i) {
        const DemoSeries& series = catalogue.allSeries()[i];
        if (series.dated || ageRating(series.legalAge) >= 9)
            continue;
        for (int episode : catalogue.episodesOf(i))
            pool.append(&catalogue.programs()[episode]);
    }
    return pool;
}

qint64 slotOf(const DemoProgram& program)
{
    const qint64 length = std::max<qint64>(program.durationMs(), 1);
    return (length + slotGridMs - 1) / slotGridMs * slotGridMs;
}

// The night before `morningStart`, laid backwards from it until a programme starts at or before
// `openingMs`: each lasts its slot on the grid, so the night ends where the morning begins. Drawn
// from a generator of its own, so the night grows earlier without changing the rest of the day.
QList<Airing> nightBefore(const QList<const DemoProgram*>& pool, const QDate& date, qint64 morningStart,
                          const QString& morningSeries, qint64 openingMs)
{
    QList<Airing> night;
    SeededRandom random(std::uint32_t(date.toJulianDay()) * 2654435761u + 1u);
    QString laterSeries = morningSeries;
    for (qint64 next = morningStart; next > openingMs;) {
        const DemoProgram* program = pool[random.below(int(pool.size()))];
        for (int retry = 0; retry < 3 && program->seriesId == laterSeries; ++retry)
            program = pool[random.below(int(pool.size()))];
        laterSeries = program->seriesId;
        next -= slotOf(*program);
        night.prepend({program, next, next});
    }
    return night;
}

QList<Airing> airings(const DemoCatalogue& catalogue, const QDate& date, qint64 closingMs, qint64 openingMs)
{
    QList<Airing> list;
    const QList<const DemoProgram*> pool = airablePrograms(catalogue);
    if (pool.isEmpty())
        return list;
    SeededRandom random(std::uint32_t(date.toJulianDay()));
    const qint64 end = std::max(osloMs(date, QTime(23, 0)), closingMs);
    QString previousSeries;
    for (qint64 planned = osloMs(date, QTime(6, 30)); planned < end;) {
        const DemoProgram* program = pool[random.below(int(pool.size()))];
        for (int retry = 0; retry < 3 && program->seriesId == previousSeries; ++retry)
            program = pool[random.below(int(pool.size()))];
        previousSeries = program->seriesId;
        // Programmes start on a five-minute grid, sometimes a few seconds early, never late: a
        // programme lasts until the next one's planned start, so no moment of the day is uncovered.
        const qint64 actual = list.isEmpty() ? planned : planned - random.below(21) * 1000;
        list.append({program, planned, actual});
        planned += slotOf(*program);
    }
    // The last programme has no successor to end it: it runs from its planned start for its
    // length rounded up to the grid, which must reach the closing time.
    list.last().actualStart = list.last().plannedStart;
    const qint64 morningStart = list.first().plannedStart;
    if (openingMs > 0 && openingMs < morningStart)
        list = nightBefore(pool, date, morningStart, list.first().program->seriesId, openingMs) + list;
    return list;
}

QJsonObject entryJson(const DemoCatalogue& catalogue, const Airing& airing)
{
    const DemoProgram& program = *airing.program;
    const DemoSeries* series = catalogue.findSeries(program.seriesId);
    return {
        {"programId", program.programId},
        {"seriesId", program.seriesId},
        {"title", program.title},
        {"description", program.description},
        {"imageId", program.imageId},
        {"seriesImageId", series ? series->imageId : QString()},
        {"legalAge", program.legalAge},
        {"episodeNumberOrDate", program.episodeNumberOrDate},
        {"hasSubtitles", program.hasSubtitles},
        {"channelId", childrensChannelId},
        {"plannedStart", double(airing.plannedStart)},
        {"actualStart", double(airing.actualStart)},
        {"duration", double(program.durationMs())},
        {"epgEntries", QJsonArray{}},
    };
}

QJsonObject blockJson(const Block& block, const QJsonArray& entries, const QList<Airing>& grouped)
{
    const Airing& first = grouped.first();
    const Airing& last = grouped.last();
    return {
        {"title", block.title},
        {"description", block.description},
        {"imageId", block.imageId},
        {"legalAge", "A"},
        {"channelId", childrensChannelId},
        {"plannedStart", double(first.plannedStart)},
        {"actualStart", double(first.actualStart)},
        {"duration", double(last.plannedStart + last.program->durationMs() - first.plannedStart)},
        {"epgEntries", entries},
    };
}

}  // namespace

QJsonArray channelSchedule(const DemoCatalogue& catalogue, const QDate& osloDate, qint64 closingMs, qint64 openingMs)
{
    const QList<Airing> list = airings(catalogue, osloDate, closingMs, openingMs);
    QJsonArray schedule;
    std::size_t nextBlock = 0;
    for (int i = 0; i < list.size();) {
        const bool blockStarts = nextBlock < std::size(blocks) && i + programsPerBlock <= list.size() &&
                                 list[i].plannedStart >= osloMs(osloDate, blocks[nextBlock].from);
        if (!blockStarts) {
            schedule.append(entryJson(catalogue, list[i++]));
            continue;
        }
        const QList<Airing> grouped = list.mid(i, programsPerBlock);
        QJsonArray entries;
        for (const Airing& airing : grouped)
            entries.append(entryJson(catalogue, airing));
        schedule.append(blockJson(blocks[nextBlock++], entries, grouped));
        i += programsPerBlock;
    }
    return schedule;
}

QJsonArray channelsJson(const DemoCatalogue& catalogue, qint64 nowMs, bool keepOnAir)
{
    constexpr qint64 hourMs = 3600'000;
    // Whole hours, so that the schedule stays the same for an hour and cached copies compare equal.
    // The opening lies before the three hours the live stream holds behind now.
    const qint64 closingMs = keepOnAir ? (nowMs / hourMs + 2) * hourMs : 0;
    const qint64 openingMs = keepOnAir ? (nowMs / hourMs - 3) * hourMs : 0;
    QJsonArray channels;
    for (const ChannelInfo& channel : channelTable()) {
        const QString id = QString::fromLatin1(channel.channelId);
        const bool isChildrens = id == QLatin1String(childrensChannelId);
        QJsonObject epg{{"programEpg", QJsonArray{}}};
        if (isChildrens) {
            const QDate today = osloDate(nowMs);
            epg = {{"date", today.toString(Qt::ISODate)}, {"programEpg", channelSchedule(catalogue, today, closingMs, openingMs)}};
        }
        channels.append(QJsonObject{
            {"channelId", id},
            {"title", QString::fromLatin1(channel.title)},
            {"mediaUrl", id},
            {"imageId", "kanal-" + id.toLower().remove('_')},
            {"priority", channel.priority},
            {"isLive", channel.isLive},
            {"hasEpg", isChildrens},
            {"isDistrictChannel", false},
            {"epg", epg},
        });
    }
    return channels;
}

}  // namespace catalogue::demo
