#pragma once

#include <functional>
#include <memory>

namespace ui {

class ViewController;

// Modal presentation and dismissal over a window: places the presented view (full screen, or a
// centred sheet over a dimmed backdrop on a tablet), animates it in or out with its transition
// style, runs both controllers' appearance hooks in the platform's order and takes a fully
// covered presenter's view out of the window until it shows again. One transition runs at a
// time; requests made meanwhile run, in order, when it ends.
class Presentation {
public:
    static void present(const std::shared_ptr<ViewController>& presenter,
                        const std::shared_ptr<ViewController>& controller, bool animated,
                        std::function<void()> completion);
    static void dismiss(const std::shared_ptr<ViewController>& presenter, bool animated,
                        std::function<void()> completion);
    static bool isTransitioning();

    static constexpr double kCoverDuration = 0.4;
    static constexpr double kFlipDuration = 0.75;
    static constexpr double kDissolveDuration = 0.35;
    // A form sheet on a tablet.
    static constexpr float kFormSheetWidth = 540;
    static constexpr float kFormSheetHeight = 620;
};

}  // namespace ui
