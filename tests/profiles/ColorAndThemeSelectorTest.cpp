// The colour and theme chooser over My page (its segue "SelectColor"), tapped through the touch
// injector: swatch order and geometry per device and step, storing the colour after its
// highlight, the theme with its analytics and birthday override, and closing.

#include "ProfilePickerFixture.h"

#include "browse/MyPageViewController.h"
#include "helpers/Tools.h"
#include "platform/core/Calendar.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/image/ImageView.h"
#include "profiles/ColorAndThemeSelectorViewController.h"
#include "profiles/ColorCollectionViewCell.h"
#include "profiles/ThemeCollectionViewCell.h"

namespace {

// Opens the chooser over a live My page and counts theme-changed posts, so each test can check
// both what the profile stored and what was posted.
class ColorAndThemeSelector : public ProfilePickerTest {
protected:
    using Chooser = ColorAndThemeSelectorViewController;

    void SetUp() override
    {
        ProfilePickerTest::SetUp();
        // Every kThemeChangedNotification post raises themeChanges; the tests expect one post per
        // stored colour and one per stored theme, and a test that loops over cases sets the count
        // back to zero itself.
        platform::NotificationCenter::defaultCenter().addObserver(this, kThemeChangedNotification, nullptr,
                                                                  [this](const platform::Notification&) { ++themeChanges; });
    }
    void TearDown() override
    {
        // The observer is removed first, so no post made during teardown reaches the fixture; the
        // chooser and My page are then released before the base teardown resets the shared state.
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        chooser.reset();
        myPage.reset();
        ProfilePickerTest::TearDown();
    }

    // A current child (with a birthday `birthdayDaysAgo` days back, if given), My page as the
    // window's root and the chooser opened by its segue.
    void open(std::optional<int> birthdayDaysAgo = std::nullopt, const QString& colour = QStringLiteral("colorset-1"))
    {
        auto& store = DataHandler::sharedDataHandler();
        // -1 for both day and month stands for no birthday; when a birthday is given, both are
        // passed one lower, so 1 March goes in as day 0, month 2.
        int day = -1, month = -1;
        if (birthdayDaysAgo) {
            const QDate birthday = platform::Calendar::current().startOfToday().date().addDays(-*birthdayDaysAgo);
            day = birthday.day() - 1;
            month = birthday.month() - 1;
        }
        store.saveNewUserProfileWithImage(photo(Qt::blue), QStringLiteral("Ada"), day, month, colour,
                                          QStringLiteral("theme_ocean"));
        // The profile just saved is the last in the list and is made current, so the chooser opens
        // on its colour and on "theme_ocean".
        store.setCurrentUserProfile(store.getUserProfiles().last());
        window = std::make_shared<platform::ui::Window>();
        myPage = platform::ui::Storyboard::instantiate(kMainStoryboard, QStringLiteral("MyPage"));
        window->setRootScreen(myPage);
        window->layoutIfNeeded();
        injector = std::make_unique<platform::ui::TouchInjector>(window);
        // Taps that need time move the fixture's own loop, so highlight delays and animations run
        // inside the tap.
        injector->setClockAdvance([this](double seconds) { loop.advance(seconds); });
        myPage->performSegue(kSelectColorSegue);
        // Events logged up to here, including My page's touch of its button, are counted so that
        // myPageEvents can skip them.
        eventsAtOpen = int(analyticsEvents().size());
        // The cast is null if the segue presented any other screen, and the assertion then stops
        // the test.
        chooser = std::dynamic_pointer_cast<Chooser>(myPage->presentedViewController());
        ASSERT_TRUE(chooser);
        // Half a second lets the presentation run before the first layout pass.
        loop.advance(0.5);
        window->layoutIfNeeded();
    }

    std::shared_ptr<platform::ui::CollectionViewCell> cell(int item) const
    {
        return chooser->collectionView()->cellForItemAtIndexPath(platform::ui::IndexPath(0, item));
    }
    // Where the layout puts an item, on screen or not.
    QRectF frameOf(int item) const
    {
        const auto attributes = chooser->collectionView()->layoutAttributesForItemAtIndexPath(platform::ui::IndexPath(0, item));
        // An item the layout does not know yields an empty rect, which fails any frame comparison.
        return attributes ? attributes->frame : QRectF();
    }
    // Reads the hex string that the chooser keeps under "mainColor" for that item.
    QString mainColourAt(int item) const { return chooser->colorsInfoArray().at(item).value("mainColor").toString(); }
    // The chooser's own events (My page logs its button's touch before it opens).
    QStringList myPageEvents() const { return analyticsEvents().mid(eventsAtOpen).filter(QStringLiteral("My page/")); }

    std::shared_ptr<platform::ui::Screen> myPage;
    std::shared_ptr<Chooser> chooser;
    int themeChanges = 0;
    // Index into analyticsEvents() at which the chooser's own events begin.
    int eventsAtOpen = 0;
};

// Share of a picture's pixels within a few steps of a colour.
double shareOf(const QImage& picture, const QColor& colour)
{
    // Converting to RGB32 makes each scan line an array of QRgb, so the loop can read the pixels
    // directly.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    qint64 near = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        // The comparison yields a bool that adds 0 or 1; a pixel counts when its red, green and
        // blue differences sum to at most 6, so (10, 12, 14) against (12, 12, 12) counts, with 2 +
        // 0 + 2 = 4.
        for (int x = 0; x < rgb.width(); ++x)
            near += std::abs(qRed(line[x]) - colour.red()) + std::abs(qGreen(line[x]) - colour.green())
                        + std::abs(qBlue(line[x]) - colour.blue()) <= 6;
    }
    // Widening to qint64 before multiplying keeps the pixel total from overflowing int.
    return double(near) / (qint64(rgb.width()) * rgb.height());
}

// Contrast ratio of two opaque colours (relative luminance, as for text on a background).
double contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& colour) {
        // Each channel, from 0 to 1, is linearised: small values are divided by 12.92, and the
        // rest go through the 2.4 power curve.
        const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
    };
    const double first = luminance(a), second = luminance(b);
    // The lighter luminance over the darker, each plus 0.05, so the ratio runs from 1 for equal
    // colours to 21 for white on black: (1 + 0.05) / (0 + 0.05).
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QRectF inWindow(const platform::ui::View& view)
{
    return view.convertRectToView(view.bounds(), nullptr);
}

std::string text(const QRectF& rect)
{
    // Formats a rect as "(x, y, w x h)" for failure messages.
    return QStringLiteral("(%1, %2, %3 x %4)").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()).toStdString();
}

} // namespace

TEST_F(ColorAndThemeSelector, TheChooserIsOneSheetClearOfMyPagesExitOnEveryDevice)
{
    // Each device gets fresh shared data and a newly opened chooser, and the window is dropped at
    // the end of each pass.
    for (const char* name : {"pad", "phone-736", "phone-667", "phone-568", "phone-480"}) {
        SCOPED_TRACE(name);
        platform::ScopedDevice device(*platform::Device::fromName(name));
        resetShared();
        open();
        // The extra 0.7 s lets the sheet's entrance finish before its geometry is measured.
        loop.advance(0.7);
        window->layoutIfNeeded();
        const QRectF screen(QPointF(0, 0), platform::Device::current().screenSize());
        const auto collection = chooser->collectionView();
        const auto sheet = collection->superview();
        ASSERT_TRUE(sheet);
        EXPECT_NE(sheet, chooser->view().get()) << "the swatches lie on a sheet of their own";
        EXPECT_EQ(sheet->backgroundColor().alpha(), 255) << "nothing of My page shows through the sheet";
        EXPECT_TRUE(screen.contains(inWindow(*sheet)));
        EXPECT_TRUE(inWindow(*sheet).contains(inWindow(*chooser->closeButton()))) << "the sheet's ✕ is on the sheet";
        // Clipping on either the collection or its sheet is enough to keep the tiles inside the
        // sheet.
        EXPECT_TRUE(collection->clipsToBounds() || sheet->clipsToBounds()) << "no tile is drawn past the sheet";

        const auto exit = std::dynamic_pointer_cast<MyPageViewController>(myPage)->exitButton();
        // Both rects are taken in window coordinates, because the two buttons belong to different
        // screens.
        EXPECT_FALSE(inWindow(*exit).intersects(inWindow(*chooser->closeButton())))
            << "My page's ✕ " << text(inWindow(*exit)) << ", the chooser's " << text(inWindow(*chooser->closeButton()));
        EXPECT_GE(contrast(Qt::white, chooser->closeButton()->tintColor()), 4.5) << "the white ✕ on its disc";

        for (int step = 0; step < 2; ++step) {
            SCOPED_TRACE(step == 0 ? "colours" : "themes");
            // Cells are judged against only the part of the collection that lies on the sheet,
            // since the collection may reach past it.
            const QRectF shownArea = inWindow(*collection).intersected(inWindow(*sheet));
            const auto cells = collection->visibleCells();
            ASSERT_FALSE(cells.empty());
            for (const auto& shown : cells) {
                // Each cell is first cut to the collection's frame, so a cell half scrolled out is
                // judged only on the part that is drawn.
                const QRectF drawn = inWindow(*shown).intersected(inWindow(*collection));
                const std::string label = shown->accessibilityLabel().toStdString();
                EXPECT_TRUE(shownArea.contains(drawn)) << label << " at " << text(drawn);
                QColor picture;
                platform::ui::View* ring = nullptr;
                // Colour swatches show their colour as a background and theme tiles as the tint of
                // their picture; any other kind of cell leaves ring null and fails the assertion
                // below.
                if (const auto swatch = std::dynamic_pointer_cast<ColorCollectionViewCell>(shown)) {
                    picture = swatch->colorView()->backgroundColor();
                    ring = swatch->selectedView().get();
                } else if (const auto tile = std::dynamic_pointer_cast<ThemeCollectionViewCell>(shown)) {
                    picture = tile->themeImageView()->tintColor();
                    ring = tile->selectedView().get();
                }
                ASSERT_TRUE(ring);
                EXPECT_GE(contrast(picture, sheet->backgroundColor()), 4.5) << label;
                // The ring that marks the current choice needs 3:1 against the sheet, less than
                // the 4.5:1 asked of the pictures.
                EXPECT_GE(contrast(ring->layer()->borderColor(), sheet->backgroundColor()), 3.0)
                    << "the ring that marks the current choice";
            }
            saveSnapshot(QStringLiteral("chooser-sheet-%1-%2").arg(name, step == 0 ? "colours" : "themes"));
            if (step == 0) {
                // Tapping the middle visible swatch moves the chooser to its theme step, so the
                // second pass checks the theme tiles.
                injector->tap(*cells[cells.size() / 2]);
                loop.advance(0.7);
                window->layoutIfNeeded();
                ASSERT_EQ(chooser->step(), 1);
            }
        }
        // Released in this order so the next device opens on a new window.
        chooser.reset();
        myPage.reset();
        window.reset();
    }
}

TEST_F(ColorAndThemeSelector, SwatchesAndThemesAreOrderedAndPlacedByDeviceAndStep)
{
    // Expected values per device: the first colour set, the frames of the first swatch and of the
    // first theme tile, and, for the pad, the gap between the first two rows of colours.
    struct Case {
        const char* device;
        QString firstSet;  // order 1 of the device's list
        QRectF firstSwatch, firstTheme;
        double rowGap;  // between the first two rows of colours (pad) or 0
    };
    // The phone's colour list starts with "colorset-2", while the pad's starts with "colorset-1".
    for (const Case& c : {Case{"pad", "colorset-1", QRectF(65, 50, 100, 100), QRectF(35, 15, 175, 135), 35},
                          Case{"phone-667", "colorset-2", QRectF(20, 17.5, 95, 100), QRectF(15, 0, 125, 135), 0}}) {
        SCOPED_TRACE(c.device);
        platform::ScopedDevice device(*platform::Device::fromName(c.device));
        resetShared();
        open();
        EXPECT_EQ(chooser->colorIdForColorSet(chooser->colorsInfoArray().at(0)), c.firstSet);
        // One item per colour set, with none added or dropped.
        EXPECT_EQ(chooser->collectionView()->numberOfItemsInSection(0), chooser->colorsInfoArray().size());
        EXPECT_EQ(frameOf(0), c.firstSwatch);
        EXPECT_EQ(chooser->view()->backgroundColor(), QColor::fromRgbF(0, 0, 0, 0.65));
        // Only the pad case has a row gap; its grid is expected to be fixed, without scrolling,
        // and rounded.
        if (c.rowGap > 0) {
            EXPECT_FALSE(chooser->collectionView()->isScrollEnabled());
            EXPECT_DOUBLE_EQ(chooser->collectionView()->layer()->cornerRadius(), 10);
            // Row-major grid: the item below the first starts one line spacing lower.
            int below = 1;
            // Walks forward until an item starts below the first one's bottom; with the pad's
            // first swatch at y 50 and 100 high, that item is expected at y 185, which is 150 +
            // 35.
            while (below < chooser->colorsInfoArray().size() && frameOf(below).y() <= c.firstSwatch.bottom())
                ++below;
            ASSERT_LT(below, chooser->colorsInfoArray().size());
            EXPECT_DOUBLE_EQ(frameOf(below).y() - c.firstSwatch.bottom(), c.rowGap);
        }
        loop.advance(0.7);
        saveSnapshot(QStringLiteral("chooser-colours-%1").arg(c.device));

        const auto visible = chooser->collectionView()->visibleCells();
        ASSERT_FALSE(visible.empty());
        const auto middle = visible[visible.size() / 2];
        EXPECT_TRUE(middle->accessibilityLabel().startsWith("Color "));
        injector->tap(*middle);
        // 0.1 s is longer than the highlight delay (0.03 s in the next test), so the step has
        // changed by the check.
        loop.advance(0.1);
        EXPECT_EQ(chooser->step(), 1);
        window->layoutIfNeeded();
        // After the step changes, the same layout places theme tiles, so item 0 now has the theme
        // frame.
        EXPECT_EQ(frameOf(0), c.firstTheme);
        EXPECT_TRUE(chooser->collectionView()->visibleCells().front()->accessibilityLabel().startsWith("Theme "));
        chooser.reset();
        myPage.reset();
        window.reset();
    }
}

TEST_F(ColorAndThemeSelector, AColourIsStoredAfterItsHighlightAndStaysWhenTheChooserCloses)
{
    // Opens with the defaults: colour "colorset-1" and theme "theme_ocean".
    open();
    // The current colour's swatch carries the ring and the spoken "chosen".
    const auto current = std::dynamic_pointer_cast<ColorCollectionViewCell>(cell(0));
    ASSERT_TRUE(current);
    EXPECT_FALSE(current->selectedView()->isHidden());
    EXPECT_EQ(current->colorView()->accessibilityLabel(), "Valgt farge: Havblå");
    EXPECT_EQ(current->colorView()->backgroundColor(), Tools::colorWithHexString(mainColourAt(0)));
    EXPECT_TRUE(std::dynamic_pointer_cast<ColorCollectionViewCell>(cell(1))->selectedView()->isHidden());

    const auto tapped = cell(2);
    const QString tappedId = chooser->colorIdForColorSet(chooser->colorsInfoArray().at(2));
    // A raw down and up with no time between them, so the checks below see the state before the
    // highlight delay has run.
    injector->down(1, platform::ui::TouchInjector::centreInWindow(*tapped));
    injector->up(1);
    EXPECT_EQ(Tools::currentSelectedColorId(), "colorset-1") << "not before the highlight";
    EXPECT_EQ(themeChanges, 0);
    // 0.03 s lets the highlight finish; only then is the colour stored, a single theme change
    // posted and the chooser moved to its themes.
    loop.advance(0.03);
    EXPECT_EQ(Tools::currentSelectedColorId(), tappedId);
    EXPECT_EQ(chooser->selectedColorId(), tappedId);
    EXPECT_EQ(themeChanges, 1);
    EXPECT_EQ(chooser->step(), 1);

    // The themes are drawn in the chosen set's secondary colour; the child's theme is ringed.
    window->layoutIfNeeded();
    const QColor secondary = Tools::colorWithHexString(
        chooser->colorsInfoArray().at(2).value("secondaryColor").toString());
    const auto themes = chooser->themeArray();
    // Finds the row of themeArray whose first entry is the profile's theme; that row index is also
    // the tile's item index.
    const int ocean = int(std::find_if(themes.begin(), themes.end(), [](const auto& row) { return row[0] == "theme_ocean"; })
                          - themes.begin());
    const auto ringed = std::dynamic_pointer_cast<ThemeCollectionViewCell>(cell(ocean));
    ASSERT_TRUE(ringed);
    EXPECT_FALSE(ringed->selectedView()->isHidden());
    EXPECT_EQ(ringed->theme(), "theme_ocean");
    EXPECT_EQ(ringed->themeImageView()->tintColor(), secondary);
    // The picture must be a template image for its tint colour to show.
    EXPECT_TRUE(ringed->themeImageView()->image().isTemplate());
    loop.advance(0.7);  // the tiles have popped in
    saveSnapshot(QStringLiteral("chooser-themes-pad"));

    // Closing keeps the colour already stored and logs only the cancel event.
    injector->tap(*chooser->closeButton());
    EXPECT_FALSE(myPage->presentedViewController()) << "closed without animation";
    EXPECT_EQ(Tools::currentSelectedColorId(), tappedId);
    EXPECT_EQ(myPageEvents(), QStringList{"My page/Change theme/Cancel"});
}

TEST_F(ColorAndThemeSelector, ATapOnAThemeStoresItLogsItAndCloses)
{
    // One case without a birthday and one with the birthday today, which is expected to record a
    // birthday override.
    struct Case {
        const char* name;
        std::optional<int> birthdayDaysAgo;
        bool override;
    };
    for (const Case& c : {Case{"no birthday", std::nullopt, false}, Case{"birthday today", 0, true}}) {
        SCOPED_TRACE(c.name);
        resetShared();
        themeChanges = 0;
        // A stored count of 4 makes the theme tap log "Theme changed/5".
        platform::UserDefaults::standard().setInteger(4, kNumberOfThemeChanges);
        open(c.birthdayDaysAgo);
        // Tapping colour 1 moves the chooser to its themes, so item 3 is then theme row 3.
        injector->tap(*cell(1));
        loop.advance(0.1);
        window->layoutIfNeeded();
        const QString mainColour = chooser->colorsInfoArray().at(1).value("mainColor").toString();
        // Read before the tap, because the chooser closes on it.
        const QString theme = chooser->themeArray().at(3).at(0);
        injector->tap(*cell(3));

        const auto profile = DataHandler::sharedDataHandler().currentUserProfile();
        EXPECT_EQ(profile->theme(), theme);
        EXPECT_EQ(themeChanges, 2) << "once for the colour, once for the theme";
        EXPECT_TRUE(chooser->didSelectTheme());
        EXPECT_FALSE(myPage->presentedViewController()) << "closed without animation";
        // Events in order: the selection with the colour's hex and the theme, the count of
        // changes, then the all-time count taken from the profile.
        EXPECT_EQ(myPageEvents(), (QStringList{QStringLiteral("My page/Theme selected/#%1;%2").arg(mainColour, theme),
                                               "My page/Theme changed/5",
                                               QStringLiteral("My page/Theme changed all time/%1")
                                                   .arg(profile->numberOfThemeChanges().value_or(-1))}));
        EXPECT_EQ(profile->numberOfThemeChanges().value_or(0) > 0, true);
        // A birthday today sets the override to the start of today; without a birthday none is
        // stored.
        if (c.override)
            EXPECT_EQ(profile->lastBirthdayThemeOverride(), platform::Calendar::current().startOfToday());
        else
            EXPECT_FALSE(profile->lastBirthdayThemeOverride());
        chooser.reset();
        myPage.reset();
        window.reset();
    }
}

// A colour and then a theme chosen over My page: the page's own colour changes with its buttons,
// not only when the page is next opened.
TEST_F(ColorAndThemeSelector, MyPageTakesTheChosenColourBehindItsThemeAtOnce)
{
    open();
    loop.advance(0.7);
    // The default set's main colour, read before anything is chosen.
    const QColor before = Tools::getThemeMainColor();
    // Renders My page at scale 1 each time it is called, so each share is taken over the current
    // drawing.
    const auto page = [&] { return platform::ui::Renderer::snapshot(*myPage->view(), 1); };
    // More than a fifth of the page in the main colour shows that the colour is really drawn.
    ASSERT_GT(shareOf(page(), before), 0.2) << "the page shows its main colour around the theme's picture";

    // Colour 2 first, then theme 0; the theme tap closes the chooser.
    injector->tap(*cell(2));
    loop.advance(0.1);
    window->layoutIfNeeded();
    injector->tap(*cell(0));
    ASSERT_FALSE(myPage->presentedViewController());
    window->layoutIfNeeded();
    const QColor after = Tools::getThemeMainColor();
    ASSERT_NE(after, before);
    const QImage shown = page();
    saveSnapshot(QStringLiteral("mypage-after-colour-chosen"));
    EXPECT_GT(shareOf(shown, after), 0.2) << "the new main colour fills the page";
    // Under 0.1 % of the old colour is left, so no part of the page kept it.
    EXPECT_LT(shareOf(shown, before), 0.001) << "no trace of the old one";
}

TEST_F(ColorAndThemeSelector, AColourTheListDoesNotHoldMarksNoSwatchAndAPhoneStartsAtTheFirst)
{
    platform::ScopedDevice phone(*platform::Device::fromName("phone-568"));
    // A colour id that none of the sets has.
    open(std::nullopt, QStringLiteral("colorset-gone"));
    for (const auto& visible : chooser->collectionView()->visibleCells())
        EXPECT_TRUE(std::dynamic_pointer_cast<ColorCollectionViewCell>(visible)->selectedView()->isHidden());
    // With no current swatch, the list stays at horizontal offset 0.
    EXPECT_DOUBLE_EQ(chooser->collectionView()->contentOffset().x(), 0);
}
