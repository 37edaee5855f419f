#pragma once

#include "platform/ui/controls/Control.h"

namespace ui {

// A row of page dots. A tap right of the middle moves one page on, left of it one page back,
// and sends value-changed.
class PageControl : public Control {
    TN_OBJECT(PageControl, Control);

public:
    static std::shared_ptr<PageControl> create(const graphics::Rect& frame = {});

    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int n);
    int currentPage() const { return current_; }
    // Clamped to the pages; from code no event is sent.
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool h);

    void draw(graphics::DrawingContext& context) override;
    // Dot centres, in bounds coordinates.
    graphics::Point centerOfDot(int page) const;
    static constexpr float kDotSpacing = 16;
    static constexpr float kDotRadius = 3.5f;

protected:
    explicit PageControl(const graphics::Rect& frame);
    void endTracking(const Touch* touch, const Event* event) override;

private:
    void updateVisibility();

    int pages_ = 0;
    int current_ = 0;
    bool hidesForSinglePage_ = false;
};

using PageControlPtr = std::shared_ptr<PageControl>;

}  // namespace ui
