/*
 * Tests the HTTP streams served for the demo catalogue and the transport-stream retiming behind
 * them. readSegment walks a segment's 188-byte packets and collects, per PID, the continuity
 * counters of payload packets and the PTS of each PES start. expectSeamless compares the end of
 * one segment with the start of the next. The fixture helpers pick demo programmes, count loop
 * segments in the streams folder and sum playlist durations. Tests cover on-demand playlists built
 * from loops plus a tail, per-part streams, refused paths, range-pinned masters, a live window
 * that slides with TestLoop's clock, and the 33-bit wrap of timestamps.
 */
#include <gtest/gtest.h>

#include "TestLoop.h"
#include "TestStreams.h"
#include "catalogue/demo/MediaElements.h"
#include "catalogue/hls/LiveChannel.h"
#include "catalogue/hls/OnDemandStream.h"
#include "catalogue/hls/StreamFolder.h"
#include "catalogue/hls/TransportStreamRetiming.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <cmath>

namespace {

// The PID of the video stream in these segments, also used for the hand-built packet below.
constexpr int videoPid = 256;
// PTS, DTS and PCR base count at 90000 per second.
constexpr double ticks = 90000.0;

// What the tests read back from a transport stream segment.
struct Segment {
    QMap<int, QList<int>> continuity;  // per PID, the counters of its payload packets
    QMap<int, QList<qint64>> pts;      // per PID, the PTS of each PES start
};

qint64 timestamp(const uchar* b)
{
    // Joins the 33 bits of a PES timestamp spread over five bytes: 3 bits from the first byte,
    // then 8, 7, 8 and 7 from the rest, dropping the marker bit after each group.
    return (qint64((b[0] >> 1) & 7) << 30) | (qint64(b[1]) << 22) | (qint64(b[2] >> 1) << 15) | (qint64(b[3]) << 7) |
           (b[4] >> 1);
}

Segment readSegment(const QByteArray& data)
{
    Segment segment;
    // Steps one 188-byte packet at a time, and a trailing partial packet is ignored.
    for (qsizetype at = 0; at + 188 <= data.size(); at += 188) {
        const auto* p = reinterpret_cast<const uchar*>(data.constData() + at);
        // The PID is the low 13 bits of bytes 1 and 2. The control field's bit 0 marks a payload
        // and its bit 1 an adaptation field.
        const int pid = ((p[1] & 0x1f) << 8) | p[2];
        const int control = (p[3] >> 4) & 3;
        if (control & 1)
            segment.continuity[pid].append(p[3] & 0xf);
        // With an adaptation field, the payload starts after the 4-byte header, the field's length
        // byte and that many bytes.
        const int payload = 4 + ((control & 2) ? 1 + p[4] : 0);
        const uchar* pes = p + payload;
        // A PTS is read only at a payload unit start whose payload opens with the 00 00 01 start
        // code and has the PTS flag set. The 14-byte bound keeps the five PTS bytes at offset 9
        // inside the packet.
        if ((p[1] & 0x40) && payload + 14 <= 188 && pes[0] == 0 && pes[1] == 0 && pes[2] == 1 && (pes[7] & 0x80))
            segment.pts[pid].append(timestamp(pes + 9));
    }
    return segment;
}

class HlsStreamsTest : public StreamServerTest {
protected:
    QString liveVariantPath(const QString& variant, const QString& file) const
    {
        return "/hls/zulpobbo/0/" + variant + "/" + file;
    }
    // A single-part and a multi-part programme of the demo catalogue.
    QString programWithParts(bool several) const
    {
        // Returns the first non-live programme with one part or with several, as asked, or an
        // empty string when none qualifies.
        for (const auto& program : server.demo().catalogue()->programs()) {
            if ((program.partDurationsMs.size() > 1) == several && !program.isLiveChannel())
                return program.mediaId;
        }
        return {};
    }
    int loopLengthOf(const QString& stream) const
    {
        QFile playlist(streams + "/" + stream + "/600/index.m3u8");
        // Each #EXTINF is one loop segment, and a missing playlist gives 0, which the callers'
        // asserts catch.
        return playlist.open(QIODevice::ReadOnly) ? int(playlist.readAll().count("#EXTINF:")) : 0;
    }
    int liveLoopLength() const { return loopLengthOf("live"); }
    qint64 partDurationMs(const QString& mediaId, int part) const
    {
        return catalogue::demo::mediaPartDurationMs(*server.demo().catalogue(), mediaId, part).value_or(-1);
    }
    static double totalSeconds(const QByteArray& playlist)
    {
        double total = 0;
        for (const QByteArray& line : playlist.split('\n')) {
            if (line.startsWith("#EXTINF:"))
                total += line.mid(8).split(',').value(0).toDouble();
        }
        return total;
    }
};

// `next` continues `end`: each PID's continuity counter runs on, and with `video` the next
// frame comes one frame (at 25 per second) after the last.
void expectSeamless(const Segment& end, const Segment& next, bool video = true)
{
    ASSERT_FALSE(end.continuity.isEmpty());
    for (auto it = end.continuity.begin(); it != end.continuity.end(); ++it) {
        SCOPED_TRACE(it.key());
        ASSERT_TRUE(next.continuity.contains(it.key()));
        // Continuity counters have four bits, so 15 is followed by 0.
        EXPECT_EQ((it.value().last() + 1) % 16, next.continuity[it.key()].first());
    }
    if (video) {
        // One frame at 25 per second is 3600 ticks, and 3600 / 90000 is 0.04 s.
        const double step = (next.pts[videoPid].first() - end.pts[videoPid].last()) / ticks;
        EXPECT_NEAR(step, 0.04, 0.0001) << "one frame at 25 per second";
    }
}

TEST_F(HlsStreamsTest, OnDemandStreamsLastAsLongAsTheirMediaElementsSay)
{
    const QString single = programWithParts(false);
    const QString multi = programWithParts(true);
    ASSERT_FALSE(multi.isEmpty());
    struct Case {
        QString mediaId;
        int part;
    };
    for (const Case& c : {Case{single, 0}, Case{"demo-birthday-song", 0}, Case{multi, 0}, Case{multi, 1}}) {
        SCOPED_TRACE(QString("%1 part %2").arg(c.mediaId).arg(c.part).toStdString());
        // The playlist total is compared with the part's length rounded to whole seconds.
        const double seconds = std::round(partDurationMs(c.mediaId, c.part) / 1000.0);
        for (const char* variant : {"600", "1400", "audio"}) {
            SCOPED_TRACE(variant);
            const QString base = "/hls/" + c.mediaId + "/" + QString::number(c.part) + "/" + variant + "/";
            const HttpResult playlist = get(base + "index.m3u8");
            ASSERT_EQ(playlist.status, 200);
            EXPECT_EQ(playlist.header("Content-Type"), "application/vnd.apple.mpegurl");
            EXPECT_TRUE(playlist.body.endsWith("#EXT-X-ENDLIST\n"));
            EXPECT_NEAR(totalSeconds(playlist.body), seconds, 1e-6);
            const int count = int(playlist.body.count("#EXTINF:"));
            const HttpResult last = get(base + QString("seg%1.ts").arg(count - 1));
            ASSERT_EQ(last.status, 200);
            EXPECT_EQ(last.header("Content-Type"), "video/mp2t");
            EXPECT_EQ(last.body.size() % 188, 0);
            EXPECT_EQ(last.body.at(0), 0x47);
            EXPECT_EQ(get(base + QString("seg%1.ts").arg(count)).status, 404) << "past the end";
        }
    }
    EXPECT_NEAR(totalSeconds(get("/hls/demo-birthday-song/0/600/index.m3u8").body), 95, 1e-6);
}

TEST_F(HlsStreamsTest, AnOnDemandStreamRepeatsItsLoopThenEndsOnATailOfTheSecondsLeft)
{
    using catalogue::hls::OnDemandStream;
    struct Case {
        qint64 lengthMs;
        int wholeSegments;  // of 3 s
        const char* tail;   // the last #EXTINF, or nothing
    };
    // With 3-second segments and a loop of 8, 24 s is exactly one loop, and 95 s is 31 segments
    // with 2 s left. 31.499 s rounds to 31, which is 10 segments and 1 s. 30.4 s rounds to 30,
    // which is exactly 10 segments. 0.4 s rounds to nothing and is raised to a 1-second tail.
    const Case cases[] = {
        {24'000, 8, nullptr},       // one loop exactly
        {95'000, 31, "2.000000"},   // loops, segments, then two seconds
        {31'499, 10, "1.000000"},   // whole seconds, rounded
        {30'400, 10, nullptr},
        {400, 0, "1.000000"},       // never shorter than a second
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lengthMs);
        const auto playlist = OnDemandStream::mediaPlaylist("ondemand", "600", c.lengthMs);
        ASSERT_TRUE(playlist);
        EXPECT_EQ(playlist->count("#EXTINF:3.000000,"), c.wholeSegments);
        const QList<QByteArray> lines = playlist->split('\n');
        // The playlist ends with the last #EXTINF, its segment, #EXT-X-ENDLIST and an empty piece
        // after the final line end, so the fourth from the end is the last duration.
        const QByteArray lastDuration = lines.value(lines.size() - 4);
        EXPECT_EQ(lastDuration, "#EXTINF:" + QByteArray(c.tail ? c.tail : "3.000000") + ",");
    }

    // Across the loop's end and into the tail, the timeline and the packet counters run on.
    const int loopLength = loopLengthOf("ondemand");
    ASSERT_EQ(loopLength, 8);
    for (const QString variant : {"600", "audio"}) {
        // Segment 7 ends the first loop, so 7 to 8 crosses into the next pass. For 95 s, 30 to 31
        // crosses from the last whole segment into the 2-second tail.
        for (const qint64 before : {qint64(loopLength - 1), qint64(30)}) {
            SCOPED_TRACE(QString("%1 after %2").arg(variant).arg(before).toStdString());
            const auto end = OnDemandStream::segment("ondemand", variant, before, 95'000);
            const auto next = OnDemandStream::segment("ondemand", variant, before + 1, 95'000);
            ASSERT_TRUE(end && next);
            expectSeamless(readSegment(*end), readSegment(*next), variant == "600");
        }
    }
    // 95 s gives 32 segments, numbered 0 to 31, so 32 is past the end.
    EXPECT_FALSE(OnDemandStream::segment("ondemand", "600", 32, 95'000));
    EXPECT_FALSE(OnDemandStream::mediaPlaylist("live-and-missing", "600", 95'000));
}

TEST_F(HlsStreamsTest, EachPartOfAMultiPartProgrammeAndTheBirthdaySongHaveStreamsOfTheirOwn)
{
    const QString multi = programWithParts(true);
    ASSERT_FALSE(multi.isEmpty());
    const QByteArray first = get("/hls/" + multi + "/0/600/seg0.ts").body;
    const QByteArray second = get("/hls/" + multi + "/1/600/seg0.ts").body;
    const QByteArray single = get("/hls/" + programWithParts(false) + "/0/600/seg0.ts").body;
    EXPECT_FALSE(first.isEmpty());
    // Parts of one programme, and different programmes, must not share segment bytes.
    EXPECT_NE(first, second);
    EXPECT_NE(first, single);
    const QByteArray song = get("/hls/demo-birthday-song/0/600/seg0.ts").body;
    EXPECT_FALSE(song.isEmpty());
    EXPECT_NE(song, single);
}

TEST_F(HlsStreamsTest, RequestsOutsideTheStreamsAreRefused)
{
    const QString single = programWithParts(false);
    const QString pastTheEnd =
        QString("seg%1.ts").arg(get("/hls/" + single + "/0/600/index.m3u8").body.count("#EXTINF:"));
    // Each path is wrong in one way. The list covers an unknown media id, a missing part, an
    // unknown variant and a segment past the end. It also covers file names and extensions that
    // are not served, a hidden file asked for directly or through percent-encoded parent-directory
    // steps, and negative or very large segment numbers.
    for (const QString& path : QStringList{"/hls/NONE00000000/0/600/index.m3u8", "/hls/" + single + "/1/600/index.m3u8",
                               "/hls/" + single + "/0/720/index.m3u8", "/hls/" + single + "/0/600/" + pastTheEnd,
                               "/hls/" + single + "/0/600/tail1.ts", "/hls/zulpobbo/0/600/seg0.tsx",
                               "/hls/" + single + "/0/600/seg1.mp4", "/hls/" + single + "/0/600/.complete-v1",
                               "/hls/" + single + "/0/600/%2e%2e%2f%2e%2e%2f.complete-v1",
                               "/hls/zulpobbo/0/600/seg-1.ts", "/hls/zulpobbo/0/600/seg99999999999.ts"}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(get(path).status, 404);
    }

    // Without generated streams only the master playlists remain.
    catalogue::hls::setStreamsFolder({});
    EXPECT_EQ(get("/hls/" + single + "/0/600/index.m3u8").status, 404);
    EXPECT_EQ(get(liveVariantPath("600", "index.m3u8")).status, 404);
    EXPECT_EQ(get("/hls/" + single + "/0/master.m3u8").status, 200);
}

TEST_F(HlsStreamsTest, APinnedMasterKeepsOnlyTheVariantsInItsRange)
{
    const QString master = "/hls/" + programWithParts(false) + "/0/master.m3u8";
    struct Case {
        const char* query;
        QStringList uris;
    };
    const QStringList all{"600/index.m3u8", "1400/index.m3u8", "audio/index.m3u8"};
    // A range that holds no variant, or one that cannot be read, falls back to every variant.
    const Case cases[] = {
        {"", all},
        {"?b=1400-1400&__a__=off", {"1400/index.m3u8"}},
        {"?cc1=x&b=0-600&__a__=off", {"600/index.m3u8", "audio/index.m3u8"}},
        {"?b=0-0&__a__=off", all},  // nothing in range: everything
        {"?b=abc", all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const HttpResult answer = get(master + c.query);
        QStringList uris;
        for (const QByteArray& line : answer.body.split('\n')) {
            if (!line.isEmpty() && !line.startsWith('#'))
                uris << QString::fromUtf8(line);
        }
        EXPECT_EQ(uris, c.uris);
    }
}

TEST_F(HlsStreamsTest, TheLivePlaylistHoldsThreeHoursAndSlidesWithTheClock)
{
    TestLoop loop;
    const auto sequenceOf = [](const QByteArray& playlist) {
        static const QRegularExpression tag("#EXT-X-MEDIA-SEQUENCE:([0-9]+)");
        return tag.match(QString::fromUtf8(playlist)).captured(1).toLongLong();
    };
    const HttpResult before = get(liveVariantPath("600", "index.m3u8"));
    ASSERT_EQ(before.status, 200);
    EXPECT_FALSE(before.body.contains("#EXT-X-ENDLIST"));
    // 2700 segments of 4 s make 10800 s, the three hours of the window.
    EXPECT_EQ(before.body.count("#EXTINF:4.000000,"), 2700);
    EXPECT_EQ(before.header("Cache-Control"), "no-cache");

    // The window ends at the last complete segment before now.
    const qint64 first = sequenceOf(before.body);
    const QRegularExpression dateTag("#EXT-X-PROGRAM-DATE-TIME:(\\S+)");
    const QDateTime windowStart =
        QDateTime::fromString(dateTag.match(QString::fromUtf8(before.body)).captured(1), Qt::ISODateWithMs);
    // The window ends at its start plus windowSeconds, which must fall within the 4 seconds before
    // now.
    const double windowEnd = windowStart.toMSecsSinceEpoch() / 1000.0 + catalogue::hls::LiveChannel::windowSeconds;
    EXPECT_LE(windowEnd, loop.now().toMSecsSinceEpoch() / 1000.0);
    EXPECT_GT(windowEnd, loop.now().toMSecsSinceEpoch() / 1000.0 - 4);

    // The window holds 2700 segments, so its last sequence number is first plus 2699.
    const qint64 last = first + 2699;
    EXPECT_TRUE(before.body.endsWith("seg" + QByteArray::number(last) + ".ts\n"));
    EXPECT_EQ(get(liveVariantPath("1400", QString("seg%1.ts").arg(last))).status, 200);
    EXPECT_EQ(get(liveVariantPath("1400", QString("seg%1.ts").arg(last + 1))).status, 404) << "not complete yet";

    // Moving the clock by one segment length slides the window by one and makes the next segment
    // available.
    loop.advance(4);
    const HttpResult after = get(liveVariantPath("600", "index.m3u8"));
    EXPECT_EQ(sequenceOf(after.body), first + 1);
    EXPECT_EQ(get(liveVariantPath("1400", QString("seg%1.ts").arg(last + 1))).status, 200);
}

TEST_F(HlsStreamsTest, LiveSegmentsContinueTheTimelineAcrossTheLoop)
{
    TestLoop loop;
    const int loopLength = liveLoopLength();
    ASSERT_GT(loopLength, 1);
    const QRegularExpression tag("#EXT-X-MEDIA-SEQUENCE:([0-9]+)");
    const qint64 first = tag.match(QString::fromUtf8(get(liveVariantPath("600", "index.m3u8")).body))
                             .captured(1)
                             .toLongLong();
    // The last segment of one pass of the loop and the first of the next.
    const qint64 wrap = (first / loopLength + 1) * loopLength - 1;
    // With first at 100 and a loop of 8, wrap is 103, the last segment of one pass, and 104 starts
    // the next.
    for (const char* variant : {"600", "audio"}) {
        SCOPED_TRACE(variant);
        expectSeamless(readSegment(get(liveVariantPath(variant, QString("seg%1.ts").arg(wrap))).body),
                       readSegment(get(liveVariantPath(variant, QString("seg%1.ts").arg(wrap + 1))).body),
                       QString(variant) == "600");
    }
}

TEST(TransportStreamRetimingTest, TimestampsWrapAtThirtyThreeBitsAndCountersRestartWhereAsked)
{
    // One video packet: PCR in its adaptation field, a PES header with PTS and DTS.
    QByteArray packet(188, char(0xff));
    // One second of ticks below 2^33, so adding the 180000-tick offset wraps: (2^33 - 90000 +
    // 180000) modulo 2^33 is 90000.
    const qint64 nearWrap = (qint64(1) << 33) - 90000;
    auto writeTimestamp = [&](int at, int prefix, qint64 value) {
        packet[at] = char((prefix << 4) | ((value >> 29) & 0x0e) | 1);
        packet[at + 1] = char(value >> 22);
        packet[at + 2] = char(((value >> 14) & 0xfe) | 1);
        packet[at + 3] = char(value >> 7);
        packet[at + 4] = char(((value << 1) & 0xfe) | 1);
    };
    const char header[] = {0x47, 0x41, 0x00, 0x33, 0x07, 0x10};
    std::copy(std::begin(header), std::end(header), packet.begin());
    // The PCR base's 33 bits fill bytes 6 to 9 and the top bit of byte 10, whose reserved bits are
    // set, and byte 11 clears the rest of the extension.
    packet[6] = char(nearWrap >> 25);
    packet[7] = char(nearWrap >> 17);
    packet[8] = char(nearWrap >> 9);
    packet[9] = char(nearWrap >> 1);
    packet[10] = char(((nearWrap & 1) << 7) | 0x7e);
    packet[11] = 0;
    // The PES header must begin where readSegment computes the payload start, or no PTS is read
    // back.
    const int pes = 12;
    const char pesHeader[] = {0, 0, 1, char(0xe0), 0, 0, char(0x80), char(0xc0), 10};
    std::copy(std::begin(pesHeader), std::end(pesHeader), packet.begin() + pes);
    // PTS with prefix 3 and DTS with prefix 1, both at the near-wrap value.
    writeTimestamp(pes + 9, 3, nearWrap);
    writeTimestamp(pes + 14, 1, nearWrap);

    // Shifts every timestamp by 180000 ticks and restarts the video PID's counter at 21. The test
    // expects 5, which is 21 modulo 16.
    const QByteArray moved = catalogue::hls::retimedTransportStream(packet, 180000, {{videoPid, 21}});
    const Segment segment = readSegment(moved);
    EXPECT_EQ(segment.pts[videoPid], QList<qint64>{90000});
    EXPECT_EQ(segment.continuity[videoPid], QList<int>{5});
    const auto* bytes = reinterpret_cast<const uchar*>(moved.constData());
    EXPECT_EQ(timestamp(bytes + pes + 14), 90000) << "DTS";
    const qint64 pcr = (qint64(bytes[6]) << 25) | (bytes[7] << 17) | (bytes[8] << 9) | (bytes[9] << 1) | (bytes[10] >> 7);
    EXPECT_EQ(pcr, 90000);
    EXPECT_EQ(bytes[10] & 0x7e, 0x7e) << "reserved bits kept";
    EXPECT_EQ(bytes[pes + 9] >> 4, 3) << "PTS prefix kept";
    // payloadPacketCounts must count the single payload packet of the video PID.
    EXPECT_EQ(catalogue::hls::payloadPacketCounts(moved).value(videoPid), 1);
}

} // namespace
