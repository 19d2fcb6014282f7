// The main screen's quilt geometry and the small rules of its tiles.

#include "browse/OceanQuiltGeometry.h"
#include "browse/OceanTileRules.h"
#include "model/Program.h"
#include "model/ProgramSource.h"

#include <gtest/gtest.h>

#include <deque>

#include "model/QtPrinters.h" // readable Qt values in failure messages

using platform::ui::ScrollDirection;

namespace {

// Each case is one screen. The expected block height is 768/4 = 192 on the iPad and 375/3 = 125 on
// the 667 phone. The 568 phone uses 320/3 on system 8.0 and 319/3 before it. Every block is 16/9
// as wide as it is high. With VoiceOver the quilt scrolls vertically in blocks half the 1024 width
// (512 × 288).
TEST(OceanQuiltGeometry, BlocksAreOneRowOfFourOnIPadAndOfThreeOnPhonesIn16To9)
{
    struct Case {
        const char* name;
        QSizeF screen;
        bool pad, voiceOver;
        const char* system;
        ScrollDirection direction;
        // The expected values are rounded through float, and the exact comparisons below must
        // match that rounding.
        QSizeF block;
    } cases[] = {
        {"iPad", {1024, 768}, true, false, "8.1", ScrollDirection::Horizontal, {float(192.0 * 16 / 9), 192}},
        {"667 phone", {667, 375}, false, false, "8.1", ScrollDirection::Horizontal, {float(125.0 * 16 / 9), 125}},
        {"568 phone on 8.0", {568, 320}, false, false, "8.0", ScrollDirection::Horizontal,
         {float(double(float(320.0 / 3)) * 16 / 9), float(320.0 / 3)}},
        {"568 phone before 8.0", {568, 320}, false, false, "7.1.2", ScrollDirection::Horizontal,
         {float(double(float(319.0 / 3)) * 16 / 9), float(319.0 / 3)}},
        {"VoiceOver", {1024, 768}, true, true, "8.1", ScrollDirection::Vertical, {512, 288}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto geometry = OceanQuiltGeometry::forScreen(c.screen, c.pad, c.voiceOver, c.screen, c.system);
        EXPECT_EQ(geometry.scrollDirection, c.direction);
        EXPECT_DOUBLE_EQ(geometry.blockSize.width(), c.block.width());
        EXPECT_DOUBLE_EQ(geometry.blockSize.height(), c.block.height());
    }
    // The same widths worked out: 192 × 16/9 ≈ 341.33 and 125 × 16/9 ≈ 222.22.
    EXPECT_NEAR(OceanQuiltGeometry::forScreen({1024, 768}, true, false, {1024, 768}, "8.1").blockSize.width(), 341.33, 0.01);
    EXPECT_NEAR(OceanQuiltGeometry::forScreen({667, 375}, false, false, {667, 375}, "8.1").blockSize.width(), 222.22, 0.01);
}

TEST(OceanQuiltGeometry, LargeTilesTakeTwoByTwoBlocksUnlessVoiceOverRan)
{
    Program large, small;
    large.setSize(ProgramSize::large);
    small.setSize(ProgramSize::small);
    // A large programme takes 2×2 blocks and a small one 1×1; the last argument, true, shrinks a
    // large tile to 1×1 as well.
    EXPECT_EQ(OceanQuiltGeometry::blockSizeForTile(large, false), QSize(2, 2));
    EXPECT_EQ(OceanQuiltGeometry::blockSizeForTile(small, false), QSize(1, 1));
    EXPECT_EQ(OceanQuiltGeometry::blockSizeForTile(large, true), QSize(1, 1));
}

TEST(OceanQuiltGeometry, SeamsOnlyBetweenTiles)
{
    // The quilt is 1024 × 768. The last tile starts at x 3000, ends at 3683, and its bottom (384 +
    // 384) lies on the quilt's bottom edge.
    const QRectF quilt(0, 0, 1024, 768);
    const QRectF last(3000, 384, 683, 384);
    struct Case {
        const char* name;
        QRectF item;
        QMarginsF insets;
    } cases[] = {
        {"top left", {0, 0, 683, 384}, {0, 0, 1, 1}},
        {"middle", {683, 192, 341, 192}, {1, 1, 1, 1}},
        {"bottom row", {683, 576, 341, 192}, {1, 1, 1, 0}},
        {"last tile", last, {1, 1, 0, 0}},
        {"top, ending with the last", {3342, 0, 341, 192}, {1, 0, 0, 1}},
    };
    // Insets are (left, top, right, bottom), each 1 where a neighbour lies on that side and 0 on
    // an outer edge. The bottom-row item ends at y 768, so its bottom inset is 0. The top-right
    // case ends at 3342 + 341 = 3683, the last tile's right edge, so its right inset is 0.
    for (const Case& c : cases)
        EXPECT_EQ(OceanQuiltGeometry::insetsForItem(c.item, last, quilt), c.insets) << c.name;
}

TEST(OceanTileRules, TileShowsSeriesImageThenPlugImageThenItsOwn)
{
    struct Case {
        const char* name;
        const char* source;
        std::optional<QString> seriesId, seriesImageId, plugImageId;
        QString expected;
        bool series;
    } cases[] = {
        {"series image", "random", "s", "S", std::nullopt, "S", true},
        {"series image wins over a plug's", "plugs", "s", "S", "P", "S", true},
        {"plug without series image", "plugs", "s", "", "P", "P", false},
        {"no series id", "plugs", std::nullopt, "S", "P", "P", false},
        {"empty plug image", "plugs", "", "S", "", "I", false},
        {"plug image only counts for plugs", "popular", std::nullopt, std::nullopt, "P", "I", false},
    };
    for (const Case& c : cases) {
        Program program;
        program.setSource(QString::fromLatin1(c.source));
        program.setSeriesId(c.seriesId);
        program.setSeriesImageId(c.seriesImageId);
        program.setPlugImageId(c.plugImageId);
        program.setImageId(QStringLiteral("I"));
        EXPECT_EQ(OceanTileRules::imageIdForTile(program), c.expected) << c.name;
        EXPECT_EQ(OceanTileRules::showsSeriesImage(program), c.series) << c.name;
    }
    // 683.66 × 2 = 1367.32 gives 1367, and 222.22 × 3 = 666.66 gives 666 rather than 667, so the
    // fraction is dropped, not rounded.
    EXPECT_EQ(OceanTileRules::pixelWidth(683.66, 2), 1367);
    EXPECT_EQ(OceanTileRules::pixelWidth(222.22, 3), 666);
}

TEST(OceanTileRules, OnlyLargeProgrammeTilesMoreThan70PercentVisibleAnimate)
{
    // The tile spans x 1000 to 1200. A view from 0 to 1140 shows 140 of its 200 points (0.7). A
    // view from 1060 to 2084 also shows 140 (0.7). A view from 900 to 1924 shows all of it.
    const QRectF tile(1000, 0, 200, 100);
    EXPECT_DOUBLE_EQ(OceanTileRules::visibleShareOfWidth(tile, 0, 1140), 0.7);
    EXPECT_DOUBLE_EQ(OceanTileRules::visibleShareOfWidth(tile, 1060, 1024), 0.7);
    EXPECT_DOUBLE_EQ(OceanTileRules::visibleShareOfWidth(tile, 900, 1024), 1.0);

    Program program;
    program.setSource(ProgramSource::plugs);
    // 0.71 passes and 0.7 fails at the middle argument 2, and the middle argument 1 fails even
    // when fully visible.
    EXPECT_TRUE(OceanTileRules::isAnimationCandidate(program, 2, 0.71));
    EXPECT_FALSE(OceanTileRules::isAnimationCandidate(program, 2, 0.7)) << "strictly more than 70 %";
    EXPECT_FALSE(OceanTileRules::isAnimationCandidate(program, 1, 1.0));
    // Live, birthday and add-profile tiles never animate, however visible they are.
    for (const QString& special : {ProgramSource::live, ProgramSource::birthday, ProgramSource::addProfile}) {
        program.setSource(special);
        EXPECT_FALSE(OceanTileRules::isAnimationCandidate(program, 2, 1.0)) << special.toStdString();
    }
}

TEST(OceanTileRules, ChoiceTakesTheFirstDivisibleDrawOrTheLast)
{
    // Builds a draw function that hands out the given numbers in order from its own copy of the
    // deque.
    const auto drawing = [](std::deque<std::uint32_t> numbers) {
        return [numbers]() mutable {
            const std::uint32_t next = numbers.front();
            numbers.pop_front();
            return next;
        };
    };
    // With three candidates, the draws 3 and 6 count as divisible and 1 and 2 do not, so {1, 2, 4}
    // falls through to the last candidate. The empty list for zero candidates requires the chooser
    // not to draw at all before it returns -1.
    EXPECT_EQ(OceanTileRules::chooseCandidate(3, drawing({3, 1, 1})), 0);
    EXPECT_EQ(OceanTileRules::chooseCandidate(3, drawing({1, 6, 1})), 1);
    EXPECT_EQ(OceanTileRules::chooseCandidate(3, drawing({1, 2, 4})), 2);
    EXPECT_EQ(OceanTileRules::chooseCandidate(1, drawing({7})), 0);
    EXPECT_EQ(OceanTileRules::chooseCandidate(0, drawing({})), -1);
}

TEST(OceanTileRules, LiveTileShowsTheLastBufferedProgrammeOnAirAndTheFirstOffAir)
{
    auto first = std::make_shared<Program>();
    auto last = std::make_shared<Program>();
    // On air the last programme in the buffer is shown, off air the first, and an empty buffer
    // gives no programme.
    EXPECT_EQ(OceanTileRules::currentLiveProgram({first, last}, true), last);
    EXPECT_EQ(OceanTileRules::currentLiveProgram({first, last}, false), first);
    EXPECT_EQ(OceanTileRules::currentLiveProgram({}, true), nullptr);
}

} // namespace
