/*
 * Keeps an ordered stack of view controllers whose last entry is shown under a navigation bar that
 * loadView creates. Push and pop change the stack at once. When the view is loaded they also move
 * the bar's item stack and call slide, which animates both content views sideways and brackets
 * their appearance transitions. Before the view loads only the stack changes; loadView then gives
 * the bar every screen's item and inserts only the top screen's view. contentFrame, used by
 * loadView, layoutContent and slide, leaves room for the bar unless barHidden_ is set.
 */
#include "platform/ui/controllers/NavigationController.h"

#include "platform/ui/core/DeviceProfile.h"
#include "platform/ui/core/ViewAnimation.h"

namespace ui {

std::shared_ptr<NavigationController> NavigationController::create(
    const std::shared_ptr<ViewController>& root) {
    // The object must already be owned by a shared_ptr before setRootViewController, because that
    // call uses shared_from_this.
    auto nav = std::shared_ptr<NavigationController>(new NavigationController());
    nav->setRootViewController(root);
    return nav;
}

void NavigationController::setRootViewController(const std::shared_ptr<ViewController>& root) {
    if (!root) return;
    root->setParentViewController(std::static_pointer_cast<NavigationController>(shared_from_this()));
    controllers_.push_back(root);
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return controllers_.empty() ? nullptr : controllers_.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    if (auto presented = presentedViewController()) return presented;
    return topViewController();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::appearanceChildren() const {
    // While slide runs, no child is reported; slide itself begins and ends the appearance
    // transitions of both moving screens.
    if (sliding_ || controllers_.empty()) return {};
    return {controllers_.back()};
}

const std::shared_ptr<NavigationBar>& NavigationController::navigationBar() {
    view();
    return bar_;
}

void NavigationController::loadView() {
    auto view = View::create(DeviceProfile::current().screenBounds());
    view->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    view->setClipsToBounds(true);
    bar_ = NavigationBar::create(graphics::Rect::make(0, 0, view->bounds().size.width, kBarHeight));
    bar_->setAutoresizingMask(FlexibleWidth | FlexibleBottomMargin);
    std::weak_ptr<NavigationController> weak =
        std::static_pointer_cast<NavigationController>(shared_from_this());
    // The handler holds the controller weakly. The bar lives inside this controller's view, so a
    // strong capture would make the two keep each other alive.
    bar_->setBackButtonHandler([weak] {
        if (auto nav = weak.lock()) nav->popViewController(true);
    });
    view->addSubview(bar_);
    setView(view);
    // The bar gets one item per stacked controller, root first, so screens pushed before the view
    // loaded still appear in its back stack.
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (const auto& c : controllers_) items.push_back(c->navigationItem());
    bar_->setItems(items);
    if (auto top = topViewController()) {
        top->view()->setFrame(contentFrame());
        top->view()->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        view->insertSubviewBelow(top->view(), bar_);
    }
}

graphics::Rect NavigationController::contentFrame() const {
    // view() is non-const because it loads lazily; the cast is reached only once the view is
    // loaded. Example: 320x480 bounds with the bar shown give (0, 44, 320, 436), and with it
    // hidden give (0, 0, 320, 480).
    auto bounds = isViewLoaded() ? const_cast<NavigationController*>(this)->view()->bounds()
                                 : DeviceProfile::current().screenBounds();
    const float top = barHidden_ ? 0 : kBarHeight;
    return graphics::Rect::make(0, top, bounds.size.width, bounds.size.height - top);
}

void NavigationController::layoutContent() {
    if (!isViewLoaded()) return;
    if (auto top = topViewController(); top && top->isViewLoaded()) top->view()->setFrame(contentFrame());
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    // Stored before the loaded check so that contentFrame honours it once the view loads.
    barHidden_ = hidden;
    if (!isViewLoaded()) return;
    const float barY = hidden ? -kBarHeight : 0;
    auto change = [this, barY] {
        bar_->setFrame(graphics::Rect::make(0, barY, bar_->frame().size.width, kBarHeight));
        layoutContent();
    };
    if (hidden) {
        ViewAnimation::animate(animated ? 0.2 : 0, change, [bar = bar_, nav = weak_from_this()](bool) {
            auto self = std::static_pointer_cast<NavigationController>(nav.lock());
            // Hides the bar only if no call to show it came in while it slid up, and only if the
            // controller still exists.
            if (self && self->isNavigationBarHidden()) bar->setHidden(true);
        });
    } else {
        bar_->setHidden(false);
        ViewAnimation::animate(animated ? 0.2 : 0, change);
    }
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller,
                                              bool animated) {
    // Rejects null and any controller that already has a parent, which includes one already in
    // this stack.
    if (!controller || controller->parentViewController()) return;
    auto from = topViewController();
    controller->setParentViewController(std::static_pointer_cast<ViewController>(shared_from_this()));
    controller->setInterfaceOrientation(interfaceOrientation());
    controllers_.push_back(controller);
    if (!isViewLoaded()) return;
    bar_->pushNavigationItem(controller->navigationItem(), animated);
    slide(from, controller, true, animated);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    // The root is never popped; with one screen or none, nothing changes and null is returned.
    if (controllers_.size() < 2) return nullptr;
    auto from = controllers_.back();
    controllers_.pop_back();
    if (isViewLoaded()) {
        bar_->popNavigationItem(animated);
        slide(from, controllers_.back(), false, animated);
    }
    from->setParentViewController(nullptr);
    return from;
}

void NavigationController::slide(const std::shared_ptr<ViewController>& from,
                                 const std::shared_ptr<ViewController>& to, bool forward, bool animated) {
    const bool shown = isAppeared();
    const auto frame = contentFrame();
    const auto& toView = to->view();
    toView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // The new view starts a full width off screen: to the right when pushing, to the left when
    // popping. With width 320, a push moves the new view from x 320 to 0 and the old one to about
    // -107; a pop moves the old one to 320.
    toView->setFrame(frame.offsetBy(forward ? frame.size.width : -frame.size.width, 0));
    view()->insertSubviewBelow(toView, bar_);
    // Appearance calls are made only while the navigation controller itself is on screen.
    if (shown) {
        if (from) from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    sliding_ = true;
    auto fromView = from && from->isViewLoaded() ? from->view() : nullptr;
    auto done = [from, to, fromView, shown,
                 self = std::static_pointer_cast<NavigationController>(shared_from_this())](bool) {
        // The old view is kept if its controller has become the top again by the time the slide
        // ends.
        if (fromView && self->topViewController() != from) fromView->removeFromSuperview();
        self->sliding_ = false;
        if (shown) {
            if (from) from->endAppearanceTransition();
            to->endAppearanceTransition();
        }
    };
    ViewAnimation::animate(
        animated ? kSlideDuration : 0, 0, AnimationOptionCurveEaseInOut,
        [&] {
            toView->setFrame(frame);
            if (fromView)
                fromView->setFrame(frame.offsetBy(forward ? -frame.size.width / 3 : frame.size.width, 0));
        },
        done);
}

bool NavigationController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) const {
    auto top = topViewController();
    return top ? top->shouldAutorotateToInterfaceOrientation(o)
               : ViewController::shouldAutorotateToInterfaceOrientation(o);
}

uint32_t NavigationController::supportedInterfaceOrientations() const {
    auto top = topViewController();
    return top ? top->supportedInterfaceOrientations() : ViewController::supportedInterfaceOrientations();
}

}  // namespace ui
