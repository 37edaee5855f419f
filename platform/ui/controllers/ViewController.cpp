/*
 * Implements a view controller's lifecycle. view() loads the view lazily through loadView, which
 * makes either a plain autoresizing view or one bound from an interface file through
 * bindInterface's "view" outlet, and it falls back to an empty screen-sized view when none
 * results. It then attaches itself as the view's controller and layout observer, records itself in
 * a process-wide weak list and subscribes once to memory warnings before calling viewDidLoad.
 * unloadView undoes the same attachments. Appearance calls drive a four-state machine that
 * cascades to appearanceChildren; presentation goes through Presentation using presented_ and
 * presenting_, and several queries fall back to the parent chain.
 */
#include "platform/ui/controllers/ViewController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/Presentation.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/core/DeviceProfile.h"
#include "platform/ui/interface/InterfaceLoader.h"

namespace ui {

namespace {
// Weak, so the list never keeps a controller alive; expired entries are pruned each time a view
// loads.
std::vector<std::weak_ptr<ViewController>>& loaded() {
    static std::vector<std::weak_ptr<ViewController>> controllers;
    return controllers;
}
}  // namespace

std::shared_ptr<ViewController> ViewController::create(std::string nibName) {
    return std::shared_ptr<ViewController>(new ViewController(std::move(nibName)));
}

// Detaches the view so it neither points back to this controller nor runs a layout callback into
// it.
ViewController::~ViewController() {
    if (view_) {
        view_->setViewController({});
        view_->setLayoutObserver({});
    }
}

void ViewController::setTitle(std::string title) {
    title_ = std::move(title);
    // Only an item that already exists is updated; navigationItem() creates one later with title_
    // as it is then.
    if (navigationItem_) navigationItem_->setTitle(title_);
}

const std::shared_ptr<NavigationItem>& ViewController::navigationItem() {
    if (!navigationItem_) navigationItem_ = NavigationItem::create(title_);
    return navigationItem_;
}

const std::shared_ptr<View>& ViewController::view() {
    if (view_) return view_;
    loadView();
    if (!view_) {
        // A file without its "view" outlet leaves the screen blank rather than half made.
        foundation::logError("ui", className() + " has no view after loading; using an empty one");
        view_ = View::create(DeviceProfile::current().screenBounds());
    }
    // Attached before viewDidLoad, so the hook already finds the view wired to this controller.
    view_->setViewController(std::static_pointer_cast<Responder>(shared_from_this()));
    auto self = std::static_pointer_cast<ViewController>(shared_from_this());
    // The observer captures the controller weakly so that the view, which the controller owns,
    // does not keep its controller alive.
    view_->setLayoutObserver([weak = std::weak_ptr<ViewController>(self)] {
        if (auto controller = weak.lock()) controller->viewDidLayoutSubviews();
    });
    std::erase_if(loaded(), [](const auto& w) { return w.expired(); });
    loaded().push_back(self);
    // The token outlives unloads, so reloading the view after a memory warning never subscribes a
    // second time.
    if (!memoryWarningObserver_) {
        std::weak_ptr<ViewController> weak = self;
        memoryWarningObserver_ = foundation::NotificationCenter::defaultCenter().addObserver(
            kApplicationDidReceiveMemoryWarningNotification, [weak](const foundation::Notification&) {
                if (auto controller = weak.lock()) controller->didReceiveMemoryWarning();
            });
    }
    viewDidLoad();
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    if (view_ && view_ != view) {
        view_->setViewController({});
        view_->setLayoutObserver({});
    }
    view_ = std::move(view);
}

void ViewController::loadView() {
    if (nibName_.empty()) {
        auto view = View::create(DeviceProfile::current().screenBounds());
        view->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        view_ = view;
        return;
    }
    foundation::ErrorPtr error;
    // The loader is expected to bind this controller as owner, so bindInterface's outlet sets
    // view_ via setView. Errors are only logged, and view() then falls back to an empty view.
    InterfaceLoader::loadNamed(nibName_, shared_from_this(), &error);
    if (error) foundation::logError("ui", error->localizedDescription());
}

void ViewController::bindInterface(InterfaceBinder& binder) {
    // The return value tells the binder whether the outlet object really was a View.
    binder.outlet("view", [this](const InterfaceObject& o) {
        auto view = o.as<View>();
        if (view) setView(view);
        return bool(view);
    });
}

void ViewController::didReceiveMemoryWarning() {
    // A view that is in a window is kept, so a screen that is showing is never unloaded.
    if (view_ && !view_->window()) unloadView();
}

// Requires a loaded view; it is called only after checking view_.
void ViewController::unloadView() {
    viewWillUnload();
    view_->setViewController({});
    view_->setLayoutObserver({});
    view_.reset();
    viewDidUnload();
}

std::vector<std::shared_ptr<ViewController>> ViewController::loadedControllers() {
    std::vector<std::shared_ptr<ViewController>> result;
    for (const auto& weak : loaded()) {
        // Controllers whose view has been unloaded since they were recorded are skipped.
        if (auto c = weak.lock(); c && c->isViewLoaded()) result.push_back(c);
    }
    return result;
}

uint32_t ViewController::supportedInterfaceOrientations() const {
    return DeviceProfile::current().isPad() ? InterfaceOrientationMaskAll
                                            : InterfaceOrientationMaskAllButUpsideDown;
}

bool ViewController::acceptsInterfaceOrientation(InterfaceOrientation o) const {
    // Both must agree: by default on a phone, Portrait passes both checks, while
    // PortraitUpsideDown fails the mask and LandscapeLeft fails shouldAutorotate.
    return shouldAutorotateToInterfaceOrientation(o) && (supportedInterfaceOrientations() & maskOf(o)) != 0;
}

void ViewController::setInterfaceOrientation(InterfaceOrientation o) {
    orientation_ = o;
    for (const auto& child : appearanceChildren()) child->setInterfaceOrientation(o);
}

// The view's superview comes first, so events travel up the view tree before reaching the parent
// controller.
std::shared_ptr<Responder> ViewController::nextResponder() const {
    if (view_) {
        if (auto super = view_->superview()) return super;
    }
    if (auto parent = parent_.lock()) return parent;
    return nullptr;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    // A repeat is ignored (begin appearing while Appearing or Appeared), but reversing
    // mid-transition, such as disappearing while Appearing, goes through.
    if (appearing && (appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing)) return;
    if (!appearing && (appearance_ == Appearance::Disappeared || appearance_ == Appearance::Disappearing))
        return;
    appearance_ = appearing ? Appearance::Appearing : Appearance::Disappearing;
    appearanceAnimated_ = animated;
    if (appearing) {
        // Ensures the view is loaded, and viewDidLoad has run, before viewWillAppear.
        view();
        viewWillAppear(animated);
    } else {
        viewWillDisappear(animated);
    }
    for (const auto& child : appearanceChildren()) child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        // Reports the animated flag saved at begin, since end takes none.
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        // An end without a matching begin runs no hooks and does not cascade.
        return;
    }
    for (const auto& child : appearanceChildren()) child->endAppearanceTransition();
}

std::shared_ptr<ViewController> ViewController::presentationContext() {
    // Walks up to the outermost container, which becomes the presenter.
    auto context = std::static_pointer_cast<ViewController>(shared_from_this());
    while (auto parent = context->parentViewController()) context = parent;
    return context;
}

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           Completion completion) {
    if (!controller) return;
    Presentation::present(presentationContext(), controller, animated, std::move(completion));
}

// Dismisses what this controller presents, otherwise asks its presenter to dismiss it, otherwise
// passes the request to its parent.
void ViewController::dismissViewController(bool animated, Completion completion) {
    if (presented_) {
        Presentation::dismiss(std::static_pointer_cast<ViewController>(shared_from_this()), animated,
                              std::move(completion));
    } else if (auto presenting = presenting_.lock()) {
        Presentation::dismiss(presenting, animated, std::move(completion));
    } else if (auto parent = parentViewController()) {
        parent->dismissViewController(animated, std::move(completion));
    }
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    if (presented_) return presented_;
    if (auto parent = parentViewController()) return parent->presentedViewController();
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    if (auto p = presenting_.lock()) return p;
    if (auto parent = parentViewController()) return parent->presentingViewController();
    return nullptr;
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    // Starts from the parent, so a NavigationController only finds an enclosing one, never itself.
    for (auto parent = parentViewController(); parent; parent = parent->parentViewController()) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(parent)) return nav;
    }
    return nullptr;
}

}  // namespace ui
