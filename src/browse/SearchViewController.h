#pragma once

#include "Views/CommonViewController.h"
#include "browse/SearchTitleIndex.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/collection/FlowLayout.h"
#include "platform/ui/collection/IndexPath.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>

class ButtonWithBackground;
class Program;
class SearchHistory;
class ViewInfoPageTransition;

namespace platform::ui {
class Button;
class ImageView;
class Label;
class LayoutConstraint;
class TextField;
}

// The search screen, scene "Search", opened by the main screen over its current context. A
// child finds a programme by the first letter of its title (a row of letter tiles; a letter's
// titles fill the screen) or by typing (a few titles of the screen's own title index, then the
// titles the catalogue's server search adds; an empty field shows the profile's recent
// searches). Any result opens the programme page. It works in three steps: 0 letters, 1 typing,
// 2 a letter's results; the exit button goes back to the letters, or in the letters step closes
// the screen and gives the main screen back its appearance work. Main thread only.
class SearchViewController : public CommonViewController,
                             public platform::ui::CollectionViewDataSource,
                             public platform::ui::FlowLayoutDelegate {
public:
    enum Step { StepLetters = 0, StepTyping = 1, StepLetterResults = 2 };
    // An entry of the typing step's list: a title of the index, or a stored recent search.
    using ListItem = std::variant<QString, std::shared_ptr<SearchHistory>>;

    static constexpr int maximumHistoryEntries = 25;
    static inline const QString autocompleteInfoCellId = QStringLiteral("AutocompleteInfoCell");

    SearchViewController();
    ~SearchViewController() override;

    // --- Steps, index and letters (letters and letter results) ---------------------------------
    void adjustPageOnStep(int step);
    // Asks for the search index; each arrival replaces the title index, runs the typing pass
    // when asked to, and marks the letters without titles the first time.
    void loadAllPrograms(bool runTypingPass);
    void removeUnusedLetters();
    void animateLettersView();
    static QSizeF getLetterFrameSize();
    // Fetches a tile picture away from the main thread and puts it on the tile that then shows
    // the index path, while that tile still shows the title (or recent search) it was asked for.
    void startAutocompleteImageDownload(const QString& imageId, const platform::ui::IndexPath& indexPath,
                                        int scaledWidth, platform::ui::CollectionView& collectionView);
    void showProgramInfo(const std::shared_ptr<Program>& program,
                         const std::shared_ptr<platform::ui::ImageView>& imageToAnimate, const QString& imageName,
                         bool isHistorySearchTap);
    void exitButtonTapped();
    void textFieldDidEndOnExit() { }
    void textFieldDidEndEditing() { }

    // --- Typing step ---------------------------------------------------------------------------
    void textFieldDidBeginEditing();
    // The field's edit: always allowed.
    bool shouldChangeCharactersInRange(int start, int length, const QString& replacement);
    void textFieldEditingChanged();
    void clearSearchField();
    void handleTextDidChange();
    void getElasticSearchFromServer();
    void showSearchHistoryResultsIfNeeded();
    // "Mine siste søk" for the history; otherwise `%lu treff på "%@"`, also announced.
    QString getAutocompleteSeachInfoText();
    void reloadAutocompleteData();
    void showAutocompleteLoader(bool show);

    // --- State ---------------------------------------------------------------------------------
    int step() const { return step_; }
    // None until the index has arrived.
    const std::optional<SearchTitleIndex::Index>& programDictionary() const { return programDictionary_; }
    const QStringList& lettersArray() const { return lettersArray_; }
    const QStringList& noContentLettersArray() const { return noContentLettersArray_; }
    const QStringList& letterResultsArray() const { return letterResultsArray_; }
    const std::optional<platform::ui::IndexPath>& selectedLetterIndexPath() const { return selectedLetterIndexPath_; }
    bool didCleanLetters() const { return didCleanLetters_; }
    bool didAnimateSearchBar() const { return didAnimateSearchBar_; }
    bool didHighlightCell() const { return didHighlightCell_; }
    const std::shared_ptr<ViewInfoPageTransition>& infoPageTransition() const { return infoPageTransition_; }
    const QList<ListItem>& listOfItemArray() const { return listOfItemArray_; }
    const std::optional<QString>& searchedString() const { return searchedString_; }
    bool isHistoryResults() const { return isHistoryResults_; }
    QRectF historyFirstCellFrame() const { return historyFirstCellFrame_; }

    // --- Outlets -------------------------------------------------------------------------------
    std::shared_ptr<platform::ui::View> searchView() const { return searchView_.lock(); }
    std::shared_ptr<platform::ui::TextField> searchInputTextField() const { return searchInputTextField_.lock(); }
    std::shared_ptr<platform::ui::ImageView> searchFieldImage() const { return searchFieldImage_.lock(); }
    std::shared_ptr<ButtonWithBackground> clearSearchFieldButton() const { return clearSearchFieldButton_.lock(); }
    std::shared_ptr<ButtonWithBackground> exitButton() const { return exitButton_.lock(); }
    std::shared_ptr<platform::ui::View> autocompleteLoader() const { return autocompleteLoader_.lock(); }
    std::shared_ptr<platform::ui::Label> padAutocompleteInfoLabel() const { return padAutocompleteInfoLabel_.lock(); }
    std::shared_ptr<platform::ui::Button> fullPageDismissButton() const { return fullPageDismissButton_.lock(); }
    std::shared_ptr<platform::ui::CollectionView> lettersCollectionView() const { return lettersCollectionView_.lock(); }
    std::shared_ptr<platform::ui::CollectionView> letterResultsCollectionView() const
    {
        return letterResultsCollectionView_.lock();
    }
    std::shared_ptr<platform::ui::CollectionView> autocompleteCollectionView() const
    {
        return autocompleteCollectionView_.lock();
    }
    const std::shared_ptr<platform::ui::LayoutConstraint>& searchInputTextFieldWidthConstraint() const
    {
        return searchInputTextFieldWidthConstraint_;
    }
    const std::shared_ptr<platform::ui::LayoutConstraint>& searchInputTextFieldTopConstraint() const
    {
        return searchInputTextFieldTopConstraint_;
    }
    const std::shared_ptr<platform::ui::LayoutConstraint>& autoCompleteCollectionViewHeightConstraint() const
    {
        return autoCompleteCollectionViewHeightConstraint_;
    }
    const std::shared_ptr<platform::ui::LayoutConstraint>& autoCompleteCollectionViewTopConstraint() const
    {
        return autoCompleteCollectionViewTopConstraint_;
    }

    // --- Screen --------------------------------------------------------------------------------
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // --- Collections ---------------------------------------------------------------------------
    int numberOfItemsInSection(platform::ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<platform::ui::CollectionViewCell> cellForItemAtIndexPath(
        platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(platform::ui::CollectionView& collectionView,
                                  const platform::ui::IndexPath& indexPath) override;
    void didHighlightItemAtIndexPath(platform::ui::CollectionView& collectionView,
                                     const platform::ui::IndexPath& indexPath) override;
    void didUnhighlightItemAtIndexPath(platform::ui::CollectionView& collectionView,
                                       const platform::ui::IndexPath& indexPath) override;
    QSizeF sizeForItemAtIndexPath(platform::ui::CollectionView& collectionView, platform::ui::FlowLayout& layout,
                                  const platform::ui::IndexPath& indexPath) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    // Scene.
    void buildScene();
    void layoutScene();
    // Letters and letter results.
    void titleIndexArrived(const QList<SearchIndexEntry>& entries, bool runTypingPass);
    std::shared_ptr<platform::ui::CollectionViewCell> letterCell(platform::ui::CollectionView& collectionView,
                                                                 const platform::ui::IndexPath& indexPath);
    std::shared_ptr<platform::ui::CollectionViewCell> letterResultCell(platform::ui::CollectionView& collectionView,
                                                                       const platform::ui::IndexPath& indexPath);
    void selectLetterAtIndexPath(const platform::ui::IndexPath& indexPath);
    void openLetterResultAtIndexPath(const platform::ui::IndexPath& indexPath);
    // The tile picture: the cached one at once, else a fetch.
    void loadTileImage(const QString& imageId, const std::shared_ptr<platform::ui::CollectionViewCell>& cell,
                       platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath);
    // The title a result tile shows for the item: a letter result, a listed title or a recent
    // search's title; empty for a list entry that is gone, none for other collections.
    std::optional<QString> titleForItem(const platform::ui::CollectionView& collectionView,
                                        const platform::ui::IndexPath& indexPath) const;
    std::shared_ptr<platform::ui::ImageView> flightImageViewFor(const platform::ui::CollectionView& collectionView,
                                                                const platform::ui::IndexPath& indexPath) const;
    void closeSearch();
    // Typing step.
    int listEntryIndexFor(const platform::ui::IndexPath& indexPath) const;
    std::shared_ptr<platform::ui::CollectionViewCell> autocompleteCell(platform::ui::CollectionView& collectionView,
                                                                       const platform::ui::IndexPath& indexPath);
    void serverAnswerArrived(const QString& query, const QList<SearchIndexEntry>& entries);
    // Whether a server answer for `query` belongs in the list: the typing step shows and the
    // field still holds that query.
    bool isAnswerForTheFieldShown(const QString& query) const;
    void openAutocompleteItemAtIndexPath(const platform::ui::IndexPath& indexPath);
    bool listContainsTitle(const QString& title) const;
    void resignFieldLater();

    int step_ = StepLetters;
    std::optional<SearchTitleIndex::Index> programDictionary_;
    QStringList lettersArray_;
    QStringList noContentLettersArray_;
    QStringList letterResultsArray_;
    std::optional<platform::ui::IndexPath> selectedLetterIndexPath_;
    bool didCleanLetters_ = false;
    bool didAnimateSearchBar_ = false;
    bool didHighlightCell_ = false;
    std::shared_ptr<ViewInfoPageTransition> infoPageTransition_;
    QList<ListItem> listOfItemArray_;
    std::optional<QString> searchedString_;
    bool isHistoryResults_ = false;
    QRectF historyFirstCellFrame_;

    std::weak_ptr<platform::ui::View> rootView_;
    std::weak_ptr<platform::ui::View> searchView_;
    std::weak_ptr<platform::ui::TextField> searchInputTextField_;
    std::weak_ptr<platform::ui::ImageView> searchFieldImage_;
    std::weak_ptr<ButtonWithBackground> clearSearchFieldButton_;
    std::weak_ptr<ButtonWithBackground> exitButton_;
    std::weak_ptr<platform::ui::View> autocompleteLoader_;
    std::weak_ptr<platform::ui::Label> padAutocompleteInfoLabel_;
    std::weak_ptr<platform::ui::Button> fullPageDismissButton_;
    std::weak_ptr<platform::ui::CollectionView> lettersCollectionView_;
    std::weak_ptr<platform::ui::CollectionView> letterResultsCollectionView_;
    std::weak_ptr<platform::ui::CollectionView> autocompleteCollectionView_;
    std::shared_ptr<platform::ui::LayoutConstraint> searchInputTextFieldWidthConstraint_;
    std::shared_ptr<platform::ui::LayoutConstraint> searchInputTextFieldTopConstraint_;
    std::shared_ptr<platform::ui::LayoutConstraint> autoCompleteCollectionViewHeightConstraint_;
    std::shared_ptr<platform::ui::LayoutConstraint> autoCompleteCollectionViewTopConstraint_;
};
