/*
 * Tests the HLS media playlist parser: durations, end marker and sequence number, error reasons
 * that name a line, and subtitle renditions in a master playlist. Also tests that VideoOutput
 * keeps only the latest presented frame and notifies observers once per loop turn, however many
 * frames arrived.
 */
#include <gtest/gtest.h>

#include "TestLoop.h"
#include "platform/media/HlsMediaPlaylist.h"
#include "platform/media/VideoOutput.h"

using namespace platform::media;

namespace {

TEST(HlsMediaPlaylistTest, ReadsLengthEndAndSequence)
{
    // A leading byte-order mark and CRLF line ends are accepted, and text after the EXTINF comma
    // is ignored; totalSeconds is 3.5 + 2.5 = 6.
    const auto vod = parseMediaPlaylist("\xEF\xBB\xBF#EXTM3U\r\n#EXT-X-MEDIA-SEQUENCE:7\r\n#EXTINF:3.5,\r\nseg0.ts\r\n"
                                        "#EXTINF:2.5,title\r\nseg1.ts\r\n#EXT-X-ENDLIST\r\n");
    ASSERT_TRUE(vod);
    EXPECT_EQ(vod->segmentDurations, (QList<double>{3.5, 2.5}));
    EXPECT_DOUBLE_EQ(vod->totalSeconds(), 6);
    EXPECT_TRUE(vod->ended);
    EXPECT_EQ(vod->mediaSequence, 7);

    // Without #EXT-X-ENDLIST the playlist counts as live, so ended stays false.
    const auto live = parseMediaPlaylist("#EXTM3U\n#EXTINF:4,\nseg9.ts\n");
    ASSERT_TRUE(live);
    EXPECT_FALSE(live->ended);
}

TEST(HlsMediaPlaylistTest, RefusesDamagedPlaylistsWithTheLine)
{
    struct Case {
        QByteArray text;
        QString reason;
    };
    const Case cases[] = {
        {"", "line 1: the \"#EXTM3U\" header is missing"},
        {"<html>", "line 1: the \"#EXTM3U\" header is missing"},
        {"#EXTM3U\n#EXTINF:abc,\nseg.ts\n", "line 2: EXTINF needs a duration of 0 or more seconds"},
        {"#EXTM3U\n#EXTINF:-1,\nseg.ts\n", "line 2: EXTINF needs a duration of 0 or more seconds"},
        {"#EXTM3U\n#EXTINF:4,\nseg.ts\n#EXTINF:4,\n", "line 4: EXTINF without a segment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString reason;
        EXPECT_FALSE(parseMediaPlaylist(c.text, &reason));
        EXPECT_EQ(reason, c.reason);
    }
}

TEST(HlsMediaPlaylistTest, FindsTheSubtitleRenditionsOfAMaster)
{
    const QByteArray master = "#EXTM3U\n"
                              "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",NAME=\"Lyd\"\n"
                              "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"s\",NAME=\"Norsk\",LANGUAGE=\"nb\",URI=\"s.m3u8\"\n"
                              "#EXT-X-STREAM-INF:BANDWIDTH=1,SUBTITLES=\"s\"\nv.m3u8\n";
    EXPECT_TRUE(isMasterPlaylist(master));
    // Only the SUBTITLES entry becomes an option, carrying its NAME and LANGUAGE; the AUDIO entry
    // is skipped.
    EXPECT_EQ(subtitleRenditions(master), (QList<MediaOption>{{"Norsk", "nb"}}));
}

TEST(VideoOutputTest, KeepsTheLatestFrameAndTellsObserversOncePerTurn)
{
    TestLoop loop;
    const auto output = VideoOutput::make();
    int told = 0;
    const auto id = output->addFrameObserver([&] { ++told; });
    QImage first(4, 2, QImage::Format_RGB32);
    first.fill(Qt::red);
    QImage second(8, 4, QImage::Format_RGB32);
    second.fill(Qt::blue);
    // Two frames before a drain: frameCount counts both, but the observer hears once and sees the
    // 8x4 blue one.
    output->present(first);
    output->present(second);
    EXPECT_EQ(told, 0);
    loop.drainPosted();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(output->frameCount(), 2u);
    EXPECT_EQ(output->frameSize(), QSize(8, 4));
    EXPECT_EQ(output->latestImage().pixelColor(0, 0), QColor(Qt::blue));

    // With the observer removed and the output cleared before the drain, the counter stays at 1
    // and no image remains.
    output->removeFrameObserver(id);
    output->present(first);
    output->clear();
    loop.drainPosted();
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(output->latestImage().isNull());
}

} // namespace
