#include "platform/services/WebView.h"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ThreadChecks.h"
#include "platform/services/GLibMainContextPump.h"
#include "platform/ui/core/Touch.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/interface/InterfaceClassRegistry.h"

namespace services {

namespace {

// WebKit turns one smooth-scroll step into this many CSS pixels.
constexpr double kPixelsPerScrollStep = 40;
// A finger that moves farther than this is scrolling, not tapping.
constexpr float kTapSlop = 8;

// GTK is started once, on the main thread, the first time a page is wanted.
bool startGtk(std::string* why) {
    static const std::string failure = [] {
        // Our number formatting and file names must not follow the desktop's locale.
        gtk_disable_setlocale();
        if (!gtk_init_check(nullptr, nullptr))
            return std::string(
                "web pages need a display, and none can be opened (DISPLAY or WAYLAND_DISPLAY)");
        GLibMainContextPump::start();
        return std::string();
    }();
    if (why) *why = failure;
    return failure.empty();
}

// One context for every page, kept in memory only: the pages shown here need no stored cookies
// or caches, and tests leave nothing behind.
WebKitWebContext* sharedContext() {
    static WebKitWebContext* context = webkit_web_context_new_ephemeral();
    return context;
}

foundation::ErrorPtr errorFrom(const GError* error) {
    return foundation::makeError(g_quark_to_string(error->domain), error->code, error->message);
}

// What every pointer event handed to the page carries: its window, the time and the place. Motion,
// button and scroll events keep these in fields of the same names.
template <class PointerEvent>
void placePointerEvent(PointerEvent& event, GdkWindow* window, double x, double y) {
    event.window = GDK_WINDOW(g_object_ref(window));
    event.send_event = TRUE;
    event.time = GDK_CURRENT_TIME;
    event.x = event.x_root = x;
    event.y = event.y_root = y;
}

// Hands the event to the page as the pointer's and frees it.
void sendPointerEvent(GtkWidget* widget, GdkWindow* window, GdkEvent* event) {
    gdk_event_set_device(event,
                         gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window))));
    gtk_widget_event(widget, event);
    gdk_event_free(event);
}

}  // namespace

class WebView::Engine {
public:
    explicit Engine(WebView& owner) : owner_(owner) {
        window_ = gtk_offscreen_window_new();
        view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(sharedContext()));
        gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
        g_signal_connect(view_, "load-changed", G_CALLBACK(onLoadChanged), this);
        g_signal_connect(view_, "load-failed", G_CALLBACK(onLoadFailed), this);
        g_signal_connect(view_, "web-process-terminated", G_CALLBACK(onProcessTerminated), this);
        g_signal_connect(view_, "decide-policy", G_CALLBACK(onDecidePolicy), this);
        g_signal_connect(window_, "damage-event", G_CALLBACK(onDamage), this);
        gtk_widget_show_all(window_);
        GLibMainContextPump::kick();
    }

    ~Engine() {
        if (captureSource_) g_source_remove(captureSource_);
        g_signal_handlers_disconnect_by_data(view_, this);
        g_signal_handlers_disconnect_by_data(window_, this);
        gtk_widget_destroy(window_);
        GLibMainContextPump::kick();
    }

    void load(const std::string& url) {
        requested_ = url;
        webkit_web_view_load_uri(view_, url.c_str());
        GLibMainContextPump::kick();
    }
    void stop() {
        webkit_web_view_stop_loading(view_);
        GLibMainContextPump::kick();
    }
    bool isLoading() const { return webkit_web_view_is_loading(view_); }
    std::string uri() const {
        const char* uri = webkit_web_view_get_uri(view_);
        return uri ? uri : "";
    }

    void resize(int width, int height, double zoom) {
        width_ = std::max(1, width);
        height_ = std::max(1, height);
        zoom_ = zoom;
        gtk_widget_set_size_request(GTK_WIDGET(view_), width_, height_);
        gtk_window_resize(GTK_WINDOW(window_), width_, height_);
        // The page is laid out in points: one CSS pixel per point, drawn at the screen's scale.
        webkit_web_view_set_zoom_level(view_, zoom_);
        scheduleCapture();
        GLibMainContextPump::kick();
    }

    void click(double x, double y) {
        GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(view_));
        if (!window) return;
        GdkEvent* motion = gdk_event_new(GDK_MOTION_NOTIFY);
        placePointerEvent(motion->motion, window, x, y);
        sendPointerEvent(GTK_WIDGET(view_), window, motion);
        for (const GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
            GdkEvent* event = gdk_event_new(type);
            placePointerEvent(event->button, window, x, y);
            event->button.button = 1;
            if (type == GDK_BUTTON_RELEASE) event->button.state = GDK_BUTTON1_MASK;
            sendPointerEvent(GTK_WIDGET(view_), window, event);
        }
        GLibMainContextPump::kick();
    }

    // Distances in CSS pixels.
    void scroll(double dx, double dy, double x, double y) {
        GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(view_));
        if (!window) return;
        GdkEvent* event = gdk_event_new(GDK_SCROLL);
        placePointerEvent(event->scroll, window, x, y);
        event->scroll.direction = GDK_SCROLL_SMOOTH;
        event->scroll.delta_x = dx / kPixelsPerScrollStep;
        event->scroll.delta_y = dy / kPixelsPerScrollStep;
        sendPointerEvent(GTK_WIDGET(view_), window, event);
        GLibMainContextPump::kick();
    }

private:
    static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        auto* self = static_cast<Engine*>(data);
        // WebKit reports the end of a failed load right after its failure: that end is not a finish.
        const bool afterFailure = std::exchange(self->justFailed_, false);
        if (event == WEBKIT_LOAD_STARTED) self->owner_.engineStarted();
        if (event == WEBKIT_LOAD_FINISHED && !afterFailure) {
            self->scheduleCapture();
            // WebKit refuses addresses on ports it keeps web pages away from (http://host:1/) by
            // showing a blank page and reporting no failure; that is no page loaded.
            if (self->uri() == "about:blank" && !self->requested_.empty() &&
                self->requested_ != "about:blank") {
                const std::string refused = std::exchange(self->requested_, std::string());
                self->owner_.engineFailed(
                    foundation::makeError(kErrorDomain, 3, "The address cannot be loaded: " + refused));
                return;
            }
            self->requested_.clear();
            self->owner_.engineFinished();
        }
    }

    static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data) {
        auto* self = static_cast<Engine*>(data);
        self->justFailed_ = true;
        self->requested_.clear();
        // A load replaced by a newer one before it finished: the newer one carries on.
        if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) return TRUE;
        self->owner_.engineFailed(errorFrom(error));
        // TRUE keeps WebKit's own error page away: the page stays as it was and the owner explains.
        return TRUE;
    }

    static void onProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
        static_cast<Engine*>(data)->owner_.engineFailed(
            foundation::makeError(kErrorDomain, 2, "The page stopped: the web engine ended unexpectedly."));
    }

    // There are no other windows here: a link meant for a new one loads in this view.
    static gboolean onDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer) {
        if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) return FALSE;
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        webkit_policy_decision_ignore(decision);
        if (request) webkit_web_view_load_request(view, request);
        return TRUE;
    }

    static gboolean onDamage(GtkWidget*, GdkEvent*, gpointer data) {
        static_cast<Engine*>(data)->scheduleCapture();
        return FALSE;
    }

    // The engine may draw several times in a row; one copy after the last is enough.
    void scheduleCapture() {
        if (captureSource_) return;
        captureSource_ = g_idle_add(
            [](gpointer data) -> gboolean {
                auto* self = static_cast<Engine*>(data);
                self->captureSource_ = 0;
                self->capture();
                return G_SOURCE_REMOVE;
            },
            this);
    }

    void capture() {
        cairo_surface_t* drawn = gtk_offscreen_window_get_surface(GTK_OFFSCREEN_WINDOW(window_));
        if (!drawn || width_ <= 0 || height_ <= 0) return;
        auto frame = graphics::Image::create(width_, height_, graphics::PixelFormat::BGRX, float(zoom_));
        cairo_surface_t* target = cairo_image_surface_create_for_data(
            frame->mutablePixels(), CAIRO_FORMAT_RGB24, width_, height_, int(frame->bytesPerRow()));
        cairo_t* cr = cairo_create(target);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_surface(cr, drawn, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(target);
        cairo_surface_destroy(target);
        owner_.publish(std::move(frame));
    }

    WebView& owner_;
    GtkWidget* window_ = nullptr;
    WebKitWebView* view_ = nullptr;
    guint captureSource_ = 0;
    bool justFailed_ = false;
    std::string requested_;  // the address asked for, until its load ends
    int width_ = 0;
    int height_ = 0;
    double zoom_ = 1;
};

namespace {

// Interface files connect a page's delegate by outlet.
const bool kOutletsRegistered = [] {
    ui::InterfaceClassRegistry::shared().registerOutlets(
        "WebView", [](const ui::InterfaceObject& object, const std::string& outlet,
                      const ui::InterfaceObject& destination) {
            auto webView = std::dynamic_pointer_cast<WebView>(object.responder);
            if (!webView || outlet != "delegate") return false;
            auto delegate = destination.as<WebViewDelegate>();
            webView->setDelegate(delegate);
            return bool(delegate);
        });
    return true;
}();

}  // namespace

std::shared_ptr<WebView> WebView::create(const graphics::Rect& frame) {
    return std::shared_ptr<WebView>(new WebView(frame));
}

WebView::WebView(const graphics::Rect& frame) : ui::View(frame) {
    setBackgroundColor(graphics::Color::whiteColor());
}

WebView::~WebView() = default;

bool WebView::isAvailable(std::string* why) {
    foundation::assertMainThread();
    return startGtk(why);
}

graphics::Size WebView::fallbackPixelSize() const {
    const auto w = window();
    const float scale = w ? w->screenScale() : 1;
    return {std::ceil(bounds().size.width * scale), std::ceil(bounds().size.height * scale)};
}

void WebView::loadRequest(const std::string& url) {
    foundation::assertMainThread();
    std::string why;
    if (!engine_ && startGtk(&why)) {
        engine_ = std::make_unique<Engine>(*this);
        applyPixelSize(pixelSizeFromRenderer_ ? pixelSize_ : fallbackPixelSize());
    }
    if (!engine_) {
        // Told after the call, as a real load would be.
        foundation::dispatch::mainQueue().async(
            [weak = std::weak_ptr<WebView>(std::static_pointer_cast<WebView>(shared_from_this())), why] {
                auto self = weak.lock();
                if (!self) return;
                self->engineStarted();
                self->engineFailed(
                    foundation::makeError(kErrorDomain, 1, "The page cannot be shown: " + why));
            });
        return;
    }
    engine_->load(url);
}

void WebView::stopLoading() {
    foundation::assertMainThread();
    if (engine_) engine_->stop();
}

bool WebView::isLoading() const {
    return engine_ && engine_->isLoading();
}

std::string WebView::currentURL() const {
    return engine_ ? engine_->uri() : std::string();
}

void WebView::setFrame(const graphics::Rect& frame) {
    ui::View::setFrame(frame);
    if (!pixelSizeFromRenderer_) applyPixelSize(fallbackPixelSize());
}

void WebView::setDisplayPixelSize(graphics::Size pixels) {
    foundation::assertMainThread();
    pixelSizeFromRenderer_ = true;
    applyPixelSize(pixels);
}

double WebView::pixelsPerPoint() const {
    const float width = bounds().size.width;
    return width > 0 ? pixelSize_.width / width : 1;
}

void WebView::applyPixelSize(graphics::Size pixels) {
    if (pixels.width <= 0 || pixels.height <= 0) return;
    pixelSize_ = pixels;
    if (engine_)
        engine_->resize(int(std::lround(pixels.width)), int(std::lround(pixels.height)), pixelsPerPoint());
}

void WebView::clickAt(graphics::Point point) {
    foundation::assertMainThread();
    if (!engine_) return;
    const double k = pixelsPerPoint();
    engine_->click(point.x * k, point.y * k);
}

void WebView::scrollBy(float dx, float dy) {
    foundation::assertMainThread();
    if (!engine_) return;
    const double k = pixelsPerPoint();
    engine_->scroll(dx, dy, bounds().size.width / 2 * k, bounds().size.height / 2 * k);
}

// One finger taps or scrolls; a second finger ends both, so a pinch neither clicks nor jumps.
void WebView::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
    if (touches.empty()) return;
    if (event.touchesForView(this).size() > 1 || tracking_) {
        tracking_ = false;
        return;
    }
    tracking_ = true;
    dragging_ = false;
    trackedTouch_ = touches.front()->identifier();
    touchStart_ = touchLast_ = touches.front()->locationInView(this);
}

void WebView::touchesMoved(const ui::TouchSet& touches, const ui::Event&) {
    for (const auto& touch : touches) {
        if (!tracking_ || touch->identifier() != trackedTouch_) continue;
        const graphics::Point p = touch->locationInView(this);
        if (!dragging_ && std::hypot(p.x - touchStart_.x, p.y - touchStart_.y) > kTapSlop) dragging_ = true;
        // The page follows the finger: moving it up shows what is further down.
        if (dragging_) scrollBy(touchLast_.x - p.x, touchLast_.y - p.y);
        touchLast_ = p;
    }
}

void WebView::touchesEnded(const ui::TouchSet& touches, const ui::Event&) {
    for (const auto& touch : touches) {
        if (!tracking_ || touch->identifier() != trackedTouch_) continue;
        if (!dragging_) clickAt(touch->locationInView(this));
        tracking_ = false;
    }
}

void WebView::touchesCancelled(const ui::TouchSet&, const ui::Event&) {
    tracking_ = false;
}

graphics::ImagePtr WebView::latestFrame() const {
    std::lock_guard lock(frameMutex_);
    return frame_;
}

uint64_t WebView::frameSerial() const {
    std::lock_guard lock(frameMutex_);
    return frameSerial_;
}

void WebView::publish(graphics::ImagePtr frame) {
    std::lock_guard lock(frameMutex_);
    frame_ = std::move(frame);
    ++frameSerial_;
}

void WebView::engineStarted() {
    if (auto d = delegate()) d->webViewDidStartLoad(*this);
}

void WebView::engineFinished() {
    if (auto d = delegate()) d->webViewDidFinishLoad(*this);
}

void WebView::engineFailed(const foundation::ErrorPtr& error) {
    foundation::logInfo("web", "a page failed to load: " + error->localizedDescription());
    if (auto d = delegate()) d->webViewDidFailLoadWithError(*this, error);
}

}  // namespace services
