#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace graphics {
class DrawingContext;
}

namespace ui {

class View;
class Layer;

// Properties that animation code may interpolate.
enum class LayerProperty {
    Bounds,
    Position,
    AnchorPoint,
    Transform,
    Opacity,
    BackgroundColor,
    CornerRadius,
    BorderWidth,
    ShadowOpacity
};
using LayerValue =
    std::variant<float, graphics::Point, graphics::Rect, graphics::AffineTransform, graphics::Color>;

// A running animation, kept on its layer by key. How it advances is up to the animation code; the
// layer only tells it when it is taken off.
class LayerAnimation {
public:
    virtual ~LayerAnimation() = default;
    // Called once when the animation leaves the layer; `finished` is false when it was removed early.
    virtual void didStop(Layer& layer, bool finished) = 0;
    // Called once when the animation is put on a layer, so that it can start advancing.
    virtual void didStart(Layer& /*layer*/, const std::string& /*key*/) {}
};

// The visual state of a view (or a free-standing sublayer): geometry in its superlayer, opacity,
// border, corners, shadow, contents and custom drawing. A view's geometry lives here; the view
// reads and writes through it. Renderers read the presentation values, which equal the model
// values unless an animation has set its own. Main thread only, like the views; debug builds
// assert it in the setters that do more than store and in tree changes.
class Layer : public foundation::Object, public std::enable_shared_from_this<Layer> {
    TN_ROOT_OBJECT(Layer);

public:
    static std::shared_ptr<Layer> create();
    virtual ~Layer();

    // Geometry: frame = transform of bounds about the anchor point, placed at position.
    graphics::Rect frame() const;
    void setFrame(const graphics::Rect& frame);
    const graphics::Rect& bounds() const { return bounds_; }
    void setBounds(const graphics::Rect& bounds);
    graphics::Point position() const { return position_; }
    void setPosition(graphics::Point position);
    graphics::Point anchorPoint() const { return anchorPoint_; }
    void setAnchorPoint(graphics::Point anchor);
    const graphics::AffineTransform& transform() const { return transform_; }
    void setTransform(const graphics::AffineTransform& t);

    float opacity() const { return opacity_; }
    void setOpacity(float opacity);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool m) { masksToBounds_ = m; }
    const graphics::Color& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const graphics::Color& c);

    float cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(float r);
    float borderWidth() const { return borderWidth_; }
    void setBorderWidth(float w);
    const graphics::Color& borderColor() const { return borderColor_; }
    void setBorderColor(const graphics::Color& c) { borderColor_ = c; }

    const graphics::Color& shadowColor() const { return shadowColor_; }
    void setShadowColor(const graphics::Color& c) { shadowColor_ = c; }
    float shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(float o);
    graphics::Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(graphics::Size s) { shadowOffset_ = s; }
    float shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(float r) { shadowRadius_ = r; }

    // Rasterised layers are drawn once into a bitmap at rasterizationScale and reused.
    bool shouldRasterize() const { return shouldRasterize_; }
    void setShouldRasterize(bool r) { shouldRasterize_ = r; }
    float rasterizationScale() const { return rasterizationScale_; }
    void setRasterizationScale(float s) { rasterizationScale_ = s; }
    float contentsScale() const { return contentsScale_; }
    void setContentsScale(float s) { contentsScale_ = s; }
    const graphics::ImagePtr& contents() const { return contents_; }
    void setContents(graphics::ImagePtr image) {
        contents_ = std::move(image);
        setNeedsDisplay();
    }

    // Sublayers, back to front. A view's own layer lists its subviews' layers here too.
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    std::shared_ptr<Layer> superlayer() const { return superlayer_.lock(); }
    void addSublayer(const std::shared_ptr<Layer>& layer);
    void insertSublayer(const std::shared_ptr<Layer>& layer, size_t index);
    void removeFromSuperlayer();

    // The view this layer backs, or nullptr for a free-standing layer.
    View* view() const { return view_; }

    // Drawing: the renderer calls drawInContext when needsDisplay() is set (or always for custom
    // layers when it re-renders), with the origin at the bounds' origin, y down, in points.
    void setNeedsDisplay();
    bool needsDisplay() const { return needsDisplay_; }
    void clearNeedsDisplay() { needsDisplay_ = false; }
    // How many times a redraw was asked for; tests read it to see that a change reached the screen.
    int displayRequestCount() const { return displayRequests_; }
    virtual void drawInContext(graphics::DrawingContext& context);

    // Animations by key. Adding under a key that is in use stops the old one (not finished).
    void addAnimation(std::shared_ptr<LayerAnimation> animation, const std::string& key);
    std::shared_ptr<LayerAnimation> animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();
    // The animation code calls this when an animation has run to its end.
    void animationFinished(const std::string& key);

    // Presentation values: what is on screen while an animation runs.
    void setPresentationValue(LayerProperty p, const LayerValue& v) { presentation_[p] = v; }
    void clearPresentationValue(LayerProperty p) { presentation_.erase(p); }
    LayerValue modelValue(LayerProperty p) const;
    LayerValue presentationValue(LayerProperty p) const;
    float presentationOpacity() const;
    graphics::AffineTransform presentationTransform() const;
    graphics::Rect presentationFrame() const;
    graphics::Rect presentationBounds() const;

    // Called before an animatable property changes, with its old value. Animation code installs one
    // for the duration of an animation block (per thread); nullptr removes it.
    using ChangeObserver =
        std::function<void(Layer& layer, LayerProperty property, const LayerValue& oldValue)>;
    static void setChangeObserver(ChangeObserver observer);

protected:
    Layer() = default;
    void willChange(LayerProperty p);

private:
    friend class View;

    graphics::Rect bounds_;
    graphics::Point position_;
    graphics::Point anchorPoint_{0.5f, 0.5f};
    graphics::AffineTransform transform_;
    float opacity_ = 1;
    bool hidden_ = false;
    bool masksToBounds_ = false;
    graphics::Color backgroundColor_ = graphics::Color::rgba(0, 0, 0, 0);
    float cornerRadius_ = 0;
    float borderWidth_ = 0;
    graphics::Color borderColor_ = graphics::Color::gray(0);
    graphics::Color shadowColor_ = graphics::Color::gray(0);
    float shadowOpacity_ = 0;
    graphics::Size shadowOffset_{0, -3};
    float shadowRadius_ = 3;
    float contentsScale_ = 1;
    bool shouldRasterize_ = false;
    float rasterizationScale_ = 1;
    graphics::ImagePtr contents_;
    bool needsDisplay_ = false;
    int displayRequests_ = 0;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    std::weak_ptr<Layer> superlayer_;
    View* view_ = nullptr;
    std::vector<std::pair<std::string, std::shared_ptr<LayerAnimation>>> animations_;
    std::map<LayerProperty, LayerValue> presentation_;
};

using LayerPtr = std::shared_ptr<Layer>;

}  // namespace ui
