#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/core/InterfaceOrientation.h"
#include "platform/ui/core/Responder.h"
#include "platform/ui/core/View.h"
#include "platform/ui/interface/InterfaceBinder.h"

namespace ui {

class NavigationController;
class NavigationItem;

// Raw values as the platform's. On a phone every style covers the whole screen.
enum class ModalPresentationStyle { FullScreen = 0, PageSheet = 1, FormSheet = 2 };
enum class ModalTransitionStyle { CoverVertical = 0, FlipHorizontal = 1, CrossDissolve = 2 };

// Manages one screen's view. The view loads on first use (from the interface file named at
// creation, with this controller as owner, or as a plain full-screen view); then viewDidLoad.
// Appearance hooks run in the platform's order around presentation, dismissal and navigation;
// a memory warning unloads the view of a controller that is not on screen (viewWillUnload,
// viewDidUnload). Main thread only.
class ViewController : public Responder, public InterfaceConnectable {
    TN_OBJECT(ViewController, Responder);

public:
    using Completion = std::function<void()>;

    static std::shared_ptr<ViewController> create(std::string nibName = {});
    ~ViewController() override;

    // The view, loaded when first asked for.
    const std::shared_ptr<View>& view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(std::shared_ptr<View> view);
    const std::string& nibName() const { return nibName_; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title);

    // Overridable hooks; the base versions do nothing unless said.
    virtual void loadView();  // loads the interface file, or makes a plain view
    virtual void viewDidLoad() {}
    virtual void viewWillUnload() {}
    virtual void viewDidUnload() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    // After the view laid out its subviews (it was resized, or added to a window), before the
    // subviews lay out theirs.
    virtual void viewDidLayoutSubviews() {}
    // Unloads the view when it is not in a window.
    virtual void didReceiveMemoryWarning();

    // Rotation answers: portrait only by default, as on the platform before autorotation masks.
    virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) const {
        return o == InterfaceOrientation::Portrait;
    }
    virtual bool shouldAutorotate() const { return true; }
    virtual uint32_t supportedInterfaceOrientations() const;
    virtual void willRotateToInterfaceOrientation(InterfaceOrientation /*o*/, double /*duration*/) {}
    virtual void didRotateFromInterfaceOrientation(InterfaceOrientation /*from*/) {}
    InterfaceOrientation interfaceOrientation() const { return orientation_; }
    // Both answers agree, so the screen may take the orientation.
    bool acceptsInterfaceOrientation(InterfaceOrientation o) const;

    // Modal presentation. The presenter is the outermost container of this controller; while
    // another presentation or dismissal animates, the request waits for it.
    void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                               Completion completion = {});
    // Dismisses what this controller presents, or else this controller (or its container).
    void dismissViewController(bool animated, Completion completion = {});
    std::shared_ptr<ViewController> presentedViewController() const;
    std::shared_ptr<ViewController> presentingViewController() const;
    ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle s) { presentationStyle_ = s; }
    ModalTransitionStyle modalTransitionStyle() const { return transitionStyle_; }
    void setModalTransitionStyle(ModalTransitionStyle s) { transitionStyle_ = s; }

    // Containment.
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
    std::shared_ptr<NavigationController> navigationController() const;
    const std::shared_ptr<NavigationItem>& navigationItem();

    // The interface file's "view" outlet; subclasses add theirs and call this first.
    void bindInterface(InterfaceBinder& binder) override;

    std::shared_ptr<Responder> nextResponder() const override;

    // For containers and the window: run the appearance hooks of this controller and the
    // children it shows; calls that would repeat the current state are ignored.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    bool isAppeared() const { return appearance_ == Appearance::Appeared; }
    void setParentViewController(const std::shared_ptr<ViewController>& parent) { parent_ = parent; }
    void setInterfaceOrientation(InterfaceOrientation o);
    // Every live controller whose view is loaded, for memory warnings and rotation.
    static std::vector<std::shared_ptr<ViewController>> loadedControllers();

protected:
    explicit ViewController(std::string nibName) : nibName_(std::move(nibName)) {}
    // Children that appear and disappear with this controller.
    virtual std::vector<std::shared_ptr<ViewController>> appearanceChildren() const { return {}; }

private:
    friend class Presentation;
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    std::shared_ptr<ViewController> presentationContext();
    void unloadView();

    std::string nibName_;
    std::string title_;
    std::shared_ptr<View> view_;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::weak_ptr<ViewController> parent_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    std::shared_ptr<View> presentationBackdrop_;  // the dimmed backdrop of a sheet on a tablet
    std::shared_ptr<foundation::ObserverToken> memoryWarningObserver_;
    ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::FullScreen;
    ModalTransitionStyle transitionStyle_ = ModalTransitionStyle::CoverVertical;
    InterfaceOrientation orientation_ = InterfaceOrientation::Portrait;
    Appearance appearance_ = Appearance::Disappeared;
    bool appearanceAnimated_ = false;
};

using ViewControllerPtr = std::shared_ptr<ViewController>;

}  // namespace ui
