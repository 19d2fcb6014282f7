#include <gtest/gtest.h>

#include "TestLoop.h"
#include "TestStreams.h"
#include "catalogue/hls/LiveChannel.h"
#include "catalogue/hls/StreamFolder.h"
#include "catalogue/hls/TransportStreamRetiming.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>

namespace {

constexpr int videoPid = 256;
constexpr double ticks = 90000.0;

// What the tests read back from a transport stream segment.
struct Segment {
    QMap<int, QList<int>> continuity;  // per PID, the counters of its payload packets
    QMap<int, QList<qint64>> pts;      // per PID, the PTS of each PES start
};

qint64 timestamp(const uchar* b)
{
    return (qint64((b[0] >> 1) & 7) << 30) | (qint64(b[1]) << 22) | (qint64(b[2] >> 1) << 15) | (qint64(b[3]) << 7) |
           (b[4] >> 1);
}

Segment readSegment(const QByteArray& data)
{
    Segment segment;
    for (qsizetype at = 0; at + 188 <= data.size(); at += 188) {
        const auto* p = reinterpret_cast<const uchar*>(data.constData() + at);
        const int pid = ((p[1] & 0x1f) << 8) | p[2];
        const int control = (p[3] >> 4) & 3;
        if (control & 1)
            segment.continuity[pid].append(p[3] & 0xf);
        const int payload = 4 + ((control & 2) ? 1 + p[4] : 0);
        const uchar* pes = p + payload;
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
        for (const auto& program : server.demo().catalogue()->programs()) {
            if ((program.partDurationsMs.size() > 1) == several && !program.isLiveChannel())
                return program.mediaId;
        }
        return {};
    }
    int liveLoopLength() const
    {
        QFile playlist(streams + "/live/600/index.m3u8");
        return playlist.open(QIODevice::ReadOnly) ? int(playlist.readAll().count("#EXTINF:")) : 0;
    }
};

TEST_F(HlsStreamsTest, OnDemandProgrammesServeTheirVariantsAndSegments)
{
    for (const QString& mediaId : QStringList{programWithParts(false), "demo-birthday-song"}) {
        SCOPED_TRACE(mediaId.toStdString());
        for (const char* variant : {"600", "1400", "audio"}) {
            SCOPED_TRACE(variant);
            const QString base = "/hls/" + mediaId + "/0/" + variant + "/";
            const HttpResult playlist = get(base + "index.m3u8");
            ASSERT_EQ(playlist.status, 200);
            EXPECT_EQ(playlist.header("Content-Type"), "application/vnd.apple.mpegurl");
            EXPECT_TRUE(playlist.body.contains("#EXT-X-ENDLIST"));
            EXPECT_EQ(playlist.body.count("#EXTINF:3.0"), 10) << "30 s in 3 s segments";
            const HttpResult segment = get(base + "seg9.ts");
            ASSERT_EQ(segment.status, 200);
            EXPECT_EQ(segment.header("Content-Type"), "video/mp2t");
            EXPECT_EQ(segment.body.size() % 188, 0);
            EXPECT_EQ(segment.body.at(0), 0x47);
        }
    }
}

TEST_F(HlsStreamsTest, EachPartOfAMultiPartProgrammeHasItsOwnStream)
{
    const QString multi = programWithParts(true);
    ASSERT_FALSE(multi.isEmpty());
    const QByteArray first = get("/hls/" + multi + "/0/600/seg0.ts").body;
    const QByteArray second = get("/hls/" + multi + "/1/600/seg0.ts").body;
    const QByteArray single = get("/hls/" + programWithParts(false) + "/0/600/seg0.ts").body;
    EXPECT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_NE(first, single);
    EXPECT_EQ(get("/hls/" + multi + "/0/600/index.m3u8").body.count("#EXTINF:"), 4) << "12 s parts";
}

TEST_F(HlsStreamsTest, RequestsOutsideTheStreamsAreRefused)
{
    const QString single = programWithParts(false);
    for (const QString& path : QStringList{"/hls/NONE00000000/0/600/index.m3u8", "/hls/" + single + "/1/600/index.m3u8",
                               "/hls/" + single + "/0/720/index.m3u8", "/hls/" + single + "/0/600/seg99.ts",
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
    EXPECT_EQ(before.body.count("#EXTINF:4.000000,"), 2700);
    EXPECT_EQ(before.header("Cache-Control"), "no-cache");

    // The window ends at the last complete segment before now.
    const qint64 first = sequenceOf(before.body);
    const QRegularExpression dateTag("#EXT-X-PROGRAM-DATE-TIME:(\\S+)");
    const QDateTime windowStart =
        QDateTime::fromString(dateTag.match(QString::fromUtf8(before.body)).captured(1), Qt::ISODateWithMs);
    const double windowEnd = windowStart.toMSecsSinceEpoch() / 1000.0 + catalogue::hls::LiveChannel::windowSeconds;
    EXPECT_LE(windowEnd, loop.now().toMSecsSinceEpoch() / 1000.0);
    EXPECT_GT(windowEnd, loop.now().toMSecsSinceEpoch() / 1000.0 - 4);

    const qint64 last = first + 2699;
    EXPECT_TRUE(before.body.endsWith("seg" + QByteArray::number(last) + ".ts\n"));
    EXPECT_EQ(get(liveVariantPath("1400", QString("seg%1.ts").arg(last))).status, 200);
    EXPECT_EQ(get(liveVariantPath("1400", QString("seg%1.ts").arg(last + 1))).status, 404) << "not complete yet";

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
    for (const char* variant : {"600", "audio"}) {
        SCOPED_TRACE(variant);
        const Segment end = readSegment(get(liveVariantPath(variant, QString("seg%1.ts").arg(wrap))).body);
        const Segment start = readSegment(get(liveVariantPath(variant, QString("seg%1.ts").arg(wrap + 1))).body);
        ASSERT_FALSE(end.continuity.isEmpty());
        for (auto it = end.continuity.begin(); it != end.continuity.end(); ++it) {
            SCOPED_TRACE(it.key());
            ASSERT_TRUE(start.continuity.contains(it.key()));
            EXPECT_EQ((it.value().last() + 1) % 16, start.continuity[it.key()].first());
        }
        if (QString(variant) == "600") {
            const double step = (start.pts[videoPid].first() - end.pts[videoPid].last()) / ticks;
            EXPECT_NEAR(step, 0.04, 0.0001) << "one frame at 25 per second";
        }
    }
}

TEST(TransportStreamRetimingTest, TimestampsWrapAtThirtyThreeBitsAndCountersRestartWhereAsked)
{
    // One video packet: PCR in its adaptation field, a PES header with PTS and DTS.
    QByteArray packet(188, char(0xff));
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
    packet[6] = char(nearWrap >> 25);
    packet[7] = char(nearWrap >> 17);
    packet[8] = char(nearWrap >> 9);
    packet[9] = char(nearWrap >> 1);
    packet[10] = char(((nearWrap & 1) << 7) | 0x7e);
    packet[11] = 0;
    const int pes = 12;
    const char pesHeader[] = {0, 0, 1, char(0xe0), 0, 0, char(0x80), char(0xc0), 10};
    std::copy(std::begin(pesHeader), std::end(pesHeader), packet.begin() + pes);
    writeTimestamp(pes + 9, 3, nearWrap);
    writeTimestamp(pes + 14, 1, nearWrap);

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
    EXPECT_EQ(catalogue::hls::payloadPacketCounts(moved).value(videoPid), 1);
}

} // namespace
