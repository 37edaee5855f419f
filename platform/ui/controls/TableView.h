#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/controls/ScrollView.h"
#include "platform/ui/controls/TableViewCell.h"

namespace ui {

class TableView;

struct IndexPath {
    int section = 0;
    int row = 0;
    bool operator==(const IndexPath&) const = default;
    auto operator<=>(const IndexPath&) const = default;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView&) { return 1; }
    virtual int tableViewNumberOfRowsInSection(TableView&, int section) = 0;
    virtual std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView&, const IndexPath&) = 0;
    virtual std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, int) {
        return std::nullopt;
    }
    virtual std::optional<std::string> tableViewTitleForFooterInSection(TableView&, int) {
        return std::nullopt;
    }
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // A negative answer means "use the table's rowHeight".
    virtual float tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) { return -1; }
    virtual void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath&) {}
    // A view here replaces the section's title; none lets the title show.
    virtual std::shared_ptr<View> tableViewViewForHeaderInSection(TableView&, int) { return nullptr; }
    virtual std::shared_ptr<View> tableViewViewForFooterInSection(TableView&, int) { return nullptr; }
};

enum class TableViewStyle { Plain = 0, Grouped = 1 };

// A vertical list of rows in sections, with section titles above and below. Only the rows in
// view have cells; a cell that scrolls out goes to a queue for its identifier and comes back
// from dequeueReusableCellWithIdentifier. Touching a row highlights it and, when the touch ends
// on it without a drag, selects it and tells the delegate.
class TableView : public ScrollView {
    TN_OBJECT(TableView, ScrollView);

public:
    static std::shared_ptr<TableView> create(const graphics::Rect& frame = {},
                                             TableViewStyle style = TableViewStyle::Plain);

    TableViewStyle style() const { return style_; }
    // With the style's background; interface files make a table first and give it its style after.
    void setStyle(TableViewStyle style);

    void setDataSource(std::weak_ptr<TableViewDataSource> d) { dataSource_ = std::move(d); }
    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setTableDelegate(std::weak_ptr<TableViewDelegate> d);
    std::shared_ptr<TableViewDelegate> tableDelegate() const { return tableDelegate_.lock(); }

    float rowHeight() const { return rowHeight_; }
    void setRowHeight(float h) { rowHeight_ = h; }
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool a) { allowsSelection_ = a; }

    // Asks the data source again for everything; cells in view go back to the reuse queues.
    void reloadData();
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // The cell now showing that row, or none when the row is out of view.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& path) const;
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    std::optional<IndexPath> indexPathForRowAtPoint(graphics::Point point) const;
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    graphics::Rect rectForRowAtIndexPath(const IndexPath& path) const;
    int numberOfSections() const { return static_cast<int>(sections_.size()); }
    int numberOfRowsInSection(int section) const;

    void selectRowAtIndexPath(const IndexPath& path, bool animated);
    void deselectRowAtIndexPath(const IndexPath& path, bool animated);

    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

    static constexpr float kDefaultRowHeight = 44;

protected:
    TableView(const graphics::Rect& frame, TableViewStyle style);
    void contentOffsetDidChange() override {
        if (loaded_) tile();
    }

private:
    struct Section {
        float headerY = 0, headerHeight = 0;
        float footerY = 0, footerHeight = 0;
        std::vector<float> rowY;
        std::vector<float> rowHeight;
        std::shared_ptr<View> header;
        std::shared_ptr<View> footer;
        // Titles the table set itself sit inset from its edges, as a table shows them.
        bool headerIsTitle = false, footerIsTitle = false;
    };

    std::shared_ptr<View> makeSupplementary(const std::optional<std::string>& title, bool header);
    void tile();
    void enqueue(const std::shared_ptr<TableViewCell>& cell);

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> tableDelegate_;
    float rowHeight_ = kDefaultRowHeight;
    bool allowsSelection_ = true;
    bool loaded_ = false;
    std::shared_ptr<View> backgroundView_;
    std::vector<Section> sections_;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reusable_;
    std::optional<IndexPath> selected_;
    std::optional<IndexPath> pressed_;
};

using TableViewPtr = std::shared_ptr<TableView>;

}  // namespace ui
