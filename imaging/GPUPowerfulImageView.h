#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "app/GlFrameView.h"
#include "platform/ui/core/View.h"

namespace ui {
class ActivityIndicatorView;
}

class GPUPowerfulImageView;

// Told when a touch on the view ends.
class GPUPowerfulImageViewDelegate {
public:
    virtual ~GPUPowerfulImageViewDelegate() = default;
    virtual void imageViewTouched(const std::shared_ptr<GPUPowerfulImageView>& view) = 0;
};

// The display view: a view that shows the end of a chain. Frames are drawn on the GL queue into
// the view's own framebuffer (its bounds at its content scale) and published there as they are
// finished; the renderer paints the newest published frame without waiting for the queue. A touch
// that ends on it is reported to the delegate, whether or not the finger moved.
// Threads: the view side (geometry, touches, the delegate) is the main thread's; the filter side
// draws on the GL queue; the stored options are kept under mutex_ since either side may read them.
class GPUPowerfulImageView : public GlFrameView {
    TN_OBJECT(GPUPowerfulImageView, GlFrameView);

public:
    using UserInfo = std::map<std::string, std::shared_ptr<void>>;

    static std::shared_ptr<GPUPowerfulImageView> create(const graphics::Rect& frame = {});

    // Free the display framebuffer / make it now; both wait for the GL queue.
    void destroyDFB() { destroyDisplayFramebuffer(); }
    void createDFB() { createDisplayFramebuffer(); }

    // Held weakly: the delegate usually owns the view.
    std::shared_ptr<GPUPowerfulImageViewDelegate> delegate() const;
    void setDelegate(std::weak_ptr<GPUPowerfulImageViewDelegate> delegate);
    // Stored for the owner; drawing does not consult them.
    int inputContentMode() const;
    void setInputContentMode(int mode);
    bool flipInputSize() const;
    void setFlipInputSize(bool flip);
    UserInfo userInfo() const;
    void setUserInfo(UserInfo info);
    std::shared_ptr<ui::ActivityIndicatorView> activityIndicatorView() const;
    void setActivityIndicatorView(std::shared_ptr<ui::ActivityIndicatorView> view);

    // View side.
    void setFrame(const graphics::Rect& frame) override;
    void setBounds(const graphics::Rect& bounds) override;

    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

protected:
    explicit GPUPowerfulImageView(const graphics::Rect& frame);

private:
    void updateDisplaySize();
    void frameDrawn();  // on the GL queue

    mutable std::mutex mutex_;
    std::weak_ptr<GPUPowerfulImageViewDelegate> delegate_;
    int inputContentMode_ = 0;
    bool flipInputSize_ = false;
    UserInfo userInfo_;
    std::shared_ptr<ui::ActivityIndicatorView> activityIndicatorView_;
    std::atomic<bool> redrawQueued_{false};
};
