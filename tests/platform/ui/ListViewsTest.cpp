#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/controls/GridView.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/controls/TableView.h"

namespace ui {
namespace {

using graphics::Rect;
using graphics::Size;
using testing::UiTest;

struct Rows : TableViewDataSource, TableViewDelegate {
    std::vector<int> rowsPerSection = {3};
    int cellsMade = 0;
    std::vector<IndexPath> selected;
    std::shared_ptr<Switch> accessory;

    int numberOfSectionsInTableView(TableView&) override { return static_cast<int>(rowsPerSection.size()); }
    int tableViewNumberOfRowsInSection(TableView&, int s) override { return rowsPerSection[s]; }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& t, const IndexPath& p) override {
        auto cell = t.dequeueReusableCellWithIdentifier("Cell");
        if (!cell) {
            cell = TableViewCell::create(TableViewCellStyle::Value1, "Cell");
            ++cellsMade;
        }
        cell->textLabel()->setText("Row " + std::to_string(p.section) + "." + std::to_string(p.row));
        cell->detailTextLabel()->setText(p.row == 0 ? "detail" : "");
        cell->setAccessoryType(p.row == 1 ? TableViewCellAccessoryType::DisclosureIndicator
                                          : TableViewCellAccessoryType::None);
        cell->setAccessoryView(p.row == 2 ? accessory : nullptr);
        return cell;
    }
    std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, int s) override {
        return s == 0 ? std::optional<std::string>("Options") : std::nullopt;
    }
    std::optional<std::string> tableViewTitleForFooterInSection(TableView&, int s) override {
        return s == 1 ? std::optional<std::string>("Footer") : std::nullopt;
    }
    void tableViewDidSelectRowAtIndexPath(TableView& t, const IndexPath& p) override {
        selected.push_back(p);
        t.deselectRowAtIndexPath(p, true);
    }
};

class TableViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        table = TableView::create(Rect::make(0, 0, 320, 400), TableViewStyle::Grouped);
        rows->accessory = Switch::create();
        table->setDataSource(rows);
        table->setTableDelegate(rows);
        window->addSubview(table);
    }
    std::shared_ptr<TableView> table;
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
};

TEST_F(TableViewTest, ShowsSectionsWithTitlesAndValueOneCellsWithAccessories) {
    rows->rowsPerSection = {1, 3};
    driver->pump();
    const auto texts = driver->visibleTexts();
    for (const char* t : {"Options", "Row 0.0", "detail", "Row 1.2", "Footer"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
    }
    auto cell = table->cellForRowAtIndexPath({1, 2});
    ASSERT_TRUE(cell);
    EXPECT_EQ(rows->accessory->superview(), cell);
    // The accessory sits at the trailing edge; the detail text is right-aligned before it.
    EXPECT_NEAR(rows->accessory->frame().maxX(), 320 - TableViewCell::kMargin, 0.01);
    auto first = table->cellForRowAtIndexPath({0, 0});
    EXPECT_GT(first->detailTextLabel()->frame().minX(), first->textLabel()->frame().minX());
    EXPECT_EQ(first->detailTextLabel()->textAlignment(), TextAlignment::Right);
    // Rows follow the header: section 1's rows come after section 0's footer gap and header gap.
    EXPECT_LT(table->rectForRowAtIndexPath({0, 0}).maxY(), table->rectForRowAtIndexPath({1, 0}).minY());
    // Titles sit inset from the table's edges, never against them.
    const auto header = driver->find("Options");
    ASSERT_TRUE(header);
    EXPECT_GT(header->frameInWindow().minX(), 0);
    EXPECT_LT(header->frameInWindow().maxX(), 320);
}

TEST_F(TableViewTest, ReusesCellsOfRowsThatScrollOutOfView) {
    rows->rowsPerSection = {100};
    driver->pump();
    const size_t inView = table->visibleCells().size();
    EXPECT_LE(inView, 11u);  // about 400 / 44 rows, never all hundred
    EXPECT_EQ(rows->cellsMade, static_cast<int>(inView));

    for (int y = 0; y <= 3000; y += 100) table->setContentOffset({0, static_cast<float>(y)});
    EXPECT_LE(rows->cellsMade, static_cast<int>(inView) + 2);
    auto cell = table->cellForRowAtIndexPath({0, 70});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), "Row 0.70");
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr);
    // A reused cell shows nothing of its earlier row.
    auto accessoryRow = table->cellForRowAtIndexPath({0, 69});
    EXPECT_EQ(accessoryRow->accessoryView(), nullptr);
}

TEST_F(TableViewTest, TapSelectsARowAndADragDoesNot) {
    rows->rowsPerSection = {20};
    driver->pump();
    ASSERT_TRUE(driver->tap("Row 0.1"));
    EXPECT_EQ(rows->selected, (std::vector<IndexPath>{{0, 1}}));
    EXPECT_FALSE(table->indexPathForSelectedRow().has_value());  // the delegate deselected it

    driver->drag({100, 200}, {100, 60}, 10);
    driver->advance(3);
    EXPECT_EQ(rows->selected.size(), 1u);
    for (const auto& cell : table->visibleCells()) EXPECT_FALSE(cell->isHighlighted());

    // A control in a cell takes its own touches; the row is not selected.
    table->setContentOffset({0, 0});
    driver->pump();
    driver->tap(*rows->accessory);
    EXPECT_TRUE(rows->accessory->isOn());
    EXPECT_EQ(rows->selected.size(), 1u);
}

struct Items : GridViewDataSource, GridViewActionDelegate {
    int count = 3;
    int cellsMade = 0;
    std::vector<int> taps;
    int numberOfItemsInGridView(GridView&) override { return count; }
    Size gridViewSizeForItemsInInterfaceOrientation(GridView&, int) override { return {120, 120}; }
    std::shared_ptr<GridViewCell> gridViewCellForItemAtIndex(GridView& g, int i) override {
        auto cell = g.dequeueReusableCell();
        if (!cell) {
            cell = GridViewCell::create(Rect::make(0, 0, 120, 120));
            ++cellsMade;
        }
        cell->setAccessibilityIdentifier("item" + std::to_string(i));
        return cell;
    }
    void gridViewDidTapOnItemAtIndex(GridView&, int i) override { taps.push_back(i); }
};

class GridViewTest : public UiTest {
protected:
    std::shared_ptr<GridView> makeGrid(float width, float height) {
        auto grid = GridView::create(Rect::make(0, 0, width, height));
        grid->setItemSpacing(30);
        grid->setMinEdgeInsets({80, 10, 80, 10});
        grid->setCenterGrid(true);
        grid->setDataSource(items);
        grid->setActionDelegate(items);
        window->addSubview(grid);
        grid->reloadData();
        return grid;
    }
    std::shared_ptr<Items> items = std::make_shared<Items>();
};

TEST_F(GridViewTest, FitsColumnsBetweenTheInsetsAndCentresTheUsedOnes) {
    struct Case {
        float width;
        int columns;
    };
    for (const Case c : {Case{320, 2}, Case{768, 5}, Case{1024, 6}, Case{100, 1}}) {
        items->count = 20;
        auto grid = makeGrid(c.width, 480);
        EXPECT_EQ(grid->numberOfColumns(), c.columns) << c.width;
        grid->removeFromSuperview();
    }

    // Three photos in a 320-point grid: two columns, centred (spare 50 → 25 each side), the third
    // alone in the second row on the left; the two rows are centred vertically too (spare 210 →
    // 105 above), while a tall grid keeps the 80-point minimum.
    items->count = 3;
    auto grid = makeGrid(320, 480);
    EXPECT_EQ(grid->frameForItemAtIndex(0), Rect::make(25, 105, 120, 120));
    EXPECT_EQ(grid->frameForItemAtIndex(1), Rect::make(175, 105, 120, 120));
    EXPECT_EQ(grid->frameForItemAtIndex(2), Rect::make(25, 255, 120, 120));
    EXPECT_EQ(grid->contentSize(), (Size{320, 480}));
    items->count = 9;
    grid->reloadData();
    EXPECT_EQ(grid->frameForItemAtIndex(0).origin.y, 80);
    EXPECT_EQ(grid->contentSize().height, 80 + 5 * 150 - 30 + 80);

    // One photo: a single used column, centred.
    items->count = 1;
    grid->reloadData();
    EXPECT_EQ(grid->frameForItemAtIndex(0).origin.x, 100);
}

// A grid given a width beyond any screen from code counts more columns than an int holds: they are
// counted as the most an int holds, never converted out of range, so every item lies in the first row
// and is shown and found there.
TEST_F(GridViewTest, AGridOfEnormousWidthHoldsAllItsItemsInOneRow) {
    items->count = 20;
    auto grid = makeGrid(1e30f, 300);
    grid->setCenterGrid(false);  // centred that far out, a float no longer tells one item from the next
    grid->layoutIfNeeded();
    EXPECT_GE(grid->numberOfColumns(), items->count);
    const Rect last = grid->frameForItemAtIndex(19);
    EXPECT_EQ(last, Rect::make(10 + 19 * 150, 80, 120, 120));
    EXPECT_EQ(grid->indexesOfVisibleItems().size(), 20u);
    EXPECT_EQ(grid->itemIndexAtPoint({last.midX(), last.midY()}), 19);
}

TEST_F(GridViewTest, ReusesCellsAndReportsTapsOnItems) {
    items->count = 60;
    auto grid = makeGrid(320, 480);
    const int first = items->cellsMade;
    EXPECT_LT(first, 12);
    for (int y = 0; y <= 3000; y += 60) grid->setContentOffset({0, static_cast<float>(y)});
    EXPECT_LE(items->cellsMade, first + 4);

    grid->setContentOffset({0, 0});
    driver->pump();
    ASSERT_TRUE(driver->tap("item1"));
    driver->tapAt({15, 300});  // the gap between columns: no item
    EXPECT_EQ(items->taps, (std::vector<int>{1}));

    // Reloading one item asks only for that item again.
    const int before = items->cellsMade;
    auto old = grid->cellForItemAtIndex(1);
    grid->reloadObjectAtIndex(1, false);
    EXPECT_EQ(grid->cellForItemAtIndex(1), old);  // the same cell comes back from the queue
    EXPECT_EQ(items->cellsMade, before);
}

TEST_F(GridViewTest, CellIsHighlightedOnlyWhileAFingerIsOnIt) {
    items->count = 20;
    auto grid = makeGrid(320, 480);
    driver->pump();
    auto cell = grid->cellForItemAtIndex(0);
    ASSERT_TRUE(cell);
    const graphics::Point inside{cell->frame().midX(), cell->frame().midY()};
    const graphics::Point away{inside.x, inside.y + 150};  // the item below

    driver->touchDown(inside);
    EXPECT_TRUE(cell->isHighlighted());
    driver->touchMove({inside.x + 2, inside.y + 2});
    EXPECT_TRUE(cell->isHighlighted()) << "a small move on the cell keeps it";
    driver->touchUp({inside.x + 2, inside.y + 2});
    EXPECT_FALSE(cell->isHighlighted());
    EXPECT_EQ(items->taps, (std::vector<int>{0}));

    driver->touchDown(inside);
    driver->touchCancel(inside);
    EXPECT_FALSE(cell->isHighlighted());

    // A finger that slides off, or that scrolls the grid, leaves the cell unlit.
    driver->touchDown(inside);
    driver->touchMove(away);
    EXPECT_FALSE(cell->isHighlighted());
    driver->touchUp(away);
    EXPECT_FALSE(grid->cellForItemAtIndex(2)->isHighlighted());
    driver->dragWithoutLifting(inside, {inside.x, inside.y - 100});
    EXPECT_FALSE(cell->isHighlighted());
    driver->touchUp({inside.x, inside.y - 100});
    EXPECT_EQ(items->taps, (std::vector<int>{0}));
}

}  // namespace
}  // namespace ui
