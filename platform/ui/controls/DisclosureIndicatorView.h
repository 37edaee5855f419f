#pragma once

#include <memory>

#include "platform/ui/core/View.h"

namespace ui {

// The chevron at the trailing edge of a table row that leads further: grey, white while its row
// is lit by a selection. Takes no touches.
class DisclosureIndicatorView : public View {
    TN_OBJECT(DisclosureIndicatorView, View);

public:
    static std::shared_ptr<DisclosureIndicatorView> create();

    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h);

    void draw(graphics::DrawingContext& context) override;

    // The chevron's box, centred in the view.
    static constexpr float kWidth = 8;
    static constexpr float kHeight = 13;

protected:
    DisclosureIndicatorView();

private:
    bool highlighted_ = false;
};

}  // namespace ui
