// The settings screen's drop-down tables of day, month and age limit, and the age-limit notice.

#include "profiles/SettingsViewController.h"

#include "Views/CustomAlertView.h"
#include "app/AppConstants.h"
#include "helpers/CommonTools.h"
#include "helpers/Tools.h"
#include "platform/core/Device.h"
#include "platform/ui/text/AttributedText.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/view/LayoutConstraint.h"
#include "profiles/SettingsCollectionViewCell.h"

#include <algorithm>

using namespace platform::ui;

namespace {

bool isPad()
{
    return platform::Device::current().isPad();
}

// Reuse identifier that tableViewCellForRow dequeues its row cells with.
const QString kRowCellId = QStringLiteral("cell");

} // namespace

// Opening and hiding

void SettingsViewController::editBirthDayAtIndexPath(const IndexPath&, const QRectF& showBelowRect)
{
    // Tapping the field of an open table closes it with animation, so the field toggles its table.
    if (!day_.table->isHidden()) {
        hideTable(day_, true);
        return;
    }
    // On phones, opening a date table first closes the age table without animation; the day and
    // month tables are not closed against each other here, and on a pad nothing else closes.
    if (!isPad())
        hideTable(ageLimit_, false);
    openTable(day_, showBelowRect);
}

void SettingsViewController::editBirthMonthAtIndexPath(const IndexPath&, const QRectF& showBelowRect)
{
    if (!month_.table->isHidden()) {
        hideTable(month_, true);
        return;
    }
    if (!isPad())
        hideTable(ageLimit_, false);
    openTable(month_, showBelowRect);
}

void SettingsViewController::editAgeLimitAtIndexPath(const IndexPath&, const QRectF& showBelowRect)
{
    if (!ageLimit_.table->isHidden()) {
        hideTable(ageLimit_, true);
        return;
    }
    // On phones the age table first closes both date tables without animation.
    if (!isPad()) {
        hideTable(day_, false);
        hideTable(month_, false);
    }
    openTable(ageLimit_, showBelowRect);
}

void SettingsViewController::openTable(SelectorTable& selector, const QRectF& belowRect)
{
    // The top sits 2 points above the field's bottom, over the field's 2-point border.
    const double top = belowRect.bottom() - 2;
    selector.leading->setConstant(belowRect.left());
    selector.top->setConstant(top);
    selector.width->setConstant(belowRect.width());
    // One layout pass runs before the height changes, so the table takes its new position and
    // width at once and only its height animates.
    view()->layoutIfNeeded();
    // Cut to the room left below the field, but never less than a sliver.
    const double screenHeight = Tools::screenSizeOrientationIndependent().height();
    const double rows = double(rowsFor(*selector.table).size()) * tableRowHeight;
    // The height is the rows' total, cut to the screen room below the top and at least 1: with 12
    // rows of 40 and a top of 300 on a 568-high screen, it is min(268, 480) = 268.
    selector.height->setConstant(std::max(1.0, std::min(screenHeight - top, rows)));
    auto root = view();
    View::animate(tableAnimationDuration, [root] { root->layoutIfNeeded(); });
    // The table is shown and brought to the front after the animation starts, then reloaded so its
    // rows come from this table's array.
    selector.table->setHidden(false);
    view()->bringSubviewToFront(selector.table.get());
    selector.table->reloadData();
}

void SettingsViewController::hideTable(SelectorTable& selector, bool animated)
{
    // Closing a table that is already hidden does nothing.
    if (selector.table->isHidden())
        return;
    // The height drops to 1, the same floor that openTable uses.
    selector.height->setConstant(1);
    auto root = view();
    // Without animation, the layout runs now and the table is hidden at once.
    if (!animated) {
        root->layoutIfNeeded();
        selector.table->setHidden(true);
        return;
    }
    // Weak pointers keep the completion from holding the table or the constraint alive; if either
    // is gone by then, nothing is hidden.
    std::weak_ptr<TableView> table = selector.table;
    std::weak_ptr<LayoutConstraint> height = selector.height;
    View::animate(tableAnimationDuration, 0, AnimationCurve::EaseIn, [root] { root->layoutIfNeeded(); },
                  [table, height](bool) {
                      // Reopened meanwhile: it stays.
                      auto shown = table.lock();
                      auto constraint = height.lock();
                      // The table is hidden only if its height is still at most 1, so one that was
                      // reopened with a larger height during the animation stays visible.
                      if (shown && constraint && constraint->constant() <= 1)
                          shown->setHidden(true);
                  });
}

void SettingsViewController::hideDayTableView(bool animated)
{
    hideTable(day_, animated);
}

void SettingsViewController::hideMonthTableView(bool animated)
{
    hideTable(month_, animated);
}

void SettingsViewController::hideAgeLimitTableView(bool animated)
{
    hideTable(ageLimit_, animated);
}

void SettingsViewController::hideSelectorTablesIfVisible()
{
    // All three tables close at once, without animation.
    hideTable(day_, false);
    hideTable(month_, false);
    hideTable(ageLimit_, false);
}

void SettingsViewController::placeTables()
{
    // The frames mirror the constraint constants, with a negative width or height set to 0.
    for (const SelectorTable* selector : {&day_, &month_, &ageLimit_})
        selector->table->setFrame(QRectF(selector->leading->constant(), selector->top->constant(),
                                         std::max(0.0, selector->width->constant()),
                                         std::max(0.0, selector->height->constant())));
}

// Rows

SettingsViewController::SelectorTable* SettingsViewController::selectorFor(const TableView& tableView)
{
    // Tables are matched by pointer identity; a table that is none of the three gives nullptr.
    for (SelectorTable* selector : {&day_, &month_, &ageLimit_})
        if (selector->table.get() == &tableView)
            return selector;
    return nullptr;
}

const QStringList& SettingsViewController::rowsFor(const TableView& tableView) const
{
    // Any table that is neither the day nor the month table gets the age-limit rows.
    if (&tableView == day_.table.get())
        return daysArray_;
    if (&tableView == month_.table.get())
        return monthsArray_;
    return ageLimitArray_;
}

int SettingsViewController::tableViewNumberOfRows(TableView& tableView)
{
    return int(rowsFor(tableView).size());
}

double SettingsViewController::tableViewHeightForRow(TableView&, int)
{
    return tableRowHeight;
}

std::shared_ptr<TableViewCell> SettingsViewController::tableViewCellForRow(TableView& tableView, int row)
{
    auto cell = tableView.dequeueReusableCell(kRowCellId);
    // The smaller font applies only to the age table on a phone whose orientation-independent
    // screen width is exactly 480.
    const bool smallAgeText = &tableView == ageLimit_.table.get() && !isPad()
                              && Tools::screenSizeOrientationIndependent().width() == 480;
    cell->textLabel()->setFont(Fonts::font(kFontLFTEticaRegular, smallAgeText ? 12 : 15));
    // QStringList::value gives an empty string for a row that is out of range.
    cell->textLabel()->setText(rowsFor(tableView).value(row));
    return cell;
}

void SettingsViewController::tableViewDidSelectRow(TableView& tableView, int row)
{
    SelectorTable* selector = selectorFor(tableView);
    auto card = editCell();
    // Nothing happens for an unknown table or when there is no edit card.
    if (!selector || !card)
        return;
    if (selector == &ageLimit_) {
        // The notice follows the save that stores a hiding limit, not the choice.
        card->setEditAgeLimit(row);
        hideTable(ageLimit_, true);
        return;
    }
    if (selector == &day_)
        card->setEditBirthDay(row - 1);
    else
        card->setEditBirthMonth(row - 1);
    hideTable(*selector, true);
    // The tags are read back from the labels after the choice; only when both are at least 0 is
    // the day checked against the month.
    const int day = card->dayLabel()->tag();
    const int month = card->monthLabel()->tag();
    if (day >= 0 && month >= 0) {
        const int corrected = Tools::validateBirthdayWithDayIndex(day, month);
        // A negative result leaves the day as chosen; otherwise the returned index replaces it.
        if (corrected >= 0)
            card->setEditBirthDay(corrected);
    }
}

// The age-limit notice

void SettingsViewController::showAgeLimitMessage(int value)
{
    const bool pad = isPad();
    // The value fills in both the headline and the body.
    const QString headline = QStringLiteral("%1-årsgrense er nå slått på").arg(value);
    const QString body =
        QStringLiteral("Vi skjuler alle programmer som har aldersgrense %1 år eller høyere.").arg(value)
        + QStringLiteral("\n\n")
        + QStringLiteral("Vær oppmerksom på at det fortsatt vil være mulig å se TV-kanalen ZUL Pobbo sin sending i appen. "
                         "Her vil det som spilles av følge TVs sendeskjema, og dermed ikke ha den samme begrensningen.");
    // The headline ends in a newline so the body starts on the next line; the sizes are 24 and 16
    // on a pad, 18 and 14 on phones.
    AttributedText text =
        CommonTools::makeAttributedStringWithText(headline + QLatin1Char('\n'), kFontLFTEticaLight, pad ? 24 : 18, Qt::white);
    AttributedText bodyText = CommonTools::makeAttributedStringWithText(body, kFontLFTEticaLight, pad ? 16 : 14, Qt::white);
    // On a pad only the body gets a fixed 40-point line height; the headline keeps its default
    // spacing.
    if (pad) {
        ParagraphStyle style;
        style.lineSpacing = 40;
        style.lineHeightMultiple = 0.5;
        style.minimumLineHeight = 40;
        style.maximumLineHeight = 40;
        TextAttributes paragraph;
        paragraph.paragraph = style;
        bodyText.addAttributes(0, bodyText.length(), paragraph);
    }
    text.append(bodyText);

    auto alert = std::make_shared<CustomAlertView>();
    alert->alertTitle()->setAttributedText(text);
    // The notice is laid over this controller's view with a single Ok button, and both callbacks
    // do nothing.
    alert->showAlertOnTopOfView(view(), std::nullopt, QStringLiteral("Ok"), std::nullopt, [] { }, [] { });
}
