/*
 * Checks the fetcher's pure helpers without a server: the search-index parser, the cache rules
 * that compare answers and pick the children's channel entry, the URL builders, and the
 * media-element reader. Each test feeds literal JSON through the small json() helper and compares
 * the result. Most tests are tables, where each case names its input and its expected output and
 * SCOPED_TRACE marks a failing row. The parser tests also record every call to the failure block,
 * and check that passing nullptr instead of a block gives the same empty result.
 */
#include "network/JsonFetcher.h"
#include "network/JsonFetcherCacheRules.h"
#include "network/JsonFetcherURLs.h"
#include "network/MediaElement.h"
#include "network/SearchIndexEntry.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace {

// Wraps the text in brackets, so that a scalar such as 3 or "" parses as a one-element array;
// fromJson takes only an object or an array at the top level. Malformed text gives an empty
// document, whose array().at(0) is Undefined.
QJsonValue json(const char* text)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + text + "]");
    return document.array().at(0);
}

// The parser's name ends each of its failure domains, so each expected error appends it to a fixed
// prefix.
const QString parser = QStringLiteral("-[JsonFetcher parseAllProgramsToArray:failure:]");

// --- Search-index parser -----------------------------------------------------------------------

TEST(JsonFetcherParserTest, FailuresAndEmptyResults)
{
    // A failure of nullopt means the parser must return no entries and never call the failure
    // block.
    struct Case {
        const char* name;
        QJsonValue value;
        std::optional<FetchError> failure;
    };
    // Undefined and the empty string are both "Not found". Null, or a list whose first element is
    // null or not an object, is "JSON null". A first object that has a mediaUrl key, even a null
    // one, makes the list a programme list and an unusable answer. An empty list, a lone object or
    // a number gives nothing and reports nothing.
    const QList<Case> cases {
        { "no answer", QJsonValue::Undefined, FetchError::notFound("All programs Not found " + parser) },
        { "empty text", json(R"("")"), FetchError::notFound("All programs Not found " + parser) },
        { "null", QJsonValue::Null, FetchError::notFound("All programs JSON null " + parser) },
        { "first element null", json(R"([null, {"title": "A"}])"), FetchError::notFound("All programs JSON null " + parser) },
        { "first element no object", json(R"(["A", {"title": "A"}])"), FetchError::notFound("All programs JSON null " + parser) },
        { "programme list", json(R"([{"mediaUrl": null, "title": "A"}])"),
          FetchError::unusableAnswer("All programs finds no media url, JSON  " + parser) },
        { "empty list", json("[]"), std::nullopt },
        { "object", json(R"({"title": "A"})"), std::nullopt },
        { "number", json("3"), std::nullopt },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        QList<FetchError> failures;
        // Every failure is collected, so a second report from the same call would show up in the
        // comparison.
        const auto entries = JsonFetcher::parseAllProgramsToArray(test.value, [&](const FetchError& e) { failures.append(e); });
        EXPECT_TRUE(entries.isEmpty());
        // Exactly one failure in the failing cases and none in the others.
        EXPECT_EQ(failures, test.failure ? QList<FetchError> { *test.failure } : QList<FetchError> {});
        // Without a failure block the parser stays silent.
        EXPECT_TRUE(JsonFetcher::parseAllProgramsToArray(test.value, nullptr).isEmpty());
    }
}

// Null, string and number elements after the first are skipped one by one, so five elements yield
// two entries and no failure.
TEST(JsonFetcherParserTest, OneEntryPerObjectElementInOrder)
{
    const QJsonValue index = json(R"([
        {"title": "Alfa", "programId": "p1", "imageId": null, "type": "program", "seriesId": "s1",
         "description": "d", "categoryId": "c", "legalAge": 6, "extra": true},
        null, "skip", 4,
        {"title": "Beta", "type": "Series"}
    ])");
    int failures = 0;
    const QList<SearchIndexEntry> entries = JsonFetcher::parseAllProgramsToArray(index, [&](const FetchError&) { ++failures; });

    EXPECT_EQ(failures, 0);
    ASSERT_EQ(entries.size(), 2);
    // Each entry holds exactly eight keys. "extra" is dropped, and an explicit null stays null
    // instead of becoming empty text.
    EXPECT_EQ(entries[0].toJsonObject(), json(R"({"title": "Alfa", "programId": "p1", "imageId": null, "type": "program",
        "seriesId": "s1", "description": "d", "categoryId": "c", "legalAge": 6})").toObject())
        << "null stays null; keys beyond the eight are dropped";
    // A type of "program" is not a series, while "Series" with a capital letter is.
    EXPECT_FALSE(entries[0].isSeries());
    // Keys that are missing from the source element come back as empty strings, not as null or
    // undefined.
    EXPECT_EQ(entries[1].value("legalAge"), QJsonValue(""));
    EXPECT_EQ(entries[1].value("imageId"), QJsonValue(""));
    EXPECT_TRUE(entries[1].isSeries());
    EXPECT_TRUE(entries[1].value("extra").isUndefined());

    // entries() yields the eight keys in a fixed order that does not depend on the source object.
    QStringList order;
    for (const auto& [key, value] : entries[1].entries())
        order.append(key);
    EXPECT_EQ(order, (QStringList { "title", "programId", "imageId", "type", "seriesId", "description", "categoryId",
                                    "legalAge" }));
}

// --- Comparing and picking ---------------------------------------------------------------------

TEST(JsonFetcherCacheRulesTest, TextualFormDecidesChangeAndEmptiness)
{
    using namespace JsonFetcherCacheRules;
    // differs compares textual forms. Key order and 1 against 1.0 do not count, but array order,
    // null against "", and undefined against an empty list all count as changes.
    EXPECT_FALSE(differs(json(R"({"a": 1, "b": [1, {"c": null, "d": 2}]})"),
                         json(R"({"b": [1, {"d": 2, "c": null}], "a": 1.0})")))
        << "key order and number spelling do not count";
    EXPECT_TRUE(differs(json(R"([1, 2])"), json(R"([2, 1])")));
    EXPECT_TRUE(differs(json(R"({"a": null})"), json(R"({"a": ""})")));
    EXPECT_TRUE(differs(QJsonValue::Undefined, json("[]")));

    // Only undefined and the empty string count as nothing. Empty containers, null, 0 and false
    // are all values.
    for (const QJsonValue& empty : { QJsonValue(QJsonValue::Undefined), json(R"("")") })
        EXPECT_TRUE(isNothingOrEmpty(empty));
    for (const QJsonValue& something : { json("[]"), json("{}"), QJsonValue(QJsonValue::Null), json("0"), json("false") })
        EXPECT_FALSE(isNothingOrEmpty(something)) << textualForm(something).toStdString();
}

// The first element that is an object with channelId exactly "zulpobbo" wins. Nulls, bare strings,
// other ids and later matches are passed over. An uppercase id, a null id or the id under another
// key gives nullopt, and so does any answer that is not a list.
TEST(JsonFetcherCacheRulesTest, ChannelPickTakesTheFirstObjectWithTheChildrensId)
{
    using JsonFetcherCacheRules::pobboChannelEntry;
    EXPECT_EQ(pobboChannelEntry(json(R"([null, "zulpobbo", {"channelId": "nrk1"}, {"channelId": "zulpobbo", "n": 1},
                                         {"channelId": "zulpobbo", "n": 2}])")),
              json(R"({"channelId": "zulpobbo", "n": 1})").toObject());
    EXPECT_EQ(pobboChannelEntry(json(R"([{"channelId": "ZULPOBBO"}, {"channelId": null}, {"id": "zulpobbo"}])")), std::nullopt);
    EXPECT_EQ(pobboChannelEntry(json(R"({"channelId": "zulpobbo"})")), std::nullopt) << "the answer must be a list";
    EXPECT_EQ(pobboChannelEntry(QJsonValue::Undefined), std::nullopt);
}

// --- URLs --------------------------------------------------------------------------------------

TEST(JsonFetcherURLsTest, QueriesAndIdsStayOneSegment)
{
    // base ends in a slash, and each builder appends its own path after it.
    const QString base = "https://api.example/v1/";
    struct Case {
        std::optional<QString> url;
        std::optional<QString> expected;
    };
    // In queries (autocomplete, search) a slash becomes a space; in ids (program, series, media
    // element) it becomes %2F. Dots become %2E, and "?", "#", "&" and "=" are escaped too.
    // Non-ASCII text becomes UTF-8 escapes, while "~-_" stay as they are. An empty id, or a query
    // or id that is just "." or "..", gives nullopt. An age limit of 0 drops viewerAgeLimit from
    // autocomplete but not from program.
    const QList<Case> cases {
        { JsonFetcherURLs::autocomplete(base, "a/..", 6), base + "search/autocomplete/a%20%2E%2E?viewerAgeLimit=6" },
        { JsonFetcherURLs::autocomplete(base, "..", 6), std::nullopt },
        { JsonFetcherURLs::search(base, "."), std::nullopt },
        { JsonFetcherURLs::series(base, ".."), std::nullopt },
        { JsonFetcherURLs::series(base, ""), std::nullopt },
        { JsonFetcherURLs::program(base, ".", 6), std::nullopt },
        { JsonFetcherURLs::mediaElement(base, "..", "key"), std::nullopt },
        { JsonFetcherURLs::autocomplete(base, "a/b.c", 6), base + "search/autocomplete/a%20b%2Ec?viewerAgeLimit=6" },
        { JsonFetcherURLs::autocomplete(base, "a/b.c", 0), base + "search/autocomplete/a%20b%2Ec" },
        { JsonFetcherURLs::autocomplete(base, "?#", 9), base + "search/autocomplete/%3F%23?viewerAgeLimit=9" },
        { JsonFetcherURLs::autocomplete(base, "Ål ~-_", 6), base + "search/autocomplete/%C3%85l%20~-_?viewerAgeLimit=6" },
        { JsonFetcherURLs::search(base, "x/y"), base + "search/x%20y" },
        { JsonFetcherURLs::program(base, "p/1?a#b", 0), base + "programs/p%2F1%3Fa%23b?viewerAgeLimit=0" },
        { JsonFetcherURLs::program(base, "abcd12345678", 9), base + "programs/abcd12345678?viewerAgeLimit=9" },
        { JsonFetcherURLs::series(base, "s 1/2"), base + "series/s%201%2F2" },
        { JsonFetcherURLs::mediaElement("https://media.example/mediaelement/", "m/1", "k&y=1"),
          "https://media.example/mediaelement/m%2F1?APIKey=k%26y%3D1" },
        { JsonFetcherURLs::searchIndex(base), base + "search/indexelements" },
        { JsonFetcherURLs::programFeed(base), base + "categories/barn/programs" },
        { JsonFetcherURLs::channels(base), base + "channels" },
        { JsonFetcherURLs::newEpisodes(base), base + "series/newepisodes" },
        { JsonFetcherURLs::isAddressNorwegian(base), base + "system/isAddressNorwegian" },
    };
    // Case has no name, so printing the expected URL identifies the row that failed.
    for (const Case& test : cases)
        EXPECT_EQ(test.url, test.expected) << test.expected.value_or("nullopt").toStdString();
}

// --- Media element -----------------------------------------------------------------------------

TEST(MediaElementTest, StreamOfAPart)
{
    struct Case {
        const char* answer;
        int part;
        std::optional<QString> url;
    };
    // With two assets, parts 0 and 1 are in range, and 2 and -1 fall just outside it on each side.
    const char* twoAssets = R"({"mediaAssets": [{"url": "u0"}, {"url": "u1"}]})";
    // streamURL returns the string url of mediaAssets[part]. It returns nullopt when the index is
    // out of range, mediaAssets is missing, null or not a list, the asset is not an object, or the
    // url is missing or null. An empty url string is still returned as a value.
    const QList<Case> cases {
        { twoAssets, 0, "u0" },
        { twoAssets, 1, "u1" },
        { twoAssets, 2, std::nullopt },
        { twoAssets, -1, std::nullopt },
        { R"({"mediaAssets": null})", 0, std::nullopt },
        { R"({"mediaAssets": {"url": "u0"}})", 0, std::nullopt },
        { R"({})", 0, std::nullopt },
        { R"({"mediaAssets": ["u0"]})", 0, std::nullopt },
        { R"({"mediaAssets": [{"url": null}]})", 0, std::nullopt },
        { R"({"mediaAssets": [{}]})", 0, std::nullopt },
        { R"({"mediaAssets": [{"url": ""}]})", 0, "" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.answer) + " part " + std::to_string(test.part));
        EXPECT_EQ(MediaElement(json(test.answer).toObject()).streamURL(test.part), test.url);
    }
}

TEST(MediaElementTest, LiveFlag)
{
    struct Case {
        const char* answer;
        bool live;
    };
    // true and the number 1 are live. The strings "true", "YES" and " 1" are live, while "false",
    // "0" and "" are not. Missing, null, false, 0 and an object are not live either.
    const QList<Case> cases {
        { R"({})", false },
        { R"({"isLive": null})", false },
        { R"({"isLive": true})", true },
        { R"({"isLive": false})", false },
        { R"({"isLive": 1})", true },
        { R"({"isLive": 0})", false },
        { R"({"isLive": "true"})", true },
        { R"({"isLive": "YES"})", true },
        { R"({"isLive": " 1"})", true },
        { R"({"isLive": "false"})", false },
        { R"({"isLive": "0"})", false },
        { R"({"isLive": ""})", false },
        { R"({"isLive": {"value": true}})", false },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.answer);
        EXPECT_EQ(MediaElement(json(test.answer).toObject()).isLive(), test.live);
    }
}

} // namespace
