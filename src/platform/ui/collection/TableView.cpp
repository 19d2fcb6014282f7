/*
 * Implements a one-section table: each row is a label-filled cell that turns grey when selected,
 * stacked top to bottom at the delegate's heights, with the content size set from their sum.
 * reloadData builds a cell for every row; the cells it removes are kept by reuse identifier for
 * the data source to take back through dequeueReusableCell during that same reload, and any not
 * taken are let go at its end. Touch handling follows one touch from began to ended or cancelled
 * and selects a row only when the touch lifts on the row it came down on without having stopped
 * moving content.
 */
#include "platform/ui/collection/TableView.h"

#include "platform/ui/input/Touch.h"
#include "platform/ui/text/Fonts.h"

#include <algorithm>

namespace platform::ui {

namespace {

const QColor kSelectedBackground(217, 217, 217);

// Touches are matched by identity, since the table keeps only the raw pointer of the touch it
// follows.
std::shared_ptr<Touch> findTouch(const TouchList& touches, const Touch* wanted)
{
    auto found = std::find_if(touches.begin(), touches.end(), [wanted](const auto& touch) { return touch.get() == wanted; });
    return found == touches.end() ? nullptr : *found;
}

} // namespace

TableViewCell::TableViewCell(QString reuseIdentifier)
    : reuseIdentifier_(std::move(reuseIdentifier))
    , textLabel_(std::make_shared<Label>())
{
    setBackgroundColor(Qt::white);
    textLabel_->setFont(Fonts::systemFont(17));
    textLabel_->setTextColor(Qt::black);
    textLabel_->setUserInteractionEnabled(false);
    addSubview(textLabel_);
    setAccessibilityElement(true);
}

void TableViewCell::setSelected(bool selected)
{
    selected_ = selected;
    // Selection shows only as the background colour.
    setBackgroundColor(selected ? kSelectedBackground : QColor(Qt::white));
}

void TableViewCell::layoutSubviews()
{
    const QRectF b = bounds();
    // The label spans the width less textInset on both sides, clamped at zero; a 320-wide cell
    // gets a label at x 15, 290 wide.
    textLabel_->setFrame(QRectF(b.left() + textInset, b.top(), std::max(0.0, b.width() - 2 * textInset), b.height()));
    // The row reads as its text.
    setAccessibilityLabel(textLabel_->text());
}

TableView::TableView()
{
    setUp();
}

TableView::TableView(const QRectF& frame)
    : ScrollView(frame)
{
    setUp();
}

void TableView::setUp()
{
    setClipsToBounds(true);
    setAlwaysBounceVertical(true);
    setBackgroundColor(Qt::white);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const QString& reuseIdentifier)
{
    // Any cell with that identifier will do; erasing it gives each cell out only once, and its
    // selection from an earlier row is cleared.
    auto found = reusable_.find(reuseIdentifier);
    if (found != reusable_.end()) {
        auto cell = found->second;
        reusable_.erase(found);
        cell->setSelected(false);
        return cell;
    }
    return std::make_shared<TableViewCell>(reuseIdentifier);
}

void TableView::reloadData()
{
    // Every current cell becomes reusable before the data source is asked, so it can take them
    // back while filling the new rows.
    for (auto& cell : cells_) {
        cell->removeFromSuperview();
        reusable_.emplace(cell->reuseIdentifier(), cell);
    }
    cells_.clear();
    heights_.clear();
    // Row numbers from the old data may no longer exist.
    selected_.reset();
    touchedRow_.reset();
    const auto source = dataSource();
    // Without a data source there are no rows; a negative count counts as zero.
    const int rows = source ? std::max(0, source->tableViewNumberOfRows(*this)) : 0;
    const auto listener = tableDelegate();
    for (int row = 0; row < rows; ++row) {
        auto cell = source->tableViewCellForRow(*this, row);
        if (!cell)
            cell = std::make_shared<TableViewCell>(QString());
        cells_.push_back(cell);
        heights_.push_back(listener ? std::max(0.0, listener->tableViewHeightForRow(*this, row))
                                    : TableViewDelegate::defaultRowHeight);
        addSubview(cell);
    }
    // Cells the data source didn't take back are let go here.
    reusable_.clear();
    placeRows();
}

void TableView::placeRows()
{
    // Rows stack from y 0: heights 44 and 60 give frames at y 0 and 44 and a content height of
    // 104.
    double y = 0;
    const double width = bounds().width();
    for (size_t row = 0; row < cells_.size(); ++row) {
        cells_[row]->setFrame(QRectF(0, y, width, heights_[row]));
        y += heights_[row];
    }
    setContentSize(QSizeF(width, y));
}

void TableView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    // All rows share the table's width, so the first cell's width shows whether a resize needs
    // them placed again.
    if (!cells_.empty() && cells_.front()->frame().width() != bounds().width())
        placeRows();
}

std::shared_ptr<TableViewCell> TableView::cellForRow(int row) const
{
    return row >= 0 && row < numberOfRows() ? cells_[size_t(row)] : nullptr;
}

QRectF TableView::rectForRow(int row) const
{
    const auto cell = cellForRow(row);
    return cell ? cell->frame() : QRectF();
}

std::optional<int> TableView::rowAtPoint(const QPointF& point) const
{
    // A linear search over the frames, in content coordinates, as placeRows sets them.
    for (int row = 0; row < numberOfRows(); ++row)
        if (cells_[size_t(row)]->frame().contains(point))
            return row;
    return std::nullopt;
}

void TableView::selectRow(int row)
{
    // Only one row is selected at a time.
    if (selected_)
        deselectRow(*selected_, false);
    if (const auto cell = cellForRow(row)) {
        cell->setSelected(true);
        selected_ = row;
    }
}

void TableView::deselectRow(int row, bool animated)
{
    Q_UNUSED(animated);
    if (const auto cell = cellForRow(row))
        cell->setSelected(false);
    if (selected_ == row)
        selected_.reset();
}

void TableView::touchesBegan(const TouchList& touches)
{
    // Called before the early return, so any finger coming down stops a glide, even while another
    // touch is followed.
    const bool caught = catchMovingContent();
    if (trackedTouch_ || touches.empty())
        return;
    // Only the first new touch is followed; other fingers are ignored until it ends or is
    // cancelled.
    trackedTouch_ = touches.front().get();
    if (!caught)
        touchedRow_ = rowAtPoint(touches.front()->locationInView(this));
}

void TableView::touchesEnded(const TouchList& touches)
{
    const auto touch = findTouch(touches, trackedTouch_);
    if (!touch)
        return;
    // A strong reference keeps the table alive through the delegate callback below, even if the
    // delegate lets go of it.
    auto keep = weak_from_this().lock();
    trackedTouch_ = nullptr;
    const auto row = touchedRow_;
    touchedRow_.reset();
    // The touch must lift on the row it came down on; moving off that row, or scrolling so another
    // row is under it, selects nothing.
    if (!row || rowAtPoint(touch->locationInView(this)) != row)
        return;
    // Selected before the delegate hears of it, so selectedRow already holds the row inside the
    // callback.
    selectRow(*row);
    if (const auto listener = tableDelegate())
        listener->tableViewDidSelectRow(*this, *row);
}

void TableView::touchesCancelled(const TouchList& touches)
{
    if (!findTouch(touches, trackedTouch_))
        return;
    // A cancelled touch leaves no tracked touch or pending row behind.
    trackedTouch_ = nullptr;
    touchedRow_.reset();
}

} // namespace platform::ui
