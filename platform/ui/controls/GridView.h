#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/ui/controls/ScrollView.h"

namespace ui {

class GridView;
class TapGestureRecognizer;

// A cell of a grid; applications derive their own.
class GridViewCell : public View {
    TN_OBJECT(GridViewCell, View);

public:
    static std::shared_ptr<GridViewCell> create(const graphics::Rect& frame = {});
    // Called before the grid hands the cell out again.
    virtual void prepareForReuse() {}

    // On while a finger is down on the cell: set when it touches down, cleared when it lifts, is
    // cancelled (a scroll takes it over) or moves off the cell. Subclasses add their look.
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }

    // The touches go on to the grid as well.
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

protected:
    explicit GridViewCell(const graphics::Rect& frame) : View(frame) {}

private:
    // Lets go of the tracked touch; true when it was among `touches`.
    bool releaseTrackedTouch(const TouchSet& touches);

    bool highlighted_ = false;
    TouchPtr trackedTouch_;
};

class GridViewDataSource {
public:
    virtual ~GridViewDataSource() = default;
    virtual int numberOfItemsInGridView(GridView&) = 0;
    // Interface orientation: the platform's values 1 to 4.
    virtual graphics::Size gridViewSizeForItemsInInterfaceOrientation(GridView&, int orientation) = 0;
    virtual std::shared_ptr<GridViewCell> gridViewCellForItemAtIndex(GridView&, int index) = 0;
};

class GridViewActionDelegate {
public:
    virtual ~GridViewActionDelegate() = default;
    virtual void gridViewDidTapOnItemAtIndex(GridView&, int index) = 0;
};

// A vertically scrolling grid of equal items filled row by row, left to right. As many columns
// as fit between the minimum edge insets; with centring on, the used columns and rows are
// centred (margins never below the insets). Only items in view have cells; others go back to a
// reuse queue. A tap on an item goes to the action delegate.
class GridView : public ScrollView {
    TN_OBJECT(GridView, ScrollView);

public:
    static std::shared_ptr<GridView> create(const graphics::Rect& frame = {});

    void setDataSource(std::weak_ptr<GridViewDataSource> d) { dataSource_ = std::move(d); }
    std::shared_ptr<GridViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setActionDelegate(std::weak_ptr<GridViewActionDelegate> d) { actionDelegate_ = std::move(d); }
    std::shared_ptr<GridViewActionDelegate> actionDelegate() const { return actionDelegate_.lock(); }

    float itemSpacing() const { return itemSpacing_; }
    void setItemSpacing(float s);
    const graphics::EdgeInsets& minEdgeInsets() const { return minEdgeInsets_; }
    void setMinEdgeInsets(const graphics::EdgeInsets& insets);
    bool centerGrid() const { return centerGrid_; }
    void setCenterGrid(bool c);
    // The interface orientation handed to the data source (portrait by default).
    int interfaceOrientation() const { return orientation_; }
    void setInterfaceOrientation(int o);

    void reloadData();
    // Asks the data source again for one item's cell (the animation flag is accepted, not used).
    void reloadObjectAtIndex(int index, bool animated);
    std::shared_ptr<GridViewCell> dequeueReusableCell();
    // The cell showing the item, or none when it is out of view.
    std::shared_ptr<GridViewCell> cellForItemAtIndex(int index) const;
    std::vector<int> indexesOfVisibleItems() const;
    int numberOfItems() const { return count_; }
    int numberOfColumns() const { return columns_; }
    // Frame of an item in content coordinates.
    graphics::Rect frameForItemAtIndex(int index) const;
    // The item under a point in content coordinates, or -1.
    int itemIndexAtPoint(graphics::Point point) const;

    void layoutSubviews() override;

protected:
    explicit GridView(const graphics::Rect& frame);
    void contentOffsetDidChange() override {
        if (loaded_) tile();
    }

private:
    void computeLayout();
    void tile();
    void handleTap();

    std::weak_ptr<GridViewDataSource> dataSource_;
    std::weak_ptr<GridViewActionDelegate> actionDelegate_;
    std::shared_ptr<TapGestureRecognizer> tap_;
    float itemSpacing_ = 10;
    graphics::EdgeInsets minEdgeInsets_{5, 5, 5, 5};
    bool centerGrid_ = true;
    int orientation_ = 1;
    bool loaded_ = false;
    int count_ = 0;
    int columns_ = 1;
    graphics::Size itemSize_;
    graphics::Point origin_;
    graphics::Size laidOutFor_;
    std::map<int, std::shared_ptr<GridViewCell>> visible_;
    std::vector<std::shared_ptr<GridViewCell>> reusable_;
};

using GridViewPtr = std::shared_ptr<GridView>;

}  // namespace ui
