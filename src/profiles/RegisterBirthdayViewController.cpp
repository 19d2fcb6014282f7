/*
 * Builds and runs the birthday step of the new-profile wizard in code. loadView creates every view
 * and three layout constraints. viewDidLoad styles them and wires taps and buttons through weak
 * pointers, and viewWillLayoutSubviews computes every frame by hand from the bounds and the
 * constraints' constants. The controller is data source and delegate of both drop-down lists and
 * tells them apart by comparing the table's address with dayTableView_. Picking a row stores its
 * index in the matching label's tag, closes the list and shows Done once both tags are set; every
 * way out ends in createUser. Opening a list or moving the boxes means changing a constant and
 * calling layoutIfNeeded inside an animation, since each layout pass reads the constants.
 */
#include "profiles/RegisterBirthdayViewController.h"

#include "Views/ButtonWithBackground.h"
#include "Views/CustomButton.h"
#include "app/AppConstants.h"
#include "helpers/Tools.h"
#include "platform/core/Device.h"
#include "platform/ui/animation/Animation.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/view/LayoutConstraint.h"
#include "platform/ui/window/Accessibility.h"

#include <algorithm>

using namespace platform::ui;

namespace {

bool isPad()
{
    return platform::Device::current().isPad();
}

// Only phones count, never pads, and the orientation-independent width must equal exactly 480, so
// any other width, larger or smaller, is not treated as small.
bool isSmallPhone()
{
    return !isPad() && Tools::screenSizeOrientationIndependent().width() == 480;
}

// The %1 is filled in viewDidAppear with the exit button's own accessibility label, so the
// question is spoken before that label.
const QString kBirthdayQuestionFormat = QStringLiteral("Når har du bursdag? %1");
const QString kCellReuseId = QStringLiteral("cell");
// Seconds after viewDidAppear before the exit button gets its own accessibility label back.
constexpr double kAccessibilityRestoreSeconds = 1.0;
// Done's picture insets on phones once it shows.
const QMarginsF kPhoneDoneInsets(12, 9, 12, 9);
// Where the boxes move on the smallest phones once both parts are chosen.
constexpr double kSmallPhoneSelectorCenter = 30;

// Making the box one accessibility element lets a screen reader focus the whole tappable box and
// announce it by the given label.
std::shared_ptr<View> choiceBox(const QString& accessibilityLabel)
{
    auto box = std::make_shared<View>();
    box->setAccessibilityElement(true);
    box->setAccessibilityLabel(accessibilityLabel);
    return box;
}

// Lists start hidden; toggleList shows and hides them, and their height comes from a height
// constraint in viewWillLayoutSubviews.
std::shared_ptr<TableView> dropDownList(const QString& identifier)
{
    auto list = std::make_shared<TableView>();
    list->setHidden(true);
    list->setAccessibilityIdentifier(identifier);
    list->layer()->setCornerRadius(5);
    return list;
}

} // namespace

RegisterBirthdayViewController::RegisterBirthdayViewController() = default;
RegisterBirthdayViewController::~RegisterBirthdayViewController() = default;

void RegisterBirthdayViewController::loadView()
{
    auto root = NewProfileWizard::makeStepRootView(kBirthdayControllerScene);
    setView(root);

    // Added first so it lies beneath every other subview; it takes no touches, so taps reach the
    // views laid over it.
    backgroundImageView_ = std::make_shared<ImageView>();
    backgroundImageView_->setContentMode(ContentMode::ScaleAspectFill);
    backgroundImageView_->setUserInteractionEnabled(false);
    root->addSubview(backgroundImageView_);

    questionLabel_ = NewProfileWizard::makeStepLabel(QStringLiteral("Når har du bursdag?"));
    root->addSubview(questionLabel_);

    dayView_ = choiceBox(QStringLiteral("Velg dag"));
    dayLabel_ = NewProfileWizard::makeStepLabel(QStringLiteral("Dag"));
    dayView_->addSubview(dayLabel_);
    root->addSubview(dayView_);
    monthView_ = choiceBox(QStringLiteral("Velg måned"));
    monthLabel_ = NewProfileWizard::makeStepLabel(QStringLiteral("Måned"));
    monthView_->addSubview(monthLabel_);
    root->addSubview(monthView_);

    noteLabel_ = NewProfileWizard::makeStepLabel(QStringLiteral("Da kan vi feire deg når dagen kommer!"));
    noteLabel_->setNumberOfLines(2);
    root->addSubview(noteLabel_);

    doneButton_ = NewProfileWizard::makeIconButton(QStringLiteral("CheckmarkButton"), QStringLiteral("Ferdig"));
    root->addSubview(doneButton_);

    // The caption lies inside its button, so the reader says it once, as the button.
    continueWithoutTextLabel_ = NewProfileWizard::makeStepLabel(QStringLiteral("Fortsett uten bursdag"));
    continueWithoutButton_ = std::make_shared<Button>();
    continueWithoutButton_->setAccessibilityLabel(QStringLiteral("Fortsett uten bursdag"));
    continueWithoutButton_->addSubview(continueWithoutTextLabel_);
    root->addSubview(continueWithoutButton_);

    exitButton_ = NewProfileWizard::makeExitButton(QRectF());
    root->addSubview(exitButton_);
    pageIndicatorImageView_ = NewProfileWizard::makePageIndicator(QStringLiteral("PageIndicatorStep3"));
    root->addSubview(pageIndicatorImageView_);

    // The lists lie over everything else while open.
    dayTableView_ = dropDownList(QStringLiteral("dayTableView"));
    root->addSubview(dayTableView_);
    monthTableView_ = dropDownList(QStringLiteral("monthTableView"));
    root->addSubview(monthTableView_);

    // These constraints only carry numbers. viewWillLayoutSubviews reads the two heights as the
    // lists' heights, which are 1 while a list is closed, and reads the third as a vertical offset
    // of the boxes, which starts at 0.
    dayHeightConstraint_ = LayoutConstraint::make(QStringLiteral("dayHeightConstraint"), 1);
    monthHeightConstraint_ = LayoutConstraint::make(QStringLiteral("monthHeightConstraint"), 1);
    birthdaySelectorCenterConstraint_ = LayoutConstraint::make(QStringLiteral("birthdaySelectorCenterConstraint"), 0);
    root->addConstraint(dayHeightConstraint_);
    root->addConstraint(monthHeightConstraint_);
    root->addConstraint(birthdaySelectorCenterConstraint_);
}

void RegisterBirthdayViewController::viewWillLayoutSubviews()
{
    const QRectF bounds = view()->bounds();
    const bool pad = isPad();
    const double margin = NewProfileWizard::stepMargin();
    backgroundImageView_->setFrame(bounds);
    NewProfileWizard::layoutHeader(bounds, *exitButton_, pageIndicatorImageView_.get());

    // On a phone the group is 96 + 12 + 160 = 268 wide, so on a view 375 wide left = (375 - 268) /
    // 2 = 53.5. The day box then spans 53.5 to 149.5 and the month box 161.5 to 321.5. On a pad
    // the group is 150 + 20 + 260 = 430 wide.
    const double boxHeight = pad ? 70 : 48;
    const double dayWidth = pad ? 150 : 96;
    const double monthWidth = pad ? 260 : 160;
    const double gap = pad ? 20 : 12;
    const double doneSide = pad ? 70 : 52;
    const double groupWidth = dayWidth + gap + monthWidth;
    const double left = (bounds.width() - groupWidth) / 2;
    // The boxes are centred at 42 % of the height, shifted by the centre constraint's constant. On
    // the smallest phones that constant becomes 30 once both parts are chosen, so in a view 500
    // high the centre moves from 210 to 240.
    const double centerY = bounds.height() * 0.42 + birthdaySelectorCenterConstraint_->constant();
    const double boxTop = centerY - boxHeight / 2;
    dayView_->setFrame(QRectF(left, boxTop, dayWidth, boxHeight));
    monthView_->setFrame(QRectF(left + dayWidth + gap, boxTop, monthWidth, boxHeight));
    dayLabel_->setFrame(dayView_->bounds());
    monthLabel_->setFrame(monthView_->bounds());
    // Done sits one gap to the right of the month box and is vertically centred on the boxes.
    doneButton_->setFrame(QRectF(left + groupWidth + gap, centerY - doneSide / 2, doneSide, doneSide));

    const double questionHeight = pad ? 64 : 40;
    // The question sits above the boxes, with a gap of 40 on a pad and 14 on a phone.
    questionLabel_->setFrame(QRectF(margin, boxTop - questionHeight - (pad ? 40 : 14), bounds.width() - 2 * margin,
                                    questionHeight));
    const double noteTop = boxTop + boxHeight + (pad ? 16 : 8);
    // On a pad the note lines up under the group of boxes and is left-aligned in viewDidLoad; on a
    // phone it spans the margins and is centred.
    if (pad)
        noteLabel_->setFrame(QRectF(left, noteTop, groupWidth, 44));
    else
        noteLabel_->setFrame(QRectF(margin, noteTop, bounds.width() - 2 * margin, 40));

    const QSizeF continueSize(pad ? 300 : 220, pad ? 50 : 40);
    // Centred horizontally, with its bottom 30 above the view's bottom on a pad and 10 above on a
    // phone.
    const QRectF continueFrame(QPointF((bounds.width() - continueSize.width()) / 2,
                                       bounds.height() - continueSize.height() - (pad ? 30 : 10)),
                               continueSize);
    continueWithoutButton_->setFrame(continueFrame);
    continueWithoutTextLabel_->setFrame(continueWithoutButton_->bounds());

    // Each list hangs from its box's bottom edge at the box's width. Its height is the
    // constraint's constant clamped at 0, so a negative constant gives an empty frame rather than
    // a negative one.
    dayTableView_->setFrame(QRectF(dayView_->frame().left(), dayView_->frame().bottom(), dayWidth,
                                   std::max(0.0, dayHeightConstraint_->constant())));
    monthTableView_->setFrame(QRectF(monthView_->frame().left(), monthView_->frame().bottom(), monthWidth,
                                     std::max(0.0, monthHeightConstraint_->constant())));
}

void RegisterBirthdayViewController::viewDidLoad()
{
    CommonViewController::viewDidLoad();
    view()->setBackgroundColor(Tools::getDefaultSecondaryColor());

    const bool pad = isPad();
    questionLabel_->setFont(Fonts::font(kFontLFTEticaDisplayThin, pad ? 50 : 30));
    dayLabel_->setFont(Fonts::font(kFontLFTEticaLight, pad ? 30 : 25));
    monthLabel_->setFont(Fonts::font(kFontLFTEticaLight, pad ? 30 : 25));
    noteLabel_->setFont(Fonts::font(kFontLFTEticaBook, 15));
    continueWithoutTextLabel_->setFont(Fonts::font(kFontLFTEticaBook, 15));
    noteLabel_->setTextAlignment(pad ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);

    for (const auto& box : {dayView_, monthView_}) {
        box->layer()->setBorderColor(Qt::white);
        box->layer()->setBorderWidth(2);
        box->layer()->setCornerRadius(5);
    }
    continueWithoutButton_->setBackgroundImage(
        Image(Tools::imageWithColor(QColor::fromRgbF(0, 0, 0, 0.3f))), ControlState::Highlighted);
    continueWithoutButton_->layer()->setBorderWidth(0);
    continueWithoutButton_->layer()->setCornerRadius(5);
    continueWithoutButton_->setClipsToBounds(true);

    // Tags hold the chosen row index into dayArray_ and monthArray_; -1 means not chosen, and
    // createUser passes that on as is.
    dayArray_ = Tools::getDaysArray();
    monthArray_ = Tools::getMonthsArray();
    dayLabel_->setTag(-1);
    monthLabel_->setTag(-1);
    // Done stays fully transparent until tableViewDidSelectRow sees both tags set.
    doneButton_->setAlpha(0);

    // The accent colour at half alpha tints the background, which is loaded as a template image so
    // the tint applies.
    QColor tint = NewProfileWizard::accentColor();
    tint.setAlphaF(0.5f);
    backgroundImageView_->setImage(BundleImages::named(QStringLiteral("introBirthdayBackground")).templateImage());
    backgroundImageView_->setTintColor(tint);

    // One controller serves both lists. reloadData comes after the data source is set, so the
    // first load already asks it for rows.
    const auto source = sharedAs<TableViewDataSource>();
    const auto delegate = sharedAs<TableViewDelegate>();
    for (const auto& list : {dayTableView_, monthTableView_}) {
        list->setDataSource(source);
        list->setTableDelegate(delegate);
        list->reloadData();
    }

    // Every handler captures a weak pointer, so recognizers and targets held by the views never
    // keep the controller alive, and a tap after it is gone does nothing.
    std::weak_ptr<RegisterBirthdayViewController> weak = self();
    const auto onTap = [weak](void (RegisterBirthdayViewController::*action)()) {
        return std::make_shared<TapGestureRecognizer>([weak, action](GestureRecognizer& tap) {
            // Only a finished tap acts; any other recognizer state is ignored.
            if (tap.state() != GestureState::Ended)
                return;
            if (auto step = weak.lock())
                (step.get()->*action)();
        });
    };
    dayView_->addGestureRecognizer(onTap(&RegisterBirthdayViewController::selectDayAction));
    monthView_->addGestureRecognizer(onTap(&RegisterBirthdayViewController::selectMonthAction));
    doneButton_->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto step = weak.lock())
            step->doneButtonPressed();
    });
    // Exit and continue-without share one handler; the exit button is cast to Button so both fit
    // one initializer list.
    for (const auto& leave : {std::static_pointer_cast<Button>(exitButton_), continueWithoutButton_}) {
        leave->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
            if (auto step = weak.lock())
                step->exitWithoutBirthdayAction();
        });
    }
    // Reset here so that viewDidLayoutSubviews tints Done on the first layout pass after each
    // load.
    didRunFirstLayout_ = false;
}

void RegisterBirthdayViewController::viewDidLayoutSubviews()
{
    CommonViewController::viewDidLayoutSubviews();
    if (didRunFirstLayout_)
        return;
    didRunFirstLayout_ = true;
    // Done is tinted only on the first layout pass after viewDidLoad; later passes return above.
    doneButton_->setNewTintColor(NewProfileWizard::accentColor());
}

void RegisterBirthdayViewController::viewDidAppear(bool animated)
{
    CommonViewController::viewDidAppear(animated);
    // The question is prefixed to the exit button's label and posted with the screen-change
    // notice, so a screen reader opens the step with it. The captured original label is restored
    // after kAccessibilityRestoreSeconds, unless the controller is gone by then.
    const QString ownLabel = exitButton_->accessibilityLabel();
    exitButton_->setAccessibilityLabel(kBirthdayQuestionFormat.arg(ownLabel));
    Accessibility::post(AccessibilityEvent::ScreenChanged, exitButton_->accessibilityLabel());
    std::weak_ptr<RegisterBirthdayViewController> weak = self();
    Tools::delayCallback([weak, ownLabel] {
        if (auto step = weak.lock())
            step->exitButton_->setAccessibilityLabel(ownLabel);
    }, kAccessibilityRestoreSeconds, weak);
}

// The lists

void RegisterBirthdayViewController::selectDayAction()
{
    // Called by the box's tap and again after a row is picked; as a toggle it opens a hidden list
    // and closes a shown one.
    toggleList(dayView_, dayTableView_, dayHeightConstraint_);
}

void RegisterBirthdayViewController::selectMonthAction()
{
    toggleList(monthView_, monthTableView_, monthHeightConstraint_);
}

void RegisterBirthdayViewController::toggleList(const std::shared_ptr<View>& box, const std::shared_ptr<TableView>& list,
                                                const std::shared_ptr<LayoutConstraint>& height)
{
    const auto root = view();
    // Closing sets the height back to 1 and animates the layout with ease-in over
    // listAnimationSeconds. The list is hidden only in the completion, so it stays visible while
    // it shrinks; the weak pointer lets the completion skip a list that is gone.
    if (!list->isHidden()) {
        height->setConstant(1);
        std::weak_ptr<TableView> weakList = list;
        View::animate(listAnimationSeconds, 0, AnimationCurve::EaseIn, [root] { root->layoutIfNeeded(); },
                      [weakList](bool) {
                          if (auto closed = weakList.lock())
                              closed->setHidden(true);
                      });
        return;
    }
    // Opening makes the list reach from the box's bottom, in root coordinates, down to the
    // screen's shorter side: with a shorter side of 320 and a box bottom of 184 the list gets 136.
    // It is unhidden before the animation so the growth is seen.
    const QRectF boxFrame = box->convertRectToView(box->bounds(), root.get());
    const double shorterSide = Tools::screenSizeOrientationIndependent().height();
    height->setConstant(shorterSide - boxFrame.bottom());
    list->setHidden(false);
    View::animate(listAnimationSeconds, [root] { root->layoutIfNeeded(); });
}

int RegisterBirthdayViewController::tableViewNumberOfRows(TableView& tableView)
{
    // Any table other than the day list is answered with month data.
    return int(&tableView == dayTableView_.get() ? dayArray_.size() : monthArray_.size());
}

std::shared_ptr<TableViewCell> RegisterBirthdayViewController::tableViewCellForRow(TableView& tableView, int row)
{
    auto cell = tableView.dequeueReusableCell(kCellReuseId);
    const QStringList& entries = &tableView == dayTableView_.get() ? dayArray_ : monthArray_;
    // QStringList::value gives an empty string for a row past the end instead of failing.
    cell->textLabel()->setText(entries.value(row));
    cell->textLabel()->setFont(Fonts::font(kFontLFTEticaLight, isPad() ? 22 : 18));
    return cell;
}

double RegisterBirthdayViewController::tableViewHeightForRow(TableView& tableView, int row)
{
    Q_UNUSED(tableView);
    Q_UNUSED(row);
    // Every row of both lists has the same fixed height.
    return rowHeight;
}

void RegisterBirthdayViewController::tableViewDidSelectRow(TableView& tableView, int row)
{
    // The chosen row becomes the label's tag and text; calling the toggle action again closes the
    // open list.
    if (&tableView == dayTableView_.get()) {
        dayLabel_->setTag(row);
        dayLabel_->setText(dayArray_.value(row));
        selectDayAction();
    } else {
        monthLabel_->setTag(row);
        monthLabel_->setText(monthArray_.value(row));
        selectMonthAction();
    }
    // Deselected at once and without animation, so the picked row keeps no highlight.
    tableView.deselectRow(row, false);

    const int day = int(dayLabel_->tag());
    const int month = int(monthLabel_->tag());
    // Done appears only when both parts are chosen. Its fade-in and, on the smallest phones, the
    // boxes' slide run in one animation of doneAnimationSeconds.
    if (day == -1 || month == -1) {
        doneButton_->setAlpha(0);
    } else {
        if (!isPad()) {
            // The insets alone frame the tick on the small phone button.
            doneButton_->setContentEdgeInsets(QMarginsF());
            doneButton_->setImageEdgeInsets(kPhoneDoneInsets);
        }
        const bool smallPhone = isSmallPhone();
        // The constant is set before the animation and laid out inside it, so the boxes slide down
        // by kSmallPhoneSelectorCenter instead of jumping.
        if (smallPhone)
            birthdaySelectorCenterConstraint_->setConstant(kSmallPhoneSelectorCenter);
        const auto root = view();
        const auto done = doneButton_;
        View::animate(doneAnimationSeconds, [root, done, smallPhone] {
            if (smallPhone)
                root->layoutIfNeeded();
            done->setAlpha(1);
        });
    }

    // With both parts set, a non-negative result of Tools::validateBirthdayWithDayIndex replaces
    // the day's index and text, and a negative result leaves the day as picked. The check uses the
    // tags read above, before any correction.
    if (day >= 0 && month >= 0) {
        const int corrected = Tools::validateBirthdayWithDayIndex(day, month);
        if (corrected >= 0) {
            dayLabel_->setTag(corrected);
            dayLabel_->setText(dayArray_.value(corrected));
        }
    }
}

// Creating the profile

void RegisterBirthdayViewController::doneButtonPressed()
{
    createUser();
}

void RegisterBirthdayViewController::exitWithoutBirthdayAction()
{
    // Tags go back to -1, so the profile is stored without a birthday even if a day and a month
    // were picked.
    dayLabel_->setTag(-1);
    monthLabel_->setTag(-1);
    createUser();
}

void RegisterBirthdayViewController::createUser()
{
    // Passes the tags as they stand, -1 for any part not chosen, together with the name, photo and
    // origin handed in by the earlier steps.
    NewProfileWizard::createProfileAndEnd(*this, userImage_, userName_, int(dayLabel_->tag()), int(monthLabel_->tag()),
                                          origin_, true);
}
