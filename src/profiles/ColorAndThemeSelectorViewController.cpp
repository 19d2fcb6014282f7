/*
 * Shows a two-step chooser as a dimmed sheet over the page beneath. Step 0 lists the colour sets
 * as swatches, sorted by a per-device order key. A colour tap stores that colour, posts
 * kThemeChangedNotification and reloads the same collection view with step 1, which shows theme
 * tiles tinted with the chosen set's secondary colour. A theme tap stores the theme, logs
 * analytics and dismisses the chooser. The close control also dismisses it, and logs a cancel when
 * no theme was chosen.
 */
#include "profiles/ColorAndThemeSelectorViewController.h"

#include "app/AppConstants.h"
#include "helpers/AnalyticsNames.h"
#include "helpers/BirthdayHelper.h"
#include "helpers/CommonTools.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "platform/core/Calendar.h"
#include "platform/core/Device.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Random.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/animation/Animation.h"
#include "platform/ui/collection/FlowLayout.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/view/Transform.h"
#include "platform/ui/window/Accessibility.h"
#include "profiles/ColorAndThemeChooserStyle.h"
#include "profiles/ColorCollectionViewCell.h"
#include "profiles/ThemeCollectionViewCell.h"
#include "store/DataHandler.h"
#include "store/UserProfile.h"

#include <algorithm>

using namespace platform::ui;

namespace {

// Keys into each colour set map: the main colour's hex string fills a swatch and goes into the
// analytics label, the secondary colour tints theme tiles, the name becomes the swatch's
// accessibility label, and the two order keys sort the sets for phone or pad.
const QString kMainColorKey = QStringLiteral("mainColor");
const QString kSecondaryColorKey = QStringLiteral("secondaryColor");
const QString kColorNameKey = QStringLiteral("colorName");
const QString kPhoneOrderKey = QStringLiteral("phoneOrder");
const QString kPadOrderKey = QStringLiteral("padOrder");
// Names of bundle images for the close control; the background is used as a template so its tint
// colour paints the disc.
const QString kCloseIconImage = QStringLiteral("ProfilesExitIcon");
const QString kCloseBackgroundImage = QStringLiteral("ExitButtonBackgroundImage");

// The colour's highlight shows this long before the colour is stored and the themes come.
constexpr double kColorHighlightDuration = 0.02;
// On a pad each tile pops in from a tenth of its size over 0.2 to 0.6 s.
constexpr double kPopInStartScale = 0.1;
constexpr double kPopInBaseDuration = 0.2;
constexpr double kPopInStepDuration = 0.1;

bool isPad()
{
    return platform::Device::current().isPad();
}

// The sheet's parts, in points: the collection under a header band that holds the close
// control in its right corner.
struct SheetGeometry {
    QRectF sheet;       // in the screen
    QRectF collection;  // in the sheet
    QRectF close;       // in the sheet
};

// Worked examples. Pad: header = 56 + 2·12 = 80, so the card is 770 × 415; on a 1024 × 768 screen
// it sits at (127, 176.5), with the close control at (702, 12, 56, 56). Phone: header = 44 + 16 =
// 60, so the card is (width − 16) × 203; on 375 × 667 it sits at (8, 456), 359 wide, with the
// collection at (0, 60, 359, 135) and the close control at (307, 8, 44, 44).
SheetGeometry sheetGeometry(const QSizeF& screen)
{
    if (isPad()) {
        // A card in the middle of the screen: two rows of colours, or of themes.
        const QSizeF grid(770, 335);
        const double side = 56, margin = 12;
        const double header = side + 2 * margin;
        const QSizeF card(grid.width(), header + grid.height());
        const QRectF sheet(QPointF((screen.width() - card.width()) / 2, (screen.height() - card.height()) / 2), card);
        return {sheet, QRectF(QPointF(0, header), grid), QRectF(card.width() - margin - side, margin, side, side)};
    }
    // A card along the bottom edge with one row that scrolls sideways; the top of the screen,
    // where the page under it keeps its own buttons, stays clear.
    const double rowHeight = 135;
    const double side = 44, margin = 8, edge = 8;
    const double header = side + 2 * margin;
    const QSizeF card(screen.width() - 2 * edge, header + rowHeight + margin);
    const QRectF sheet(QPointF(edge, screen.height() - edge - card.height()), card);
    return {sheet, QRectF(0, header, card.width(), rowHeight), QRectF(card.width() - margin - side, margin, side, side)};
}

} // namespace

ColorAndThemeSelectorViewController::ColorAndThemeSelectorViewController()
{
    // It lies over My page, which stays visible through its veil.
    setModalPresentationStyle(ModalPresentationStyle::OverCurrentContext);
}

ColorAndThemeSelectorViewController::~ColorAndThemeSelectorViewController() = default;

// Step 0 is the colours and any other step is the themes. Only the pad colour grid gets line
// spacing (35). The phone rows scroll sideways, so their line spacing of 0 is the gap between
// columns.
ColorAndThemeSelectorViewController::StepLayout ColorAndThemeSelectorViewController::layoutForStep(int step, bool pad)
{
    if (pad)
        return step == 0 ? StepLayout{QMarginsF(65, 50, 65, 50), 35, QSizeF(100, 100)}
                         : StepLayout{QMarginsF(35, 15, 35, 15), 0, QSizeF(175, 135)};
    return step == 0 ? StepLayout{QMarginsF(20, 0, 20, 0), 0, QSizeF(95, 100)}
                     : StepLayout{QMarginsF(15, 0, 15, 0), 0, QSizeF(125, 135)};
}

// Builds the whole view tree once from the orientation-independent screen size. Both cell classes
// are registered because the same collection view shows the swatches and then the theme tiles.
void ColorAndThemeSelectorViewController::loadView()
{
    const QSizeF size = Tools::screenSizeOrientationIndependent();
    auto root = std::make_shared<ScreenView>(QRectF(QPointF(0, 0), size));
    setView(root);

    const SheetGeometry geometry = sheetGeometry(size);
    sheetView_ = std::make_shared<View>(geometry.sheet);
    sheetView_->setBackgroundColor(chooserstyle::kSheetColor);
    sheetView_->layer()->setCornerRadius(isPad() ? 18 : 14);
    sheetView_->setClipsToBounds(true);
    sheetView_->setAccessibilityIdentifier(QStringLiteral("colorAndThemeSheet"));
    root->addSubview(sheetView_);

    // Kept as a member because applyInsetsForStep changes its insets and item size when the step
    // switches.
    layout_ = std::make_shared<FlowLayout>();
    // A grid on a pad, one row that scrolls sideways on a phone.
    layout_->setScrollDirection(isPad() ? ScrollDirection::Vertical : ScrollDirection::Horizontal);
    collectionView_ = std::make_shared<CollectionView>(geometry.collection, layout_);
    collectionView_->setBackgroundColor(Qt::transparent);
    collectionView_->setClipsToBounds(true);
    collectionView_->setShowsHorizontalScrollIndicator(false);
    collectionView_->setAccessibilityIdentifier(QStringLiteral("colorAndThemeCollectionView"));
    collectionView_->registerCellClass<ColorCollectionViewCell>(QString::fromLatin1(ColorCollectionViewCell::reuseIdentifier));
    collectionView_->registerCellClass<ThemeCollectionViewCell>(QString::fromLatin1(ThemeCollectionViewCell::reuseIdentifier));
    sheetView_->addSubview(collectionView_);

    // The close control in the sheet's top right corner: a white cross on a disc in the accent colour.
    const double side = geometry.close.width();
    closeButton_ = std::make_shared<Button>(geometry.close);
    // A template background takes the tint, so the disc is drawn in the accent colour. Insets of a
    // quarter side shrink the icon: a 44-point control leaves a 22-point cross.
    closeButton_->setBackgroundImage(BundleImages::named(kCloseBackgroundImage).templateImage());
    closeButton_->setTintColor(chooserstyle::kAccentColor);
    closeButton_->setImage(BundleImages::named(kCloseIconImage));
    closeButton_->setContentEdgeInsets(QMarginsF(side / 4, side / 4, side / 4, side / 4));
    closeButton_->setAccessibilityIdentifier(QStringLiteral("closeButton"));
    closeButton_->setAccessibilityLabel(QStringLiteral("Lukk"));
    sheetView_->addSubview(closeButton_);
}

// Sets up the 65% black veil, turns off scrolling on a pad, loads the colour sets and themes, and
// starts at step 0 with no theme chosen.
void ColorAndThemeSelectorViewController::viewDidLoad()
{
    CommonViewController::viewDidLoad();
    view()->setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.65));
    if (isPad()) {
        collectionView_->setScrollEnabled(false);
        collectionView_->layer()->setCornerRadius(10);
        collectionView_->setClipsToBounds(true);
    }

    // Missing colour sets give an empty map and so no swatches. A set without the order key reads
    // as 0, and stable_sort keeps tied sets in the map's key order.
    colorsDictionary_ = Tools::getAllColorSets().value_or(QVariantMap());
    colorsInfoArray_.clear();
    for (auto it = colorsDictionary_.cbegin(); it != colorsDictionary_.cend(); ++it)
        colorsInfoArray_.push_back(it.value().toMap());
    const QString orderKey = isPad() ? kPadOrderKey : kPhoneOrderKey;
    std::stable_sort(colorsInfoArray_.begin(), colorsInfoArray_.end(), [&](const ColorSet& a, const ColorSet& b) {
        return a.value(orderKey).toDouble() < b.value(orderKey).toDouble();
    });
    // Missing themes leave step 1 with no tiles.
    themeArray_ = Tools::getAllThemes().value_or(QList<Tools::ThemeRow>());
    step_ = 0;
    didSelectTheme_ = false;
    applyInsetsForStep();

    // Data source and delegate are this controller. The close handler holds only a weak reference
    // because the controller owns the button, and a strong capture would keep both alive.
    collectionView_->setDataSource(sharedAs<CollectionViewDataSource>());
    collectionView_->setDelegate(sharedAs<CollectionViewDelegate>());
    std::weak_ptr<ColorAndThemeSelectorViewController> weak = sharedAs<ColorAndThemeSelectorViewController>();
    closeButton_->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto chooser = weak.lock())
            chooser->dismissController();
    });
}

// Applies the current step's insets, spacing and item size, then invalidates the layout so the
// next reload uses them. Callers change step_ first.
void ColorAndThemeSelectorViewController::applyInsetsForStep()
{
    const StepLayout layout = layoutForStep(step_, isPad());
    layout_->setSectionInset(layout.insets);
    layout_->setMinimumLineSpacing(layout.lineSpacing);
    layout_->setMinimumInteritemSpacing(0);
    layout_->setItemSize(layout.itemSize);
    layout_->invalidateLayout();
}

// Reloads only after layout so cells are sized against the final bounds. On a phone it centres the
// stored colour; the emptiness check avoids scrolling to an item that does not exist.
void ColorAndThemeSelectorViewController::viewDidAppear(bool animated)
{
    CommonViewController::viewDidAppear(animated);
    view()->layoutIfNeeded();
    collectionView_->reloadData();
    if (!isPad() && !colorsInfoArray_.isEmpty()) {
        collectionView_->layoutIfNeeded();
        collectionView_->scrollToItemAtIndexPath(IndexPath(0, currentColorIndex()),
                                                 CollectionViewScrollPosition::CenteredHorizontally, false);
    }
}

// Reverse lookup that compares whole maps against every entry. If two ids hold equal sets, the
// last one in key order wins; with no match it returns an empty string. Each call walks the whole
// dictionary.
QString ColorAndThemeSelectorViewController::colorIdForColorSet(const ColorSet& colorSet) const
{
    QString found;
    for (auto it = colorsDictionary_.cbegin(); it != colorsDictionary_.cend(); ++it)
        if (it.value().toMap() == colorSet)
            found = it.key();
    return found;
}

// Falls back to the first swatch when the stored colour id is not in the list.
int ColorAndThemeSelectorViewController::currentColorIndex() const
{
    const QString current = Tools::currentSelectedColorId();
    for (int i = 0; i < colorsInfoArray_.size(); ++i)
        if (colorIdForColorSet(colorsInfoArray_[i]) == current)
            return i;
    return 0;
}

// Falls back to the first tile when no theme is stored or the stored one is not listed.
int ColorAndThemeSelectorViewController::currentThemeIndex() const
{
    const auto current = Tools::currentSelectedThemeId();
    for (int i = 0; i < themeArray_.size(); ++i)
        if (current && themeArray_[i].value(Tools::themeRowIdIndex) == *current)
            return i;
    return 0;
}

int ColorAndThemeSelectorViewController::numberOfItemsInSection(CollectionView&, int)
{
    return int(step_ == 0 ? colorsInfoArray_.size() : themeArray_.size());
}

// Returns a swatch or a theme tile depending on the step. Its accessibility label is the kind plus
// the item number, for example "Theme 2". The layer is rasterized at the screen's scale.
std::shared_ptr<CollectionViewCell> ColorAndThemeSelectorViewController::cellForItemAtIndexPath(
    CollectionView& collectionView, const IndexPath& indexPath)
{
    const int item = indexPath.row();
    const bool colours = step_ == 0;
    auto cell = collectionView.dequeueReusableCell(
        QString::fromLatin1(colours ? ColorCollectionViewCell::reuseIdentifier : ThemeCollectionViewCell::reuseIdentifier),
        indexPath);
    cell->setAccessibilityElement(true);
    cell->setAccessibilityLabel(QStringLiteral("%1 %2").arg(colours ? QStringLiteral("Color") : QStringLiteral("Theme"))
                                    .arg(item));
    cell->layer()->setShouldRasterize(true);
    cell->layer()->setRasterizationScale(platform::Device::current().scale());
    if (isPad()) {
        // This runs for every dequeued cell, so on a pad tiles pop in again on each reload,
        // including the switch to themes.
        View::performWithoutAnimation([&] { cell->setTransform(scaleTransform(kPopInStartScale, kPopInStartScale)); });
        // Random value % 5 = 3 gives 0.2 + 0.3 = 0.5 s.
        const double duration = kPopInBaseDuration + kPopInStepDuration * double(platform::Random::next() % 5);
        View::animate(duration, 0, AnimationOptions(AnimationCurve::EaseInOut).fromCurrentState(),
                      [&] { cell->setTransform(QTransform()); });
    }

    if (colours) {
        auto swatch = std::dynamic_pointer_cast<ColorCollectionViewCell>(cell);
        // A cell of the wrong class or an item past the array comes back unfilled.
        if (!swatch || item >= colorsInfoArray_.size())
            return cell;
        const ColorSet& colorSet = colorsInfoArray_[item];
        swatch->setColor(colorSet.value(kMainColorKey).toString());
        swatch->updateColorView();
        // Marks the stored colour and announces it as a screen change, so VoiceOver reads the
        // selected colour when the step appears.
        const bool selected = colorIdForColorSet(colorSet) == Tools::currentSelectedColorId();
        swatch->setSelectedCell(selected);
        const QString name = colorSet.value(kColorNameKey).toString();
        swatch->colorView()->setAccessibilityLabel(selected ? QStringLiteral("Valgt farge: %1").arg(name) : name);
        if (selected)
            Accessibility::post(AccessibilityEvent::ScreenChanged, swatch->colorView()->accessibilityLabel());
        return cell;
    }

    auto tile = std::dynamic_pointer_cast<ThemeCollectionViewCell>(cell);
    if (!tile || item >= themeArray_.size())
        return cell;
    const QString themeId = themeArray_[item].value(Tools::themeRowIdIndex);
    // selectedColorId_ is set by the colour tap that switched to this step, so the tiles take that
    // set's secondary colour. A set without one passes nullopt to the hex conversion.
    const ColorSet chosen = colorsDictionary_.value(selectedColorId_.value_or(QString())).toMap();
    const QColor tint = Tools::colorWithHexString(chosen.contains(kSecondaryColorKey)
                                                      ? std::optional<QString>(chosen.value(kSecondaryColorKey).toString())
                                                      : std::nullopt);
    const auto current = Tools::currentSelectedThemeId();
    const bool selected = current && *current == themeId;
    tile->updateThemeView(themeId, tint, selected);
    if (selected)
        Accessibility::post(AccessibilityEvent::ScreenChanged, cell->accessibilityLabel());
    return cell;
}

void ColorAndThemeSelectorViewController::didSelectItemAtIndexPath(CollectionView& collectionView,
                                                                   const IndexPath& indexPath)
{
    auto cell = collectionView.cellForItemAtIndexPath(indexPath);
    if (step_ == 0)
        didTapColor(cell, indexPath.row());
    else
        didTapTheme(cell, indexPath.row());
}

// Plays a short highlight, and its completion does the work. It stores the colour, posts the
// change, switches to step 1 and reloads. On a phone it then scrolls the stored theme to the left
// edge.
void ColorAndThemeSelectorViewController::didTapColor(const std::shared_ptr<CollectionViewCell>& cell, int item)
{
    if (colorTapRunning_ || item < 0 || item >= colorsInfoArray_.size())
        return;
    // One colour per visit's step: a second tap during the highlight would store twice.
    colorTapRunning_ = true;
    // Resolved before the animation because the completion captures the id by value and does not
    // read colorsInfoArray_ again.
    const QString colorId = colorIdForColorSet(colorsInfoArray_[item]);
    std::weak_ptr<ColorAndThemeSelectorViewController> weak = sharedAs<ColorAndThemeSelectorViewController>();
    auto feedback = std::dynamic_pointer_cast<TouchFeedbackCollectionViewCell>(cell);
    View::animate(kColorHighlightDuration, [&] {
            if (feedback)
                feedback->didHighlightCell();
        },
        [weak, colorId](bool) {
            // The weak reference lets a chooser dismissed during the highlight skip storing
            // anything.
            auto chooser = weak.lock();
            if (!chooser)
                return;
            chooser->colorTapRunning_ = false;
            chooser->selectedColorId_ = colorId;
            // The colour is stored before any theme is picked, so closing at step 1 still keeps
            // the new colour.
            DataHandler::sharedDataHandler().updateColor(colorId);
            platform::NotificationCenter::defaultCenter().post(kThemeChangedNotification, chooser.get());
            chooser->step_ = 1;
            chooser->applyInsetsForStep();
            chooser->collectionView_->reloadData();
            if (!isPad() && !chooser->themeArray_.isEmpty()) {
                chooser->collectionView_->layoutIfNeeded();
                chooser->collectionView_->scrollToItemAtIndexPath(IndexPath(0, chooser->currentThemeIndex()),
                                                                  CollectionViewScrollPosition::Left, false);
            }
        });
}

// Stores the chosen theme, records analytics and a running change count, posts the change and
// dismisses. The didSelectTheme_ check lets only the first tap through.
void ColorAndThemeSelectorViewController::didTapTheme(const std::shared_ptr<CollectionViewCell>& cell, int item)
{
    if (didSelectTheme_ || item < 0 || item >= themeArray_.size())
        return;
    if (auto feedback = std::dynamic_pointer_cast<TouchFeedbackCollectionViewCell>(cell))
        feedback->didHighlightCell();
    const QString themeId = themeArray_[item].value(Tools::themeRowIdIndex);
    DataHandler& store = DataHandler::sharedDataHandler();
    store.updateTheme(themeId);
    // Stores the start of today, so a theme picked on the birthday is recorded as overriding the
    // birthday theme for that day.
    if (BirthdayHelper::sharedInstance().shouldCelebrateBirthday()) {
        // The child chose a theme over the birthday theme today.
        store.setLastBirthdayThemeOverride(platform::Calendar::current().startOfToday());
    }

    auto& analytics = ZULGoogleAnalyticsLogger::defaultGALogger();
    const ColorSet chosen = colorsDictionary_.value(selectedColorId_.value_or(QString())).toMap();
    analytics.logEvent(kGACategoryMyPage, kGAActionThemeSelected,
                       CommonTools::makeLogLabelColorId(chosen.value(kMainColorKey).toString(), themeId));
    auto& defaults = platform::UserDefaults::standard();
    // The device-wide count lives in user defaults: a stored 4 becomes 5, and "5" is logged.
    const qlonglong changes = defaults.integerForKey(kNumberOfThemeChanges) + 1;
    defaults.setInteger(changes, kNumberOfThemeChanges);
    analytics.logEvent(kGACategoryMyPage, kGAActionThemeChanged, QString::number(changes));
    const auto profile = store.currentUserProfile();
    // Logs "(null)" when there is no current profile or the profile has no count.
    const auto allTime = profile ? profile->numberOfThemeChanges() : std::nullopt;
    analytics.logEvent(kGACategoryMyPage, kGAActionThemeChangedAllTime,
                       allTime ? QString::number(*allTime) : QStringLiteral("(null)"));

    platform::NotificationCenter::defaultCenter().post(kThemeChangedNotification, this);
    // Set before dismissController so that closing after a theme does not also log a cancel.
    didSelectTheme_ = true;
    dismissController();
}

// Shared by the close control and the theme tap. It logs a cancel only if no theme was stored this
// visit, then dismisses without animation.
void ColorAndThemeSelectorViewController::dismissController()
{
    if (!didSelectTheme_)
        ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(kGACategoryMyPage, kGAActionChangeTheme, kGALabelCancel);
    dismiss(false);
}
