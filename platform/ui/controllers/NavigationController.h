#pragma once

#include <memory>
#include <vector>

#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/NavigationBar.h"

namespace ui {

// A stack of screens under a navigation bar: pushing slides the new screen in from the right,
// popping slides it out; the bar shows the top screen's navigation item and its back button
// pops. The top screen appears and disappears with the navigation controller.
class NavigationController : public ViewController {
    TN_OBJECT(NavigationController, ViewController);

public:
    static std::shared_ptr<NavigationController> create(const std::shared_ptr<ViewController>& root);

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return controllers_; }
    std::shared_ptr<ViewController> topViewController() const;
    // The presented screen over the top one, or the top one.
    std::shared_ptr<ViewController> visibleViewController() const;

    void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    // Answers the screen taken off; none when only the root is left.
    std::shared_ptr<ViewController> popViewController(bool animated);

    const std::shared_ptr<NavigationBar>& navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated);

    void loadView() override;
    // Forwarded from the top screen.
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) const override;
    uint32_t supportedInterfaceOrientations() const override;

    static constexpr float kBarHeight = 44;
    static constexpr double kSlideDuration = 0.35;

protected:
    NavigationController() : ViewController({}) {}
    // For subclasses made through their own factory: the first screen, before the view loads.
    void setRootViewController(const std::shared_ptr<ViewController>& root);
    std::vector<std::shared_ptr<ViewController>> appearanceChildren() const override;

private:
    graphics::Rect contentFrame() const;
    void layoutContent();
    void slide(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
               bool forward, bool animated);

    std::vector<std::shared_ptr<ViewController>> controllers_;
    std::shared_ptr<NavigationBar> bar_;
    bool barHidden_ = false;
    bool sliding_ = false;
};

using NavigationControllerPtr = std::shared_ptr<NavigationController>;

}  // namespace ui
