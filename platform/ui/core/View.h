#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/ui/core/Layer.h"
#include "platform/ui/core/Responder.h"

namespace graphics {
class DrawingContext;
}

namespace ui {

class ExternalContent;

class Window;
class GestureRecognizer;

// Which margins and extents follow the superview when its bounds change size.
enum AutoresizingMask : uint32_t {
    AutoresizingNone = 0,
    FlexibleLeftMargin = 1 << 0,
    FlexibleWidth = 1 << 1,
    FlexibleRightMargin = 1 << 2,
    FlexibleTopMargin = 1 << 3,
    FlexibleHeight = 1 << 4,
    FlexibleBottomMargin = 1 << 5,
};

// How an image view (or a view's contents) is laid into its bounds; raw values as the platform's.
enum class ContentMode {
    ScaleToFill = 0,
    ScaleAspectFit = 1,
    ScaleAspectFill = 2,
    Redraw = 3,
    Center = 4,
    Top = 5,
    Bottom = 6,
    Left = 7,
    Right = 8,
    TopLeft = 9,
    TopRight = 10,
    BottomLeft = 11,
    BottomRight = 12,
};

// A rectangle on screen with subviews, touch handling and drawing of its own. A view draws what
// it shows of itself on the drawing context it is handed; a renderer walks the tree and lays down
// layers, clips and composites. Everything here runs on the main thread; debug builds assert it
// where the tree, geometry or layout change and where touches are hit-tested.
class View : public Responder {
    TN_OBJECT(View, Responder);

public:
    static std::shared_ptr<View> create(const graphics::Rect& frame = {});
    ~View() override;

    // Geometry (stored in the layer).
    graphics::Rect frame() const { return layer_->frame(); }
    virtual void setFrame(const graphics::Rect& frame);
    graphics::Rect bounds() const { return layer_->bounds(); }
    virtual void setBounds(const graphics::Rect& bounds);
    graphics::Point center() const { return layer_->position(); }
    void setCenter(graphics::Point center) { layer_->setPosition(center); }
    const graphics::AffineTransform& transform() const { return layer_->transform(); }
    void setTransform(const graphics::AffineTransform& t) { layer_->setTransform(t); }

    // Look.
    float alpha() const { return layer_->opacity(); }
    void setAlpha(float alpha) { layer_->setOpacity(alpha); }
    bool isHidden() const { return layer_->isHidden(); }
    void setHidden(bool hidden) { layer_->setHidden(hidden); }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    graphics::Color backgroundColor() const { return layer_->backgroundColor(); }
    void setBackgroundColor(const graphics::Color& color) { layer_->setBackgroundColor(color); }
    // A background tiled with an image; drawn instead of the colour when set.
    const graphics::ImagePtr& backgroundPatternImage() const { return backgroundPattern_; }
    void setBackgroundPatternImage(graphics::ImagePtr image);
    bool clipsToBounds() const { return layer_->masksToBounds(); }
    void setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode);
    float contentScaleFactor() const { return layer_->contentsScale(); }
    void setContentScaleFactor(float s) { layer_->setContentsScale(s); }
    const std::shared_ptr<Layer>& layer() const { return layer_; }

    // Touch handling.
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }

    // Identity: the tag, the outlet name given by an interface file, and the accessibility label.
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(std::string id) { accessibilityIdentifier_ = std::move(id); }
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }
    // This view or the first descendant (depth first, in subview order) with the tag.
    std::shared_ptr<View> viewWithTag(int tag);

    // Hierarchy; subviews are back to front.
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, size_t index);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    void exchangeSubviews(size_t index1, size_t index2);
    bool isDescendantOfView(const View* view) const;
    // The window at the root of this view's tree, if any.
    std::shared_ptr<Window> window() const;

    // Layout: autoresizing of the subviews follows a bounds size change; layoutSubviews runs on
    // layoutIfNeeded (the window runs it before every render and after every input step).
    uint32_t autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(uint32_t mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool a) { autoresizesSubviews_ = a; }
    void setNeedsLayout() { needsLayout_ = true; }
    bool needsLayout() const { return needsLayout_; }
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    // Told after each layoutSubviews of this view and before its subviews lay out: the controller
    // whose view this is lays its screen out again from here when the window changed size.
    void setLayoutObserver(std::function<void()> observer) { layoutObserver_ = std::move(observer); }
    virtual graphics::Size sizeThatFits(graphics::Size size) const;
    void sizeToFit();

    // A view class draws its own look here. The renderer calls it every frame the view shows, on the
    // main thread, after the layer's background and contents and before the subviews, with user
    // space in this view's bounds coordinates (origin top left, points), clipped to the bounds when
    // the view clips. Whatever it changes of the graphics state is undone after it. It reads the
    // view's state and keeps what is dear to make again (laid-out text, say); it never changes the
    // tree, the layout or what setNeedsDisplay asked. The view itself draws nothing.
    virtual void draw(graphics::DrawingContext& context);
    // Custom drawing, for views made by the application: setNeedsDisplay asks the renderer to call
    // drawRect (origin top left, points). Its pixels are kept and shown over what draw drew until the
    // next setNeedsDisplay or a change of size.
    void setNeedsDisplay() { layer_->setNeedsDisplay(); }
    virtual void drawRect(graphics::DrawingContext& context, const graphics::Rect& rect);
    // True for views whose drawRect draws something, so the renderer knows to call it.
    virtual bool drawsContent() const { return false; }
    // Pictures this view shows that are made outside the tree (a GL chain), or nullptr.
    virtual ExternalContent* externalContent() { return nullptr; }

    // Hit testing: the deepest visible, enabled view under the point that takes touches.
    virtual std::shared_ptr<View> hitTest(graphics::Point point, const Event* event);
    // A scroll wheel over this view, `delta` in points (positive: towards the end of the content).
    // Answers whether the view used it; by default nothing does.
    virtual bool scrollWheel(graphics::Size /*delta*/) { return false; }
    virtual bool pointInside(graphics::Point point, const Event* event) const;

    // Coordinate conversion; nullptr stands for the window (the root of this view's tree).
    graphics::Point convertPointToView(graphics::Point p, const View* view) const;
    graphics::Point convertPointFromView(graphics::Point p, const View* view) const;
    graphics::Rect convertRectToView(const graphics::Rect& r, const View* view) const;
    graphics::Rect convertRectFromView(const graphics::Rect& r, const View* view) const;

    // Gesture recognizers attached to this view.
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

    // The controller whose root view this is; it becomes the next responder.
    void setViewController(std::weak_ptr<Responder> controller) { controller_ = std::move(controller); }
    std::shared_ptr<Responder> viewController() const { return controller_.lock(); }
    std::shared_ptr<Responder> nextResponder() const override;

    // Hooks around hierarchy changes.
    virtual void willMoveToSuperview(View* /*newSuperview*/) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window* /*newWindow*/) {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* /*subview*/) {}
    virtual void willRemoveSubview(View* /*subview*/) {}
    // Called by the interface-file loader after the view and its outlets are set up.
    virtual void awakeFromNib() {}

    // What a reader of the screen sees of this view alone: a label's text, a button's title.
    virtual std::string visibleText() const { return {}; }
    virtual graphics::ImagePtr visibleImage() const { return nullptr; }

    // Frame in window coordinates, with every ancestor's transform applied.
    graphics::Rect frameInWindow() const;
    // Shown by itself: not hidden and not fully transparent. The one meaning of "visible" that
    // finding, reading back and drawing share.
    bool isVisible() const { return !isHidden() && alpha() > 0; }
    // Visible, and so is every ancestor.
    bool isVisibleInTree() const;

protected:
    explicit View(const graphics::Rect& frame);
    // Views with their own layer class make it before the View constructor runs.
    View(const graphics::Rect& frame, std::shared_ptr<Layer> layer);

    // Affine map from this view's bounds to its superview's bounds coordinates.
    graphics::AffineTransform transformToSuperview() const;

private:
    void resizeSubviews(graphics::Size oldSize);
    void autoresize(graphics::Size oldSuperSize, graphics::Size newSuperSize);
    void moveToWindowHooks(Window* oldWindow, Window* newWindow, bool before);
    void placeLayer(size_t index);
    graphics::AffineTransform transformToWindow() const;

    std::shared_ptr<Layer> layer_;
    std::weak_ptr<View> superview_;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    std::weak_ptr<Responder> controller_;
    std::function<void()> layoutObserver_;
    graphics::ImagePtr backgroundPattern_;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    uint32_t autoresizingMask_ = AutoresizingNone;
    bool autoresizesSubviews_ = true;
    bool needsLayout_ = true;
    bool opaque_ = true;
    bool userInteractionEnabled_ = true;
    bool multipleTouchEnabled_ = false;
    bool exclusiveTouch_ = false;
    int tag_ = 0;
    std::string accessibilityIdentifier_;
    std::string accessibilityLabel_;
};

using ViewPtr = std::shared_ptr<View>;

}  // namespace ui
