/*
 * Tests TableView with Rows as data source and delegate. Rows gives five rows whose heights grow
 * by 10 from 30, records selected rows, and keeps the set of distinct cells it handed out. The
 * fixture puts a 200 × 150 table at (50, 20) in a 400 × 300 window and reloads it, so the rows are
 * stacked and the cells made before each test. The tests check row geometry and content size, cell
 * reuse on reload, and selection by tap and in code.
 */
#include <gtest/gtest.h>

#include "TestLoop.h"

#include "platform/ui/collection/TableView.h"
#include "platform/ui/input/TouchInjector.h"
#include "platform/ui/window/Window.h"

#include <set>

using namespace platform::ui;

namespace {

// Rows "row 0".. with heights 30 + 10 × row, recording selections.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    int count = 5;
    std::vector<int> selected;
    // Raw pointers serve only to tell cells apart; if the set does not grow, the dequeued cells
    // were ones already seen.
    std::set<TableViewCell*> handedOut;

    int tableViewNumberOfRows(TableView&) override { return count; }
    std::shared_ptr<TableViewCell> tableViewCellForRow(TableView& table, int row) override
    {
        auto cell = table.dequeueReusableCell(QStringLiteral("cell"));
        cell->textLabel()->setText(QStringLiteral("row %1").arg(row));
        handedOut.insert(cell.get());
        return cell;
    }
    // Rows 0–4 are 30, 40, 50, 60 and 70 high.
    double tableViewHeightForRow(TableView&, int row) override { return 30 + 10 * row; }
    void tableViewDidSelectRow(TableView& table, int row) override
    {
        selected.push_back(row);
        // Deselects at once, so a tap leaves no row selected.
        table.deselectRow(row, false);
    }
};

class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_shared<Window>(QSizeF(400, 300));
        table = std::make_shared<TableView>(QRectF(50, 20, 200, 150));
        window->addSubview(table);
        rows = std::make_shared<Rows>();
        table->setDataSource(rows);
        table->setTableDelegate(rows);
        // Reloaded after both roles are set, so the first pass asks Rows.
        table->reloadData();
        injector = std::make_unique<TouchInjector>(window);
        injector->setClockAdvance([this](double seconds) { loop.advance(seconds); });
    }

    TestLoop loop;
    std::shared_ptr<Window> window;
    std::shared_ptr<TableView> table;
    std::shared_ptr<Rows> rows;
    std::unique_ptr<TouchInjector> injector;
};

} // namespace

TEST_F(TableViewTest, RowsStackAtTheDelegatesHeightsAndTheContentHoldsThemAll)
{
    ASSERT_EQ(table->numberOfRows(), 5);
    EXPECT_EQ(table->rectForRow(0), QRectF(0, 0, 200, 30));
    // Row 2 starts after rows 0 and 1: 30 + 40 = 70.
    EXPECT_EQ(table->rectForRow(2), QRectF(0, 70, 200, 50));
    EXPECT_EQ(table->contentSize(), QSizeF(200, 30 + 40 + 50 + 60 + 70));
    EXPECT_EQ(table->cellForRow(3)->textLabel()->text(), "row 3");
    // Row 5 lies past the five rows, so the result is null.
    EXPECT_FALSE(table->cellForRow(5));
    // y 75 lies within row 2's 70–120.
    EXPECT_EQ(table->rowAtPoint(QPointF(10, 75)), 2);
}

TEST_F(TableViewTest, AReloadReusesTheCellsItPutAsideAndAsksForEveryRowAgain)
{
    const auto before = rows->handedOut;
    rows->count = 3;
    table->reloadData();
    EXPECT_EQ(table->numberOfRows(), 3);
    // The set stayed the same size, so reload dequeued only cells already handed out.
    EXPECT_EQ(rows->handedOut.size(), before.size()) << "no new cell was made";
    EXPECT_EQ(table->cellForRow(2)->textLabel()->text(), "row 2");
    EXPECT_EQ(table->subviews().size(), 3u) << "the cells no longer shown left the table";
}

TEST_F(TableViewTest, ATapSelectsItsRowAndTellsTheDelegateWhichMayDeselectIt)
{
    // Row 1 lies 30..70 in the content: 20 + 50 in the window.
    injector->tap(QPointF(100, 20 + 50));
    EXPECT_EQ(rows->selected, std::vector<int> {1});
    EXPECT_FALSE(table->selectedRow()) << "deselected by the delegate";
    EXPECT_FALSE(table->cellForRow(1)->isSelected());

    table->selectRow(3);
    EXPECT_EQ(table->selectedRow(), 3);
    EXPECT_TRUE(table->cellForRow(3)->isSelected());
    EXPECT_EQ(rows->selected.size(), 1u) << "selection in code tells nobody";

    // A hidden table takes no taps.
    table->setHidden(true);
    injector->tap(QPointF(100, 20 + 50));
    EXPECT_EQ(rows->selected.size(), 1u);
}
