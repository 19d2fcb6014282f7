// The search screen's life cycle, its scene (views, outlets, layout per device), its steps and
// its closing.

#include "browse/SearchViewController.h"

#include "app/AppConstants.h"
#include "browse/LetterCollectionViewCell.h"
#include "browse/LetterSearchCollectionViewCell.h"
#include "browse/OceanViewController.h"
#include "browse/SearchSeriesCollectionViewCell.h"
#include "browse/ViewInfoPageTransition.h"
#include "helpers/AnalyticsNames.h"
#include "helpers/Tools.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "platform/core/Device.h"
#include "platform/core/MainLoop.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/view/LayoutConstraint.h"
#include "Views/ButtonWithBackground.h"

#include <QVersionNumber>


using namespace platform::ui;

namespace {

bool isPad()
{
    // Asked fresh on each call instead of being cached.
    return platform::Device::current().isPad();
}

double longerSide()
{
    // The width of the orientation-independent screen size is used as the longer side; exact
    // values of it select per-phone constants further down.
    return Tools::screenSizeOrientationIndependent().width();
}

bool isSystemVersionAtLeast8()
{
    // Compares as version numbers, so "7.1" is below 8.0 while "8" and "10.2" are at or above it.
    return QVersionNumber::fromString(platform::Device::current().systemVersion()) >= QVersionNumber(8, 0);
}

// The root view lays the scene out again whenever its size changes.
class SearchView : public ScreenView {
public:
    using ScreenView::ScreenView;
    // Set by loadView to a callback holding the controller weakly.
    std::function<void()> onLayout;
    void layoutSubviews() override
    {
        // The base layout runs first, so the callback positions the scene over an already laid-out
        // root.
        ScreenView::layoutSubviews();
        if (onLayout)
            onLayout();
    }
};

// The information tile that comes first in a phone's list.
class AutocompleteInfoCell : public CollectionViewCell {
public:
    AutocompleteInfoCell()
    {
        auto background = std::make_shared<View>();
        // The tags 100 and 10 are how layoutSubviews finds the background and the label again
        // without keeping fields for them.
        background->setTag(100);
        contentView()->addSubview(background);
        auto label = std::make_shared<Label>();
        label->setTag(10);
        // Zero lines lets the information text wrap over as many lines as the tile's height
        // allows.
        label->setNumberOfLines(0);
        label->setTextAlignment(Qt::AlignCenter);
        contentView()->addSubview(label);
    }
    void layoutSubviews() override
    {
        contentView()->setFrame(bounds());
        const QRectF area = contentView()->bounds();
        if (auto background = contentView()->viewWithTag(100))
            background->setFrame(area);
        if (auto label = contentView()->viewWithTag(10))
            label->setFrame(area.adjusted(6, 4, -6, -4));
    }
};

std::shared_ptr<ButtonWithBackground> roundButton(const QString& iconName)
{
    ButtonWithBackground::Setup setup;
    setup.icon = BundleImages::named(iconName);
    return std::make_shared<ButtonWithBackground>(setup);
}

// Where the main screen has its buttons: the exit button takes the search button's place.
QRectF exitButtonFrame(double screenWidth)
{
    // The corner rect is measured from the top-right edge and then mirrored.
    QRectF corner;
    if (isPad())
        corner = QRectF(30, 15, 85, 85);
    else if (longerSide() == 736)
        corner = QRectF(13, 13, 70, 70);
    else
        corner = QRectF(8, 8, 70, 70);
    // Example: on a pad 1024 wide, the corner's right edge of 115 gives a frame of (909, 15, 85,
    // 85).
    return QRectF(screenWidth - corner.right(), corner.top(), corner.width(), corner.height());
}

double searchBarHeight()
{
    return isPad() ? 60 : 44;
}

double lettersCollectionHeight()
{
    // A phone's row is 47 + 14 = 61 points high; a pad's is 75 + 20 = 95.
    return SearchViewController::getLetterFrameSize().height() + (isPad() ? 20 : 14);
}

} // namespace

SearchViewController::SearchViewController()
    : searchInputTextFieldWidthConstraint_(LayoutConstraint::make(QStringLiteral("searchInputTextFieldWidth")))
    , searchInputTextFieldTopConstraint_(LayoutConstraint::make(QStringLiteral("searchInputTextFieldTop")))
    , autoCompleteCollectionViewHeightConstraint_(LayoutConstraint::make(QStringLiteral("autoCompleteCollectionViewHeight")))
    , autoCompleteCollectionViewTopConstraint_(LayoutConstraint::make(QStringLiteral("autoCompleteCollectionViewTop")))
{
}

SearchViewController::~SearchViewController()
{
    // The transition is released before the base-class teardown runs.
    infoPageTransition_.reset();
    controllerDealloc();
}

// --- Scene ---------------------------------------------------------------------------------------

void SearchViewController::loadView()
{
    // The root starts at the orientation-independent screen size; each later layout pass reads its
    // real bounds.
    auto root = std::make_shared<SearchView>(QRectF(QPointF(0, 0), Tools::screenSizeOrientationIndependent()));
    root->setAccessibilityIdentifier(QStringLiteral("Search"));
    // The controller holds the root, so a strong capture in onLayout would form a cycle; the weak
    // one lets layout calls after teardown do nothing.
    const std::weak_ptr<SearchViewController> weakSelf = sharedAs<SearchViewController>();
    root->onLayout = [weakSelf] {
        if (const auto self = weakSelf.lock())
            self->layoutScene();
    };
    rootView_ = root;
    setView(root);
    // buildScene reads view(), so it has to run after setView.
    buildScene();
}

void SearchViewController::buildScene()
{
    const auto root = view();
    const std::weak_ptr<SearchViewController> weakSelf = sharedAs<SearchViewController>();
    // Wraps a member-function pointer into a control handler that holds the controller weakly; a
    // tap that arrives after the controller is gone does nothing.
    const auto action = [weakSelf](void (SearchViewController::*tapped)()) {
        return [weakSelf, tapped](Control&) {
            if (const auto self = weakSelf.lock())
                (self.get()->*tapped)();
        };
    };
    const bool pad = isPad();

    // Behind everything: a tap on the dimmed main screen closes search (enabled in step 0 only).
    auto dismiss = std::make_shared<Button>();
    dismiss->setAccessibilityIdentifier(QStringLiteral("fullPageDismissButton"));
    // The reader closes search with its exit button; the backdrop is not read.
    dismiss->setAccessibilityElement(false);
    dismiss->setAdjustsImageWhenHighlighted(false);
    // Routes through exitButtonTapped, which closes search only in the letters step.
    dismiss->addTarget(ControlEvent::TouchUpInside, action(&SearchViewController::exitButtonTapped));
    // Subviews are added back to front, so the dismiss button, added first, lies under every other
    // control.
    root->addSubview(dismiss);
    fullPageDismissButton_ = dismiss;

    // Letter results fill the screen above the letters; the typed results lie under the bar.
    auto resultsLayout = std::make_shared<FlowLayout>();
    resultsLayout->setScrollDirection(ScrollDirection::Horizontal);
    resultsLayout->setMinimumInteritemSpacing(0);
    auto results = std::make_shared<CollectionView>(QRectF(), resultsLayout);
    results->setAccessibilityIdentifier(QStringLiteral("letterResultsCollectionView"));
    results->setShowsHorizontalScrollIndicator(false);
    results->registerCellClass<LetterSearchCollectionViewCell>(LetterSearchCollectionViewCell::reuseIdentifier);
    root->addSubview(results);
    letterResultsCollectionView_ = results;

    auto autocompleteLayout = std::make_shared<FlowLayout>();
    autocompleteLayout->setScrollDirection(ScrollDirection::Horizontal);
    autocompleteLayout->setMinimumInteritemSpacing(1000);
    auto autocomplete = std::make_shared<CollectionView>(QRectF(), autocompleteLayout);
    autocomplete->setAccessibilityIdentifier(QStringLiteral("autocompleteCollectionView"));
    autocomplete->setShowsHorizontalScrollIndicator(false);
    autocomplete->setBackgroundColor(Qt::transparent);
    autocomplete->registerCellClass<SearchSeriesCollectionViewCell>(SearchSeriesCollectionViewCell::reuseIdentifier);
    // The phone information tile is registered beside the series tiles, so one list can hand out
    // either cell type.
    autocomplete->registerCellClass<AutocompleteInfoCell>(autocompleteInfoCellId);
    root->addSubview(autocomplete);
    autocompleteCollectionView_ = autocomplete;

    auto info = std::make_shared<Label>();
    info->setAccessibilityIdentifier(QStringLiteral("padAutocompleteInfoLabel"));
    info->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Phones show the information tile in the list instead.
    info->setAlpha(pad ? 1 : 0);
    root->addSubview(info);
    padAutocompleteInfoLabel_ = info;

    auto lettersLayout = std::make_shared<FlowLayout>();
    lettersLayout->setScrollDirection(ScrollDirection::Horizontal);
    lettersLayout->setMinimumInteritemSpacing(1000);
    auto letters = std::make_shared<CollectionView>(QRectF(), lettersLayout);
    letters->setAccessibilityIdentifier(QStringLiteral("lettersCollectionView"));
    letters->setShowsHorizontalScrollIndicator(false);
    letters->registerCellClass<LetterCollectionViewCell>(LetterCollectionViewCell::reuseIdentifier);
    root->addSubview(letters);
    lettersCollectionView_ = letters;

    // The search bar: the field, with the magnifier (empty field) or the clear button at its end.
    auto bar = std::make_shared<View>();
    bar->setBackgroundColor(Qt::white);
    bar->layer()->setCornerRadius(5);
    bar->setClipsToBounds(true);
    auto field = std::make_shared<TextField>();
    field->setTextColor(QColor(51, 51, 51));
    field->setPlaceholder(QStringLiteral("Søk etter program"));
    field->setAccessibilityLabel(QStringLiteral("Søkefelt"));
    field->setAccessibilityIdentifier(QStringLiteral("searchInputTextField"));
    bar->addSubview(field);
    auto magnifier = std::make_shared<ImageView>();
    magnifier->setImage(BundleImages::named(QStringLiteral("SearchFieldMagnifier")));
    magnifier->setContentMode(ContentMode::ScaleAspectFit);
    // With interaction off, the magnifier does not take touches in the end square.
    magnifier->setUserInteractionEnabled(false);
    bar->addSubview(magnifier);
    auto clear = roundButton(QStringLiteral("SearchClearIcon"));
    clear->setAccessibilityLabel(QStringLiteral("Tøm søkefeltet"));
    clear->addTarget(ControlEvent::TouchUpInside, action(&SearchViewController::clearSearchField));
    bar->addSubview(clear);
    root->addSubview(bar);
    searchView_ = bar;
    searchInputTextField_ = field;
    searchFieldImage_ = magnifier;
    // These fields back the accessors that layoutScene and the step changes go through.
    clearSearchFieldButton_ = clear;

    // The server-search loader: a turning ring beside the information text.
    auto loader = std::make_shared<ImageView>();
    loader->setImage(BundleImages::named(QStringLiteral("SearchLoader")));
    loader->setContentMode(ContentMode::ScaleAspectFit);
    loader->setAccessibilityIdentifier(QStringLiteral("autocompleteLoader"));
    loader->setUserInteractionEnabled(false);
    root->addSubview(loader);
    autocompleteLoader_ = loader;

    auto exit = roundButton(QStringLiteral("OceanCloseIcon"));
    exit->setAccessibilityIdentifier(QStringLiteral("exitButton"));
    exit->addTarget(ControlEvent::TouchUpInside, action(&SearchViewController::exitButtonTapped));
    root->addSubview(exit);
    exitButton_ = exit;

    // The field's events go to the screen.
    field->setShouldChangeText([weakSelf](TextField&, int start, int length, const QString& replacement) {
        const auto self = weakSelf.lock();
        // If the controller is gone, every edit is allowed rather than blocked.
        return !self || self->shouldChangeCharactersInRange(start, length, replacement);
    });
    field->addTarget(ControlEvent::EditingDidBegin, action(&SearchViewController::textFieldDidBeginEditing));
    field->addTarget(ControlEvent::EditingChanged, action(&SearchViewController::textFieldEditingChanged));
    field->addTarget(ControlEvent::EditingDidEnd, action(&SearchViewController::textFieldDidEndEditing));
    field->addTarget(ControlEvent::EditingDidEndOnExit, action(&SearchViewController::textFieldDidEndOnExit));

    // Sizes the storyboard gives; the layout pass adjusts a few per phone.
    searchInputTextFieldWidthConstraint_->setConstant(pad ? 560 : 400);
    searchInputTextFieldTopConstraint_->setConstant(pad ? 28 : 21);
    // Example: a phone whose longer side is 736 puts the list at top 90 with height 110.
    autoCompleteCollectionViewTopConstraint_->setConstant(pad ? 150 : (longerSide() == 736 ? 90 : 76));
    autoCompleteCollectionViewHeightConstraint_->setConstant(pad ? 220 : (longerSide() == 736 ? 110 : 80));
    for (const auto& constraint : {searchInputTextFieldWidthConstraint_, searchInputTextFieldTopConstraint_,
                                   autoCompleteCollectionViewHeightConstraint_, autoCompleteCollectionViewTopConstraint_})
        root->addConstraint(constraint);
}

void SearchViewController::layoutScene()
{
    const auto root = view();
    const QSizeF screen = root->bounds().size();
    const bool pad = isPad();

    // The dismiss button covers the whole screen behind everything else.
    fullPageDismissButton()->setFrame(QRectF(QPointF(0, 0), screen));

    const QRectF exit = exitButtonFrame(screen.width());
    exitButton()->setFrame(exit);

    // The bar is centred in the room left of the exit button.
    const double barWidth = searchInputTextFieldWidthConstraint_->constant();
    const double barHeight = searchBarHeight();
    // Example: on a 1024-wide pad, the exit's left edge is 909 and the bar is 560 wide, so x is
    // (909 − 560) / 2 = 174.5; the max with 0 keeps a bar wider than the free room at the left
    // edge.
    const QRectF bar(std::max(0.0, (exit.left() - barWidth) / 2), searchInputTextFieldTopConstraint_->constant(), barWidth,
                     barHeight);
    searchView()->setFrame(bar);
    // A square as wide as the bar is high at its right end, shared by the magnifier and the clear
    // button. For a 400×44 phone bar, the field is 356 wide, the magnifier is 24×24 and the clear
    // button is 36×36.
    const QRectF end(barWidth - barHeight, 0, barHeight, barHeight);
    searchInputTextField()->setFrame(QRectF(0, 0, barWidth - barHeight, barHeight));
    const double iconInset = pad ? 14 : 10;
    searchFieldImage()->setFrame(end.adjusted(iconInset, iconInset, -iconInset, -iconInset));
    const double clearInset = pad ? 8 : 4;
    clearSearchFieldButton()->setFrame(end.adjusted(clearInset, clearInset, -clearInset, -clearInset));

    const double autocompleteTop = autoCompleteCollectionViewTopConstraint_->constant();
    const double autocompleteHeight = autoCompleteCollectionViewHeightConstraint_->constant();
    const auto autocomplete = autocompleteCollectionView();
    const QRectF autocompleteFrame(0, autocompleteTop, screen.width(), autocompleteHeight);
    // The frame is set only when it differs, so repeated layout passes leave an unchanged list
    // alone.
    if (autocomplete->frame() != autocompleteFrame)
        autocomplete->setFrame(autocompleteFrame);

    const double infoTop = bar.bottom() + (pad ? 12 : 4);
    const double inset = pad ? 30 : 4;
    const double loaderSide = pad ? 30 : 20;
    // The label runs from just below the bar down to the top of the list. At the right it leaves
    // room for the loader plus a 10-point gap, and each size is clamped at zero.
    padAutocompleteInfoLabel()->setFrame(
        QRectF(inset, infoTop, std::max(0.0, screen.width() - 2 * inset - loaderSide - 10), std::max(0.0, autocompleteTop - infoTop)));
    // Beside the bar on phones (no room under it), at the information text's end on a pad.
    const QRectF loaderFrame = pad ? QRectF(screen.width() - inset - loaderSide, infoTop + (autocompleteTop - infoTop - loaderSide) / 2,
                                            loaderSide, loaderSide)
                                   : QRectF(bar.right() + 6, bar.center().y() - loaderSide / 2, loaderSide, loaderSide);
    // The loader is placed by bounds and centre rather than frame, so a rotation applied to the
    // turning ring does not change where it sits.
    autocompleteLoader()->setBounds(QRectF(QPointF(0, 0), loaderFrame.size()));
    autocompleteLoader()->setCenter(loaderFrame.center());

    const double lettersHeight = lettersCollectionHeight();
    const QRectF lettersFrame(0, screen.height() - lettersHeight, screen.width(), lettersHeight);
    // The letter row leaves the scene when search closes.
    if (const auto letters = lettersCollectionView(); letters && letters->frame() != lettersFrame)
        letters->setFrame(lettersFrame);

    const auto results = letterResultsCollectionView();
    // The letter results take all the height above the letter row.
    const QRectF resultsFrame(0, 0, screen.width(), lettersFrame.top());
    if (results->frame() != resultsFrame)
        results->setFrame(resultsFrame);
}

QSizeF SearchViewController::getLetterFrameSize()
{
    return isPad() ? QSizeF(67, 75) : QSizeF(52, 47);
}

QSizeF SearchViewController::sizeForItemAtIndexPath(CollectionView& collectionView, FlowLayout&, const IndexPath&)
{
    // Pointer identity picks the case: the letter row, then the letter results, then any other
    // collection, which is the typed-results list.
    if (&collectionView == lettersCollectionView().get())
        return getLetterFrameSize();
    if (&collectionView == letterResultsCollectionView().get()) {
        // The letter row may be gone already while search closes.
        const auto letters = lettersCollectionView();
        const double lettersHeight = letters ? letters->frame().height() : lettersCollectionHeight();
        // Example: with a shorter side of 414 and a 61-point phone row, a result is (414 − 61) / 2
        // = 176.5 high and 16:9 wide, so two rows fit above the letters.
        const double height = (Tools::screenSizeOrientationIndependent().height() - lettersHeight) / (isPad() ? 4 : 2);
        return QSizeF(height * 16 / 9, height);
    }
    // Typed results fill the list's height at 16:9; an 80-point list gives tiles of about 142×80.
    const double height = collectionView.frame().height();
    return QSizeF(height * 16 / 9, height);
}

// --- Life cycle ------------------------------------------------------------------------------------

void SearchViewController::viewDidLoad()
{
    CommonViewController::viewDidLoad();
    // Cleared so the first viewDidAppear runs the entry animation.
    didAnimateSearchBar_ = false;
    adjustPageOnStep(StepLetters);
    didCleanLetters_ = false;
    // adjustPageOnStep just set the letters and bar to alpha 1; these lines set them back to 0 so
    // animateLettersView can fade them in.
    lettersCollectionView()->setAlpha(0);
    searchView()->setAlpha(0);

    const bool pad = isPad();
    const auto field = searchInputTextField();
    field->setFont(Fonts::font(kFontLFTEticaBold, pad ? 25 : 22));
    // An empty 10-point left view keeps the typed text off the bar's rounded left edge.
    field->setLeftView(std::make_shared<View>(QRectF(0, 0, 10, 10)));

    listOfItemArray_.clear();

    const auto autocomplete = autocompleteCollectionView();
    autocomplete->setAlwaysBounceHorizontal(true);
    if (const auto layout = std::dynamic_pointer_cast<FlowLayout>(autocomplete->collectionViewLayout())) {
        layout->setSectionInset(pad ? QMarginsF(30, 0, 30, 0) : QMarginsF(4, 0, 4, 0));
        layout->setMinimumLineSpacing(pad ? 12 : 4);
    }

    const auto letters = lettersCollectionView();
    if (const auto layout = std::dynamic_pointer_cast<FlowLayout>(letters->collectionViewLayout())) {
        layout->setSectionInset(QMarginsF(9, 0, 9, 0));
        layout->setMinimumLineSpacing(7);
    }
    QColor lettersBackground = Tools::getThemeMainColor();
    // The row takes the theme colour at 90% opacity, so the screen behind shows through slightly.
    lettersBackground.setAlphaF(0.9f);
    letters->setBackgroundColor(lettersBackground);

    const auto results = letterResultsCollectionView();
    if (const auto layout = std::dynamic_pointer_cast<FlowLayout>(results->collectionViewLayout())) {
        layout->setSectionInset(QMarginsF());
        layout->setMinimumLineSpacing(0);
    }
    results->setAlwaysBounceHorizontal(true);

    // The fixed 29-letter row from SearchTitleIndex.
    lettersArray_ = SearchTitleIndex::letters();
    noContentLettersArray_.clear();
    letterResultsArray_.clear();

    const auto clear = clearSearchFieldButton();
    clear->setHidden(true);
    clear->setNewTintColor(QColor::fromRgbF(0.8f, 0.8f, 0.8f, 1));
    const auto info = padAutocompleteInfoLabel();
    info->setHidden(true);
    info->setFont(Fonts::font(kFontLFTEticaSemiBold, 24));
    info->setTextColor(Qt::white);

    // The screen is the data source and delegate of its three collections.
    for (const auto& collection : {letters, results, autocomplete}) {
        // The same controller object serves all three collections; the data-source and delegate
        // methods tell them apart by pointer, as sizeForItemAtIndexPath does.
        collection->setDataSource(sharedAs<CollectionViewDataSource>());
        collection->setDelegate(sharedAs<CollectionViewDelegate>());
    }

    showAutocompleteLoader(false);
    loadAllPrograms(false);
    // The transition is created after the rest of the scene is set up.
    infoPageTransition_ = std::make_shared<ViewInfoPageTransition>();
}

void SearchViewController::viewWillAppear(bool animated)
{
    CommonViewController::viewWillAppear(animated);
    ZULGoogleAnalyticsLogger::defaultGALogger().logTag(kGAScreenSearch);
    // The page just closed may have moved its entry to the top of the history.
    if (isHistoryResults_) {
        // The history is cleared and rebuilt on each appearance while it is the list shown.
        listOfItemArray_.clear();
        showSearchHistoryResultsIfNeeded();
    }
}

void SearchViewController::viewDidAppear(bool animated)
{
    CommonViewController::viewDidAppear(animated);
    if (!didAnimateSearchBar_) {
        didAnimateSearchBar_ = true;
        // On systems before 8, the flag is still set, so the animation is never tried again.
        if (isSystemVersionAtLeast8())
            animateLettersView();
    }
    if (step_ == StepTyping) {
        // The keyboard comes back when the programme page closes.
        const std::weak_ptr<TextField> weakField = searchInputTextField();
        // A zero delay runs the call on a later turn of the main loop, after the appearance has
        // finished, rather than inside it.
        platform::DelayedCall::after(0, [weakField] {
            if (const auto field = weakField.lock())
                field->becomeFirstResponder();
        });
    }
}

void SearchViewController::viewDidLayoutSubviews()
{
    CommonViewController::viewDidLayoutSubviews();
    if (!isPad()) {
        // These overrides change constants that layoutScene reads, so they take effect in the
        // layoutScene call at the end of this same pass.
        if (longerSide() == 480)
            searchInputTextFieldWidthConstraint_->setConstant(350);
        if (longerSide() == 667) {
            autoCompleteCollectionViewHeightConstraint_->setConstant(100);
            autoCompleteCollectionViewTopConstraint_->setConstant(86);
            searchInputTextFieldTopConstraint_->setConstant(20);
        }
    }
    if (const auto exit = exitButton())
        exit->layoutIfNeeded();
    if (const auto clear = clearSearchFieldButton())
        clear->setContentEdgeInsets(QMarginsF(10, 10, 10, 10));
    layoutScene();
}

// --- Steps ---------------------------------------------------------------------------------------

void SearchViewController::adjustPageOnStep(int step)
{
    step_ = step;
    const auto root = view();
    const auto autocomplete = autocompleteCollectionView();
    const auto letters = lettersCollectionView();
    const auto results = letterResultsCollectionView();
    const auto info = padAutocompleteInfoLabel();
    const auto dismiss = fullPageDismissButton();
    const auto bar = searchView();
    const auto exit = exitButton();
    // Any missing piece means no change at all, including step_, which was already updated above.
    if (!root || !autocomplete || !letters || !results || !info || !dismiss || !bar || !exit)
        return;  // the scene is being taken down
    switch (step) {
    case StepLetters:
        // Letters step: a 60% black veil over the main screen, the letter row shown, both result
        // lists hidden, and the backdrop enabled so a tap closes search.
        root->setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.6f));
        autocomplete->setAlpha(0);
        info->setHidden(true);
        letters->setAlpha(1);
        results->setAlpha(0);
        dismiss->setEnabled(true);
        bar->setAlpha(1);
        exit->setAccessibilityLabel(QStringLiteral("Lukk søk"));
        listOfItemArray_.clear();
        break;
    case StepTyping:
        root->setBackgroundColor(Tools::getThemeMainColor());
        // Each time typing starts, the list scrolls back to its first tile without animation.
        autocomplete->setContentOffset(autocomplete->minimumContentOffset(), false);
        autocomplete->setAlpha(1);
        letters->setAlpha(0);
        results->setAlpha(0);
        dismiss->setEnabled(false);
        bar->setAlpha(1);
        exit->setAccessibilityLabel(QStringLiteral("Tilbake"));
        break;
    case StepLetterResults: {
        root->setBackgroundColor(Qt::white);
        autocomplete->setAlpha(0);
        info->setHidden(true);
        letters->setAlpha(1);
        results->setAlpha(1);
        const QColor secondary = Tools::getThemeSecondaryColor();
        // The results take the theme's secondary colour at 20% opacity over the white root.
        results->setBackgroundColor(QColor::fromRgbF(secondary.redF(), secondary.greenF(), secondary.blueF(), 0.2f));
        dismiss->setEnabled(false);
        // The bar is hidden while letter results are shown; the exit button, labelled as going
        // back, returns to the letters.
        bar->setAlpha(0);
        exit->setAccessibilityLabel(QStringLiteral("Tilbake"));
        break;
    }
    default:
        break;
    }
}

void SearchViewController::animateLettersView()
{
    const auto letters = lettersCollectionView();
    const auto bar = searchView();
    if (!letters || !bar)
        return;
    letters->layoutIfNeeded();
    // The row jumps to its last letter without animation; the completion then scrolls it back to
    // the first letter with animation, which makes the sweep.
    if (!lettersArray_.isEmpty())
        letters->scrollToItemAtIndexPath(IndexPath {0, int(lettersArray_.size()) - 1},
                                         CollectionViewScrollPosition::CenteredHorizontally, false);
    const std::weak_ptr<CollectionView> weakLetters = letters;
    View::animate(
        0.55, 0, AnimationCurve::EaseOut,
        [letters, bar] {
            letters->setAlpha(1);
            bar->setAlpha(1);
        },
        [weakLetters](bool) {
            // The row sweeps back to its first letter.
            if (const auto row = weakLetters.lock())
                row->setContentOffset(QPointF(0, 0), true);
        });
}

// --- Closing -----------------------------------------------------------------------------------------

void SearchViewController::exitButtonTapped()
{
    // The exit button goes back one level: from the letters it closes search, and from any other
    // step it returns to the letters.
    if (step_ == StepLetters) {
        closeSearch();
        return;
    }
    if (const auto field = searchInputTextField()) {
        field->setText(QString());
        if (field->isFirstResponder())
            resignFieldLater();
    }
    // The emptied field shows its magnifier again, not the clear button.
    textFieldEditingChanged();
    adjustPageOnStep(StepLetters);
    // The row is reloaded only when a letter was selected, so no letter stays marked.
    if (selectedLetterIndexPath_) {
        selectedLetterIndexPath_.reset();
        if (const auto letters = lettersCollectionView())
            letters->reloadData();
    }
    // Cleared again after the step change, since the textFieldEditingChanged call above runs
    // before it.
    listOfItemArray_.clear();
    // Answers still to come are not taken over the letters.
    showAutocompleteLoader(false);
}

void SearchViewController::resignFieldLater()
{
    const std::weak_ptr<TextField> weakField = searchInputTextField();
    platform::DelayedCall::after(0, [weakField] {
        if (const auto field = weakField.lock())
            field->resignFirstResponder();
    });
}

void SearchViewController::closeSearch()
{
    if (const auto letters = lettersCollectionView()) {
        // Delegate and data source are cleared before the row is removed, so it makes no further
        // calls into the closing controller.
        letters->setDelegate(std::weak_ptr<CollectionViewDelegate>());
        letters->setDataSource(std::weak_ptr<CollectionViewDataSource>());
        letters->removeFromSuperview();
    }
    const auto ocean = std::dynamic_pointer_cast<OceanViewController>(presentingViewController());
    // Tells the presenting screen to check whether it should reload once search has gone.
    if (ocean)
        ocean->setCheckIfOceanShouldReload(true);
    const bool modern = isSystemVersionAtLeast8();
    // On system 8 and later, the presenter's appear hooks are called directly: the will-appear
    // hook before the dismissal and the did-appear hook in its completion.
    if (ocean && modern)
        ocean->viewWillAppearCall();
    const std::weak_ptr<OceanViewController> weakOcean = ocean;
    // The dismissal is not animated, and the completion holds the presenter weakly.
    dismiss(false, [weakOcean, modern] {
        if (const auto presenter = weakOcean.lock(); presenter && modern)
            presenter->viewDidAppearCall();
    });
}
