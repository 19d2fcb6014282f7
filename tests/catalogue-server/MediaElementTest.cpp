/*
 * Tests the /mediaelement/<mediaId> answers of the demo API against the programmes of the demo
 * catalogue. It covers key checking, one master playlist asset per part, channels and the birthday
 * song as media ids, measurement keys that match the programme's statistics, and rights that leave
 * a programme without assets. The fixture finds a catalogue programme with a predicate and
 * compares the JSON the server gives for its media id. The fixture's `now` decides what is
 * available, and changing it or the demo's Norwegian-address flag changes the next answer.
 */
#include "DemoApiFixture.h"

#include <QUrl>

using catalogue::demo::DemoProgram;
using catalogue::demo::Measurement;

class MediaElementTest : public DemoApiTest {
protected:
    // The first programme of the catalogue for which `holds` is true; fails the test when none is.
    const DemoProgram* findProgram(const std::function<bool(const DemoProgram&)>& holds)
    {
        // The catalogue is kept in `data`, so the returned pointer into its programmes outlives
        // this call.
        data = catalogue();
        const auto found = std::find_if(data->programs().begin(), data->programs().end(), holds);
        EXPECT_NE(found, data->programs().end());
        // EXPECT rather than ASSERT, so a miss returns nullptr, which callers then check with
        // ASSERT_TRUE.
        return found == data->programs().end() ? nullptr : &*found;
    }
    bool playableHere(const DemoProgram& program) const
    {
        // Live channels are excluded, and availability is judged at the fixture's `now` in
        // milliseconds since the epoch.
        return !program.isLiveChannel() && program.isAvailableAt(now.toMSecsSinceEpoch());
    }
    // Always sends demo-key, so these answers are about content rather than access.
    QJsonObject element(const QString& mediaId) { return getObject("/mediaelement/" + mediaId + "?APIKey=demo-key"); }

    std::shared_ptr<const catalogue::demo::DemoCatalogue> data;
};

TEST_F(MediaElementTest, OnlyTheConfiguredKeyIsAcceptedAndNoAnswerRepeatsIt)
{
    const DemoProgram* program = findProgram([this](const DemoProgram& p) { return playableHere(p); });
    ASSERT_TRUE(program);
    const QString path = "/mediaelement/" + program->mediaId;
    struct Case {
        QString query;
        int status;
    };
    // No key or an empty one gives 401; the parameter name is case-sensitive, so apikey counts as
    // missing; a wrong key, or the right one in other letter case, gives 403.
    const Case cases[] = {
        {"", 401}, {"?APIKey=", 401}, {"?apikey=demo-key", 401}, {"?APIKey=wrong-key", 403}, {"?APIKey=DEMO-KEY", 403},
        {"?APIKey=demo-key", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        const HttpResult result = get(path + c.query);
        EXPECT_EQ(result.status, c.status);
        // No answer, accepted or refused, echoes a key back in its body.
        EXPECT_FALSE(result.body.contains("demo-key") || result.body.contains("wrong-key"));
    }
    EXPECT_EQ(get("/mediaelement/NONE00000000?APIKey=wrong-key").status, 403) << "the key is checked first";

    const QString key = "0123456789abcdef0123456789abcdef";
    // Setting a key replaces demo-key rather than adding to it, so the old key is now 403.
    server.demo().setApiKey(key);
    EXPECT_EQ(get(path + "?APIKey=demo-key").status, 403);
    const HttpResult accepted = get(path + "?APIKey=" + key);
    EXPECT_EQ(accepted.status, 200);
    EXPECT_FALSE(accepted.body.contains(key.toUtf8()));
}

TEST_F(MediaElementTest, EachPartHasAnAssetWhoseUrlIsAMasterPlaylistOnThisServer)
{
    const DemoProgram* program =
        findProgram([this](const DemoProgram& p) { return playableHere(p) && p.partDurationsMs.size() > 1; });
    ASSERT_TRUE(program);
    const QJsonObject answer = element(program->mediaId);
    EXPECT_FALSE(answer["isLive"].toBool());
    const QJsonArray assets = answer["mediaAssets"].toArray();
    ASSERT_EQ(assets.size(), program->partDurationsMs.size());
    for (int part = 0; part < assets.size(); ++part) {
        SCOPED_TRACE(part);
        const QUrl url(assets[part]["url"].toString());
        // The asset at index n points to hls/<mediaId>/<n>/master.m3u8 on this server; e.g. the
        // second part uses .../1/master.m3u8.
        EXPECT_EQ(url, server.url(QString("hls/%1/%2/master.m3u8").arg(program->mediaId).arg(part)));
        const HttpResult playlist = get(url.path());
        EXPECT_EQ(playlist.status, 200);
        EXPECT_EQ(playlist.header("Content-Type"), "application/vnd.apple.mpegurl");
        EXPECT_TRUE(playlist.body.startsWith("#EXTM3U\n"));
        EXPECT_EQ(playlist.body.count("#EXT-X-STREAM-INF:"), 3);
        EXPECT_EQ(playlist.body.count("avc1"), 2);
    }
    // An index equal to the number of parts is one past the last part, so 404.
    EXPECT_EQ(get(QString("/hls/%1/%2/master.m3u8").arg(program->mediaId).arg(assets.size())).status, 404);
}

TEST_F(MediaElementTest, ChannelsAndTheBirthdaySongAreMediaIdsToo)
{
    struct Case {
        const char* mediaId;
        bool isLive;
    };
    // zulpobbo and zul1 are live, demo-birthday-song isn't; each has exactly one asset, at part 0.
    for (const Case c : {Case{"zulpobbo", true}, Case{"zul1", true}, Case{"demo-birthday-song", false}}) {
        SCOPED_TRACE(c.mediaId);
        const QJsonObject answer = element(c.mediaId);
        EXPECT_EQ(answer["isLive"].toBool(), c.isLive);
        ASSERT_EQ(answer["mediaAssets"].toArray().size(), 1);
        EXPECT_EQ(QUrl(answer["mediaAssets"][0]["url"].toString()).path(),
                  QString("/hls/%1/0/master.m3u8").arg(c.mediaId));
    }

    // The live player merges these three into the programme's statistics.
    const QJsonObject live = element("zulpobbo");
    EXPECT_FALSE(live["scoresStatistics"]["springStreamStream"].toString().isEmpty());
    EXPECT_TRUE(live["mediaAnalytics"].isObject());
    // The beacon URL starts with this server's base URL, so beacons come back to it.
    EXPECT_TRUE(live["akamaiBeacon"].toString().startsWith(server.baseUrl().toString()));
}

// The measurement set-up of the programme and of its media element agree.
TEST_F(MediaElementTest, MeasurementKeysFollowTheProgrammesStatistics)
{
    struct Case {
        Measurement measurement;
        QStringList statisticsKeys;
        bool hasAkamai;
    };
    // Full carries the akamai key and gives mediaAnalytics; FlatKeys carries flat show, title and
    // category keys but no akamai; None has no statistics, and so no scoresStatistics or
    // akamaiBeacon.
    const Case cases[] = {
        {Measurement::Full, {"springStreamStream", "akamai", "akamaiBeacon"}, true},
        {Measurement::FlatKeys, {"springStreamStream", "akamaiBeacon", "show", "title", "category"}, false},
        {Measurement::None, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.measurement));
        const DemoProgram* program = findProgram([&](const DemoProgram& p) {
            return playableHere(p) && p.measurement == c.measurement && !p.rights.geoblocked;
        });
        ASSERT_TRUE(program);
        const QJsonObject json = getObject("/v1/programs/" + program->programId);
        EXPECT_EQ(json.contains("statistics"), !c.statisticsKeys.isEmpty());
        for (const QString& key : c.statisticsKeys)
            EXPECT_TRUE(json["statistics"].toObject().contains(key)) << key.toStdString();
        EXPECT_EQ(json["statistics"].toObject().contains("akamai"), c.hasAkamai);

        const QJsonObject answer = element(program->mediaId);
        EXPECT_EQ(answer.contains("scoresStatistics"), !c.statisticsKeys.isEmpty());
        EXPECT_EQ(answer.contains("akamaiBeacon"), !c.statisticsKeys.isEmpty());
        EXPECT_EQ(answer.contains("mediaAnalytics"), c.hasAkamai);
        if (!c.statisticsKeys.isEmpty()) {
            // The element's springStreamStream must be the same value as the programme's, not
            // merely present.
            EXPECT_EQ(answer["scoresStatistics"]["springStreamStream"], json["statistics"]["springStreamStream"]);
        }
    }
}

TEST_F(MediaElementTest, ProgrammesThatMayNotPlayNowHaveNoAssets)
{
    // Upcoming means availableFrom lies after now; expired means availableTo is set and lies
    // before now.
    const DemoProgram* upcoming = findProgram(
        [this](const DemoProgram& p) { return *p.rights.availableFrom > now.toMSecsSinceEpoch(); });
    const DemoProgram* expired = findProgram([this](const DemoProgram& p) {
        return p.rights.availableTo && *p.rights.availableTo < now.toMSecsSinceEpoch();
    });
    const DemoProgram* blocked =
        findProgram([this](const DemoProgram& p) { return playableHere(p) && p.rights.geoblocked; });
    const DemoProgram* open =
        findProgram([this](const DemoProgram& p) { return playableHere(p) && !p.rights.geoblocked; });
    ASSERT_TRUE(upcoming && expired && blocked && open);

    EXPECT_EQ(element(upcoming->mediaId)["mediaAssets"].toArray().size(), 0);
    EXPECT_EQ(element(upcoming->mediaId)["messageType"].toString(), "NotAvailable");
    EXPECT_EQ(element(expired->mediaId)["mediaAssets"].toArray().size(), 0);
    // While the address counts as Norwegian, a geoblocked programme still has assets.
    EXPECT_FALSE(element(blocked->mediaId)["mediaAssets"].toArray().isEmpty());

    // A non-Norwegian address empties geoblocked programmes and the zulpobbo channel, but leaves
    // open programmes playable.
    server.demo().setAddressNorwegian(false);
    EXPECT_EQ(element(blocked->mediaId)["mediaAssets"].toArray().size(), 0);
    EXPECT_EQ(element(blocked->mediaId)["messageType"].toString(), "Geoblocked");
    EXPECT_EQ(element("zulpobbo")["mediaAssets"].toArray().size(), 0) << "the channel is for Norway only";
    EXPECT_FALSE(element(open->mediaId)["mediaAssets"].toArray().isEmpty());

    // Once published, the upcoming programme plays.
    server.demo().setAddressNorwegian(true);
    // Moving `now` to exactly availableFrom makes the programme playable, so the start of its
    // window is inclusive.
    now = QDateTime::fromMSecsSinceEpoch(*upcoming->rights.availableFrom, Qt::UTC);
    EXPECT_FALSE(element(upcoming->mediaId)["mediaAssets"].toArray().isEmpty());
}
