/*
 * Checks Series read from a series answer: its typed readers, programs kept as raw dictionaries,
 * the unknown key dropped by toDictionary, and the defaults and mistyped values of a blank or odd
 * series.
 */
#include "model/Program.h"
#include "model/Series.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

// A series answer as the request layer hands it over ("description" already renamed).
QJsonObject seriesAnswer()
{
    // No error argument is passed to fromJson, so a syntax error would give an empty object and
    // fail the later checks.
    return QJsonDocument::fromJson(R"({
      "seriesId": "snurre-sprett", "title": "Snurre Sprett",
      "seriesDescription": "Kaninen som alltid slipper unna.", "imageId": "img-series",
      "category": {"id": "barn"},
      "seasonIds": [{"id": 51201, "name": "Sesong 1"}, {"id": 51202, "name": "Sesong 2"}],
      "programs": [
        {"programId": "ep1", "seasonId": 51201, "description": "Første"},
        {"programId": "ep2", "seasonId": 51202}
      ],
      "numberOfEpisodes": 52
    })").object();
}

TEST(Series, readsASeriesAnswer)
{
    const Series series(seriesAnswer());
    EXPECT_EQ(series.seriesId(), "snurre-sprett");
    EXPECT_EQ(series.title(), "Snurre Sprett");
    EXPECT_EQ(series.seriesDescription(), "Kaninen som alltid slipper unna.");
    EXPECT_EQ(series.imageId(), "img-series");
    EXPECT_EQ(series.category(), (QJsonObject{{"id", "barn"}}));
    ASSERT_TRUE(series.seasonIds());
    // seasonIds is an optional QJsonArray, and index 1 is the second season.
    EXPECT_EQ(series.seasonIds()->at(1).toObject().value("name"), QJsonValue("Sesong 2"));

    // The programmes stay dictionaries; programmes built from them directly carry no description.
    ASSERT_TRUE(series.programs());
    ASSERT_EQ(series.programs()->size(), 2);
    // The raw entry still carries "description", which Program reads nowhere because it knows only
    // "programDescription".
    const Program first(series.programs()->at(0).toObject());
    EXPECT_EQ(first.programId(), "ep1");
    EXPECT_EQ(first.seasonId(), 51201.0);
    EXPECT_FALSE(first.programDescription());

    // The unknown key is dropped; the rest comes back unchanged.
    QJsonObject expected = seriesAnswer();
    // numberOfEpisodes is the one key here that Series does not know.
    expected.remove("numberOfEpisodes");
    EXPECT_EQ(series.toDictionary(), expected);
}

TEST(Series, unsetAndMistypedValues)
{
    const QJsonObject blank = Series().toDictionary();
    // Unlike Program, whose category defaults to empty text, a blank Series writes an empty
    // dictionary for category and empty lists for seasonIds and programs.
    EXPECT_EQ(blank, (QJsonObject{{"seriesId", ""}, {"title", ""}, {"seriesDescription", ""},
                                  {"imageId", ""}, {"category", QJsonObject()},
                                  {"seasonIds", QJsonArray()}, {"programs", QJsonArray()}}));

    // A numeric title and a null programs are kept as stored but read as absent, and "description"
    // does not fill seriesDescription.
    const Series odd(QJsonObject{{"title", 42}, {"programs", QJsonValue::Null}, {"description", "x"}});
    EXPECT_FALSE(odd.title());
    EXPECT_FALSE(odd.programs());
    EXPECT_FALSE(odd.seriesDescription());
    EXPECT_EQ(odd.toDictionary().value("title"), QJsonValue(42));
    // The stored null comes back from toDictionary instead of the empty-list default.
    EXPECT_TRUE(odd.toDictionary().value("programs").isNull());
}

} // namespace
