#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/services/WebViewDelegate.h"
#include "platform/ui/core/ExternalContent.h"
#include "platform/ui/core/View.h"

namespace services {

// A web page in a view. The page is laid out and drawn off screen by WebKitGTK at the pixel size the
// view covers, and every frame the engine draws is published to the renderer; a tap clicks the
// page where it lands (links load here, in the view), a drag and the wheel scroll it.
// Threads: everything runs on the main thread, GLib's callbacks included (GLibMainContextPump);
// only the published frame is read under a lock.
class WebView : public ui::View, public ui::ExternalContent {
    TN_OBJECT(WebView, ui::View);

public:
    static std::shared_ptr<WebView> create(const graphics::Rect& frame = {});
    ~WebView() override;

    // Whether the engine can run here (it needs a display); `why` says what is missing.
    static bool isAvailable(std::string* why = nullptr);

    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }

    // Starts loading `url`, replacing a load still under way.
    void loadRequest(const std::string& url);
    void stopLoading();
    bool isLoading() const;
    // The address the page shows now (after redirects and followed links), or "".
    std::string currentURL() const;

    // Clicks the page at a point of this view, as a tap does.
    void clickAt(graphics::Point point);
    // Scrolls the page by a distance in points, as a drag or the wheel does.
    void scrollBy(float dx, float dy);

    // ui::View
    bool scrollWheel(graphics::Size delta) override {
        scrollBy(delta.width, delta.height);
        return true;
    }
    ui::ExternalContent* externalContent() override { return this; }
    graphics::ImagePtr visibleImage() const override { return latestFrame(); }
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;
    void setFrame(const graphics::Rect& frame) override;

    // ui::ExternalContent
    graphics::ImagePtr latestFrame() const override;
    uint64_t frameSerial() const override;
    void setDisplayPixelSize(graphics::Size pixels) override;
    graphics::Size displayPixelSize() const override { return pixelSize_; }

    static constexpr const char* kErrorDomain = "WebView";

    // The engine's side; made in WebView.cpp, which alone knows GTK and WebKit.
    class Engine;

protected:
    explicit WebView(const graphics::Rect& frame);

private:
    friend class Engine;
    void publish(graphics::ImagePtr frame);
    void engineStarted();
    void engineFinished();
    void engineFailed(const foundation::ErrorPtr& error);
    void applyPixelSize(graphics::Size pixels);
    // The pixel size to draw at before the renderer has said.
    graphics::Size fallbackPixelSize() const;
    // The page is drawn at pixelSize_ over the view's width in points: clicks, scrolls and the
    // page's zoom are scaled by this.
    double pixelsPerPoint() const;

    std::unique_ptr<Engine> engine_;
    std::weak_ptr<WebViewDelegate> delegate_;
    graphics::Size pixelSize_;
    bool pixelSizeFromRenderer_ = false;
    graphics::Point touchStart_;
    graphics::Point touchLast_;
    bool dragging_ = false;
    bool tracking_ = false;
    int trackedTouch_ = 0;

    mutable std::mutex frameMutex_;
    graphics::ImagePtr frame_;
    uint64_t frameSerial_ = 0;
};

using WebViewPtr = std::shared_ptr<WebView>;

}  // namespace services
