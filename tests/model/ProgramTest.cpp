/*
 * Checks Program, a catalogue entry whose keys are indexed by Program::Field. Typed readers return
 * std::optional and answer empty when the stored value has another JSON type, while has, value and
 * toDictionary still see exactly what was stored. toDictionary writes one key per field and fills
 * unset ones with per-field defaults. Equality rests on a text programId, and a live player answer
 * is merged into the statistics dictionary by rules for three keys.
 */
#include "model/Program.h"
#include "model/ProgramSource.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

using Field = Program::Field;

// Fails the calling test on a syntax error but still returns document.object(), which is an empty
// object when parsing failed.
QJsonObject parse(const char* json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return document.object();
}

// An episode as the catalogue API sends it, after the request layer has renamed "description",
// with one key the model does not know.
const char* const episodeJson = R"({
  "programId": "msui22009314", "seriesId": "snurre-sprett", "title": "Snurre Sprett",
  "programDescription": "Snurre lurer jegeren igjen.", "episodeNumberOrDate": "Episode 14",
  "imageId": "img-ep-14", "seriesImageId": "img-series", "plugImageId": "img-plug",
  "plugTitle": "Nye episoder", "legalAge": "6", "legalAgeDisplayValue": "6 år",
  "mediaUrl": "https://media.example/ep14", "channelId": "zulpobbo", "source": "popular",
  "size": "medium", "kickerTitle": "Kicker", "labelText": "Nyhet", "promoText": "Se nå",
  "fullTitle": "Snurre Sprett: Episode 14", "review": "Bra", "relativeOriginUrl": "/serie/snurre",
  "duration": 1320000, "plannedStart": 1418626800000, "actualStart": 1418626860000,
  "seasonId": 51201, "isAvailable": true, "hasSubtitles": false, "startNextEpisode": 1290000,
  "timestamp": 12.5, "hasReview": false, "numberOfAvailableEpisodes": 26,
  "category": {"id": "barn", "displayValue": "Barn"},
  "onDemandUsageRights": {"from": 1, "to": 2},
  "series": {"seasonIds": [{"id": 51201, "name": "Sesong 1"}]},
  "statistics": {"springStreamStream": "zul/pobbo/snurre", "akamai": {"title": "x"}},
  "epgEntries": [{"programId": "live-1", "epgEntries": [{"programId": "live-1a"}]}],
  "parts": [{"duration": 660000}, {"duration": 660000}],
  "contributors": [{"name": "Ola", "role": "Stemme"}], "shortIndexPoints": [],
  "usageRights": {"availableFrom": 1418626800000, "availableTo": 1734246000000, "geoblocked": true},
  "more": {"url": "/more"}, "liveProgramMetadata": null,
  "somethingNew": "dropped"
})";

// Numbers come back as double, source and size as their constants, and dictionaries and lists just
// as they were sent.
TEST(Program, readsEveryPropertyOfACatalogueEntry)
{
    const QJsonObject json = parse(episodeJson);
    const Program program(json);

    EXPECT_EQ(program.programId(), "msui22009314");
    EXPECT_EQ(program.seriesId(), "snurre-sprett");
    EXPECT_EQ(program.title(), "Snurre Sprett");
    EXPECT_EQ(program.programDescription(), "Snurre lurer jegeren igjen.");
    EXPECT_EQ(program.episodeNumberOrDate(), "Episode 14");
    EXPECT_EQ(program.imageId(), "img-ep-14");
    EXPECT_EQ(program.seriesImageId(), "img-series");
    EXPECT_EQ(program.plugImageId(), "img-plug");
    EXPECT_EQ(program.plugTitle(), "Nye episoder");
    EXPECT_EQ(program.legalAge(), "6");
    EXPECT_EQ(program.legalAgeDisplayValue(), QString::fromUtf8("6 år"));
    EXPECT_EQ(program.mediaUrl(), "https://media.example/ep14");
    EXPECT_EQ(program.channelId(), "zulpobbo");
    // source() holds text, so it compares both with a ProgramSource constant here and with a plain
    // string in settersStoreAndUnset.
    EXPECT_EQ(program.source(), ProgramSource::popular);
    EXPECT_EQ(program.size(), ProgramSize::medium);
    EXPECT_EQ(program.kickerTitle(), "Kicker");
    EXPECT_EQ(program.labelText(), "Nyhet");
    EXPECT_EQ(program.promoText(), QString::fromUtf8("Se nå"));
    EXPECT_EQ(program.fullTitle(), "Snurre Sprett: Episode 14");
    EXPECT_EQ(program.review(), "Bra");
    EXPECT_EQ(program.relativeOriginUrl(), "/serie/snurre");

    EXPECT_EQ(program.duration(), 1320000.0);
    // Times in milliseconds since 1970 exceed 32 bits and must come through exactly.
    EXPECT_EQ(program.plannedStart(), 1418626800000.0);
    EXPECT_EQ(program.actualStart(), 1418626860000.0);
    EXPECT_EQ(program.seasonId(), 51201.0);
    EXPECT_EQ(program.startNextEpisode(), 1290000.0);
    EXPECT_EQ(program.timestamp(), 12.5);
    EXPECT_EQ(program.numberOfAvailableEpisodes(), 26.0);
    EXPECT_EQ(program.isAvailable(), true);
    EXPECT_EQ(program.hasSubtitles(), false);
    EXPECT_EQ(program.hasReview(), false);

    EXPECT_EQ(program.category(), json["category"].toObject());
    EXPECT_EQ(program.onDemandUsageRights(), json["onDemandUsageRights"].toObject());
    EXPECT_EQ(program.series(), json["series"].toObject());
    EXPECT_EQ(program.statistics(), json["statistics"].toObject());
    EXPECT_EQ(program.epgEntries(), json["epgEntries"].toArray());
    EXPECT_EQ(program.parts(), json["parts"].toArray());
    EXPECT_EQ(program.contributors(), json["contributors"].toArray());
    EXPECT_EQ(program.shortIndexPoints(), QJsonArray());
    // usageRights and more come back as a QJsonValue rather than an object, so they are compared
    // with the raw value.
    EXPECT_EQ(program.usageRights(), json["usageRights"]);
    EXPECT_EQ(program.more(), json["more"]);
    // A present null is kept as null, not dropped.
    EXPECT_TRUE(program.liveProgramMetadata().isNull());
    EXPECT_TRUE(program.has(Field::liveProgramMetadata));

    // Every key of the entry except the unknown one is taken back out unchanged.
    QJsonObject expected = json;
    expected.remove("somethingNew");
    // toDictionary writes all fieldCount keys, so this whole-object equality also proves that
    // episodeJson names every field.
    EXPECT_EQ(program.toDictionary(), expected);
}

// The raw API key "description" is ignored: only "programDescription" fills the field, and the
// unknown key is not carried into toDictionary.
TEST(Program, descriptionIsReadOnlyUnderItsRenamedKey)
{
    const Program direct(parse(R"({"programId": "a", "description": "Fra API-et"})"));
    EXPECT_FALSE(direct.programDescription());
    EXPECT_FALSE(direct.toDictionary().contains("description"));
}

TEST(Program, blankProgrammeHasEverythingUnset)
{
    const Program blank;
    // Fields run from 0 to fieldCount - 1, so each index is cast to a Field and keyOf names the
    // one that fails.
    for (int i = 0; i < Program::fieldCount; ++i)
        EXPECT_FALSE(blank.has(static_cast<Field>(i))) << Program::keyOf(static_cast<Field>(i)).toStdString();
    // usageRights() returns the stored QJsonValue as it is, so an unset one is undefined rather
    // than null.
    EXPECT_TRUE(blank.usageRights().isUndefined());
}

TEST(Program, initFromDictionaryReplacesEarlierContents)
{
    Program program(parse(episodeJson));
    // initFromDictionary clears every field first, so keys missing from the new dictionary become
    // unset instead of keeping episodeJson's values.
    program.initFromDictionary(parse(R"({"title": "Ny"})"));
    EXPECT_EQ(program.title(), "Ny");
    EXPECT_FALSE(program.programId());
    EXPECT_FALSE(program.has(Field::statistics));
}

TEST(Program, settersStoreAndUnset)
{
    Program program;
    program.setProgramId("p1");
    program.setSource(ProgramSource::addProfile);
    // 1418626800000 is past 32 bits and must be stored exactly.
    program.setPlannedStart(1418626800000);
    program.setIsAvailable(true);
    program.setUsageRights(QJsonObject{{"geoblocked", false}});
    EXPECT_EQ(program.value(Field::programId), QJsonValue("p1"));
    EXPECT_EQ(program.source(), "addProfile");
    EXPECT_EQ(program.plannedStart(), 1418626800000.0);
    EXPECT_EQ(program.isAvailable(), true);
    EXPECT_EQ(program.usageRights().toObject().value("geoblocked"), QJsonValue(false));

    // std::nullopt unsets the field; toDictionary then writes the default empty text rather than
    // dropping the key.
    program.setProgramId(std::nullopt);
    EXPECT_FALSE(program.has(Field::programId));
    EXPECT_EQ(program.toDictionary().value("programId"), QJsonValue(QString()));
}

TEST(Program, toDictionaryWritesDefaultsForUnsetProperties)
{
    const QJsonObject dictionary = Program().toDictionary();
    // One key per field, set or not.
    ASSERT_EQ(dictionary.size(), Program::fieldCount);

    const QJsonValue emptyText = QString();
    const QJsonValue emptyDictionary = QJsonObject();
    const QJsonValue emptyList = QJsonArray();
    // Defaults differ by field: category and onDemandUsageRights default to empty text, the other
    // dictionaries to an empty dictionary, lists to an empty list, start times to 0, flags to
    // false and the other numbers to -1.
    const struct {
        const char* key;
        QJsonValue expected;
    } cases[] = {
        {"programId", emptyText},
        {"programDescription", emptyText},
        {"relativeOriginUrl", emptyText},
        {"category", emptyText},
        {"onDemandUsageRights", emptyText},
        {"liveProgramMetadata", emptyDictionary},
        {"series", emptyDictionary},
        {"statistics", emptyDictionary},
        {"usageRights", emptyDictionary},
        {"more", emptyDictionary},
        {"epgEntries", emptyList},
        {"parts", emptyList},
        {"contributors", emptyList},
        {"shortIndexPoints", emptyList},
        {"actualStart", 0},
        {"plannedStart", 0},
        {"hasReview", false},
        {"hasSubtitles", false},
        {"isAvailable", false},
        {"duration", -1},
        {"seasonId", -1},
        {"timestamp", -1},
        {"numberOfAvailableEpisodes", -1},
        {"startNextEpisode", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dictionary.value(c.key), c.expected) << c.key;

    // Every text property defaults to empty text.
    const Field textFields[] = {
        Field::programId, Field::seriesId, Field::title, Field::programDescription,
        Field::episodeNumberOrDate, Field::imageId, Field::seriesImageId, Field::plugImageId,
        Field::plugTitle, Field::legalAge, Field::legalAgeDisplayValue, Field::mediaUrl,
        Field::channelId, Field::source, Field::size, Field::kickerTitle, Field::labelText,
        Field::promoText, Field::fullTitle, Field::review, Field::relativeOriginUrl,
    };
    for (Field field : textFields)
        EXPECT_EQ(dictionary.value(Program::keyOf(field)), emptyText) << Program::keyOf(field).toStdString();
}

// A value of the wrong JSON type, null included, makes the typed reader answer empty, yet has,
// value and toDictionary keep it; for example toDictionary gives back 12345 for programId instead
// of empty text.
TEST(Program, valuesOfAnotherJsonTypeAreStoredButReadAsAbsent)
{
    const struct {
        Field field;
        QJsonValue stored;
        bool (*typedReaderAnswers)(const Program&);
    } cases[] = {
        {Field::programId, 12345, [](const Program& p) { return p.programId().has_value(); }},
        {Field::title, QJsonValue::Null, [](const Program& p) { return p.title().has_value(); }},
        {Field::legalAge, 6, [](const Program& p) { return p.legalAge().has_value(); }},
        {Field::source, QJsonArray{"live"}, [](const Program& p) { return p.source().has_value(); }},
        {Field::duration, "1320000", [](const Program& p) { return p.duration().has_value(); }},
        {Field::plannedStart, QJsonValue::Null, [](const Program& p) { return p.plannedStart().has_value(); }},
        {Field::seasonId, true, [](const Program& p) { return p.seasonId().has_value(); }},
        {Field::isAvailable, "true", [](const Program& p) { return p.isAvailable().has_value(); }},
        {Field::hasSubtitles, QJsonObject(), [](const Program& p) { return p.hasSubtitles().has_value(); }},
        {Field::statistics, "none", [](const Program& p) { return p.statistics().has_value(); }},
        {Field::category, "Barn", [](const Program& p) { return p.category().has_value(); }},
        {Field::series, QJsonArray(), [](const Program& p) { return p.series().has_value(); }},
        {Field::parts, QJsonObject{{"duration", 1}}, [](const Program& p) { return p.parts().has_value(); }},
        {Field::epgEntries, QJsonValue::Null, [](const Program& p) { return p.epgEntries().has_value(); }},
    };
    for (const auto& c : cases) {
        const QString key = Program::keyOf(c.field);
        SCOPED_TRACE(key.toStdString());
        // Each case stores only its own key, so nothing else can answer for it.
        const Program program(QJsonObject{{key, c.stored}});
        EXPECT_FALSE(c.typedReaderAnswers(program));
        // The value itself is kept as it came, and toDictionary gives it back, not the default.
        EXPECT_TRUE(program.has(c.field));
        EXPECT_EQ(program.value(c.field), c.stored);
        EXPECT_EQ(program.toDictionary().value(key), c.stored);
    }
}

// Flags take numbers as well: 1 reads as true and 0 as false, though text such as "true" reads as
// absent.
TEST(Program, flagsAcceptNumbersAsWellAsBooleans)
{
    EXPECT_EQ(Program(QJsonObject{{"isAvailable", 1}}).isAvailable(), true);
    EXPECT_EQ(Program(QJsonObject{{"hasSubtitles", 0}}).hasSubtitles(), false);
    EXPECT_EQ(Program(QJsonObject{{"hasReview", true}}).hasReview(), true);
}

// Stores the id through setValue instead of the typed setter, so ids of any JSON type can be
// tried.
Program withId(const QJsonValue& id)
{
    Program program;
    program.setValue(Field::programId, id);
    return program;
}

TEST(Program, equality)
{
    Program a = withId("p1");
    a.setTitle("Første");
    Program b = withId("p1");
    b.setTitle("Annen");
    b.setDuration(10);

    // Both sides need a text programId, compared exactly so case matters; a missing, numeric or
    // null id never matches, while empty text is a valid id.
    const struct {
        const char* name;
        Program left;
        Program right;
        bool equal;
    } cases[] = {
        {"same id, other fields differ", a, b, true},
        {"different ids", withId("p1"), withId("p2"), false},
        {"ids differ only in case", withId("p1"), withId("P1"), false},
        {"two blank programmes", Program(), Program(), false},
        {"one side without id", a, Program(), false},
        {"numeric ids are not ids", withId(7), withId(7), false},
        {"null ids", withId(QJsonValue::Null), withId(QJsonValue::Null), false},
        {"empty text ids are ids", withId(""), withId(""), true},
    };
    // Each case is checked in both directions and through operator==, so the rule has to be
    // symmetric.
    for (const auto& c : cases) {
        EXPECT_EQ(c.left.isEqual(c.right), c.equal) << c.name;
        EXPECT_EQ(c.right.isEqual(c.left), c.equal) << c.name;
        EXPECT_EQ(c.left == c.right, c.equal) << c.name;
    }

    // Any object equals itself, with or without an id.
    const Program blank;
    EXPECT_TRUE(blank.isEqual(blank));
    EXPECT_TRUE(a.isEqual(a));
}

// isEqual also takes a QJsonValue: a dictionary matches on its "programId" text, and any other
// JSON type is unequal, even text equal to the id or a list that holds a match.
TEST(Program, equalityWithDictionaries)
{
    const Program program = withId("p1");
    EXPECT_TRUE(program.isEqual(QJsonObject{{"programId", "p1"}, {"title", "x"}}));
    EXPECT_FALSE(program.isEqual(QJsonObject{{"programId", "p2"}}));
    EXPECT_FALSE(program.isEqual(QJsonObject{{"title", "p1"}}));
    EXPECT_FALSE(withId(1).isEqual(QJsonObject{{"programId", 1}}));
    EXPECT_FALSE(Program().isEqual(QJsonObject{{"programId", QJsonValue::Null}}));
    EXPECT_FALSE(Program().isEqual(QJsonObject()));
    // Neither a programme nor a dictionary.
    EXPECT_FALSE(program.isEqual(QJsonValue("p1")));
    EXPECT_FALSE(program.isEqual(QJsonArray{QJsonObject{{"programId", "p1"}}}));
}

TEST(Program, equalityDrivesListSearches)
{
    const std::vector<Program> list = {withId("a"), withId("b"), Program()};
    // std::find uses operator==, so the copy withId("b") is found at index 1.
    EXPECT_EQ(std::find(list.begin(), list.end(), withId("b")) - list.begin(), 1);
    // A blank programme is found only as itself, never by a copy.
    EXPECT_EQ(std::find(list.begin(), list.end(), Program()), list.end());
}

// The merge handles three keys: springStreamStream from scoresStatistics, akamai from
// mediaAnalytics, and akamaiBeacon. Each one the answer lacks is removed, and every other key
// already in statistics stays.
TEST(Program, liveStatisticsMergeSetsRemovesAndKeeps)
{
    Program live;
    live.setStatistics(QJsonObject{
        {"springStreamStream", "old"}, {"akamai", QJsonObject{{"old", 1}}},
        {"akamaiBeacon", "https://old"}, {"other", "kept"}});

    live.setLivePlayerQOSStatisticsFromDictionary(parse(R"({
      "mediaAssets": [{"url": "https://stream/live.m3u8"}], "isLive": true,
      "scoresStatistics": {"springStreamStream": "zul/live"},
      "akamaiBeacon": "https://beacon/config.xml"
    })"));

    // akamai is gone because the answer had no mediaAnalytics, and mediaAssets and isLive are not
    // copied over.
    EXPECT_EQ(live.statistics(), (QJsonObject{{"springStreamStream", "zul/live"},
                                             {"akamaiBeacon", "https://beacon/config.xml"},
                                             {"other", "kept"}}));
}

TEST(Program, liveStatisticsMergeStartsFromNothing)
{
    Program live;
    live.setLivePlayerQOSStatisticsFromDictionary(parse(R"({
      "scoresStatistics": {"springStreamStream": "zul/live"},
      "mediaAnalytics": {"title": "ZUL Pobbo", "category": "live"},
      "akamaiBeacon": "https://beacon/config.xml"
    })"));
    // The mediaAnalytics dictionary becomes the akamai entry unchanged.
    EXPECT_EQ(live.statistics(), (QJsonObject{
        {"springStreamStream", "zul/live"},
        {"akamai", QJsonObject{{"title", "ZUL Pobbo"}, {"category", "live"}}},
        {"akamaiBeacon", "https://beacon/config.xml"}}));

    // An answer without any of them, or with a broken "scoresStatistics", leaves an empty
    // (but set) dictionary, and a statistics value of another type is replaced.
    Program broken;
    broken.setValue(Field::statistics, "garbage");
    // A scoresStatistics that is not a dictionary gives no springStreamStream, and with no other
    // keys present only the empty dictionary is left.
    broken.setLivePlayerQOSStatisticsFromDictionary(QJsonObject{{"scoresStatistics", "garbage"}});
    EXPECT_EQ(broken.statistics(), QJsonObject());
}

} // namespace
