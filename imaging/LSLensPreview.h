#pragma once

#include <memory>

#include "platform/graphics/Geometry.h"
#include "platform/ui/core/Font.h"

namespace foundation {
class ObserverToken;
}
namespace ui {
class Label;
class View;
}  // namespace ui
class GPUPowerfulImageView;
class LSLens;

// A lens's small live preview: a display view holding its lens under "_lens", with an overlay
// that carries the title label and turns with the interface orientation, so the title reads
// upright at the bottom edge as the user holds the device while the picture itself stays put.
// Made, laid out and cleaned on the main thread. The orientation change arrives on the orientation
// service's queue; updateOverlayAnimated() reads nothing there and posts the layout to the main queue.
class LSLensPreview : public std::enable_shared_from_this<LSLensPreview> {
public:
    static std::shared_ptr<LSLensPreview> create(const std::shared_ptr<LSLens>& lens,
                                                 const graphics::Rect& frame);
    ~LSLensPreview();

    const std::shared_ptr<GPUPowerfulImageView>& view() const { return view_; }
    const std::shared_ptr<ui::View>& overlayView() const { return overlay_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return label_; }

    // Observes the interface orientation from any sender; the lens hears each change.
    void addMotionOrientationObserver();
    void removeMotionOrientationObserver();
    // Queues the overlay's layout for the current interface orientation on the main queue, inside
    // a 0.2 s animation when asked. Safe from any thread.
    void updateOverlayAnimated(bool animated);
    // Stops observing and takes both views out of their superviews. The view lets go of its lens,
    // so that the two no longer keep each other alive.
    void clean();

    // "AmericanTypewriter-Bold" at 16 points where the machine has it, else the system font;
    // decided once per process.
    static const ui::Font& titleFont();

private:
    explicit LSLensPreview(std::weak_ptr<LSLens> lens) : lens_(std::move(lens)) {}
    void layoutOverlay();  // main thread

    std::weak_ptr<LSLens> lens_;
    std::shared_ptr<GPUPowerfulImageView> view_;
    std::shared_ptr<ui::View> overlay_;
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<foundation::ObserverToken> observer_;
};
