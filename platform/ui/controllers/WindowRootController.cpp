// The window's root view controller and turning the front screen with the device: they live
// with the view controllers so that the view tree core knows nothing of controllers.
#include "platform/foundation/Dispatch.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/core/Window.h"

namespace ui {

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == rootViewController_) return;
    if (auto old = rootViewController_) {
        // Only a root that has appeared gets the disappear hooks, and they bracket the removal of
        // its view.
        const bool shown = old->isAppeared();
        if (shown) old->beginAppearanceTransition(false, false);
        // Checked first so that removal never loads a view only to discard it.
        if (old->isViewLoaded()) old->view()->removeFromSuperview();
        if (shown) old->endAppearanceTransition();
    }
    rootViewController_ = controller;
    if (!controller) return;
    const auto& view = controller->view();
    view->setFrame(bounds());
    view->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // Index 0 keeps the root view beneath every other subview of the window.
    insertSubview(view, 0);
    layoutTree();
    std::weak_ptr<Window> weakWindow = std::static_pointer_cast<Window>(shared_from_this());
    std::weak_ptr<ViewController> weakController = controller;
    // Appearance is deferred to a later main-queue turn and skipped if the window or controller is
    // gone, a different root was set meanwhile, the root has already appeared, or something is
    // presented over it.
    foundation::dispatch::mainQueue().async([weakWindow, weakController] {
        auto window = weakWindow.lock();
        auto root = weakController.lock();
        if (!window || !root || window->rootViewController() != root || root->isAppeared()) return;
        if (root->presentedViewController()) return;
        root->beginAppearanceTransition(true, false);
        root->endAppearanceTransition();
    });
}

void Application::deviceOrientationDidChange(InterfaceOrientation orientation) {
    auto window = keyWindow();
    if (!window || !window->rootViewController()) return;
    std::vector<std::shared_ptr<ViewController>> chain{window->rootViewController()};
    while (auto next = chain.back()->presentedViewController()) chain.push_back(next);
    const auto& front = chain.back();
    if (!front->shouldAutorotate() || !front->acceptsInterfaceOrientation(orientation)) return;
    const InterfaceOrientation old = statusBarOrientation();
    if (orientation == old) return;

    const auto size = window->bounds().size;
    // Quarter turns written out exactly, so that turned frames stay on whole points.
    graphics::AffineTransform turn;
    switch (orientation) {
        case InterfaceOrientation::Portrait:
            break;
        case InterfaceOrientation::PortraitUpsideDown:
            turn = {-1, 0, 0, -1, 0, 0};
            break;
        case InterfaceOrientation::LandscapeLeft:
            turn = {0, -1, 1, 0, 0, 0};
            break;
        case InterfaceOrientation::LandscapeRight:
            turn = {0, 1, -1, 0, 0, 0};
            break;
    }
    // Landscape swaps the sides: a 320x480 window gives 480x320 bounds.
    const graphics::Size turned = isLandscape(orientation) ? graphics::Size{size.height, size.width} : size;
    for (const auto& c : chain) c->willRotateToInterfaceOrientation(orientation, 0);
    setStatusBarOrientation(orientation);
    for (const auto& c : chain) {
        if (!c->isViewLoaded()) continue;
        const auto& view = c->view();
        // Only views sitting directly in the window and filling it in either orientation are
        // turned, so a 540x620 form sheet over a 768x1024 window is left as it is.
        if (view->window() != window || view->superview() != window) continue;
        if (view->frame().size != size && view->frame().size != graphics::Size{size.height, size.width})
            continue;
        // Reset to identity first so the bounds and centre are set on unturned geometry before the
        // quarter turn is applied.
        view->setTransform({});
        view->setBounds(graphics::Rect{{0, 0}, turned});
        view->setCenter({size.width / 2, size.height / 2});
        view->setTransform(turn);
    }
    window->layoutTree();
    // Orientation is recorded and didRotate called only after the new layout, with the old
    // orientation as its argument.
    for (const auto& c : chain) {
        c->setInterfaceOrientation(orientation);
        c->didRotateFromInterfaceOrientation(old);
    }
}

}  // namespace ui
