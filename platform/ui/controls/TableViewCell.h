#pragma once

#include <memory>
#include <string>

#include "platform/ui/controls/DisclosureIndicatorView.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/core/View.h"

namespace ui {

// Raw values as the platform's.
enum class TableViewCellStyle { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
enum class TableViewCellAccessoryType {
    None = 0,
    DisclosureIndicator = 1,
    DetailDisclosureButton = 2,
    Checkmark = 3
};
enum class TableViewCellSelectionStyle { None = 0, Blue = 1, Gray = 2 };

// One row of a table: an image, a title, and (value 1: on the right; subtitle: below) a detail
// text, then an accessory mark or view at the trailing edge. Selected or highlighted, a cell whose
// selection style is not None is lit: its selection colour fills it and its texts and mark turn
// white; an animated deselection fades the colour out. Cells are reused by identifier.
class TableViewCell : public View {
    TN_OBJECT(TableViewCell, View);

public:
    static std::shared_ptr<TableViewCell> create(TableViewCellStyle style, std::string reuseIdentifier);

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }

    const std::shared_ptr<View>& contentView() const { return contentView_; }
    const std::shared_ptr<Label>& textLabel() const { return textLabel_; }
    // None for the default style.
    const std::shared_ptr<Label>& detailTextLabel() const { return detailTextLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType t);
    // A view in place of the accessory mark (a switch, a segmented control).
    const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> view);
    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle s);
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    // Called before the table hands the cell out again.
    virtual void prepareForReuse();
    void layoutSubviews() override;

    // Width of the accessory area at the trailing edge.
    static constexpr float kAccessoryWidth = 20;
    static constexpr float kMargin = 10;
    static constexpr double kDeselectDuration = 0.4;

protected:
    TableViewCell(TableViewCellStyle style, std::string reuseIdentifier);

private:
    bool isLit() const;
    void showLit(bool animated);

    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<View> accessoryView_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectionView_;  // the selection colour, under the content
    std::shared_ptr<DisclosureIndicatorView> disclosureIndicator_;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Blue;
    bool selected_ = false;
    bool highlighted_ = false;
    unsigned litChanges_ = 0;  // tells a fade's end whether it is still the latest change
};

using TableViewCellPtr = std::shared_ptr<TableViewCell>;

}  // namespace ui
