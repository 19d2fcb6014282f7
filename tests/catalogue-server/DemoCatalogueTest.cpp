/*
 * Unit tests of the demo catalogue built straight from an anchor time, with no server. They check
 * that one anchor always yields the same catalogue and that a later anchor shifts the rights
 * windows by the same amount. They also check id formats, uniqueness and lookups, the
 * availability, rating and measurement cases the demo must offer, the feed's shelf counts, and how
 * isHiddenByAgeLimit reads rating strings.
 */
#include <gtest/gtest.h>

#include "catalogue/demo/AgeRating.h"
#include "catalogue/demo/DemoCatalogue.h"
#include "catalogue/demo/DemoJson.h"
#include "catalogue/demo/Search.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

using namespace catalogue::demo;

namespace {

// The same instant as DemoApiTest::start().
const qint64 anchor = QDateTime(QDate(2026, 1, 12), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch();
constexpr qint64 dayMs = 24 * 60 * 60 * 1000LL;

// Both catalogues are serialized with the same second argument to feedItemJson, so any difference
// in the text comes from the catalogues themselves.
QByteArray feedText(const DemoCatalogue& catalogue)
{
    QJsonArray feed;
    for (const FeedItem& item : catalogue.feed())
        feed.append(feedItemJson(catalogue, item, {anchor, "http://127.0.0.1:1/"}));
    return QJsonDocument(feed).toJson(QJsonDocument::Compact);
}

}  // namespace

TEST(DemoCatalogue, IsMadeAlikeFromTheSameAnchor)
{
    const DemoCatalogue first(anchor);
    const DemoCatalogue second(anchor);
    // The same anchor must give byte-identical feed and search index text.
    EXPECT_EQ(feedText(first), feedText(second));
    EXPECT_EQ(searchIndexJson(first), searchIndexJson(second));
    ASSERT_EQ(first.programs().size(), second.programs().size());
    for (int i = 0; i < first.programs().size(); ++i) {
        EXPECT_EQ(first.programs()[i].programId, second.programs()[i].programId);
        EXPECT_EQ(first.programs()[i].rights.availableFrom, second.programs()[i].rights.availableFrom);
    }

    // A later anchor moves the windows with it and keeps the programmes.
    const DemoCatalogue later(anchor + 3 * dayMs);
    // Three days later the first programme keeps its id, and its window opens exactly 259,200,000
    // ms (3 × dayMs) later.
    const DemoProgram& before = first.programs().first();
    const DemoProgram& after = later.programs().first();
    EXPECT_EQ(after.programId, before.programId);
    EXPECT_EQ(*after.rights.availableFrom - *before.rights.availableFrom, 3 * dayMs);
}

TEST(DemoCatalogue, HoldsSeveralDozenSeriesWithSeasonsAndWellFormedIds)
{
    const DemoCatalogue catalogue(anchor);
    EXPECT_GE(catalogue.allSeries().size(), 30);
    EXPECT_GE(catalogue.films().size(), 5);

    // Programme ids are four ASCII letters followed by eight digits. Series ids use lowercase
    // letters, digits and hyphens, so they fit in URL paths.
    const QRegularExpression programIdPattern("^[a-zA-Z]{4}\\d{8}$");
    const QRegularExpression urlSafe("^[a-z0-9-]+$");
    QSet<QString> programIds;
    for (const DemoProgram& program : catalogue.programs()) {
        SCOPED_TRACE(program.programId.toStdString());
        EXPECT_TRUE(programIdPattern.match(program.programId).hasMatch());
        EXPECT_FALSE(programIds.contains(program.programId)) << "programme ids are unique";
        programIds.insert(program.programId);
        EXPECT_FALSE(program.title.isEmpty());
        EXPECT_FALSE(program.imageId.isEmpty());
        // findProgram must return a pointer to this very element, not to a copy.
        EXPECT_EQ(catalogue.findProgram(program.programId), &program);
    }

    int seriesWithSeveralSeasons = 0;
    QSet<int> seasonIds;
    for (const DemoSeries& series : catalogue.allSeries()) {
        SCOPED_TRACE(series.seriesId.toStdString());
        EXPECT_TRUE(urlSafe.match(series.seriesId).hasMatch());
        EXPECT_EQ(catalogue.findSeries(series.seriesId), &series);
        EXPECT_FALSE(series.imageId.isEmpty());
        ASSERT_FALSE(series.seasons.isEmpty());
        // The comparison adds 1 when a series has more than one season.
        seriesWithSeveralSeasons += series.seasons.size() > 1;
        for (const DemoSeason& season : series.seasons) {
            EXPECT_FALSE(seasonIds.contains(season.id)) << "season ids are unique";
            seasonIds.insert(season.id);
            ASSERT_FALSE(season.programs.isEmpty());
            // season.programs holds indexes into programs(), each of which must point back to the
            // season.
            for (int episode : season.programs)
                EXPECT_EQ(catalogue.programs()[episode].seasonId, season.id);
        }
        // Newest first: every episode was published no earlier than the one after it.
        const QList<int> episodes = catalogue.episodesOf(catalogue.seriesIndexOf(series.seriesId));
        for (int i = 1; i < episodes.size(); ++i) {
            EXPECT_GE(*catalogue.programs()[episodes[i - 1]].rights.availableFrom,
                      *catalogue.programs()[episodes[i]].rights.availableFrom);
        }
    }
    EXPECT_GE(seriesWithSeveralSeasons, 10);
}

// Someone browsing the demo must meet every case the screens tell apart.
TEST(DemoCatalogue, CoversTheAvailabilityRatingAndMeasurementCases)
{
    const DemoCatalogue catalogue(anchor);
    // 5 × 365 days = 1825 days, with leap days ignored.
    const qint64 fiveYearsMs = 5 * 365 * dayMs;
    struct Case {
        const char* what;
        std::function<bool(const DemoProgram&)> holds;
    };
    const Case cases[] = {
        {"expired", [](const DemoProgram& p) { return p.rights.availableTo && *p.rights.availableTo < anchor; }},
        {"not yet available", [](const DemoProgram& p) { return *p.rights.availableFrom > anchor; }},
        {"published during the first hour",
         [](const DemoProgram& p) {
             // The API test looks for a programme in this same window after start() and needs at
             // least one.
             return *p.rights.availableFrom > anchor && *p.rights.availableFrom < anchor + 60 * 60 * 1000;
         }},
        {"always available",
         [&](const DemoProgram& p) { return p.rights.availableTo && *p.rights.availableTo > anchor + fiveYearsMs; }},
        {"without end of rights", [](const DemoProgram& p) { return !p.rights.availableTo; }},
        {"available within a window",
         [&](const DemoProgram& p) { return p.isAvailableAt(anchor) && *p.rights.availableTo < anchor + fiveYearsMs; }},
        {"geo-blocked", [](const DemoProgram& p) { return p.rights.geoblocked && !p.isLiveChannel(); }},
        {"open abroad", [](const DemoProgram& p) { return !p.rights.geoblocked; }},
        {"rated A", [](const DemoProgram& p) { return p.legalAge == "A"; }},
        {"rated 6", [](const DemoProgram& p) { return p.legalAge == "6"; }},
        {"rated 9", [](const DemoProgram& p) { return p.legalAge == "9"; }},
        {"rated 12", [](const DemoProgram& p) { return p.legalAge == "12"; }},
        {"in several parts", [](const DemoProgram& p) { return p.partDurationsMs.size() > 1; }},
        {"measured fully", [](const DemoProgram& p) { return p.measurement == Measurement::Full; }},
        {"measured without \"akamai\"", [](const DemoProgram& p) { return p.measurement == Measurement::FlatKeys; }},
        {"unmeasured", [](const DemoProgram& p) { return p.measurement == Measurement::None; }},
        {"numbered episode", [](const DemoProgram& p) { return p.episodeNumberOrDate.contains(':'); }},
        {"dated episode",
         [](const DemoProgram& p) { return !p.seriesId.isEmpty() && !p.episodeNumberOrDate.contains(':'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs at least one programme in the catalogue.
        EXPECT_TRUE(std::any_of(catalogue.programs().begin(), catalogue.programs().end(), c.holds));
    }
}

TEST(DemoCatalogue, FeedHasEveryShelfAndOnlyProgrammesAvailableAtTheStart)
{
    const DemoCatalogue catalogue(anchor);
    QMap<QString, int> sources;
    for (const FeedItem& item : catalogue.feed()) {
        // QMap's operator[] starts each new shelf at 0.
        ++sources[item.source];
        EXPECT_TRUE(catalogue.programs()[item.program].isAvailableAt(anchor));
        // plugTitle is set exactly on items from the "plugs" shelf.
        EXPECT_EQ(item.source == "plugs", !item.plugTitle.isEmpty());
    }
    EXPECT_GE(catalogue.feed().size(), 30);
    // Shelf sizes are fixed at 3 plugs, 5 recommended, 10 popular and 1 live; "new" only has to be
    // non-empty.
    EXPECT_EQ(sources.value("plugs"), 3);
    EXPECT_EQ(sources.value("recommended"), 5);
    EXPECT_EQ(sources.value("popular"), 10);
    EXPECT_EQ(sources.value("live"), 1);
    EXPECT_GT(sources.value("new"), 0);
}

TEST(DemoAgeRating, HidesRatingsThatReachTheLimit)
{
    struct Case {
        const char* legalAge;
        int limit;
        bool hidden;
    };
    // "A" and "" are never hidden. Numeric ratings are hidden at or above the limit: "5" is shown
    // at 6, while "6" and "9" are hidden. A leading blank still parses, and "x9" does not. Limits
    // 0 and -1 hide nothing.
    const Case cases[] = {
        {"A", 6, false}, {"", 6, false},  {"5", 6, false}, {"6", 6, true},   {"9", 6, true},
        {" 9", 9, true}, {"12", 9, true}, {"9", 0, false}, {"9", -1, false}, {"x9", 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.legalAge) + " at " + std::to_string(c.limit));
        EXPECT_EQ(isHiddenByAgeLimit(c.legalAge, c.limit), c.hidden);
    }
}
