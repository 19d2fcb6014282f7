// The app's window against the loopback demo catalogue, driven by touches and typing: a child
// picks a profile, opens search from the main screen, finds titles by a letter and by typing,
// and closes search again.

#include "DemoCatalogueWalk.h"

#include "browse/LetterCollectionViewCell.h"
#include "browse/LetterSearchCollectionViewCell.h"
#include "browse/SearchSeriesCollectionViewCell.h"
#include "browse/SearchViewController.h"
#include "helpers/Tools.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "Views/ButtonWithBackground.h"

using namespace oceantest;
using platform::ui::IndexPath;

namespace {

class SearchFromTheQuilt : public DemoCatalogueWalkOnDevices {
protected:
    void SetUp() override
    {
        DemoCatalogueWalkOnDevices::SetUp();
        // The child may not see programmes rated 6 and up.
        auto profile = DataHandler::sharedDataHandler().currentUserProfile();
        profile->setBlockedProgramsAge(6);
        DataHandler::sharedDataHandler().updateUserProfile(profile);
    }

    // The letters the demo index has titles for, at this child's age limit.
    QStringList lettersWithAllowedTitles()
    {
        const QJsonArray index = get("/v1/search/indexelements").json().array();
        QStringList letters;
        for (const QJsonValue& element : index) {
            const QString title = element["title"].toString();
            const QString age = element["legalAge"].toString();
            if (title.isEmpty() || Tools::shouldBlockProgramFromUser(age))
                continue;
            for (const QString& letter : SearchTitleIndex::letters())
                if (title.startsWith(letter, Qt::CaseInsensitive) && !letters.contains(letter))
                    letters << letter;
        }
        return letters;
    }
};

} // namespace

TEST_P(SearchFromTheQuilt, AChildFindsTitlesByALetterAndByTypingAndClosesSearch)
{
    // The profile picker: the child taps her photo and the main screen comes up.
    auto picker = showPicker();
    ASSERT_TRUE(picker);
    auto ocean = walkIntoQuilt(*picker);
    ASSERT_TRUE(ocean) << "the main screen is up";
    ASSERT_FALSE(ocean->programs().isEmpty());

    // Search opens over the quilt.
    tapLabel("Søk");
    auto search = std::dynamic_pointer_cast<SearchViewController>(ocean->presentedViewController());
    ASSERT_TRUE(search) << "search is up";
    settleAll();
    EXPECT_TRUE(ocean->view()->window()) << "the quilt stays on display under search";
    saveScreen("app-search-letters");

    // Letters without a title the child may see are greyed; the others are not.
    const QStringList allowed = lettersWithAllowedTitles();
    ASSERT_FALSE(allowed.isEmpty());
    for (const QString& letter : SearchTitleIndex::letters())
        EXPECT_EQ(search->noContentLettersArray().contains(letter), !allowed.contains(letter)) << letter.toStdString();
    EXPECT_FALSE(search->noContentLettersArray().isEmpty()) << "some letters are greyed";

    // A letter lists its titles, with their pictures.
    const auto letters = search->lettersCollectionView();
    const int letterIndex = int(search->lettersArray().indexOf(allowed.contains("K") ? "K" : allowed.first()));
    letters->scrollToItemAtIndexPath(IndexPath {0, letterIndex},
                                     platform::ui::CollectionViewScrollPosition::CenteredHorizontally, false);
    letters->layoutIfNeeded();
    const auto letterTile = letters->cellForItemAtIndexPath(IndexPath {0, letterIndex});
    ASSERT_TRUE(letterTile);
    touches->tap(*letterTile);
    settleAll();
    EXPECT_EQ(search->step(), SearchViewController::StepLetterResults);
    ASSERT_FALSE(search->letterResultsArray().isEmpty());
    const auto results = search->letterResultsCollectionView();
    for (const auto& cell : results->visibleCells()) {
        const auto tile = std::dynamic_pointer_cast<LetterSearchCollectionViewCell>(cell);
        ASSERT_TRUE(tile);
        EXPECT_FALSE(tile->seriesTitleLabel()->text().isEmpty());
        EXPECT_FALSE(tile->seriesImageView()->image().isNull()) << tile->seriesTitleLabel()->text().toStdString();
    }
    saveScreen("app-search-letter-results");

    // Back to the letters, then typing: two letters list the local matches at once, then the
    // server's titles follow.
    tapLabel("Tilbake");
    const auto field = search->searchInputTextField();
    touches->tap(*field);
    EXPECT_EQ(search->step(), SearchViewController::StepTyping);
    field->insertText("e");
    field->insertText("n");
    const qsizetype local = search->listOfItemArray().size();
    EXPECT_LE(local, 2);
    EXPECT_FALSE(search->autocompleteLoader()->isHidden());
    settleAll();
    const auto requests = server.requestsTo("/v1/search/autocomplete/en");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().queryItem("viewerAgeLimit"), "6");
    EXPECT_GT(search->listOfItemArray().size(), local) << "the server added titles";
    EXPECT_TRUE(search->autocompleteLoader()->isHidden());
    EXPECT_EQ(search->getAutocompleteSeachInfoText(),
              QStringLiteral("%1 treff på \"en\"").arg(search->listOfItemArray().size()));
    saveScreen("app-search-typing");

    // Closing: the main screen is whole again.
    tapLabel("Tilbake");
    tapLabel("Lukk søk");
    settleAll();
    EXPECT_FALSE(ocean->presentedViewController());
    EXPECT_FALSE(ocean->isOpeningSearch());
    EXPECT_EQ(ocean->myPageButton()->alpha(), 1);
    saveScreen("app-search-closed");
}

INSTANTIATE_TEST_SUITE_P(Devices, SearchFromTheQuilt, walkDevices());
