#pragma once

#include "platform/ui/collection/ScrollView.h"
#include "platform/ui/text/Label.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace platform::ui {

class TableView;

// One row's view: a text label filling it (less a margin at the left), on a plain background.
class TableViewCell : public View {
public:
    explicit TableViewCell(QString reuseIdentifier);

    QString reuseIdentifier() const { return reuseIdentifier_; }
    const std::shared_ptr<Label>& textLabel() const { return textLabel_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

    // Left margin of the text label.
    static constexpr double textInset = 15;

    void layoutSubviews() override;

private:
    QString reuseIdentifier_;
    std::shared_ptr<Label> textLabel_;
    bool selected_ = false;
};

// What a table shows: rows of its one section and their cells.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int tableViewNumberOfRows(TableView& tableView) = 0;
    virtual std::shared_ptr<TableViewCell> tableViewCellForRow(TableView& tableView, int row) = 0;
};

// Hears about row heights and selections.
class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    virtual double tableViewHeightForRow(TableView& tableView, int row)
    {
        (void) tableView;
        (void) row;
        return defaultRowHeight;
    }
    virtual void tableViewDidSelectRow(TableView& tableView, int row)
    {
        (void) tableView;
        (void) row;
    }
    static constexpr double defaultRowHeight = 44;
};

// A vertical list of rows in one section. Cells come from the data source, which takes them with
// dequeueReusableCell (a cell the table no longer shows, or a new one); the table asks for every
// row at each reload and lays them out one under the other at the delegate's heights. A tap on a
// row selects it and tells the delegate; a finger that moved the content selects nothing.
class TableView : public ScrollView {
public:
    TableView();
    explicit TableView(const QRectF& frame);

    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource) { dataSource_ = std::move(dataSource); }
    std::shared_ptr<TableViewDelegate> tableDelegate() const { return tableDelegate_.lock(); }
    void setTableDelegate(std::weak_ptr<TableViewDelegate> delegate) { tableDelegate_ = std::move(delegate); }

    // A cell of that id to fill: one put aside by the last reload, else a new one.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const QString& reuseIdentifier);
    // Asks the data source for every row again.
    void reloadData();
    int numberOfRows() const { return int(cells_.size()); }
    // The cell of a row (null outside the rows), and its frame in the table's content.
    std::shared_ptr<TableViewCell> cellForRow(int row) const;
    QRectF rectForRow(int row) const;
    std::optional<int> rowAtPoint(const QPointF& point) const;

    // Selection in code tells the delegate nothing; taps do.
    std::optional<int> selectedRow() const { return selected_; }
    void selectRow(int row);
    void deselectRow(int row, bool animated);

    void touchesBegan(const TouchList& touches) override;
    void touchesEnded(const TouchList& touches) override;
    void touchesCancelled(const TouchList& touches) override;
    void layoutSubviews() override;

private:
    void setUp();
    void placeRows();

    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> tableDelegate_;
    std::vector<std::shared_ptr<TableViewCell>> cells_;
    std::vector<double> heights_;
    std::multimap<QString, std::shared_ptr<TableViewCell>> reusable_;
    std::optional<int> selected_;
    const Touch* trackedTouch_ = nullptr;
    std::optional<int> touchedRow_;
};

} // namespace platform::ui
