// The search screen's title index, its letter row and a letter's results, the tile pictures of
// every result, and the opening of a result's programme page.

#include "browse/SearchViewController.h"

#include "app/AppConstants.h"
#include "browse/LetterCollectionViewCell.h"
#include "browse/LetterSearchCollectionViewCell.h"
#include "browse/ProgramInfoViewController.h"
#include "browse/SearchSeriesCollectionViewCell.h"
#include "browse/ViewInfoPageTransition.h"
#include "helpers/AnalyticsNames.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "model/Program.h"
#include "network/ImageFetcher.h"
#include "network/JsonFetcher.h"
#include "platform/core/Device.h"
#include "platform/core/MainLoop.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/screen/Storyboard.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/window/Accessibility.h"
#include "store/SearchHistory.h"

#include <QVersionNumber>

using namespace platform::ui;

namespace {

// The letter row, a letter's results and the result-tile pictures all read the title index that
// loadAllPrograms fetches and titleIndexArrived stores; removeUnusedLetters then drops or dims
// letters without titles, once per screen. The three collections share one data source, and the
// count, cell and select callbacks tell them apart by comparing the collection's address with the
// letters, letter-results and autocomplete outlets. A tile picture comes from the cache at once or
// from a background fetch, and is placed only if the tile at that index path still shows the title
// it was asked for. Opening a result builds a Program from the index entry's ids and presents the
// ProgramInfo scene through the shared page transition.
const QString kSceneProgramInfo = QStringLiteral("ProgramInfo");

// A version string that does not parse gives a null version, which compares below 8.0, so such
// systems take the posted letter animation in removeUnusedLetters.
bool isSystemVersionAtLeast8()
{
    return QVersionNumber::fromString(platform::Device::current().systemVersion()) >= QVersionNumber(8, 0);
}

// Every search event in this file goes through this one shared logger.
ZULGoogleAnalyticsLogger& analytics()
{
    return ZULGoogleAnalyticsLogger::defaultGALogger();
}

// The title a result tile shows; a fetched picture lands only on a tile that still shows it.
std::optional<QString> titleShownBy(const CollectionViewCell& cell)
{
    // The letter-result cell is tried first, then the typing list's result cell; any other cell
    // gives none, which never equals a title.
    if (const auto* letterResult = dynamic_cast<const LetterSearchCollectionViewCell*>(&cell))
        return letterResult->seriesTitleLabel()->text();
    if (const auto* result = dynamic_cast<const SearchSeriesCollectionViewCell*>(&cell))
        return result->seriesTitleLabel()->text();
    return std::nullopt;
}

// Cells of any other type are left untouched.
void setTileImage(CollectionViewCell& cell, const Image& image)
{
    if (auto* letterResult = dynamic_cast<LetterSearchCollectionViewCell*>(&cell))
        letterResult->setSeriesImage(image);
    else if (auto* result = dynamic_cast<SearchSeriesCollectionViewCell*>(&cell))
        result->setSeriesImage(image);
}

// Rasterizes the tile's layer at the device scale and forces the cell and its content view through
// layout now, before the caller fills in text and picture.
void prepareTile(CollectionViewCell& cell)
{
    cell.layer()->setShouldRasterize(true);
    cell.layer()->setRasterizationScale(platform::Device::current().scale());
    cell.setNeedsLayout();
    cell.layoutIfNeeded();
    cell.contentView()->layoutIfNeeded();
}

} // namespace

// --- Title index -----------------------------------------------------------------------------------

void SearchViewController::loadAllPrograms(bool runTypingPass)
{
    // The weak pointer makes an answer that comes after the screen is gone do nothing.
    const std::weak_ptr<SearchViewController> weakSelf = sharedAs<SearchViewController>();
    // The failure handler is empty: on a failed fetch the index stays as it was, which is none
    // before the first arrival.
    JsonFetcher::sharedFetcher().fetchAllPobboPrograms(
        [weakSelf, runTypingPass](const QList<SearchIndexEntry>& entries) {
            if (const auto self = weakSelf.lock())
                self->titleIndexArrived(entries, runTypingPass);
        },
        [](const FetchError&) {});
}

// The index is replaced before the typing pass so handleTextDidChange filters against the new
// titles; the letter pass runs only on the first arrival because removeUnusedLetters sets
// didCleanLetters_.
void SearchViewController::titleIndexArrived(const QList<SearchIndexEntry>& entries, bool runTypingPass)
{
    // Titles a server search added are replaced with the rest.
    programDictionary_ = SearchTitleIndex::make(entries);
    if (runTypingPass)
        handleTextDidChange();
    if (!didCleanLetters_)
        removeUnusedLetters();
}

// --- Letters ---------------------------------------------------------------------------------------

void SearchViewController::removeUnusedLetters()
{
    // Without an index the title list is empty, so every letter counts as having no titles.
    const QStringList titles = programDictionary_ ? programDictionary_->keys() : QStringList();
    // Decided once, by the screen reader's state now.
    const bool voiceOver = Accessibility::isVoiceOverRunning();
    // The loop walks a copy because lettersArray_ may lose letters inside it.
    const QStringList letters = lettersArray_;
    for (const QString& letter : letters) {
        if (SearchTitleIndex::hasTitlesForLetter(titles, letter))
            continue;
        // With VoiceOver on, an empty letter leaves the row entirely; otherwise it stays and goes
        // into noContentLettersArray_, which letterCell dims and makes untappable.
        if (voiceOver)
            lettersArray_.removeOne(letter);
        else
            noContentLettersArray_.append(letter);
    }
    didCleanLetters_ = true;
    if (const auto row = lettersCollectionView())
        row->reloadData();
    // On systems below 8.0 the letter animation is posted to the main loop so it runs after the
    // reload above.
    if (!isSystemVersionAtLeast8()) {
        const std::weak_ptr<SearchViewController> weakSelf = sharedAs<SearchViewController>();
        platform::MainLoop::post([weakSelf] {
            if (const auto self = weakSelf.lock())
                self->animateLettersView();
        });
    }
}

std::shared_ptr<CollectionViewCell> SearchViewController::letterCell(CollectionView& collectionView,
                                                                     const IndexPath& indexPath)
{
    // The static cast relies on this reuse identifier being registered for
    // LetterCollectionViewCell.
    auto cell = std::static_pointer_cast<LetterCollectionViewCell>(
        collectionView.dequeueReusableCell(LetterCollectionViewCell::reuseIdentifier, indexPath));
    cell->setAccessibilityElement(true);
    prepareTile(*cell);

    // value() gives an empty string for an item past the end of the row.
    const QString letter = lettersArray_.value(indexPath.item);
    cell->setLetter(letter);
    cell->setAccessibilityLabel(QStringLiteral("Søk på bokstav"));
    cell->setAccessibilityValue(letter.toLower());

    // Selection is matched by item alone, not section; the second argument tells the tile whether
    // the letters step is showing.
    const bool selected = selectedLetterIndexPath_ && selectedLetterIndexPath_->item == indexPath.item;
    cell->setLetterSelected(selected, step_ == StepLetters);
    if (selected) {
        cell->setAccessibilityLabel(QStringLiteral("Resultater for bokstav"));
        cell->setAccessibilityValue(letter.toLower());
        // The selected tile posts a screen-changed announcement every time it is configured, not
        // only when first selected.
        Accessibility::post(AccessibilityEvent::ScreenChanged, cell->accessibilityLabel());
    }

    // A reused tile may carry another letter's dimmed state, so alpha and interaction are reset
    // before the empty-letter check.
    cell->setAlpha(1);
    cell->setUserInteractionEnabled(true);
    if (noContentLettersArray_.contains(letter)) {
        cell->setUserInteractionEnabled(false);
        cell->setAlpha(0.3);
    }
    return cell;
}

// A tap is ignored while a letter-result tile is pressed (didHighlightCell_) or when the same
// index path is tapped again.
void SearchViewController::selectLetterAtIndexPath(const IndexPath& indexPath)
{
    if (didHighlightCell_ || (selectedLetterIndexPath_ && *selectedLetterIndexPath_ == indexPath))
        return;
    const QString letter = lettersArray_.value(indexPath.item);
    // Empty letters are refused here too, although letterCell already disables their tiles.
    if (letter.isEmpty() || noContentLettersArray_.contains(letter))
        return;

    // The step changes before the selection is stored, and the row reloads so the old and new
    // selected tiles redraw.
    adjustPageOnStep(StepLetterResults);
    selectedLetterIndexPath_ = indexPath;
    if (const auto row = lettersCollectionView())
        row->reloadData();
    analytics().logEvent(kGACategorySearch, kGAActionClickAlphabetLetter, letter);

    const QStringList titles = programDictionary_ ? programDictionary_->keys() : QStringList();
    // The results are recomputed, then the layout is invalidated and the view scrolled to the top
    // before reloading, so a new letter always starts at its first title.
    letterResultsArray_ = SearchTitleIndex::titlesForLetter(titles, letter);
    if (const auto results = letterResultsCollectionView()) {
        results->collectionViewLayout()->invalidateLayout();
        results->setContentOffset(QPointF(0, 0), false);
        results->reloadData();
    }
}

// --- Letter results ----------------------------------------------------------------------------------

std::shared_ptr<CollectionViewCell> SearchViewController::letterResultCell(CollectionView& collectionView,
                                                                           const IndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<LetterSearchCollectionViewCell>(
        collectionView.dequeueReusableCell(LetterSearchCollectionViewCell::reuseIdentifier, indexPath));
    // A reused tile may still look pressed from its last use, so its highlight is cleared first.
    cell->didUnhighlightCell();
    cell->setAccessibilityElement(true);
    prepareTile(*cell);

    const QString title = letterResultsArray_.value(indexPath.item);
    // Without an index, or for a title it lacks, the default entry has no imageId, so
    // loadTileImage does nothing.
    const SearchIndexEntry entry = programDictionary_ ? programDictionary_->value(title) : SearchIndexEntry();
    const QString imageId = entry.text(QStringLiteral("imageId"));
    // The label counts from one: item 0 reads "Resultat 1".
    cell->setAccessibilityLabel(QStringLiteral("Resultat %1").arg(indexPath.item + 1));
    cell->setAccessibilityValue(title);
    cell->setSeriesTitle(title, true);
    // The picture is cleared before loading so a reused tile never shows the previous title's
    // picture.
    cell->setSeriesImage(Image());
    loadTileImage(imageId, cell, collectionView, indexPath);
    return cell;
}

void SearchViewController::openLetterResultAtIndexPath(const IndexPath& indexPath)
{
    // value() is read before the bounds check because it returns an empty string past the end; the
    // check below then refuses that case.
    const QString title = letterResultsArray_.value(indexPath.item);
    // No page without ids: a title the index no longer holds is not opened.
    if (indexPath.item >= letterResultsArray_.size() || !programDictionary_ || !programDictionary_->contains(title))
        return;
    const SearchIndexEntry entry = programDictionary_->value(title);
    auto program = std::make_shared<Program>();
    program->setTitle(title);
    // The series id is preferred; the programme id is set only when the entry has no series id.
    const QString seriesId = entry.text(QStringLiteral("seriesId"));
    program->setSeriesId(seriesId);
    if (seriesId.isEmpty())
        program->setProgramId(entry.text(QStringLiteral("programId")));

    const auto results = letterResultsCollectionView();
    // Without the results outlet, a blank image view with an empty frame is handed to the
    // transition.
    const auto imageView = results ? flightImageViewFor(*results, indexPath) : std::make_shared<ImageView>();
    // With no selected letter the analytics label carries an empty letter.
    const QString letter = selectedLetterIndexPath_ ? lettersArray_.value(selectedLetterIndexPath_->item) : QString();
    analytics().logEvent(kGACategorySearch, kGAActionClickProgramFromAlphabetLetter,
                         QStringLiteral("title=%1 letter:%2").arg(title, letter));
    showProgramInfo(program, imageView, entry.text(QStringLiteral("imageId")), false);
}

std::optional<QString> SearchViewController::titleForItem(const CollectionView& collectionView,
                                                          const IndexPath& indexPath) const
{
    // Letter results need no mapping: the item indexes letterResultsArray_ directly, giving an
    // empty string past the end.
    if (&collectionView == letterResultsCollectionView().get())
        return letterResultsArray_.value(indexPath.item);
    if (&collectionView != autocompleteCollectionView().get())
        return std::nullopt;
    // For the typing list the index path is mapped to a list index first; anything outside the
    // list gives an empty string rather than none.
    const int k = listEntryIndexFor(indexPath);
    if (k < 0 || k >= listOfItemArray_.size())
        return QString();
    if (const auto* title = std::get_if<QString>(&listOfItemArray_[k]))
        return *title;
    const auto& history = std::get<std::shared_ptr<SearchHistory>>(listOfItemArray_[k]);
    // A recent search without an episode title, or a null entry, also gives an empty string.
    return history ? history->episodeTitle().value_or(QString()) : QString();
}

std::shared_ptr<ImageView> SearchViewController::flightImageViewFor(const CollectionView& collectionView,
                                                                    const IndexPath& indexPath) const
{
    // The cell is none when the tile is off screen; then the frame stays empty and no picture is
    // copied.
    const auto cell = collectionView.cellForItemAtIndexPath(indexPath);
    auto imageView = std::make_shared<ImageView>(
        cell && isViewLoaded() ? collectionView.convertRectToView(cell->frame(), rootView_.lock().get()) : QRectF());
    if (const auto letterResult = std::dynamic_pointer_cast<LetterSearchCollectionViewCell>(cell))
        imageView->setImage(letterResult->seriesImageView()->image());
    else if (const auto result = std::dynamic_pointer_cast<SearchSeriesCollectionViewCell>(cell))
        imageView->setImage(result->seriesImageView()->image());
    return imageView;
}

// --- Tile pictures -----------------------------------------------------------------------------------

void SearchViewController::loadTileImage(const QString& imageId, const std::shared_ptr<CollectionViewCell>& cell,
                                         CollectionView& collectionView, const IndexPath& indexPath)
{
    // With no image id nothing is fetched and the tile keeps the blank picture set before.
    if (imageId.isEmpty())
        return;
    const double scale = platform::Device::current().scale();
    // The width is in pixels: a 150-point tile at scale 2 asks for 300, and the cache is looked up
    // by id and that width.
    const int width = int(cell->frame().width() * scale);
    const QImage cached = ImageFetcher::sharedFetcher().getCachedImage(imageId, width);
    if (!cached.isNull()) {
        setTileImage(*cell, Image(cached, scale));
        return;
    }
    startAutocompleteImageDownload(imageId, indexPath, width, collectionView);
}

void SearchViewController::startAutocompleteImageDownload(const QString& imageId, const IndexPath& indexPath,
                                                          int scaledWidth, CollectionView& collectionView)
{
    // The title the tile shows for this item; the picture is dropped when the tile has moved on.
    const std::optional<QString> askedTitle = titleForItem(collectionView, indexPath);
    const std::weak_ptr<SearchViewController> weakSelf = sharedAs<SearchViewController>();
    // The raw pointer is used only after it matches one of the two current result outlets.
    CollectionView* const target = &collectionView;
    const double scale = platform::Device::current().scale();
    const auto deliver = [weakSelf, target, indexPath, askedTitle, scale](const QImage& image) {
        const auto self = weakSelf.lock();
        if (!self)
            return;
        // Only the two result collections take pictures, and only on a tile on display.
        const auto results = self->letterResultsCollectionView();
        const auto autocomplete = self->autocompleteCollectionView();
        if (target != results.get() && target != autocomplete.get())
            return;
        // A tile scrolled off screen gives no cell and the picture is dropped; a reused tile fails
        // the title comparison.
        const auto cell = target->cellForItemAtIndexPath(indexPath);
        if (!cell || titleShownBy(*cell) != askedTitle)
            return;
        setTileImage(*cell, Image(image, scale));
    };
    // The fetch starts on a background queue; deliver itself always runs on the main thread.
    platform::BackgroundQueue::run([imageId, scaledWidth, deliver] {
        ImageFetcher::sharedFetcher().fetchImageWithId(imageId, scaledWidth, [deliver](const QImage& image) {
            // A cached picture comes on this queue, a download on the main thread.
            if (platform::MainLoop::isMainThread())
                deliver(image);
            else
                platform::MainLoop::post([deliver, image] { deliver(image); });
        });
    });
}

// --- Opening a result ----------------------------------------------------------------------------------

void SearchViewController::showProgramInfo(const std::shared_ptr<Program>& program,
                                           const std::shared_ptr<ImageView>& imageToAnimate, const QString& imageName,
                                           bool isHistorySearchTap)
{
    // The analytics id is the series id, or the programme id when the series id is empty.
    QString id = program->seriesId().value_or(QString());
    if (id.isEmpty())
        id = program->programId().value_or(QString());
    analytics().logEvent(kGACategorySearch, kGAActionShowInfoPage, id);

    // An empty storyboard name on this screen falls back to the main storyboard.
    const auto page = std::dynamic_pointer_cast<ProgramInfoViewController>(
        Storyboard::instantiate(storyboardName().isEmpty() ? kMainStoryboard : storyboardName(), kSceneProgramInfo));
    // If the scene is not a ProgramInfoViewController nothing is presented, though the event above
    // is already logged.
    if (!page)
        return;
    page->transitionImageName(imageName);
    // The shared transition is set to presenting, with the flight image, before the page takes it
    // as its transitioning delegate.
    infoPageTransition_->setPresenting(true);
    infoPageTransition_->setImageToAnimate(imageToAnimate);
    page->setTransitioningDelegate(infoPageTransition_);
    page->setProgram(program);

    const std::weak_ptr<SearchViewController> weakSelf = sharedAs<SearchViewController>();
    // The completion acts only for history taps: it scrolls the typing list to the top without
    // animation, then gives the transition the first history tile's frame in the screen's view as
    // the picture's end frame.
    present(page, true, [weakSelf, isHistorySearchTap] {
        const auto self = weakSelf.lock();
        if (!self || !isHistorySearchTap)
            return;
        // The page's picture shrinks into the first history tile, where the opened entry will stand.
        const auto autocomplete = self->autocompleteCollectionView();
        if (!autocomplete)
            return;
        autocomplete->setContentOffset(QPointF(0, 0), false);
        self->infoPageTransition_->setImageFrameChange(
            autocomplete->convertRectToView(self->historyFirstCellFrame_, self->view().get()));
    });
}

// --- Collections ---------------------------------------------------------------------------------------

int SearchViewController::numberOfItemsInSection(CollectionView& collectionView, int)
{
    // Letters and letter results count their arrays directly; anything else is treated as the
    // typing list.
    if (&collectionView == lettersCollectionView().get())
        return int(lettersArray_.size());
    if (&collectionView == letterResultsCollectionView().get())
        return int(letterResultsArray_.size());
    // The typing step's list.
    qsizetype count = listOfItemArray_.size();
    // History is capped at maximumHistoryEntries, and off the pad one extra item holds the info
    // cell: 30 recent searches give 25 + 1 = 26, while 4 typed matches give 5 on a phone and 4 on
    // a pad.
    if (isHistoryResults_)
        count = std::min<qsizetype>(count, maximumHistoryEntries);
    if (!platform::Device::current().isPad() && (isHistoryResults_ || !searchedString_.value_or(QString()).isEmpty()))
        ++count;
    return int(count);
}

std::shared_ptr<CollectionViewCell> SearchViewController::cellForItemAtIndexPath(CollectionView& collectionView,
                                                                                 const IndexPath& indexPath)
{
    // Any collection other than the letters and letter results gets typing-list cells.
    if (&collectionView == lettersCollectionView().get())
        return letterCell(collectionView, indexPath);
    if (&collectionView == letterResultsCollectionView().get())
        return letterResultCell(collectionView, indexPath);
    return autocompleteCell(collectionView, indexPath);
}

void SearchViewController::didSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath)
{
    if (&collectionView == lettersCollectionView().get())
        selectLetterAtIndexPath(indexPath);
    else if (&collectionView == letterResultsCollectionView().get())
        openLetterResultAtIndexPath(indexPath);
    else
        openAutocompleteItemAtIndexPath(indexPath);
}

// Only letter-result tiles set the flag, which holds off letter taps while a result is pressed;
// the base class still sees every highlight.
void SearchViewController::didHighlightItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath)
{
    if (&collectionView == letterResultsCollectionView().get())
        didHighlightCell_ = true;
    CommonViewController::didHighlightItemAtIndexPath(collectionView, indexPath);
}

// Releasing a letter-result tile clears the flag, letting letter taps through again.
void SearchViewController::didUnhighlightItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath)
{
    if (&collectionView == letterResultsCollectionView().get())
        didHighlightCell_ = false;
    CommonViewController::didUnhighlightItemAtIndexPath(collectionView, indexPath);
}
