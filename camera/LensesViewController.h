#pragma once

#include <memory>

#include "camera/LensesViewControllerDelegate.h"
#include "camera/LensesViewDelegate.h"
#include "platform/ui/controllers/ProgressHud.h"
#include "platform/ui/controllers/ViewController.h"

class LensesView;

// The full-screen lens picker: the grid of live previews, built behind a "Loading" overlay on
// first showing, opened at the page of the lens in use. The camera runs while the picker shows
// in camera mode. Reports the chosen lens or a cancel to its presenter; stays in portrait. Its
// view (and with it every preview and prototype chain) is let go when a memory warning comes
// while it is not shown. Main thread, except the grid's ready(), which runs on the overlay's
// worker thread, and the progress reports that come from there.
class LensesViewController : public ui::ViewController,
                             public LensesViewDelegate,
                             public ui::ProgressHudDelegate {
    TN_OBJECT(LensesViewController, ui::ViewController);

public:
    // Loads the interface file "LensesViewController" when the view is first needed.
    static std::shared_ptr<LensesViewController> create();
    ~LensesViewController() override;

    bool isShown() const { return shown_; }
    std::shared_ptr<LensesViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<LensesViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::shared_ptr<LensesView>& lensesView() const { return lensesView_; }
    const std::shared_ptr<ui::ProgressHud>& progressHud() const { return hud_; }

    void cancelButtonTouched();
    void showCurrentSelectedLens();
    // Readies the grid behind the progress overlay, unless the grid has been put to sleep since its
    // sleepCount() answered `sleeps` (the picker was taken down before the overlay's turn came).
    void readyWithHUD();
    void readyWithHUD(unsigned sleeps);

    // LensesViewDelegate.
    void lensesView(LensesView& view, const std::shared_ptr<LSLens>& lens) override;
    void lensesView(LensesView& view, unsigned loaded, unsigned total) override;
    // ProgressHudDelegate.
    void hudWasHidden(ui::ProgressHud& hud) override;

    void viewDidLoad() override;
    void viewWillUnload() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) const override {
        return o == ui::InterfaceOrientation::Portrait;
    }
    bool shouldAutorotate() const override { return false; }
    void bindInterface(ui::InterfaceBinder& binder) override;

protected:
    LensesViewController();

private:
    void _release();

    bool shown_ = false;
    std::shared_ptr<ui::ProgressHud> hud_;
    std::weak_ptr<LensesViewControllerDelegate> delegate_;
    std::shared_ptr<LensesView> lensesView_;
};
