// The search screen's typing step: the local matches of each edit, the server's titles for the
// current query, the profile's recent searches while the field is empty, the information text
// and the list's tiles.

#include "browse/SearchViewController.h"

#include "app/AppConstants.h"
#include "browse/SearchSeriesCollectionViewCell.h"
#include "helpers/AnalyticsNames.h"
#include "helpers/Tools.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "model/Program.h"
#include "network/FetchError.h"
#include "network/JsonFetcher.h"
#include "platform/core/Device.h"
#include "platform/ui/animation/Animation.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/window/Accessibility.h"
#include "store/DataHandler.h"
#include "store/SearchHistory.h"
#include "Views/ButtonWithBackground.h"

#include <algorithm>
#include <numbers>

using namespace platform::ui;

namespace {

// Key that stores the loader's rotation on its layer, so a later show can find the running turn
// and a hide can remove exactly that animation.
const QString kLoaderSpinKey = QStringLiteral("spin");

// The phone list puts an information tile at item 0, while the iPad shows the same text in a
// separate label. This test picks which of those layouts the list code follows.
bool isPad()
{
    return platform::Device::current().isPad();
}

ZULGoogleAnalyticsLogger& analytics()
{
    return ZULGoogleAnalyticsLogger::defaultGALogger();
}

} // namespace

// --- The field ---------------------------------------------------------------------------------------

void SearchViewController::textFieldDidBeginEditing()
{
    // The page moves to the typing step first. The list is kept as it is only when it already
    // shows a non-empty history; any other case goes through showSearchHistoryResultsIfNeeded.
    adjustPageOnStep(StepTyping);
    if (!(isHistoryResults_ && !listOfItemArray_.isEmpty()))
        showSearchHistoryResultsIfNeeded();
}

// The field still holds the old text here, so the new text is built by hand. For example, "Bam"
// with start 3, length 0 and replacement "se" gives "Bamse". The method always returns true, so
// every edit is accepted.
bool SearchViewController::shouldChangeCharactersInRange(int start, int length, const QString& replacement)
{
    const auto field = searchInputTextField();
    QString text = field ? field->text() : QString();
    text.replace(start, length, replacement);
    // Trimming means " ab " searches for "ab", and a field of blanks alone gives an empty query,
    // which leads to the history.
    searchedString_ = text.trimmed();
    // The local pass needs the title index. Without it, the whole program list is loaded instead.
    if (programDictionary_ && !programDictionary_->isEmpty()) {
        handleTextDidChange();
        // This runs only while didCleanLetters_ is false.
        if (!didCleanLetters_)
            removeUnusedLetters();
    } else {
        // The pass runs when the index arrives.
        loadAllPrograms(true);
    }
    return true;
}

void SearchViewController::textFieldEditingChanged()
{
    const auto field = searchInputTextField();
    // The magnifier shows only when the field is empty, and the clear button only when it holds
    // text, so the two are always opposite.
    const bool empty = !field || field->text().isEmpty();
    if (const auto magnifier = searchFieldImage())
        magnifier->setHidden(!empty);
    if (const auto clear = clearSearchFieldButton())
        clear->setHidden(empty);
}

void SearchViewController::clearSearchField()
{
    // The query is set to an empty string rather than left unset, so later value_or reads give "".
    searchedString_ = QString();
    if (const auto magnifier = searchFieldImage())
        magnifier->setHidden(false);
    if (const auto clear = clearSearchFieldButton())
        clear->setHidden(true);
    if (const auto field = searchInputTextField())
        field->setText(QString());
    // The list must be emptied before the history call, because history fills only an empty list.
    listOfItemArray_.clear();
    // An answer still to come is for a query the field no longer holds: none is awaited now.
    showAutocompleteLoader(false);
    showSearchHistoryResultsIfNeeded();
}

// --- The typing pass ---------------------------------------------------------------------------------

void SearchViewController::handleTextDidChange()
{
    const QString query = searchedString_.value_or(QString());
    if (query.isEmpty()) {
        // With an empty query nothing is awaited from the server, so the loader and the count
        // label are hidden.
        showAutocompleteLoader(false);
        if (const auto info = padAutocompleteInfoLabel())
            info->setHidden(true);
        listOfItemArray_.clear();
        reloadAutocompleteData();
        // A history emptied by blanks stays empty.
        if (!isHistoryResults_)
            showSearchHistoryResultsIfNeeded();
        return;
    }

    // Typing leaves history mode, so the information text counts matches instead of naming the
    // history.
    isHistoryResults_ = false;
    // The server is asked from two characters on: "a" is matched locally only, while "ab" also
    // starts a server search.
    if (query.size() >= 2)
        getElasticSearchFromServer();
    else
        showAutocompleteLoader(false);  // no server search is outstanding for one character

    // The list is rebuilt from local matches only. Server titles are appended later by
    // serverAnswerArrived if its answer still fits the field.
    listOfItemArray_.clear();
    const QStringList matches =
        programDictionary_ ? SearchTitleIndex::localMatches(*programDictionary_, query) : QStringList();
    for (const QString& title : matches)
        listOfItemArray_.append(title);

    if (const auto info = padAutocompleteInfoLabel()) {
        info->setHidden(false);
        info->setText(getAutocompleteSeachInfoText());
    }
    // This event is judged on local matches alone. serverAnswerArrived logs it again if the list
    // is still empty after the server's titles.
    if (listOfItemArray_.isEmpty())
        analytics().logEvent(kGACategorySearch, kGAActionNoResult, query);
    reloadAutocompleteData();
}

// --- Server search -------------------------------------------------------------------------------------

void SearchViewController::getElasticSearchFromServer()
{
    // The loader is hidden again on failure, or in serverAnswerArrived once a fitting answer
    // comes.
    showAutocompleteLoader(true);
    const QString query = searchedString_.value_or(QString());
    // The callbacks hold only a weak pointer, so a pending fetch does not keep the screen alive.
    // An answer that comes after the screen is gone is dropped.
    const std::weak_ptr<SearchViewController> weakSelf = sharedAs<SearchViewController>();
    JsonFetcher::sharedFetcher().performElasticSearch(
        query,
        [weakSelf, query](const QList<SearchIndexEntry>& entries) {
            if (const auto self = weakSelf.lock())
                self->serverAnswerArrived(query, entries);
        },
        [weakSelf](const FetchError&) {
            if (const auto self = weakSelf.lock())
                self->showAutocompleteLoader(false);
        });
}

void SearchViewController::serverAnswerArrived(const QString& query, const QList<SearchIndexEntry>& entries)
{
    // An answer for an older query changes nothing, and neither does one that comes once the
    // child has gone back to the letters: the list it would fill is the one the field shows next.
    if (!isAnswerForTheFieldShown(query))
        return;
    // The loader is hidden only after the check passes. A stale answer leaves it turning for the
    // newer request still pending.
    showAutocompleteLoader(false);

    // If any entry is a series, only series entries are kept. For example, an answer with two
    // series and one episode adds just the two series.
    const bool hasSeries = std::any_of(entries.begin(), entries.end(), [](const SearchIndexEntry& entry) {
        return entry.isSeries();
    });
    // An empty index is created so server entries can be stored even before the full index has
    // loaded.
    if (!programDictionary_)
        programDictionary_.emplace();
    for (const SearchIndexEntry& entry : entries) {
        if ((hasSeries && !entry.isSeries()) || SearchTitleIndex::isBlocked(entry))
            continue;
        const QString title = entry.text(QStringLiteral("title"));
        // A title already listed, whether from the local pass or earlier in this answer, is
        // skipped before insert. Its existing index entry is therefore kept.
        if (listContainsTitle(title))
            continue;
        // The entry is stored under its title so tiles and the open action can look up its image
        // and ids.
        programDictionary_->insert(title, entry);
        listOfItemArray_.append(title);
    }

    if (const auto info = padAutocompleteInfoLabel())
        info->setText(getAutocompleteSeachInfoText());
    reloadAutocompleteData();
    if (listOfItemArray_.isEmpty())
        analytics().logEvent(kGACategorySearch, kGAActionNoResult, searchedString_.value_or(QString()));
}

bool SearchViewController::isAnswerForTheFieldShown(const QString& query) const
{
    // The answer must be for the typing step and for the current query. With query "ab" after the
    // child typed "abc", searchedString_ is "abc" and the answer is dropped.
    if (step_ != StepTyping || query != searchedString_.value_or(QString()))
        return false;
    const auto field = searchInputTextField();
    // The field's own trimmed text must also match, which catches a field changed without a query
    // update.
    return field && field->text().trimmed() == query;
}

bool SearchViewController::listContainsTitle(const QString& title) const
{
    // Only text items are compared, so history entries never count as a listed title.
    return std::any_of(listOfItemArray_.begin(), listOfItemArray_.end(), [&title](const ListItem& item) {
        const auto* listed = std::get_if<QString>(&item);
        return listed && *listed == title;
    });
}

// --- History -------------------------------------------------------------------------------------------

void SearchViewController::showSearchHistoryResultsIfNeeded()
{
    // A list that already holds matches stays as it is, and history mode is switched off.
    if (!listOfItemArray_.isEmpty()) {
        isHistoryResults_ = false;
        return;
    }
    // The flag is set before the information text is built, so the text names the history rather
    // than counting matches.
    isHistoryResults_ = true;
    const auto history = DataHandler::sharedDataHandler().getAllEpisodesInSearchHistory();
    const auto info = padAutocompleteInfoLabel();
    if (!history.isEmpty()) {
        if (info) {
            info->setHidden(false);
            info->setText(getAutocompleteSeachInfoText());
        }
        // With an empty history the list stays empty, the flag stays true and the label is hidden.
        for (const auto& entry : history)
            listOfItemArray_.append(entry);
    } else if (info) {
        info->setHidden(true);
    }
    reloadAutocompleteData();
}

// --- Information text and loader -------------------------------------------------------------------------

QString SearchViewController::getAutocompleteSeachInfoText()
{
    if (isHistoryResults_)
        return QStringLiteral("Mine siste søk");
    // For example, 3 listed items with the query "bamse" give 3 treff på "bamse".
    const QString text = QStringLiteral("%1 treff på \"%2\"")
                             .arg(listOfItemArray_.size())
                             .arg(searchedString_.value_or(QString()));
    // Every call posts an announcement, including each time the phone's information tile is built.
    Accessibility::post(AccessibilityEvent::Announcement, QStringLiteral("Resultater: %1").arg(text));
    return text;
}

void SearchViewController::reloadAutocompleteData()
{
    if (const auto autocomplete = autocompleteCollectionView())
        autocomplete->reloadData();
}

void SearchViewController::showAutocompleteLoader(bool show)
{
    const auto loader = autocompleteLoader();
    if (!loader)
        return;
    loader->setHidden(!show);
    // The ring turns only while it shows.
    if (!show) {
        loader->layer()->removeAnimation(kLoaderSpinKey);
        return;
    }
    // A second show keeps the running turn instead of restarting it.
    if (loader->layer()->animationForKey(kLoaderSpinKey))
        return;
    // The ring makes one full turn, 0 to 2π, each second, repeating until it is hidden.
    auto spin = BasicAnimation::make(QStringLiteral("transform.rotation"), 0.0, 2 * std::numbers::pi, 1.0);
    spin->setRepeatCount(Animation::repeatForever);
    loader->layer()->addAnimation(spin, kLoaderSpinKey);
}

// --- The list's tiles ------------------------------------------------------------------------------------

int SearchViewController::listEntryIndexFor(const IndexPath& indexPath) const
{
    // On the phone, item n shows entry n−1 because item 0 is the information tile: item 3 shows
    // entry 2, and item 0 gives −1. On the iPad, item n shows entry n.
    return isPad() ? indexPath.item : indexPath.item - 1;
}

std::shared_ptr<CollectionViewCell> SearchViewController::autocompleteCell(CollectionView& collectionView,
                                                                           const IndexPath& indexPath)
{
    if (!isPad() && indexPath.item == 0) {
        auto info = collectionView.dequeueReusableCell(autocompleteInfoCellId, indexPath);
        // The label with tag 10 and the background with tag 100 come from the information cell's
        // own layout.
        if (const auto label = std::dynamic_pointer_cast<Label>(info->contentView()->viewWithTag(10))) {
            label->setFont(Fonts::font(kFontLFTEticaSemiBold, 19));
            label->setText(getAutocompleteSeachInfoText());
            label->setTextColor(Qt::white);
        }
        if (const auto background = info->contentView()->viewWithTag(100))
            background->setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.5f));
        return info;
    }

    auto cell = std::static_pointer_cast<SearchSeriesCollectionViewCell>(
        collectionView.dequeueReusableCell(SearchSeriesCollectionViewCell::reuseIdentifier, indexPath));
    // The tile is rasterized at the screen's scale so the cached bitmap stays sharp.
    cell->layer()->setShouldRasterize(true);
    cell->layer()->setRasterizationScale(platform::Device::current().scale());
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    cell->contentView()->layoutIfNeeded();

    const int k = listEntryIndexFor(indexPath);
    // The position is 1-based by item. On the phone, the first entry is item 1, so its position is
    // 2.
    const int position = indexPath.item + 1;
    // The frame of the first entry's tile is recorded each time that tile is built.
    if (k == 0)
        historyFirstCellFrame_ = cell->frame();
    QString title;
    QString imageId;
    // An index outside the list gives no item, which leaves an empty title and no image.
    const ListItem* item = k >= 0 && k < listOfItemArray_.size() ? &listOfItemArray_[k] : nullptr;
    if (isHistoryResults_) {
        // In history mode only SearchHistory items give a title. A text item shows an empty one.
        const auto* entry = item ? std::get_if<std::shared_ptr<SearchHistory>>(item) : nullptr;
        if (entry && *entry) {
            title = (*entry)->episodeTitle().value_or(QString());
            imageId = (*entry)->episodeImageId().value_or(QString());
        }
        cell->seriesImageView()->setAccessibilityLabel(QStringLiteral("Mine siste søk. Resultat %1").arg(position));
        cell->seriesImageView()->setAccessibilityValue(title);
    } else {
        if (const auto* listed = item ? std::get_if<QString>(item) : nullptr) {
            title = *listed;
            if (programDictionary_)
                imageId = programDictionary_->value(title).text(QStringLiteral("imageId"));
        }
        cell->seriesImageView()->setAccessibilityLabel(QStringLiteral("Resultat %1 %2").arg(position).arg(title));
    }
    cell->setAccessibilityLabel(QStringLiteral("Treff %1").arg(position));
    cell->setSeriesTitle(title);
    // Cells are reused, so the picture is cleared before loading to avoid showing the previous
    // tile's image.
    cell->setSeriesImage(Image());
    if (!imageId.isEmpty())
        loadTileImage(imageId, cell, collectionView, indexPath);
    cell->setAbroadAvailability(true);
    return cell;
}

void SearchViewController::openAutocompleteItemAtIndexPath(const IndexPath& indexPath)
{
    // The phone's information tile opens nothing.
    if (!isPad() && indexPath.item == 0)
        return;
    const auto autocomplete = autocompleteCollectionView();
    const auto tile = autocomplete ? std::dynamic_pointer_cast<SearchSeriesCollectionViewCell>(
                                         autocomplete->cellForItemAtIndexPath(indexPath))
                                   : nullptr;
    // The tile must currently be on screen and marked available abroad. Otherwise the tap is
    // ignored.
    if (!tile || !tile->isSeriesAvailableAbroad())
        return;
    // No page without ids: an entry that is gone, or a title the index no longer holds.
    const int k = listEntryIndexFor(indexPath);
    if (k < 0 || k >= listOfItemArray_.size())
        return;

    QString title, seriesId, programId, imageId;
    const bool fromHistory = isHistoryResults_;
    // The item's own type decides where ids come from, whatever the history flag says.
    if (const auto* entry = std::get_if<std::shared_ptr<SearchHistory>>(&listOfItemArray_[k])) {
        if (!*entry)
            return;
        title = (*entry)->episodeTitle().value_or(QString());
        seriesId = (*entry)->seriesId().value_or(QString());
        programId = (*entry)->episodeId().value_or(QString());
        imageId = (*entry)->episodeImageId().value_or(QString());
    } else {
        // An item that is not history is a text title.
        title = std::get<QString>(listOfItemArray_[k]);
        if (!programDictionary_ || !programDictionary_->contains(title))
            return;
        const SearchIndexEntry indexEntry = programDictionary_->value(title);
        seriesId = indexEntry.text(QStringLiteral("seriesId"));
        programId = indexEntry.text(QStringLiteral("programId"));
        imageId = indexEntry.text(QStringLiteral("imageId"));
    }
    if (seriesId.isEmpty() && programId.isEmpty())
        return;

    auto program = std::make_shared<Program>();
    program->setTitle(title);
    program->setSeriesId(seriesId);
    // The series id wins: a program id is set only when there is no series id.
    if (seriesId.isEmpty())
        program->setProgramId(programId);

    const QString query = searchedString_.value_or(QString());
    // A history click logs the series id, or the program id when the series id is empty.
    if (fromHistory)
        analytics().logEvent(kGACategorySearch, kGAActionClickLastSearch, seriesId.isEmpty() ? programId : seriesId);
    else
        analytics().logEvent(kGACategorySearch, kGAActionClickAutocompleteSuggestion,
                             Tools::makeLogLabelClickSuggestionSearch(title, query));
    analytics().logEvent(kGACategorySearch, kGAActionSelectQuery, searchedString_ ? *searchedString_ : QString());

    // autocomplete is non-null here because a tile was found through it. The last argument is true
    // only for a history entry other than the first.
    showProgramInfo(program, flightImageViewFor(*autocomplete, indexPath), imageId, fromHistory && k > 0);
}
