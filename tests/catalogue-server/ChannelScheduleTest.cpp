/*
 * Checks the children's channel ("zulpobbo") guide in /v1/channels against the on-air rule the app
 * applies. Helpers flatten block entries into a flat programme list and pick the programme on air
 * at an instant. The fixture's scheduleAt moves the server clock, fetches the channels and
 * flattens the channel's epg. Times are built in Europe/Oslo so the checks cover a winter day, a
 * summer day and the day the clocks go forward. Several tests toggle setKeepsChannelOnAir and
 * compare the schedules with it off and on.
 */
#include "DemoApiFixture.h"

#include <QTimeZone>

namespace {

const QTimeZone oslo("Europe/Oslo");

// Returns an empty object when the channel is missing, so field reads on it yield empty values.
QJsonObject childrensChannel(const QJsonArray& channels)
{
    for (const QJsonValue& channel : channels) {
        if (channel["channelId"].toString() == "zulpobbo")
            return channel.toObject();
    }
    return {};
}

// Blocks give way to their programmes, at any depth, as the app flattens the schedule.
void flattenInto(const QJsonArray& programs, QList<QJsonObject>& out)
{
    // An entry with non-empty epgEntries is a block: its children are added, not the block itself,
    // recursing for deeper nesting.
    for (const QJsonValue& program : programs) {
        const QJsonArray nested = program["epgEntries"].toArray();
        if (nested.isEmpty())
            out.append(program.toObject());
        else
            flattenInto(nested, out);
    }
}

qint64 ms(const QJsonObject& program, const char* key)
{
    // JSON numbers arrive as doubles and are truncated to whole milliseconds.
    return qint64(program[key].toDouble());
}

// The programme on air at `nowMs` by the guide's rule: from its actual start until the next
// programme's planned start; the last one until its start plus its length rounded up to whole
// five minutes. -1 when none is.
int programOnAir(const QList<QJsonObject>& schedule, qint64 nowMs)
{
    // Example: a 22-minute last programme (1,320,000 ms) gives (1,320,000 + 299,999) / 300,000 = 5
    // in integer division, so 25 minutes. An exact 25 minutes stays 25.
    constexpr qint64 fiveMinutes = 5 * 60 * 1000;
    for (int i = 0; i < schedule.size(); ++i) {
        const qint64 start = ms(schedule[i], "actualStart");
        const qint64 end = i + 1 < schedule.size()
                               ? ms(schedule[i + 1], "plannedStart")
                               : start + (ms(schedule[i], "duration") + fiveMinutes - 1) / fiveMinutes * fiveMinutes;
        // The interval is half-open, so at the next programme's plannedStart that one is on air
        // instead.
        if (start <= nowMs && nowMs < end)
            return i;
    }
    return -1;
}

}  // namespace

class ChannelScheduleTest : public DemoApiTest {
protected:
    // Sets the fixture clock before the request, so the server builds the schedule for `time`.
    // `epg`, when given, receives the raw unflattened epg object.
    QList<QJsonObject> scheduleAt(const QDateTime& time, QJsonObject* epg = nullptr)
    {
        now = time;
        const QJsonObject channel = childrensChannel(getArray("/v1/channels"));
        if (epg)
            *epg = channel["epg"].toObject();
        QList<QJsonObject> flat;
        flattenInto(channel["epg"]["programEpg"].toArray(), flat);
        return flat;
    }
};

TEST_F(ChannelScheduleTest, ChannelListPutsTheChildrensChannelAmongOthers)
{
    const QJsonArray channels = getArray("/v1/channels");
    ASSERT_GE(channels.size(), 2);
    // The children's channel must not be first, so a client that takes the first channel would
    // fail.
    EXPECT_NE(channels.first()["channelId"].toString(), "zulpobbo") << "clients must search for it";
    const QJsonObject channel = childrensChannel(channels);
    EXPECT_EQ(channel["mediaUrl"].toString(), "zulpobbo");
    EXPECT_TRUE(channel["isLive"].toBool());
    EXPECT_FALSE(channel["epg"]["programEpg"].toArray().isEmpty());
}

TEST_F(ChannelScheduleTest, SomethingIsOnAirFromHalfPastSixToLateEveningInOsloTime)
{
    // A winter day, a summer day and the day the clocks go forward.
    for (const QDate date : {QDate(2026, 1, 12), QDate(2026, 7, 1), QDate(2026, 3, 29)}) {
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        const QList<QJsonObject> schedule = scheduleAt(QDateTime(date, QTime(12, 0), oslo));
        ASSERT_FALSE(schedule.isEmpty());
        // The first programme starts at 06:30 local time on each date, including the day the
        // clocks change.
        EXPECT_EQ(ms(schedule.first(), "actualStart"), QDateTime(date, QTime(6, 30), oslo).toMSecsSinceEpoch());

        // Probes every minute from 06:30 up to 22:59, plus one second after the start and one
        // second before 23:00.
        QList<QTime> times = {QTime(6, 30, 1), QTime(22, 59, 59)};
        for (QTime time(6, 30); time < QTime(23, 0); time = time.addSecs(60))
            times.append(time);
        for (const QTime time : times) {
            const int onAir = programOnAir(schedule, QDateTime(date, time, oslo).toMSecsSinceEpoch());
            ASSERT_GE(onAir, 0) << time.toString().toStdString();
            EXPECT_FALSE(schedule[onAir]["title"].toString().isEmpty());
            EXPECT_FALSE(schedule[onAir]["programId"].toString().isEmpty());
        }
        // One second before 06:30 nothing is on air, and nothing at 23:40, so the day ends between
        // 23:00 and 23:40.
        EXPECT_EQ(programOnAir(schedule, QDateTime(date, QTime(6, 29, 59), oslo).toMSecsSinceEpoch()), -1);
        EXPECT_EQ(programOnAir(schedule, QDateTime(date, QTime(23, 40), oslo).toMSecsSinceEpoch()), -1);
    }
}

TEST_F(ChannelScheduleTest, ScheduleIsTodaysInOsloAndTheSameAllDay)
{
    QJsonObject morning;
    QJsonObject evening;
    // Fetches at 07:00 and 21:00 on the same Oslo day must give identical epg objects.
    scheduleAt(QDateTime(QDate(2026, 1, 12), QTime(7, 0), oslo), &morning);
    scheduleAt(QDateTime(QDate(2026, 1, 12), QTime(21, 0), oslo), &evening);
    EXPECT_EQ(morning, evening) << "one schedule a day, so cached copies compare equal";

    // 23:30 UTC on the 12th is already the 13th in Oslo.
    QJsonObject afterMidnight;
    // Requested in UTC. The epg date and first plannedStart must follow the Oslo calendar day, and
    // the programmes must differ from the 12th's.
    const QList<QJsonObject> schedule =
        scheduleAt(QDateTime(QDate(2026, 1, 12), QTime(23, 30), Qt::UTC), &afterMidnight);
    EXPECT_EQ(afterMidnight["date"].toString(), "2026-01-13");
    EXPECT_EQ(ms(schedule.first(), "plannedStart"),
              QDateTime(QDate(2026, 1, 13), QTime(6, 30), oslo).toMSecsSinceEpoch());
    EXPECT_NE(afterMidnight["programEpg"], morning["programEpg"]);
}

TEST_F(ChannelScheduleTest, BlocksHoldTheirProgrammesAsNestedEntries)
{
    QJsonObject epg;
    scheduleAt(QDateTime(QDate(2026, 1, 12), QTime(12, 0), oslo), &epg);
    int blocks = 0;
    for (const QJsonValue& entry : epg["programEpg"].toArray()) {
        const QJsonArray nested = entry["epgEntries"].toArray();
        if (nested.isEmpty())
            continue;
        ++blocks;
        // Each block holds exactly three programmes and starts when its first one actually starts.
        EXPECT_EQ(nested.size(), 3);
        EXPECT_EQ(entry["actualStart"], nested.first()["actualStart"]);
        for (const QJsonValue& program : nested)
            EXPECT_EQ(program["channelId"].toString(), "zulpobbo");
    }
    EXPECT_GE(blocks, 1);
}

TEST_F(ChannelScheduleTest, KeptOnAirTheDayRunsOnPastItsClosingTime)
{
    const QDate date(2026, 1, 12);
    // With the channel kept on air, something airs late at night as well as at noon, while the day
    // still opens at 06:30.
    server.demo().setKeepsChannelOnAir(true);
    for (const QTime time : {QTime(23, 40), QTime(23, 59, 59), QTime(12, 0)}) {
        SCOPED_TRACE(time.toString().toStdString());
        const qint64 at = QDateTime(date, time, oslo).toMSecsSinceEpoch();
        const QList<QJsonObject> schedule = scheduleAt(QDateTime(date, time, oslo));
        EXPECT_GE(programOnAir(schedule, at), 0);
        EXPECT_EQ(ms(schedule.first(), "actualStart"), QDateTime(date, QTime(6, 30), oslo).toMSecsSinceEpoch());
    }
    // At noon the day is as it always is; late in the evening it is the same day, longer.
    server.demo().setKeepsChannelOnAir(false);
    // The noon schedule with the setting off is the baseline for the comparisons below.
    const QList<QJsonObject> plain = scheduleAt(QDateTime(date, QTime(12, 0), oslo));
    server.demo().setKeepsChannelOnAir(true);
    EXPECT_EQ(scheduleAt(QDateTime(date, QTime(12, 0), oslo)), plain);
    const QList<QJsonObject> late = scheduleAt(QDateTime(date, QTime(23, 40), oslo));
    ASSERT_GT(late.size(), plain.size());
    // All but the last baseline programme must match. The last may run longer when the day is
    // extended.
    EXPECT_EQ(late.mid(0, plain.size() - 1), plain.mid(0, plain.size() - 1));
}

TEST_F(ChannelScheduleTest, KeptOnAirTheChannelCoversTheLiveWindowAtAnyHour)
{
    constexpr qint64 minute = 60'000;
    const QDate date(2026, 1, 12);
    const QList<QJsonObject> plain = scheduleAt(QDateTime(date, QTime(12, 0), oslo));
    const qint64 morning = QDateTime(date, QTime(6, 30), oslo).toMSecsSinceEpoch();
    server.demo().setKeepsChannelOnAir(true);
    // Includes hours before 06:30, which the kept-on-air schedule must also cover.
    for (const QTime time : {QTime(0, 30), QTime(3, 0), QTime(6, 10), QTime(8, 59), QTime(23, 40)}) {
        SCOPED_TRACE(time.toString().toStdString());
        const qint64 at = QDateTime(date, time, oslo).toMSecsSinceEpoch();
        const QList<QJsonObject> schedule = scheduleAt(QDateTime(date, time, oslo));
        // The three hours the live stream holds behind now, and the hour ahead.
        for (qint64 moment = at - 180 * minute; moment <= at + 60 * minute; moment += minute)
            ASSERT_GE(programOnAir(schedule, moment), 0) << (moment - at) / minute << " minutes from now";
        // From 06:30 the day is the one it always is (the last programme may run longer).
        QList<QJsonObject> day;
        // Programmes planned before 06:30 are the night cover. Only those from 06:30 on are
        // compared with the plain day.
        for (const QJsonObject& program : schedule) {
            if (ms(program, "plannedStart") >= morning)
                day.append(program);
        }
        ASSERT_GE(day.size(), plain.size());
        EXPECT_EQ(day.mid(0, plain.size() - 1), plain.mid(0, plain.size() - 1));
    }
    // Within an hour the schedule stays the same.
    EXPECT_EQ(scheduleAt(QDateTime(date, QTime(3, 5), oslo)), scheduleAt(QDateTime(date, QTime(3, 55), oslo)));
}
