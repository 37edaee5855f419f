#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/controllers/OverlayView.h"

namespace ui {

class ProgressHud;
class Label;
class ActivityIndicatorView;

class ProgressHudDelegate {
public:
    virtual ~ProgressHudDelegate() = default;
    // The overlay has finished hiding.
    virtual void hudWasHidden(ProgressHud& hud) = 0;
};

// Its look: a spinner, or a ring that fills with the progress.
enum class ProgressHudMode { Indeterminate, AnnularDeterminate };

// A progress overlay over a view: a dark box with a spinner or a ring and an optional label,
// covering the view so that nothing behind it takes touches while it shows. It can run a task
// on a worker thread of its own while shown and hides itself (on the main thread, animated as
// it was shown) when the task returns. Once hidden it tells its delegate, exactly once per
// showing. Its box stays in the middle of the view at every size the view takes. Main thread only,
// except setProgress.
class ProgressHud : public OverlayView {
    TN_OBJECT(ProgressHud, OverlayView);

public:
    static std::shared_ptr<ProgressHud> create(const std::shared_ptr<View>& view);
    // Made over the view, added to it and shown.
    static std::shared_ptr<ProgressHud> showHUDAddedTo(const std::shared_ptr<View>& view, bool animated);

    ProgressHudMode mode() const { return mode_; }
    void setMode(ProgressHudMode mode);
    const std::string& labelText() const { return labelText_; }
    void setLabelText(std::string text);
    float progress() const { return progress_.load(); }
    // Safe from any thread; the ring redraws on the main thread.
    void setProgress(float progress);
    void setDelegate(std::weak_ptr<ProgressHudDelegate> d) { delegate_ = std::move(d); }
    bool removeFromSuperViewOnHide() const { return removeOnHide_; }
    void setRemoveFromSuperViewOnHide(bool r) { removeOnHide_ = r; }

    void show(bool animated);
    void hide(bool animated);
    bool isShowing() const { return showing_; }
    // Shows, runs `task` on a new thread, then hides on the main thread.
    void showWhileExecuting(std::function<void()> task, bool animated);
    // Until the hide that follows the task has begun on the main thread.
    bool isRunningTask() const { return taskRunning_.load(); }

    // Takes every touch while showing.
    std::shared_ptr<View> hitTest(graphics::Point point, const Event* event) override;
    void touchesBegan(const TouchSet&, const Event&) override {}
    void touchesMoved(const TouchSet&, const Event&) override {}
    void touchesEnded(const TouchSet&, const Event&) override {}
    void touchesCancelled(const TouchSet&, const Event&) override {}
    std::string visibleText() const override { return labelText_; }

    static constexpr double kFadeDuration = 0.3;

protected:
    explicit ProgressHud(const graphics::Rect& frame);
    void placeContent(const graphics::Rect& bounds) override;

private:
    void build();
    void hidden();

    ProgressHudMode mode_ = ProgressHudMode::Indeterminate;
    std::string labelText_;
    std::atomic<float> progress_{0};
    std::atomic<bool> taskRunning_{false};
    std::weak_ptr<ProgressHudDelegate> delegate_;
    bool removeOnHide_ = false;
    bool showing_ = false;
    std::shared_ptr<View> box_;
    std::shared_ptr<ActivityIndicatorView> spinner_;
    std::shared_ptr<View> ring_;
    std::shared_ptr<Label> label_;
};

using ProgressHudPtr = std::shared_ptr<ProgressHud>;

}  // namespace ui
