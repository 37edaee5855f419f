#pragma once

#include <cstdint>
#include <memory>

#include "platform/graphics/Geometry.h"

namespace ui {

class PopoverController;
class View;
class ViewController;

// Raw values as the platform's.
enum PopoverArrowDirection : uint32_t {
    PopoverArrowDirectionUp = 1 << 0,
    PopoverArrowDirectionDown = 1 << 1,
    PopoverArrowDirectionLeft = 1 << 2,
    PopoverArrowDirectionRight = 1 << 3,
    PopoverArrowDirectionAny = 15,
};

class PopoverControllerDelegate {
public:
    virtual ~PopoverControllerDelegate() = default;
    virtual bool popoverControllerShouldDismissPopover(PopoverController& /*popover*/) { return true; }
    // Only after the user closed it by touching outside; not after dismissPopover.
    virtual void popoverControllerDidDismissPopover(PopoverController& /*popover*/) {}
};

// A screen shown in a floating panel next to a rectangle of a view (tablets). A touch outside
// the panel closes it. When the window changes size the panel is placed again next to the
// rectangle where its view now lies. Its owner keeps it; the panel does not keep its controller
// alive.
class PopoverController : public std::enable_shared_from_this<PopoverController> {
public:
    static std::shared_ptr<PopoverController> create(std::shared_ptr<ViewController> content);

    const std::shared_ptr<ViewController>& contentViewController() const { return content_; }
    void setDelegate(std::weak_ptr<PopoverControllerDelegate> d) { delegate_ = std::move(d); }
    graphics::Size popoverContentSize() const { return contentSize_; }
    void setPopoverContentSize(graphics::Size s) { contentSize_ = s; }

    void presentPopoverFromRect(const graphics::Rect& rect, const std::shared_ptr<View>& inView,
                                uint32_t arrowDirections, bool animated);
    void dismissPopoverAnimated(bool animated);
    bool isPopoverVisible() const { return visible_; }
    // The panel holding the content, while visible.
    const std::shared_ptr<View>& panelView() const { return panel_; }

    // Called by the backdrop when a touch ends outside the panel.
    void touchedOutside();
    // Called by the backdrop, covering the window, whenever its size changes.
    void placePanel(const graphics::Rect& windowBounds);

    static constexpr double kFadeDuration = 0.2;

private:
    explicit PopoverController(std::shared_ptr<ViewController> content) : content_(std::move(content)) {}

    std::shared_ptr<ViewController> content_;
    std::weak_ptr<PopoverControllerDelegate> delegate_;
    graphics::Size contentSize_{320, 480};
    // What the panel points at: a rectangle of a view, and where that lay in the window when last seen
    // there (kept when the view has left the window).
    std::weak_ptr<View> anchorView_;
    graphics::Rect anchorRect_;
    graphics::Rect anchorInWindow_;
    uint32_t arrowDirections_ = PopoverArrowDirectionAny;
    std::shared_ptr<View> backdrop_;
    std::shared_ptr<View> panel_;
    bool visible_ = false;
};

}  // namespace ui
