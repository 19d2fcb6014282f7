// The search screen's three tiles: the letter tile's letter and colours, and the overlays the two
// result tiles lay over their pictures.

#include "TileTestSupport.h"

#include "browse/LetterCollectionViewCell.h"
#include "browse/LetterSearchCollectionViewCell.h"
#include "browse/SearchSeriesCollectionViewCell.h"
#include "helpers/Tools.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/view/Layer.h"

#include <cmath>

using namespace tiletest;
using platform::ui::Image;
using platform::ui::Layer;

namespace {

// Tiles are built on their own here, with a current profile whose colour set decides the theme
// colours.
class SearchTilesTest : public TileTest {
protected:
    void SetUp() override
    {
        TileTest::SetUp();
        // The letter tile reads its colours from the current profile's colour set, so a profile
        // must exist first.
        makeCurrentProfile("Ada");
    }

    // Counts matches by name, not just whether one exists, so a duplicate overlay shows up as 2.
    static int sublayersNamed(const Layer& layer, const QString& name)
    {
        return int(std::count_if(layer.sublayers().begin(), layer.sublayers().end(),
                                 [&name](const auto& sublayer) { return sublayer->name() == name; }));
    }

    // Contrast ratio of two colours from their relative luminance: 1 for equal colours, and black
    // on white gives (1 + 0.05) / (0 + 0.05) = 21.
    static double contrast(const QColor& a, const QColor& b)
    {
        const auto luminance = [](const QColor& c) {
            // Turns an sRGB channel into linear light, with a straight segment near zero and a 2.4
            // power curve above it.
            const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }

    // Takes the colour by value, so the caller's colour keeps its own alpha.
    static QColor withAlpha(QColor color, double alpha)
    {
        color.setAlphaF(float(alpha));
        return color;
    }
};

} // namespace

TEST_F(SearchTilesTest, ALetterTileShowsItsLetterInUpperCaseInTheThreeColourStates)
{
    LetterCollectionViewCell tile;
    // The label is expected to fill this whole 67x75 frame.
    tile.setFrame(QRectF(0, 0, 67, 75));
    tile.layoutIfNeeded();
    // A lower-case letter is shown in upper case, while accessibility keeps the letter as given.
    tile.setLetter("å");
    EXPECT_EQ(tile.letterLabel()->text(), "Å");
    EXPECT_EQ(tile.letterLabel()->accessibilityLabel(), "å");
    EXPECT_EQ(tile.layer()->cornerRadius(), 5);
    EXPECT_EQ(tile.letterLabel()->frame(), QRectF(0, 0, 67, 75));

    // A colour set whose secondary colour is dark: the colours as they are.
    store().updateColor("colorset-4");
    const QColor secondary = Tools::getThemeSecondaryColor();
    struct Case {
        bool selected, transparent;
        QColor background, letter;
    };
    // When selected, transparency changes nothing; when unselected, it turns both colours to 0.9
    // alpha.
    const Case cases[] = {
        {true, true, Qt::white, secondary},
        {true, false, Qt::white, secondary},
        {false, true, withAlpha(secondary, 0.9), withAlpha(Qt::white, 0.9)},
        {false, false, secondary, Qt::white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "selected " << c.selected << " transparent " << c.transparent);
        tile.setLetterSelected(c.selected, c.transparent);
        EXPECT_EQ(tile.backgroundColor(), c.background);
        EXPECT_EQ(tile.letterLabel()->textColor(), c.letter);
    }

    // A pale secondary colour (pale yellow): the letter takes a darker shade to stay readable.
    store().updateColor("colorset-1");
    // With a pale secondary colour, the letter colour is not checked for an exact value, only for
    // readability.
    const QColor pale = Tools::getThemeSecondaryColor();
    for (bool selected : {true, false}) {
        tile.setLetterSelected(selected, false);
        EXPECT_EQ(tile.backgroundColor(), selected ? QColor(Qt::white) : pale);
        // A ratio of at least 4.5 is required against the tile's background in both states.
        EXPECT_GE(contrast(tile.letterLabel()->textColor(), tile.backgroundColor()), 4.5) << selected;
    }
}

TEST_F(SearchTilesTest, TheResultTileMakesItsOverlaysOnceWhileTheLetterResultTileRenewsThem)
{
    // Only the phone gets the dark overlay; both devices get the bottom gradient.
    for (const char* device : {"pad", "phone-667"}) {
        SCOPED_TRACE(device);
        useDevice(device);
        const bool phone = std::string(device) != "pad";

        SearchSeriesCollectionViewCell result;
        result.setFrame(QRectF(0, 0, 160, 90));
        result.layoutIfNeeded();
        // An empty image still adds the overlays.
        result.setSeriesImage(Image());  // no picture yet: the overlays come all the same
        const auto& resultLayer = *result.seriesImageView()->layer();
        EXPECT_EQ(sublayersNamed(resultLayer, "darkLayer"), phone ? 1 : 0);
        EXPECT_EQ(sublayersNamed(resultLayer, "gradientBottom"), 1);
        const auto gradient = resultLayer.sublayerNamed("gradientBottom");
        const auto dark = resultLayer.sublayerNamed("darkLayer");
        // The gradient covers the lower half: 90 / 2 = 45 high, starting at y 45.
        EXPECT_EQ(gradient->frame(), QRectF(0, 45, 160, 45));
        EXPECT_EQ(gradient->opacity(), 0.5);
        if (phone) {
            EXPECT_EQ(dark->frame(), QRectF(0, 0, 160, 90));
            EXPECT_EQ(dark->opacity(), 0.1);
        }
        // A second picture, even at another size, keeps the very same overlays.
        result.setFrame(QRectF(0, 0, 320, 180));
        result.layoutIfNeeded();
        result.setSeriesImage(Image::solidColor(Qt::red, QSizeF(16, 9)));
        EXPECT_EQ(sublayersNamed(resultLayer, "darkLayer"), phone ? 1 : 0);
        EXPECT_EQ(sublayersNamed(resultLayer, "gradientBottom"), 1);
        // The same gradient object survives the second picture, and its frame keeps the first
        // 160x90 layout, not the new 320x180 one.
        EXPECT_EQ(resultLayer.sublayerNamed("gradientBottom"), gradient);
        EXPECT_EQ(resultLayer.sublayerNamed("gradientBottom")->frame(), QRectF(0, 45, 160, 45));

        LetterSearchCollectionViewCell letterResult;
        letterResult.setFrame(QRectF(0, 0, 160, 90));
        letterResult.layoutIfNeeded();
        letterResult.setSeriesImage(Image());
        const auto& letterLayer = *letterResult.seriesImageView()->layer();
        const auto firstGradient = letterLayer.sublayerNamed("gradientBottom");
        ASSERT_TRUE(firstGradient);
        letterResult.setSeriesImage(Image::solidColor(Qt::red, QSizeF(16, 9)));
        EXPECT_EQ(sublayersNamed(letterLayer, "darkLayer"), phone ? 1 : 0);
        EXPECT_EQ(sublayersNamed(letterLayer, "gradientBottom"), 1);
        // The letter result tile swaps in a new gradient per picture, yet still holds only one of
        // each overlay.
        EXPECT_NE(letterLayer.sublayerNamed("gradientBottom"), firstGradient) << "renewed";
    }
}
