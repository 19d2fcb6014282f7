// The search screen over the main screen against the loopback catalogue: the letter row and a
// letter's results, the typed search with the server's titles, the recent searches, the tile
// pictures, opening a result and closing the screen.

#include "OceanScreenTestSupport.h"

#include "browse/LetterCollectionViewCell.h"
#include "browse/LetterSearchCollectionViewCell.h"
#include "browse/ProgramFrameCollectionViewCell.h"
#include "browse/ProgramInfoViewController.h"
#include "browse/SearchSeriesCollectionViewCell.h"
#include "browse/SearchViewController.h"
#include "browse/ViewInfoPageTransition.h"
#include "model/ProgramSource.h"
#include "model/Series.h"
#include "network/ImageFetcher.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/window/Accessibility.h"
#include "player/LivePlayerView.h"
#include "store/SearchHistory.h"
#include "Views/ButtonWithBackground.h"

#include <QBuffer>

using namespace oceantest;
using platform::ui::Accessibility;
using platform::ui::IndexPath;

namespace {

// Builds one element of the catalogue's search index in the shape the server sends. The defaults
// make a series rated "A" with no programme id. A film instead passes an empty seriesId, a
// programId and type "PROGRAM", as Plaskedammen does below. The imageId is made from the title, so
// no two elements share a picture id.
QJsonObject indexElement(const QString& title, const QString& seriesId, const QString& programId = {},
                         const QString& legalAge = "A", const QString& type = "SERIES")
{
    return {{"title", title}, {"programId", programId}, {"imageId", "img-" + title}, {"type", type},
            {"seriesId", seriesId}, {"description", ""}, {"categoryId", "tegnefilm"}, {"legalAge", legalAge}};
}

// Titles for B, K, R (rated 9), T, Å and a film for P.
QJsonArray searchIndex()
{
    // With a profile limit of 9, Robo-Rolf is hidden, so R has no allowed title. B gets three
    // titles (bølle, Bamse, Bamsefar). A begins only apekatt, while Å begins Åpen dør. C, Æ and Ø
    // have no title at all. The element order is deliberately unsorted, so the tests see the
    // screen's own sorting.
    return {indexElement("bølle", "S-BOLLE"),      indexElement("Bamse", "S-BAMSE"),
            indexElement("Kaptein Kvikkmus", "S-KK"), indexElement("Robo-Rolf", "S-ROBO", {}, "9"),
            indexElement("Tindra", "S-TINDRA"),       indexElement("Åpen dør", "S-APEN"),
            indexElement("Plaskedammen", "", "FILM1", "A", "PROGRAM"),
            indexElement("apekatt", "S-APE"),         indexElement("Bamsefar", "S-BAMSEFAR")};
}

// Encodes a 160x90 picture of one colour as JPEG bytes. The tests serve a red one and a blue one,
// then read a tile's centre pixel to tell which fetched picture the tile ended up showing.
QByteArray jpegPicture(const QColor& colour = QColor(200, 40, 40))
{
    // Big enough for the image client, which takes short answers for error pages.
    QImage image(160, 90, QImage::Format_RGB32);
    // Each pixel is lightened by a factor from 100 to 119, because (x*7 + y*13) % 20 is 0..19. For
    // example x=2, y=0 gives 14, a factor of 114, while x=1, y=1 gives 20 % 20 = 0, leaving the
    // colour unchanged. The ripple gives the encoder detail to keep, so the file is not a
    // near-empty flat block.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, colour.lighter(100 + (x * 7 + y * 13) % 20));
    QByteArray data;
    // The buffer writes straight into data. It has to be opened for writing before QImage::save
    // can fill it.
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return data;
}

// Points the image service at the loopback server and cans answers for the pictures and the search
// index. It also empties the picture cache and the recorded accessibility posts, then holds the
// main screen and the search screen that each test opens.
class SearchScreenTest : public OceanScreenTest {
protected:
    void SetUp() override
    {
        OceanScreenTest::SetUp();
        // Kept so TearDown can put the global setting back for later tests of the run.
        savedImageService_ = platform::Settings::instance().value("imageServiceBaseURL");
        platform::Settings::instance().setValue("imageServiceBaseURL", url("/images").toString());
        // Every picture request gets this same red JPEG unless a test swaps in a sequence with
        // setCannedAnswers.
        server.setCannedAnswer("GET", "/images", catalogue::Answer {200, "image/jpeg", jpegPicture(), {}});
        server.setCannedAnswer("GET", "/v1/search/indexelements", catalogue::Answer::json(searchIndex()));
        // Called after the base URL changes, and again in TearDown after it is restored, so the
        // fetcher works against the setting in force.
        ImageFetcher::sharedFetcher().reloadCache();
        // Each test asks for its own pictures: none kept from an earlier test of the run.
        ImageFetcher::sharedFetcher().invalidateImageCache();
        // Empties the recorded posts so posted() only sees announcements made during this test.
        Accessibility::clearRecordedPosts();
    }

    void TearDown() override
    {
        // VoiceOver is a global switch that one test turns on, so it is reset before the next test
        // builds its screens.
        Accessibility::setVoiceOverRunning(false);
        // Drops the test's own references to both screens before the base fixture tears down,
        // search first since the main screen presents it.
        search.reset();
        ocean.reset();
        OceanScreenTest::TearDown();
        platform::Settings::instance().setValue("imageServiceBaseURL", savedImageService_);
        ImageFetcher::sharedFetcher().reloadCache();
    }

    // The main screen, then search over it with its index and intro done.
    void openSearch()
    {
        // Search is opened the way a child opens it, by tapping the "Søk" label on the main
        // screen, and is then found as the controller that screen presents.
        ocean = showOcean();
        tapLabel("Søk");
        search = std::dynamic_pointer_cast<SearchViewController>(ocean->presentedViewController());
        ASSERT_TRUE(search) << "the search screen is up";
        settleAll();
    }

    // Three rounds of settling, draining the background queue and advancing the test clock one
    // second. These let a chain of work finish, such as a background parse that posts to the main
    // loop and then starts a fetch. A final settle then picks up the last round's results.
    void settleAll()
    {
        for (int round = 0; round < 3; ++round) {
            settle();
            platform::BackgroundQueue::waitForIdle();
            // Moves the fake clock on one second, so any timer or animation due within it fires.
            loop.advance(1);
        }
        settle();
    }

    std::shared_ptr<LetterCollectionViewCell> letterTile(const QString& letter)
    {
        // The row is read from the controller itself, since its lettersArray can differ from the
        // full alphabet. Under VoiceOver, for instance, it holds seven letters.
        const auto row = search->lettersCollectionView();
        const int index = int(search->lettersArray().indexOf(letter));
        // An absent letter gives null instead of an index of -1.
        if (index < 0)
            return nullptr;
        // Scrolling the letter into view and laying out first makes a cell exist for that item
        // before cellForItemAtIndexPath is asked for it.
        row->scrollToItemAtIndexPath(IndexPath {0, index}, platform::ui::CollectionViewScrollPosition::CenteredHorizontally,
                                     false);
        row->layoutIfNeeded();
        return std::dynamic_pointer_cast<LetterCollectionViewCell>(row->cellForItemAtIndexPath(IndexPath {0, index}));
    }

    void tapLetter(const QString& letter)
    {
        const auto tile = letterTile(letter);
        ASSERT_TRUE(tile) << letter.toStdString();
        touches->tap(*tile);
        settleAll();
    }

    // The field is tapped only when it does not yet have focus, since a tap on it also changes
    // what the list shows. Text goes in one character at a time, so each keystroke passes through
    // the screen's per-change handling. Typing "kap" thus sends a server request for "ka" and
    // another for "kap", which the older-query test counts.
    void type(const QString& text)
    {
        const auto field = search->searchInputTextField();
        if (!field->isFirstResponder())
            touches->tap(*field);
        for (const QChar c : text)
            field->insertText(QString(c));
    }

    // The list mixes title strings and recent-search entries. Entries are written as "history:"
    // plus the episode title (empty when it has none), so both kinds can be checked in one list.
    QStringList listedTitles() const
    {
        QStringList titles;
        for (const auto& item : search->listOfItemArray()) {
            if (const auto* title = std::get_if<QString>(&item))
                titles << *title;
            else
                titles << "history:" + std::get<std::shared_ptr<SearchHistory>>(item)->episodeTitle().value_or(QString());
        }
        return titles;
    }

    int autocompleteRequests(const QString& query) const
    {
        // Counts requests whose path ends in the query exactly as given, so a query holding #, ?
        // or & is matched as typed.
        return int(server.requestsTo("/v1/search/autocomplete/" + query).size());
    }

    std::shared_ptr<SearchSeriesCollectionViewCell> resultTile(int position) const
    {
        // Lays out the list first so the cell for the position exists. The cast gives null for a
        // tile of another kind, such as the phone's information tile at position 0.
        const auto list = search->autocompleteCollectionView();
        list->layoutIfNeeded();
        return std::dynamic_pointer_cast<SearchSeriesCollectionViewCell>(list->cellForItemAtIndexPath(IndexPath {0, position}));
    }

    bool posted(const QString& announcement) const
    {
        // Only Announcement posts count. Another event kind carrying the same text does not.
        for (const auto& post : Accessibility::recordedPosts())
            if (post.event == platform::ui::AccessibilityEvent::Announcement && post.text == announcement)
                return true;
        return false;
    }

    // Stores `count` recent searches, the last one newest.
    void storeHistory(int count)
    {
        for (int i = 0; i < count; ++i) {
            Program episode;
            episode.setProgramId(QStringLiteral("EP%1").arg(i));
            episode.setTitle(QStringLiteral("Episode %1").arg(i));
            episode.setImageId(QStringLiteral("img-ep%1").arg(i));
            // Odd entries get a series id and even ones do not. For 30 entries, EP28, the second
            // newest, has no series, so a tap on it opens the programme itself.
            if (i % 2 == 1)
                episode.setSeriesId(QStringLiteral("SER%1").arg(i));
            DataHandler::sharedDataHandler().addEpisodeToSearchHistory(episode);
            // The clock step gives every entry a later time than the one before. This makes the
            // newest-first order certain, for example Episode 29 leading 30 entries.
            loop.advance(1);  // each a second newer
        }
    }

    std::shared_ptr<OceanViewController> ocean;
    // Kept after the screen closes, so a test can still check its state, such as the released
    // letter row.
    std::shared_ptr<SearchViewController> search;

private:
    // The image service setting from before SetUp, put back in TearDown.
    QString savedImageService_;
};

// Runs the same fixture on a phone-sized device. The device is installed before the base SetUp
// builds any screen, and removed only after the base TearDown, so it stays in force while screens
// exist.
class SearchPhoneTest : public SearchScreenTest {
protected:
    void SetUp() override
    {
        device_.emplace(*platform::Device::fromName("phone-667"));
        SearchScreenTest::SetUp();
    }
    void TearDown() override
    {
        SearchScreenTest::TearDown();
        device_.reset();
    }

private:
    std::optional<platform::ScopedDevice> device_;
};

} // namespace

TEST_F(SearchScreenTest, TheLetterRowGreysLettersWithoutAllowedTitlesAndALetterShowsItsTitles)
{
    // The limit is set before search opens, because the letters are marked when the screen comes
    // up.
    auto profile = DataHandler::sharedDataHandler().currentUserProfile();
    profile->setBlockedProgramsAge(9);
    DataHandler::sharedDataHandler().updateUserProfile(profile);
    openSearch();

    EXPECT_EQ(search->step(), SearchViewController::StepLetters);
    EXPECT_EQ(search->lettersArray(), SearchTitleIndex::letters());
    EXPECT_EQ(search->lettersCollectionView()->alpha(), 1);
    EXPECT_EQ(search->searchView()->alpha(), 1);
    EXPECT_EQ(search->exitButton()->accessibilityLabel(), "Lukk søk");
    // "Robo-Rolf" is rated 9: R has no allowed title; Æ and Ø have none at all.
    for (const char* letter : {"R", "C", "Æ", "Ø"})
        EXPECT_TRUE(search->noContentLettersArray().contains(letter)) << letter;
    for (const char* letter : {"A", "B", "K", "P", "T", "Å"})
        EXPECT_FALSE(search->noContentLettersArray().contains(letter)) << letter;
    // A greyed letter is dimmed to 0.3 and takes no touches. Its accessibility value is the letter
    // in lower case.
    const auto greyed = letterTile("R");
    EXPECT_EQ(greyed->alpha(), 0.3);
    EXPECT_FALSE(greyed->isUserInteractionEnabled());
    EXPECT_EQ(greyed->accessibilityLabel(), "Søk på bokstav");
    EXPECT_EQ(greyed->accessibilityValue(), "r");
    EXPECT_EQ(letterTile("B")->alpha(), 1);
    savePicture("search-letters-pad");

    // Counted now, so only the events from the letter taps below are compared.
    const int eventsBefore = int(events().size());
    tapLetter("B");
    EXPECT_EQ(search->step(), SearchViewController::StepLetterResults);
    // The three B titles sorted without regard to case, so the lower-case "bølle" comes last
    // rather than first.
    EXPECT_EQ(search->letterResultsArray(), QStringList({"Bamse", "Bamsefar", "bølle"}));
    EXPECT_EQ(events().mid(eventsBefore), QStringList({"Search|Click alphabet letter|B"}));
    // Choosing a letter hides the search field area, shows the result row and turns the exit
    // button into a back button.
    EXPECT_EQ(search->searchView()->alpha(), 0);
    EXPECT_EQ(search->letterResultsCollectionView()->alpha(), 1);
    EXPECT_EQ(search->exitButton()->accessibilityLabel(), "Tilbake");
    const auto selected = letterTile("B");
    EXPECT_EQ(selected->accessibilityLabel(), "Resultater for bokstav");
    EXPECT_EQ(selected->backgroundColor(), QColor(Qt::white));
    const auto first = std::dynamic_pointer_cast<LetterSearchCollectionViewCell>(
        search->letterResultsCollectionView()->cellForItemAtIndexPath(IndexPath {0, 0}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->accessibilityLabel(), "Resultat 1");
    EXPECT_EQ(first->accessibilityValue(), "Bamse");
    EXPECT_FALSE(first->seriesImageView()->image().isNull()) << "the tile's picture came";
    savePicture("search-letter-results-pad");

    // The selected letter again: nothing. A greyed letter: nothing.
    tapLetter("B");
    // A greyed tile takes no touches, so the selection is sent straight to the controller to show
    // it is ignored there as well.
    search->didSelectItemAtIndexPath(*search->lettersCollectionView(),
                                     IndexPath {0, int(search->lettersArray().indexOf("R"))});
    // Only the single event from the first tap on B: neither the repeat tap nor the greyed letter
    // added one.
    EXPECT_EQ(events().size(), eventsBefore + 1);
    EXPECT_EQ(search->letterResultsArray().size(), 3);

    // Å is not greyed here (a title begins with it); its results hold the A titles too.
    search->letterResultsCollectionView()->setContentOffset(QPointF(200, 0));
    tapLetter("Å");
    // The results for Å also hold apekatt, an A title, because a letter's results ignore
    // diacritics while its greying does not.
    EXPECT_EQ(search->letterResultsArray(), QStringList({"apekatt", "Åpen dør"}));
    EXPECT_EQ(search->letterResultsCollectionView()->contentOffset(), QPointF(0, 0));

    // Back to the letters.
    tapLabel("Tilbake");
    EXPECT_EQ(search->step(), SearchViewController::StepLetters);
    EXPECT_FALSE(search->selectedLetterIndexPath());
    EXPECT_EQ(search->exitButton()->accessibilityLabel(), "Lukk søk");
}

TEST_F(SearchScreenTest, UnderVoiceOverLettersWithoutTitlesAreLeftOut)
{
    Accessibility::setVoiceOverRunning(true);
    openSearch();
    EXPECT_TRUE(search->noContentLettersArray().isEmpty());
    // With no age limit set, R's title is allowed. The row drops the letters without titles,
    // leaving these seven, and no letter is greyed.
    EXPECT_EQ(search->lettersArray(), QStringList({"A", "B", "K", "P", "R", "T", "Å"}));
    EXPECT_EQ(search->numberOfItemsInSection(*search->lettersCollectionView(), 0), 7);
}

TEST_F(SearchScreenTest, ALetterTapWhileAResultIsHeldDownIsIgnored)
{
    openSearch();
    tapLetter("B");
    const auto result = search->letterResultsCollectionView()->cellForItemAtIndexPath(IndexPath {0, 0});
    ASSERT_TRUE(result);
    // Holds a finger on the first result and lets 0.1 s pass, so the cell is highlighted before
    // the letter tap arrives.
    touches->down(1, platform::ui::TouchInjector::centreInWindow(*result));
    loop.advance(0.1);
    EXPECT_TRUE(search->didHighlightCell());
    // Index 10 is K in the 29-letter row (A is 0). The tap is sent to the controller directly
    // while the hold lasts.
    search->didSelectItemAtIndexPath(*search->lettersCollectionView(), IndexPath {0, 10});  // K
    EXPECT_EQ(search->letterResultsArray().size(), 3) << "still B's";
    // Lifting the finger by cancelling ends the hold and clears the highlight.
    touches->cancel(1);
    EXPECT_FALSE(search->didHighlightCell());
}

TEST_F(SearchScreenTest, TheLettersAreMarkedFromTheFirstIndexAndResultsComeFromTheLatest)
{
    // A first visit leaves the index in the catalogue cache.
    openSearch();
    tapLabel("Lukk søk");
    settleAll();
    // Now the catalogue also has a title for C.
    QJsonArray grown = searchIndex();
    // Two titles are added to the index. Bamse og Kylling is a B title; Citrus gives C its first
    // title.
    grown.append(indexElement("Bamse og Kylling", "S-BK"));
    grown.append(indexElement("Citrus", "S-C"));
    server.setCannedAnswer("GET", "/v1/search/indexelements", catalogue::Answer::json(grown));

    tapLabel("Søk");
    search = std::dynamic_pointer_cast<SearchViewController>(ocean->presentedViewController());
    ASSERT_TRUE(search);
    settleAll();
    // C stays greyed, so the letters were marked from the index kept by the first visit, even
    // though the fresh index has a C title.
    EXPECT_TRUE(search->noContentLettersArray().contains("C")) << "marked from the cached index";
    EXPECT_TRUE(search->programDictionary()->contains("Citrus")) << "replaced by the fresh one";
    tapLetter("B");
    // The fresh index supplies the results. "Bamse og Kylling" sorts between "Bamse" and
    // "Bamsefar" because a blank sorts before "f".
    EXPECT_EQ(search->letterResultsArray(), QStringList({"Bamse", "Bamse og Kylling", "Bamsefar", "bølle"}));
}

TEST_F(SearchScreenTest, ALetterResultOpensTheSeriesOrTheProgrammeAfterItsEvents)
{
    openSearch();
    struct Case {
        const char* letter;
        int row;
        const char* seriesId;
        const char* programId;
        QStringList events;
    };
    const Case cases[] = {
        {"K", 0, "S-KK", nullptr,
         {"Search|Click program from alphabet letter|title=Kaptein Kvikkmus letter:K", "Search|Show info page|S-KK"}},
        {"P", 0, "", "FILM1",
         {"Search|Click program from alphabet letter|title=Plaskedammen letter:P", "Search|Show info page|FILM1"}},
    };
    // Each case taps the first result of its letter. The programme page is checked at once, before
    // settling, to see how the transition starts. The page is then closed without animation and
    // left to settle, so the next case begins from the result row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        tapLetter(c.letter);
        const int before = int(events().size());
        const auto tile = search->letterResultsCollectionView()->cellForItemAtIndexPath(IndexPath {0, c.row});
        ASSERT_TRUE(tile);
        touches->tap(*tile);
        const auto page = std::dynamic_pointer_cast<ProgramInfoViewController>(search->presentedViewController());
        ASSERT_TRUE(page) << "the programme page is up";
        // The film has an empty seriesId in the index, and a missing one reads as empty too, so ""
        // matches both.
        EXPECT_EQ(page->program()->seriesId().value_or(QString()), c.seriesId);
        // A null programId in the case means the page's programme must have no programme id at
        // all.
        EXPECT_EQ(page->program()->programId(), c.programId ? std::optional<QString>(c.programId) : std::nullopt);
        EXPECT_EQ(page->transitioningDelegate(), search->infoPageTransition());
        EXPECT_TRUE(search->infoPageTransition()->isPresenting());
        // The picture starts at the tile's place (it is growing, so its frame is already scaled).
        const auto picture = search->infoPageTransition()->imageToAnimate();
        const QRectF tileFrame =
            search->letterResultsCollectionView()->convertRectToView(tile->frame(), search->view().get());
        // The growing picture's centre and size match the tile's frame in the search view's
        // coordinates, so the animation starts exactly over the tile.
        EXPECT_EQ(picture->center(), tileFrame.center());
        EXPECT_EQ(picture->bounds().size(), tileFrame.size());
        EXPECT_EQ(events().mid(before, 2), c.events);
        settleAll();
        page->dismiss(false);
        settleAll();
    }
}

TEST_F(SearchScreenTest, ClosingGivesTheMainScreenBackWhole)
{
    openSearch();
    ASSERT_TRUE(ocean->isOpeningSearch());
    ASSERT_EQ(ocean->myPageButton()->alpha(), 0);
    // Finds the visible tile playing the live source, or null when none is on screen.
    const auto liveTile = [&]() -> std::shared_ptr<ProgramFrameCollectionViewCell> {
        for (const auto& cell : ocean->collectionView()->visibleCells())
            if (auto tile = std::dynamic_pointer_cast<ProgramFrameCollectionViewCell>(cell))
                if (tile->program() && tile->program()->source() == ProgramSource::live)
                    return tile;
        return nullptr;
    };
    // The live tile comes last in this feed: scroll the quilt under search to it.
    const auto quilt = ocean->collectionView();
    // The live tile is the feed's last item, so the main screen's collection is scrolled to its
    // end while search is still over it.
    quilt->scrollToItemAtIndexPath(IndexPath {0, int(ocean->programs().size()) - 1},
                                   platform::ui::CollectionViewScrollPosition::Right, false);
    settleAll();
    ASSERT_TRUE(liveTile());
    EXPECT_TRUE(liveTile()->liveView()->isHidden()) << "search hides the live details";
    tapLabel("Lukk søk");
    settleAll();
    EXPECT_FALSE(ocean->presentedViewController());
    // The controller lets go of its letter row when it closes.
    EXPECT_FALSE(search->lettersCollectionView()) << "the letter row left with the screen";
    search->view()->setNeedsLayout();
    // A layout pass forced on the closed screen must still run without its letter row.
    search->view()->layoutIfNeeded();  // a late layout pass copes without it
    EXPECT_TRUE(ocean->checkIfOceanShouldReload());
    EXPECT_FALSE(ocean->isOpeningSearch());
    EXPECT_FALSE(ocean->viewWillDisappear());
    EXPECT_EQ(ocean->myPageButton()->alpha(), 1);
    EXPECT_EQ(ocean->searchButton()->alpha(), 1);
    const auto tile = liveTile();
    ASSERT_TRUE(tile);
    EXPECT_FALSE(tile->liveView()->isHidden());
    // The live preview starts playing again once search is gone.
    EXPECT_TRUE(livepreviewtest::waitForPreview(loop, *tile->livePlayerView())) << "the live preview plays again";
    // Plug tiles two or more wide show their box again after search closes.
    for (const auto& cell : ocean->collectionView()->visibleCells())
        if (auto plug = std::dynamic_pointer_cast<ProgramFrameCollectionViewCell>(cell))
            if (plug->program() && plug->program()->source() == ProgramSource::plugs && plug->programSize() >= 2)
                EXPECT_FALSE(plug->plugView()->isHidden()) << "the plug's box is back";
    savePicture("search-closed-pad");
}

TEST_F(SearchScreenTest, TypingListsLocalMatchesThenTheServersSeriesForTheCurrentQueryOnly)
{
    // The answer holds four titles. Bamse is listed already, Bamsefar episode is a programme
    // rather than a series, and Bamse og Robo is rated 9 against a limit of 9. That leaves Barnas
    // bamse as the only title added.
    server.setCannedAnswer("GET", "/v1/search/autocomplete/ba",
                           catalogue::Answer::json(QJsonArray {indexElement("Bamse", "S-BAMSE"),
                                                               indexElement("Bamsefar episode", "", "E7", "A", "PROGRAM"),
                                                               indexElement("Barnas bamse", "S-BB"),
                                                               indexElement("Bamse og Robo", "S-BR", {}, "9")}));
    auto profile = DataHandler::sharedDataHandler().currentUserProfile();
    profile->setBlockedProgramsAge(9);
    DataHandler::sharedDataHandler().updateUserProfile(profile);
    openSearch();

    type("b");
    EXPECT_EQ(search->step(), SearchViewController::StepTyping);
    EXPECT_EQ(search->exitButton()->accessibilityLabel(), "Tilbake");
    // One character lists every B title, sorted, with no cap: three titles, and no server request.
    EXPECT_EQ(listedTitles(), QStringList({"Bamse", "Bamsefar", "bølle"}));
    EXPECT_EQ(search->padAutocompleteInfoLabel()->text(), "3 treff på \"b\"");
    EXPECT_FALSE(search->padAutocompleteInfoLabel()->isHidden());
    EXPECT_TRUE(posted("Resultater: 3 treff på \"b\""));
    EXPECT_TRUE(search->autocompleteLoader()->isHidden());
    EXPECT_TRUE(search->searchFieldImage()->isHidden());
    EXPECT_FALSE(search->clearSearchFieldButton()->isHidden());
    settleAll();
    EXPECT_EQ(autocompleteRequests("b"), 0) << "one character stays local";

    type("a");
    // Two characters cap the prefix matches at two, so bølle drops out. The loader shows while the
    // server's answer for "ba" is awaited.
    EXPECT_EQ(listedTitles(), QStringList({"Bamse", "Bamsefar"}));
    EXPECT_FALSE(search->autocompleteLoader()->isHidden());
    settleAll();
    EXPECT_EQ(autocompleteRequests("ba"), 1);
    // Series only, without what is listed already or rated too high, in the server's order.
    EXPECT_EQ(listedTitles(), QStringList({"Bamse", "Bamsefar", "Barnas bamse"}));
    EXPECT_TRUE(search->autocompleteLoader()->isHidden());
    EXPECT_EQ(search->padAutocompleteInfoLabel()->text(), "3 treff på \"ba\"");
    // A series from the server's answer also enters the title index.
    EXPECT_TRUE(search->programDictionary()->contains("Barnas bamse"));
    ASSERT_TRUE(resultTile(2));
    EXPECT_EQ(resultTile(2)->accessibilityLabel(), "Treff 3");
    EXPECT_EQ(resultTile(2)->seriesImageView()->accessibilityLabel(), "Resultat 3 Barnas bamse");
    savePicture("search-typing-pad");

    // Blanks around the query do not count.
    type("  ");
    EXPECT_EQ(search->searchedString(), "ba");

    // Back to the letters: an empty field with its magnifier; the query stays for later events.
    tapLabel("Tilbake");
    EXPECT_EQ(search->step(), SearchViewController::StepLetters);
    EXPECT_EQ(search->searchInputTextField()->text(), "");
    EXPECT_FALSE(search->searchFieldImage()->isHidden());
    EXPECT_TRUE(search->clearSearchFieldButton()->isHidden());
    EXPECT_TRUE(search->listOfItemArray().isEmpty());
    EXPECT_EQ(search->searchedString(), "ba");
    EXPECT_FALSE(search->searchInputTextField()->isFirstResponder());
}

TEST_F(SearchScreenTest, AnAnswerForAnOlderQueryIsDroppedAndLeavesNoLoaderSpinning)
{
    server.setCannedAnswer("GET", "/v1/search/autocomplete/ka",
                           catalogue::Answer::json(QJsonArray {indexElement("Kalle fra ka", "S-KA")}));
    server.setCannedAnswer("GET", "/v1/search/autocomplete/kap",
                           catalogue::Answer::json(QJsonArray {indexElement("Kappløpet", "S-KAP")}));
    openSearch();

    // "ka" then "kap" before any answer: only the second answer is used.
    type("kap");
    settleAll();
    EXPECT_EQ(autocompleteRequests("ka"), 1);
    EXPECT_EQ(listedTitles(), QStringList({"Kaptein Kvikkmus", "Kappløpet"}));

    // "kap" back to "ka" and to "k": the answer for "ka" finds the query moved on. The server's
    // title stays in the title index.
    search->searchInputTextField()->deleteBackward();
    search->searchInputTextField()->deleteBackward();
    EXPECT_TRUE(search->autocompleteLoader()->isHidden()) << "no search is outstanding for one character";
    settleAll();
    // With one character, every K title is listed sorted, and Kappløpet now sorts first since "l"
    // comes before "t". Kalle fra ka never appears: an answer for a query that has moved on adds
    // nothing to the index.
    EXPECT_EQ(listedTitles(), QStringList({"Kappløpet", "Kaptein Kvikkmus"}));
    EXPECT_TRUE(search->autocompleteLoader()->isHidden());

    // A failed request hides the loader and keeps the local list.
    server.setCannedAnswer("GET", "/v1/search/autocomplete/kv", catalogue::Answer::json(QJsonObject {}, 500));
    // One more deletion empties the field before "kv" is typed, and the answer for "kv" is a
    // server error.
    search->searchInputTextField()->deleteBackward();
    type("kv");
    EXPECT_FALSE(search->autocompleteLoader()->isHidden());
    settleAll();
    EXPECT_TRUE(search->autocompleteLoader()->isHidden());
    // "kv" begins no title, but it begins the word Kvikkmus, so the local word match stays listed
    // after the failure.
    EXPECT_EQ(listedTitles(), QStringList({"Kaptein Kvikkmus"}));
}

TEST_F(SearchScreenTest, AnAnswerArrivingAfterTheChildWentBackToTheLettersIsDropped)
{
    // The answer comes over the letters, or once the field is tapped again and shows the recent
    // searches: either way the next visit to the field shows those, under the empty field.
    server.setCannedAnswer("GET", "/v1/search/autocomplete/ba",
                           catalogue::Answer::json(QJsonArray {indexElement("Barnas bamse", "S-BB")}));
    storeHistory(2);
    openSearch();
    // The answer for "ba" arrives after the exit button took the screen back to the letters. In
    // one round the field is tapped again before the answer; in the other, after it. Either way,
    // the field then shows the two recent searches, newest first.
    for (const bool fieldTappedFirst : {false, true}) {
        SCOPED_TRACE(fieldTappedFirst ? "answer while the field shows the recent searches" : "answer over the letters");
        type("ba");
        ASSERT_FALSE(search->autocompleteLoader()->isHidden()) << "the answer is still to come";
        search->exitButton()->sendActions(platform::ui::ControlEvent::TouchUpInside);
        EXPECT_TRUE(search->autocompleteLoader()->isHidden()) << "no answer is awaited over the letters";
        if (fieldTappedFirst)
            touches->tap(*search->searchInputTextField());
        settleAll();
        if (!fieldTappedFirst)
            touches->tap(*search->searchInputTextField());
        EXPECT_EQ(search->searchInputTextField()->text(), "");
        EXPECT_TRUE(search->isHistoryResults());
        EXPECT_EQ(listedTitles(), QStringList({"history:Episode 1", "history:Episode 0"}));
        EXPECT_TRUE(search->autocompleteLoader()->isHidden());
        search->exitButton()->sendActions(platform::ui::ControlEvent::TouchUpInside);
        settleAll();
    }
    // Each round typed "ba" afresh, so the server saw one request per round.
    EXPECT_EQ(autocompleteRequests("ba"), 2);
}

TEST_F(SearchScreenTest, TheClearButtonShowsTheRecentSearchesWithNoLoaderWhileAnAnswerIsStillToCome)
{
    server.setCannedAnswer("GET", "/v1/search/autocomplete/ba",
                           catalogue::Answer::json(QJsonArray {indexElement("Barnas bamse", "S-BB")}));
    storeHistory(2);
    openSearch();
    type("ba");
    ASSERT_FALSE(search->autocompleteLoader()->isHidden()) << "the answer is still to come";
    // Clearing the field shows the recent searches and hides the loader straight away, although
    // the request for "ba" is still out.
    touches->tap(*search->clearSearchFieldButton());
    EXPECT_EQ(search->searchInputTextField()->text(), "");
    EXPECT_EQ(listedTitles(), QStringList({"history:Episode 1", "history:Episode 0"}));
    EXPECT_TRUE(search->autocompleteLoader()->isHidden()) << "no answer is awaited for an empty field";
    // The answer for "ba" comes all the same and changes nothing.
    settleAll();
    EXPECT_EQ(autocompleteRequests("ba"), 1);
    EXPECT_EQ(listedTitles(), QStringList({"history:Episode 1", "history:Episode 0"}));
    EXPECT_TRUE(search->autocompleteLoader()->isHidden());
}

TEST_F(SearchScreenTest, NothingFoundIsReportedWithTheQuery)
{
    server.setCannedAnswer("GET", "/v1/search/autocomplete/xy", catalogue::Answer::json(QJsonArray {}));
    openSearch();
    type("xy");
    settleAll();
    EXPECT_TRUE(listedTitles().isEmpty());
    // The "No result" event is sent twice, once when the local pass finds nothing and again when
    // the server's answer is empty.
    EXPECT_EQ(events().count("Search|No result|xy"), 2) << "the local pass and the server's answer";
    EXPECT_EQ(search->padAutocompleteInfoLabel()->text(), "0 treff på \"xy\"");
}

TEST_F(SearchScreenTest, AnEmptyFieldShowsAtMost25RecentSearchesAndATapOpensTheirPage)
{
    storeHistory(30);
    openSearch();
    touches->tap(*search->searchInputTextField());
    ASSERT_TRUE(search->isHistoryResults());
    // The list holds all 30 entries, while the collection shows only the 25 newest.
    EXPECT_EQ(search->listOfItemArray().size(), 30);
    EXPECT_EQ(search->numberOfItemsInSection(*search->autocompleteCollectionView(), 0), 25);
    EXPECT_EQ(search->padAutocompleteInfoLabel()->text(), "Mine siste søk");
    EXPECT_EQ(listedTitles().first(), "history:Episode 29") << "newest first";
    settleAll();
    const auto first = resultTile(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->seriesImageView()->accessibilityLabel(), "Mine siste søk. Resultat 1");
    EXPECT_EQ(first->seriesImageView()->accessibilityValue(), "Episode 29");
    EXPECT_FALSE(first->seriesImageView()->image().isNull());
    savePicture("search-history-pad");

    // The second entry (no series): its programme opens, and the page will shrink into the first tile.
    const int before = int(events().size());
    // The second tile is EP28, an even entry without a series, so its programme page opens. The
    // three events come in order: the click on a recent search, a query event carrying an empty
    // query, and the page itself.
    touches->tap(*resultTile(1));
    const auto page = std::dynamic_pointer_cast<ProgramInfoViewController>(search->presentedViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->program()->programId(), "EP28");
    EXPECT_EQ(page->program()->seriesId().value_or(QString()), "");
    EXPECT_EQ(events().mid(before, 3),
              QStringList({"Search|Click last search|EP28", "Search|Select query|", "Search|Show info page|EP28"}));
    settleAll();
    // When the page closes, it shrinks into the frame of the first history tile, converted to the
    // search view's coordinates.
    EXPECT_EQ(search->infoPageTransition()->newFrame(),
              search->autocompleteCollectionView()->convertRectToView(search->historyFirstCellFrame(),
                                                                     search->view().get()));
    // A search stored while the page is up shows first when the page closes.
    Program newest;
    newest.setProgramId("EP99");
    newest.setTitle("Episode 99");
    // Stored while the page is up, this entry lists first once the page closes, bringing the list
    // to 31.
    DataHandler::sharedDataHandler().addEpisodeToSearchHistory(newest);
    page->dismiss(false);
    settleAll();
    EXPECT_EQ(listedTitles().first(), "history:Episode 99");
    EXPECT_EQ(search->listOfItemArray().size(), 31);

    // Blanks in the empty field empty the list, which stays empty.
    type("   ");
    EXPECT_TRUE(search->listOfItemArray().isEmpty());
    EXPECT_TRUE(search->isHistoryResults());
    type(" ");
    EXPECT_TRUE(search->listOfItemArray().isEmpty());
    // The clear button brings the history back.
    search->clearSearchFieldButton()->sendActions(platform::ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(search->listOfItemArray().size(), 31);
    EXPECT_EQ(search->searchInputTextField()->text(), "");
}

TEST_F(SearchScreenTest, AnEmptyHistoryShowsNothingOnAPad)
{
    openSearch();
    touches->tap(*search->searchInputTextField());
    EXPECT_TRUE(search->isHistoryResults());
    EXPECT_EQ(search->numberOfItemsInSection(*search->autocompleteCollectionView(), 0), 0);
    EXPECT_TRUE(search->padAutocompleteInfoLabel()->isHidden());
}

TEST_F(SearchScreenTest, APictureFetchedForATitleIsDroppedWhenItsTileHasMovedOn)
{
    openSearch();
    // Picture requests from here on get red first and blue second, so the first title asked for
    // shows red.
    server.setCannedAnswers("GET", "/images",
                            {catalogue::Answer {200, "image/jpeg", jpegPicture(QColor(200, 40, 40)), {}},
                             catalogue::Answer {200, "image/jpeg", jpegPicture(QColor(40, 40, 200)), {}}});
    // The count of picture requests so far, so only those made from here on are counted.
    const qsizetype imageRequests = server.requestsTo("/images").size();
    const auto list = search->autocompleteCollectionView();
    // Kaptein's picture (red) comes and is kept in the image cache.
    type("k");
    settleAll();
    ASSERT_EQ(resultTile(0)->seriesTitleLabel()->text(), "Kaptein Kvikkmus");
    // True when the tile's centre pixel has a red channel above 150. The red picture (200, 40, 40)
    // stays about 200 or more when lightened, while the blue picture's red channel stays below 50.
    const auto redAt = [&](const std::shared_ptr<SearchSeriesCollectionViewCell>& tile) {
        const QImage pixels = tile->seriesImageView()->image().pixels();
        return !pixels.isNull() && pixels.pixelColor(pixels.width() / 2, pixels.height() / 2).red() > 150;
    };
    EXPECT_TRUE(redAt(resultTile(0)));

    // Tindra's picture (blue) is asked for; before it comes, the place shows Kaptein again.
    search->searchInputTextField()->deleteBackward();
    type("t");
    list->layoutIfNeeded();
    ASSERT_EQ(resultTile(0)->seriesTitleLabel()->text(), "Tindra");
    search->searchInputTextField()->deleteBackward();
    type("k");
    list->layoutIfNeeded();
    settleAll();
    // Exactly two requests: Kaptein once, since its picture comes from the cache on the return,
    // and Tindra once.
    EXPECT_EQ(server.requestsTo("/images").size(), imageRequests + 2);
    ASSERT_EQ(resultTile(0)->seriesTitleLabel()->text(), "Kaptein Kvikkmus");
    // Tindra's picture arrived after its tile had moved on to Kaptein, so it was dropped and the
    // tile stayed red.
    EXPECT_TRUE(redAt(resultTile(0))) << "Tindra's late picture was dropped";
}

TEST_F(SearchPhoneTest, APhoneListsAnInformationTileFirst)
{
    storeHistory(3);
    openSearch();
    touches->tap(*search->searchInputTextField());
    // On a phone the list opens with an information tile, so three recent searches make four
    // items.
    EXPECT_EQ(search->numberOfItemsInSection(*search->autocompleteCollectionView(), 0), 4);
    search->autocompleteCollectionView()->layoutIfNeeded();
    const auto info = search->autocompleteCollectionView()->cellForItemAtIndexPath(IndexPath {0, 0});
    ASSERT_TRUE(info);
    EXPECT_EQ(info->reuseIdentifier(), SearchViewController::autocompleteInfoCellId);
    // The information cell's text is found as the label tagged 10 in its content view.
    const auto label = std::dynamic_pointer_cast<platform::ui::Label>(info->contentView()->viewWithTag(10));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Mine siste søk");
    // Because the information tile comes first, the newest search, Episode 2, sits at position 1
    // and reads "Treff 2".
    EXPECT_EQ(resultTile(1)->accessibilityLabel(), "Treff 2");
    EXPECT_EQ(resultTile(1)->seriesImageView()->accessibilityValue(), "Episode 2");
    // A tap on the information tile does nothing.
    search->didSelectItemAtIndexPath(*search->autocompleteCollectionView(), IndexPath {0, 0});
    EXPECT_FALSE(search->presentedViewController());
    settleAll();
    savePicture("search-history-phone-667");

    // An empty history: the information tile alone.
    for (const auto& entry : DataHandler::sharedDataHandler().getAllEpisodesInSearchHistory()) {
        Program episode;
        episode.setProgramId(entry->episodeId());
        DataHandler::sharedDataHandler().removeEpisodeFromSearchHistory(episode);
    }
    // Sending the clear button's action reloads the list, which now holds only the information
    // tile.
    search->clearSearchFieldButton()->sendActions(platform::ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(search->numberOfItemsInSection(*search->autocompleteCollectionView(), 0), 1);
    EXPECT_EQ(search->autocompleteCollectionView()->frame().height(), 100) << "the 667 layout";
}

TEST_F(SearchScreenTest, TheQueryGoesToTheServerAsTypedWithTheAgeLimitKept)
{
    auto profile = DataHandler::sharedDataHandler().currentUserProfile();
    profile->setBlockedProgramsAge(6);
    DataHandler::sharedDataHandler().updateUserProfile(profile);
    openSearch();
    // The leading blank is trimmed. The rest, with #, ? and & included, must arrive as the last
    // segment of the request path, so it is sent as text and not as URL syntax.
    type(" k#?&a=1");
    settleAll();
    const auto requests = server.requestsTo("/v1/search/autocomplete/k#?&a=1");
    ASSERT_EQ(requests.size(), 1);
    // The profile's limit of 6 goes along with the request as the viewerAgeLimit query item.
    EXPECT_EQ(requests.first().queryItem("viewerAgeLimit"), "6");
}
