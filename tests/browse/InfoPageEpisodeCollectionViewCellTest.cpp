// The programme page's episode tile in a row like the page's: the number, the frames and glow,
// the title's darkening, the fold cards, the watched bar inside the frame, and taps reported by
// index path. Pictures of the row on a pad and a phone go into the build folder.

#include "Views/ViewsTestSupport.h"

#include "browse/InfoPageEpisodeCollectionViewCell.h"
#include "model/Program.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/collection/FlowLayout.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"

#include <QPainter>

#include <cstdlib>

#include <gtest/gtest.h>

using namespace platform::ui;
using Cell = InfoPageEpisodeCollectionViewCell;

namespace {

// What the delegate heard.
class TapRecorder : public EpisodeCollectionViewCellDelegate {
public:
    // Every tap is appended, so a test can compare the whole sequence of index paths in order.
    void tappedOnEpisodeAtIndexPath(const IndexPath& indexPath) override { taps.push_back(indexPath); }
    std::vector<IndexPath> taps;
};

// An episode picture: a sky, a hill and a sun, in a hue per episode.
Image episodePicture(int hue)
{
    // 320 x 180 is 16:9, the shape the tile gives its picture. The hue is the only thing that
    // differs between episodes.
    QImage image(320, 180, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(image.rect(), QColor::fromHsv(hue, 90, 235));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 214, 70));
    painter.drawEllipse(QPointF(250, 50), 26, 26);
    // The hill takes the hue a third of the circle further on, wrapped into 0 to 359. For example,
    // item 3 has hue 250, so its hill has hue 10.
    painter.setBrush(QColor::fromHsv((hue + 120) % 360, 160, 170));
    // The ellipse's centre lies below the 180-pixel picture, so only its top shows, as a hill.
    painter.drawEllipse(QPointF(110, 230), 200, 110);
    return Image(image);
}

// Four tiles as the page fills them: the current episode (watched halfway), an episode, the
// stacked tile of a folded season and a recommendation with its title.
class TileRow : public CollectionViewDataSource {
public:
    // Every section has four items, and the row uses only section 0.
    int numberOfItemsInSection(CollectionView&, int) override { return 4; }
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& view, const IndexPath& path) override
    {
        // The cell comes from the prototype registered under kReuseIdentifier. A reused cell may
        // still carry the last item's title, progress, fold and selection, so each of them is set
        // again below.
        auto cell = std::dynamic_pointer_cast<Cell>(view.dequeueReusableCell(Cell::kReuseIdentifier, path));
        // Laying the cell out first gives its views frames before the setters run.
        cell->layoutIfNeeded();
        cell->setIndexPath(path);
        cell->setEpisodeTitle(QString());
        cell->hideProgressView(true);
        // Items 0 to 3 get the hues 40, 110, 180 and 250.
        cell->setEpisodeImage(episodePicture(40 + 70 * path.item));
        cell->setAccessibilityElement(true);
        // Only item 2 is a folded season, so only it shows the fold picture. An empty image clears
        // it on the others.
        const bool folded = path.item == 2;
        cell->seasonFoldImageView()->setImage(folded ? BundleImages::named(QStringLiteral("SeasonFoldImage1")) : Image());
        cell->seasonFoldImageView()->setHidden(!folded);
        switch (path.item) {
        case 0:
            cell->seasonTitleLabel()->setText(QStringLiteral("Sesong 2"));
            // The tile shows only the part before the colon, 3.
            cell->setEpisodeNumber(QStringLiteral("3:12"));
            cell->setAccessibilityLabel(QStringLiteral("Episode 3"));
            cell->hideProgressView(false);
            cell->setProgressPercentage(0.5f);
            break;
        case 1:
            cell->seasonTitleLabel()->setText(QString());
            cell->setEpisodeNumber(QStringLiteral("4:12"));
            cell->setAccessibilityLabel(QStringLiteral("Episode 4"));
            break;
        case 2:
            cell->seasonTitleLabel()->setText(QStringLiteral("Sesong 1"));
            cell->setEpisodeNumber(QString());
            cell->setAccessibilityLabel(QStringLiteral("Sesong 1"));
            break;
        default:
            cell->seasonTitleLabel()->setText(QString());
            cell->setEpisodeNumber(QString());
            cell->setEpisodeTitle(QStringLiteral("Bamse og hemmeligheten"));
            cell->setAccessibilityLabel(QStringLiteral("Se også"));
            break;
        }
        // Only the current episode, item 0, wears the selected frame and glow.
        cell->setSelectedBorder(path.item == 0);
        cell->setDelegate(delegate);
        return cell;
    }
    // The delegate is weak, so the data source does not keep the recorder alive. Once the test
    // drops the recorder, tiles have no delegate.
    std::weak_ptr<EpisodeCollectionViewCellDelegate> delegate;
};

class InfoPageTileTest : public viewstest::ViewsTest {
protected:
    // The colour set is chosen before any view is made. The image cache is emptied so that no
    // picture loaded by an earlier test is reused.
    void SetUp() override
    {
        ViewsTest::SetUp();
        chooseColors(QStringLiteral("colorset-1"));
        BundleImages::clearCache();
    }
    void TearDown() override
    {
        BundleImages::clearCache();
        ViewsTest::TearDown();
    }

    // Images looked up for one device are dropped when the device changes, so the next lookup
    // loads anew.
    void showDevice(const QString& profile)
    {
        useDevice(profile);
        BundleImages::clearCache();
    }

    // The page's tile size for this screen (see the page's layout).
    static QSizeF tileSize()
    {
        // The tile is a quarter of the screen width plus a margin across. Its height is a 16:9
        // picture of that quarter plus bands above and below. On the pad, where the test expects
        // 283 x 219: 1024 / 4 + 27 = 283, and 256 * 9 / 16 + 45 + 30 = 219. A width of exactly 736
        // picks the large phone's bands.
        const double longSide = platform::Device::current().screenSize().width();
        const bool pad = platform::Device::current().isPad();
        const bool large = longSide == 736;
        const double extra = pad ? 27 : 18;
        const double above = pad ? 45 : (large ? 31 : 27);
        const double below = pad ? 30 : (large ? 22 : 20);
        return QSizeF(longSide / 4 + extra, longSide / 4 * 9 / 16 + above + below);
    }

    // The row at the bottom of a page-like window: the programme picture, the gradient over it,
    // the play, back and exit buttons.
    void showRow()
    {
        // The row is laid over a full-window picture and gradient, with the back, exit and play
        // buttons drawn as plain images, so the saved pictures look like the page.
        const QSizeF screen = window->bounds().size();
        const bool pad = platform::Device::current().isPad();
        auto background = std::make_shared<ImageView>(window->bounds());
        background->setImage(episodePicture(200));
        background->setContentMode(ContentMode::ScaleAspectFill);
        window->addSubview(background);
        auto gradient = std::make_shared<ImageView>(window->bounds());
        gradient->setImage(BundleImages::named(pad ? QStringLiteral("ProgramInfoGradientPad")
                                                   : QStringLiteral("ProgramInfoGradientPhone")));
        window->addSubview(gradient);
        // Both buttons are 60 x 60 with a 16-point inset, so the exit button's x is the width
        // minus 60 minus 16.
        for (const auto& [name, point] : {std::pair {QStringLiteral("ProgramInfoBackButton"), QPointF(16, 16)},
                                          std::pair {QStringLiteral("ExitButton"), QPointF(screen.width() - 76, 16)}}) {
            auto button = std::make_shared<ImageView>(BundleImages::named(name));
            button->setFrame(QRectF(point, QSizeF(60, 60)));
            window->addSubview(button);
        }
        const double play = pad ? 120 : 80;
        auto playButton = std::make_shared<ImageView>(BundleImages::named(QStringLiteral("ProgramInfoPlayButton")));
        // The play button is centred across, and its top sits at 30 % of the screen height.
        playButton->setFrame(QRectF(screen.width() / 2 - play / 2, screen.height() * 0.3, play, play));
        window->addSubview(playButton);

        auto layout = std::make_shared<FlowLayout>();
        layout->setScrollDirection(ScrollDirection::Horizontal);
        layout->setItemSize(tileSize());
        // A negative spacing makes neighbouring tiles overlap by 10 points on the pad and 5 on a
        // phone.
        layout->setMinimumLineSpacing(pad ? -10 : -5);
        layout->setSectionInset(QMarginsF(pad ? 24 : 9, 0, pad ? 24 : 9, 0));
        // The row is one tile high. Its bottom sits 40 points above the window's bottom on the pad
        // and 12 on a phone.
        row = std::make_shared<CollectionView>(
            QRectF(0, screen.height() - tileSize().height() - (pad ? 40 : 12), screen.width(), tileSize().height()), layout);
        row->setBackgroundColor(QColor());
        // The prototype is registered and the delegate handed to the data source before the data
        // source is set, since the row's cells are made from both.
        Cell::registerPrototype(*row);
        rowSource->delegate = recorder;
        row->setDataSource(rowSource);
        window->addSubview(row);
        window->layoutIfNeeded();
        // A tenth of a second of loop time lets pending work run before a test reads the tiles.
        loop.advance(0.1);
    }

    // The result is null when the row has no cell for that item.
    std::shared_ptr<Cell> tile(int item) { return std::dynamic_pointer_cast<Cell>(row->cellForItemAtIndexPath({0, item})); }

    std::shared_ptr<TapRecorder> recorder = std::make_shared<TapRecorder>();
    std::shared_ptr<TileRow> rowSource = std::make_shared<TileRow>();
    std::shared_ptr<CollectionView> row;
};

} // namespace

TEST_F(InfoPageTileTest, TheBundleHasEveryPictureThePageShows)
{
    // Each picture used by the tiles, their glow and fold cards, and the page around them must
    // load from the bundle with a width above zero.
    for (const char* name : {"glow_frame", "SeasonFoldImage1", "SeasonFoldImage2", "ProgramInfoGradientPhone",
                             "ProgramInfoGradientPad", "ProgramInfoPlayButton", "ProgramInfoBackButton", "ExitButton"}) {
        SCOPED_TRACE(name);
        const Image image = BundleImages::named(QString::fromLatin1(name));
        ASSERT_FALSE(image.isNull());
        EXPECT_GT(image.size().width(), 0);
    }
    // The gradients run from clear at the top to the dark background at the bottom.
    const QImage pad = BundleImages::named(QStringLiteral("ProgramInfoGradientPad")).pixels();
    // The gradient is sampled down its middle column: the top pixel is fully clear, and the bottom
    // one is nearly opaque with no red.
    EXPECT_EQ(pad.pixelColor(pad.width() / 2, 0).alpha(), 0);
    EXPECT_GE(pad.pixelColor(pad.width() / 2, pad.height() - 1).alpha(), 250);
    EXPECT_EQ(pad.pixelColor(pad.width() / 2, pad.height() - 1).red(), 0);
}

TEST_F(InfoPageTileTest, TheRowOnAPadAndAPhone)
{
    struct Case {
        const char* device;
        // The width of the selected frame is 6 on the pad and 3 on phones.
        double border;
    };
    for (const Case c : {Case {"pad", 6}, Case {"phone-667", 3}, Case {"phone-736", 3}}) {
        SCOPED_TRACE(c.device);
        showDevice(QString::fromLatin1(c.device));
        showRow();
        auto current = tile(0);
        auto plain = tile(1);
        auto folded = tile(2);
        auto recommended = tile(3);
        ASSERT_TRUE(current && plain && folded && recommended) << "made from the \"EpisodeCell\" prototype";
        EXPECT_EQ(current->reuseIdentifier(), QStringLiteral("EpisodeCell"));
        EXPECT_EQ(current->frame().size(), tileSize());
        // Only the pad's size is pinned to numbers; phones are checked against tileSize alone.
        if (QString::fromLatin1(c.device) == QLatin1String("pad")) {
            EXPECT_EQ(tileSize(), QSizeF(283, 219));
        }

        // The picture fills the tile between the title and number bands, centred across.
        const QRectF picture = current->episodeImageView()->frame();
        EXPECT_NEAR(picture.center().x(), tileSize().width() / 2, 1e-9);
        // The picture is 16:9 and lies between the season title above and the number band below.
        EXPECT_NEAR(picture.width() / picture.height(), 16.0 / 9.0, 1e-6);
        EXPECT_LE(current->seasonTitleLabel()->frame().bottom(), picture.top());
        EXPECT_GE(current->episodeNumberLabel()->frame().top(), picture.bottom());

        EXPECT_EQ(current->episodeNumberLabel()->text(), QStringLiteral("3"));
        // Item 0 is selected, so its frame has the device's selected width and its glow shows.
        // Item 1 has the 1-point frame and no glow.
        EXPECT_EQ(current->episodeImageView()->layer()->borderWidth(), c.border);
        EXPECT_FALSE(current->viewForBorder()->isHidden());
        EXPECT_TRUE(current->viewForBorder()->frame().contains(picture)) << "the glow surrounds the picture";
        EXPECT_EQ(plain->episodeImageView()->layer()->borderWidth(), 1);
        EXPECT_TRUE(plain->viewForBorder()->isHidden());
        EXPECT_FALSE(folded->seasonFoldImageView()->isHidden());
        EXPECT_GT(folded->seasonFoldImageView()->frame().right(), picture.right()) << "the cards peek out behind";
        // Subviews earlier in the list are drawn first, so a lower position for the fold picture
        // puts the cards behind the episode picture.
        const auto& layers = folded->contentView()->subviews();
        const auto position = [&](const std::shared_ptr<ImageView>& view) {
            return std::find(layers.begin(), layers.end(), view) - layers.begin();
        };
        EXPECT_LT(position(folded->seasonFoldImageView()), position(folded->episodeImageView()))
            << "the cards lie behind the picture";
        EXPECT_EQ(recommended->episodeTitleLabel()->text(), QStringLiteral("Bamse og hemmeligheten"));

        // The watched bar lies inside the glowing frame.
        const QRectF bar = current->progressContainerView()->frame();
        // The bar is inset by the frame's width on three sides. On the pad, for example, its left
        // edge is 6 points right of the picture's left edge.
        EXPECT_DOUBLE_EQ(bar.left(), picture.left() + c.border);
        EXPECT_DOUBLE_EQ(bar.right(), picture.right() - c.border);
        EXPECT_DOUBLE_EQ(bar.bottom(), picture.bottom() - c.border);

        // The whole window is rendered and saved under a name per device, and the pixel checks
        // below read this render.
        const QImage shot = renderWindow(QStringLiteral("info-page-tiles-%1").arg(QString::fromLatin1(c.device)));
        // The glow is drawn in the secondary colour just outside the current tile's picture.
        const QPointF justOutside = current->contentView()->convertPointToView(
            QPointF(picture.center().x(), picture.top() - 2), nullptr);
        const QColor glow = shot.pixelColor(justOutside.toPoint());
        const QColor secondary = secondaryOf(QStringLiteral("colorset-1"));
        // The glow must be within 20 degrees of the secondary colour's hue and saturated enough
        // not to be grey.
        EXPECT_LT(std::abs(glow.hsvHue() - secondary.hsvHue()), 20) << qPrintable(glow.name()) << " glows in the hue of "
                                                                    << qPrintable(secondary.name());
        EXPECT_GT(glow.hsvSaturation(), 100) << qPrintable(glow.name());
    }
}

TEST_F(InfoPageTileTest, SelectionSwitchesFrameGlowAndBarAndBack)
{
    chooseColors(QStringLiteral("colorset-2"));
    for (const char* device : {"pad", "phone-568"}) {
        SCOPED_TRACE(device);
        showDevice(QString::fromLatin1(device));
        auto cell = std::make_shared<Cell>(QRectF(QPointF(), tileSize()));
        cell->layoutIfNeeded();
        const double selected = platform::Device::current().isPad() ? 6 : 3;
        // Switching on, off, on and off checks that each state is reached from the other, not only
        // from a fresh cell.
        for (const bool on : {true, false, true, false}) {
            SCOPED_TRACE(on);
            cell->setSelectedBorder(on);
            cell->layoutIfNeeded();
            const double width = on ? selected : 1;
            const auto frame = cell->episodeImageView()->layer();
            EXPECT_EQ(frame->borderWidth(), width);
            // When unselected, the frame is 1 point wide in grey 88, 88, 88.
            EXPECT_EQ(frame->borderColor(), on ? secondaryOf(QStringLiteral("colorset-2")) : QColor(88, 88, 88));
            EXPECT_EQ(cell->viewForBorder()->isHidden(), !on);
            // The three bar constraints carry the frame's width, the leading one negated. This
            // keeps the bar inside the frame, so the bar's bottom ends that width above the
            // picture's bottom.
            EXPECT_EQ(cell->progressViewBottomConstraint()->constant(), width);
            EXPECT_EQ(cell->progressViewLeadingConstraint()->constant(), -width);
            EXPECT_EQ(cell->progressViewTrainlingConstraint()->constant(), width);
            EXPECT_DOUBLE_EQ(cell->progressContainerView()->frame().bottom(),
                             cell->episodeImageView()->frame().bottom() - width);
            if (on) {
                // The glow is a template image, so it takes the secondary colour through its tint.
                EXPECT_TRUE(cell->viewForBorder()->image().isTemplate());
                EXPECT_EQ(cell->viewForBorder()->tintColor(), secondaryOf(QStringLiteral("colorset-2")));
            }
        }
    }
}

TEST_F(InfoPageTileTest, TheNumberIsWhatStandsBeforeTheFirstColon)
{
    auto cell = std::make_shared<Cell>(QRectF(0, 0, 283, 219));
    // The number is the text before the first colon, or the whole text when there is no colon. So
    // 2:3:4 gives 2, :7 gives nothing, and "14. mars" stays whole. Both a null and an empty string
    // show nothing.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("3:12"), QStringLiteral("3")},          {QStringLiteral("12"), QStringLiteral("12")},
        {QStringLiteral("2:3:4"), QStringLiteral("2")},         {QStringLiteral(":7"), QString()},
        {QStringLiteral("14. mars"), QStringLiteral("14. mars")}, {QString(), QString()},
        {QString(QLatin1String("")), QString()},
    };
    for (const auto& [given, shown] : cases) {
        SCOPED_TRACE(given.toStdString());
        // Setting "old" first shows that every value, an empty one too, replaces what was shown
        // before.
        cell->setEpisodeNumber(QStringLiteral("old"));
        cell->setEpisodeNumber(given);
        EXPECT_EQ(cell->episodeNumberLabel()->text(), shown);
    }
    // The number band uses the semibold face at 14 pixels.
    EXPECT_EQ(platform::ui::Fonts::nameOf(cell->episodeNumberLabel()->font()), QStringLiteral("LFTEtica-SemiBold"));
    EXPECT_EQ(cell->episodeNumberLabel()->font().pixelSize(), 14) << "pad";
}

TEST_F(InfoPageTileTest, ATitleDarkensThePictureUntilItIsEmptiedAgain)
{
    struct Case {
        const char* device;
        bool veil;
    };
    // Only the phone adds the darkLayer veil under a title; both devices add the bottom gradient.
    for (const Case c : {Case {"pad", false}, Case {"phone-667", true}}) {
        SCOPED_TRACE(c.device);
        showDevice(QString::fromLatin1(c.device));
        auto cell = std::make_shared<Cell>(QRectF(QPointF(), tileSize()));
        const auto picture = cell->episodeImageView()->layer();
        cell->setEpisodeTitle(QStringLiteral("Tittel"));
        EXPECT_EQ(cell->episodeTitleLabel()->text(), QStringLiteral("Tittel"));
        EXPECT_TRUE(picture->sublayerNamed(QStringLiteral("gradientBottom")));
        EXPECT_EQ(bool(picture->sublayerNamed(QStringLiteral("darkLayer"))), c.veil);
        // Setting the same title again must not stack a second set of layers, so the picture keeps
        // 2 sublayers on the phone and 1 on the pad.
        cell->setEpisodeTitle(QStringLiteral("Tittel"));
        EXPECT_EQ(picture->sublayers().size(), c.veil ? 2u : 1u) << "set twice, laid once";

        // An empty title removes both layers and clears the label.
        cell->setEpisodeTitle(QString());
        EXPECT_FALSE(picture->sublayerNamed(QStringLiteral("gradientBottom")));
        EXPECT_FALSE(picture->sublayerNamed(QStringLiteral("darkLayer")));
        EXPECT_TRUE(cell->episodeTitleLabel()->text().isEmpty());
    }
}

TEST_F(InfoPageTileTest, APictureMakesTheImageOpaqueAndNoneOnlyEmptiesIt)
{
    auto cell = std::make_shared<Cell>(QRectF(0, 0, 283, 219));
    cell->episodeImageView()->setAlpha(0);
    // An empty image leaves the alpha as it was, here 0, and a real picture raises it to 1.
    cell->setEpisodeImage(Image());
    EXPECT_EQ(cell->episodeImageView()->alpha(), 0);
    cell->setEpisodeImage(episodePicture(10));
    EXPECT_EQ(cell->episodeImageView()->alpha(), 1);
    // The older getter returns the very same view.
    EXPECT_EQ(cell->getEpisodeImageView(), cell->episodeImageView());
    cell->episodeImageView()->setAlpha(0.3);
    cell->setEpisodeImage(Image());
    EXPECT_TRUE(cell->episodeImageView()->image().isNull());
    EXPECT_DOUBLE_EQ(cell->episodeImageView()->alpha(), 0.3);
}

TEST_F(InfoPageTileTest, ATapAnywhereOnATileReportsItsIndexPathAndTheFingerDarkensOnlyThePicture)
{
    showRow();
    input->tap(*window->viewWithAccessibilityLabel(QStringLiteral("Episode 4")));
    input->tap(*window->viewWithAccessibilityLabel(QStringLiteral("Se også")));
    // The number band below the picture belongs to the tile too.
    auto current = tile(0);
    const QRectF band = current->episodeNumberLabel()->frame();
    // This tap lands in the number band below the picture, converted into window coordinates, and
    // must still reach the tile.
    input->tap(current->contentView()->convertPointToView(QPointF(band.center().x(), band.center().y()), nullptr));
    // Taps are reported in order with each tile's own index path: Episode 4 is item 1, Se også is
    // item 3, and the band's tile is item 0.
    EXPECT_EQ(recorder->taps, (std::vector<IndexPath> {{0, 1}, {0, 3}, {0, 0}}));

    // The darkening under the finger covers exactly the picture, not the bands.
    EXPECT_EQ(current->touchFeedbackView()->frame(), current->episodeImageView()->frame());

    // Without a delegate a tap does nothing.
    recorder.reset();
    input->tap(*window->viewWithAccessibilityLabel(QStringLiteral("Sesong 1")));
    EXPECT_FALSE(tile(2)->delegate());
}
