/*
 * Tests parseMasterPlaylist, which turns HLS master playlist text into variants whose URIs are
 * resolved against the playlist's own URL, or fails with error text. Readable cases check each
 * variant's values and the bandwidth ordering, and a tolerance case checks loose attribute lists.
 * A media playlist must yield an empty variant list. The parameterised suite feeds damaged inputs
 * that must be refused both with and without an error string. Each error must contain a given
 * phrase, usually with the line it came from.
 */
#include <gtest/gtest.h>

#include "platform/media/HlsPlaylist.h"

using namespace platform::media;

namespace {

// Its query string does not reach the resolved variant URIs, as the expected URIs show.
const QUrl playlistUrl(QStringLiteral("https://media.example.test/vod/show/master.m3u8?cc1=name&b=300-900"));

// error may be null, which the damaged cases use to check that failing without asking for error
// text still works.
std::optional<HlsMasterPlaylist> parse(const QByteArray& text, QString* error = nullptr)
{
    return parseMasterPlaylist(text, playlistUrl, error);
}

QStringList uris(const QList<HlsVariant>& variants)
{
    QStringList out;
    for (const auto& variant : variants)
        out.append(variant.uri.toString());
    return out;
}

} // namespace

TEST(HlsPlaylist, ReadsEveryVariantWithItsAttributesAndResolvedUri)
{
    // A byte-order mark, CRLF line ends, other tags and comments between a tag and its URI,
    // a CODECS list whose quotes hold commas, and attributes the parser does not use.
    const QByteArray text =
        "\xEF\xBB\xBF#EXTM3U\r\n"
        "#EXT-X-VERSION:4\r\n"
        "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aac\",NAME=\"Norsk, stereo\",URI=\"audio/nor.m3u8\"\r\n"
        "#EXT-X-STREAM-INF:BANDWIDTH=600000,AVERAGE-BANDWIDTH=550000,CODECS=\"avc1.4d401f,mp4a.40.2\","
        "RESOLUTION=640x360,FRAME-RATE=25.000,AUDIO=\"aac\"\r\n"
        "\r\n"
        "# the low one\r\n"
        "low/index.m3u8\r\n"
        "#EXT-X-I-FRAME-STREAM-INF:BANDWIDTH=90000,URI=\"iframes.m3u8\"\r\n"
        "#EXT-X-STREAM-INF:BANDWIDTH=1400000,CODECS=\"avc1.640028,mp4a.40.2\",RESOLUTION=1280x720\r\n"
        "/other/high.m3u8?token=1\r\n"
        "#EXT-X-STREAM-INF:BANDWIDTH=64000,CODECS=\"mp4a.40.2\"\r\n"
        "https://audio.example.test/a.m3u8\r\n";

    QString error;
    const auto playlist = parse(text, &error);
    ASSERT_TRUE(playlist) << error.toStdString();
    // Three variants: the media and I-frame tags do not count, and comments and blank lines
    // between a stream-inf tag and its URI are skipped.
    ASSERT_EQ(playlist->variants.size(), 3);

    const HlsVariant& low = playlist->variants[0];
    EXPECT_EQ(low.bandwidth, 600000);
    EXPECT_EQ(low.averageBandwidth, 550000);
    EXPECT_EQ(low.codecs, (QStringList{"avc1.4d401f", "mp4a.40.2"}));
    EXPECT_EQ(low.codecsText(), "avc1.4d401f,mp4a.40.2");
    EXPECT_EQ(low.resolution, QSize(640, 360));

    const HlsVariant& audio = playlist->variants[2];
    EXPECT_EQ(audio.bandwidth, 64000);
    // A missing AVERAGE-BANDWIDTH reads as 0, and a missing RESOLUTION as an invalid size.
    EXPECT_EQ(audio.averageBandwidth, 0);
    EXPECT_EQ(audio.codecs, QStringList{"mp4a.40.2"});
    EXPECT_FALSE(audio.resolution.isValid());

    // A relative URI resolves against the playlist's folder, so low/index.m3u8 becomes
    // .../vod/show/low/index.m3u8. A URI that starts with a slash keeps only the host, and an
    // absolute URI is kept as it is.
    EXPECT_EQ(uris(playlist->variants), (QStringList{
        "https://media.example.test/vod/show/low/index.m3u8",
        "https://media.example.test/other/high.m3u8?token=1",
        "https://audio.example.test/a.m3u8",
    }));
    // Ascending bandwidth: 64000, then 600000, then 1400000.
    EXPECT_EQ(uris(playlist->variantsByBandwidth()), (QStringList{
        "https://audio.example.test/a.m3u8",
        "https://media.example.test/vod/show/low/index.m3u8",
        "https://media.example.test/other/high.m3u8?token=1",
    }));
}

TEST(HlsPlaylist, ToleratesLooseButReadableAttributeLists)
{
    // Blanks around attributes, a trailing comma, a repeated name (the first counts), an
    // unquoted CODECS, LF-only lines and no final line end.
    const QByteArray text =
        "#EXTM3U\n"
        "#EXT-X-STREAM-INF: BANDWIDTH=300000 , CODECS=avc1.42e01e, BANDWIDTH=1,\n"
        "a.m3u8\n"
        "#EXT-X-STREAM-INF:BANDWIDTH=300000\n"
        "b.m3u8";
    const auto playlist = parse(text);
    ASSERT_TRUE(playlist);
    ASSERT_EQ(playlist->variants.size(), 2);
    EXPECT_EQ(playlist->variants[0].bandwidth, 300000);
    EXPECT_EQ(playlist->variants[0].codecs, QStringList{"avc1.42e01e"});
    EXPECT_TRUE(playlist->variants[1].codecs.isEmpty());
    // Both variants have bandwidth 300000, so a sort that is not stable could swap them.
    EXPECT_EQ(uris(playlist->variantsByBandwidth()), uris(playlist->variants)) << "equal bandwidths keep their order";
}

TEST(HlsPlaylist, AMediaPlaylistHasNoVariants)
{
    // There are only segment lines and no stream-inf tag, so parsing succeeds with no variants.
    const auto playlist = parse("#EXTM3U\n#EXT-X-TARGETDURATION:6\n#EXTINF:6.0,\nseg1.ts\n#EXTINF:6.0,\nseg2.ts\n");
    ASSERT_TRUE(playlist);
    EXPECT_TRUE(playlist->variants.isEmpty());
}

// errorMentions is a substring the error text must contain, which pins the part of the message
// that matters without fixing the rest.
struct DamagedCase {
    const char* name;
    QByteArray text;
    const char* errorMentions;
};

// Lets gtest print a case by its name rather than by its bytes.
void PrintTo(const DamagedCase& damagedCase, std::ostream* out)
{
    *out << damagedCase.name;
}

class HlsPlaylistDamaged : public ::testing::TestWithParam<DamagedCase> { };

TEST_P(HlsPlaylistDamaged, GivesAClearErrorAndNoPlaylist)
{
    QString error;
    EXPECT_FALSE(parse(GetParam().text, &error));
    EXPECT_TRUE(error.contains(QLatin1String(GetParam().errorMentions))) << error.toStdString();
    EXPECT_FALSE(parse(GetParam().text)) << "no error text asked for";
}

// The last argument turns each case name into the test name, so names must be unique and valid as
// test names. tooLarge is the 8-byte header plus maximumHlsPlaylistSize bytes, so it is 8 bytes
// over the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, HlsPlaylistDamaged,
    ::testing::Values(
        DamagedCase { "empty", "", "empty" },
        DamagedCase { "onlyAByteOrderMark", "\xEF\xBB\xBF", "empty" },
        DamagedCase { "noHeader", "#EXT-X-STREAM-INF:BANDWIDTH=1\na.m3u8\n", "line 1: the first line is not #EXTM3U" },
        DamagedCase { "headerNotFirst", "\n#EXTM3U\n", "line 1:" },
        DamagedCase { "htmlInstead", "<html><body>502</body></html>", "#EXTM3U" },
        DamagedCase { "uriMissingAtTheEnd", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\n# nothing\n", "line 2: the stream-inf tag has no URI" },
        DamagedCase { "uriMissingBeforeTheNextTag",
                      "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\n#EXT-X-STREAM-INF:BANDWIDTH=2\nb.m3u8\n", "line 2: the stream-inf tag has no URI" },
        DamagedCase { "noBandwidth", "#EXTM3U\n#EXT-X-STREAM-INF:CODECS=\"avc1\"\na.m3u8\n", "line 2: the stream-inf tag has no BANDWIDTH" },
        DamagedCase { "noAttributes", "#EXTM3U\n#EXT-X-STREAM-INF\na.m3u8\n", "no BANDWIDTH" },
        DamagedCase { "negativeBandwidth", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=-1\na.m3u8\n", "BANDWIDTH \"-1\"" },
        DamagedCase { "bandwidthWithLetters", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=12k\na.m3u8\n", "BANDWIDTH \"12k\"" },
        DamagedCase { "bandwidthAsAReal", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=6e5\na.m3u8\n", "BANDWIDTH \"6e5\"" },
        DamagedCase { "emptyBandwidth", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=,CODECS=\"a\"\na.m3u8\n", "BANDWIDTH \"\"" },
        DamagedCase { "bandwidthOverflow", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=99999999999999999999\na.m3u8\n", "BANDWIDTH" },
        DamagedCase { "badAverageBandwidth", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1,AVERAGE-BANDWIDTH=x\na.m3u8\n", "AVERAGE-BANDWIDTH \"x\"" },
        DamagedCase { "badResolution", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1,RESOLUTION=1280\na.m3u8\n", "RESOLUTION \"1280\"" },
        DamagedCase { "zeroResolution", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1,RESOLUTION=0x720\na.m3u8\n", "RESOLUTION" },
        DamagedCase { "unclosedQuote", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1,CODECS=\"avc1,mp4a\na.m3u8\n", "quoted value of CODECS is not closed" },
        DamagedCase { "textAfterQuote", "#EXTM3U\n#EXT-X-STREAM-INF:CODECS=\"avc1\"x,BANDWIDTH=1\na.m3u8\n", "after the quoted value of CODECS" },
        DamagedCase { "attributeWithoutValue", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH\na.m3u8\n", "\"BANDWIDTH\" has no value" },
        DamagedCase { "attributeWithoutName", "#EXTM3U\n#EXT-X-STREAM-INF:=1,BANDWIDTH=1\na.m3u8\n", "no name" },
        DamagedCase { "invalidUri", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nhttp://[::1\n", "line 3: \"http://[::1\" is not a valid URI" },
        DamagedCase { "uriThatDoesNotResolve", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nhttps:/..//cdn.example.test/a.m3u8\n",
                      "line 3: \"https:/..//cdn.example.test/a.m3u8\" does not resolve" },
        DamagedCase { "tooLarge", "#EXTM3U\n" + QByteArray(maximumHlsPlaylistSize, '#'), "more than a master playlist" }),
    [](const auto& info) { return std::string(info.param.name); });
