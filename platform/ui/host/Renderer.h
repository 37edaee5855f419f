#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "platform/graphics/DrawingContext.h"
#include "platform/graphics/Image.h"
#include "platform/ui/core/View.h"

namespace ui {

class ExternalContent;

// Paints a view and layer tree with Cairo: walks it, clips, lays down each layer's background or
// pattern, contents, border, corners and shadow, groups for opacity and applies transforms, reading
// the layers' presentation values. What a view shows of itself it draws in View::draw; custom
// drawRect output is kept between frames until its view asks to be drawn again. A view with
// external content (a GL chain) shows its newest frame, sized to the pixels it covers. One renderer
// belongs to the main thread.
class Renderer {
public:
    static std::shared_ptr<Renderer> create();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Rendering asks views to draw and marks their layers drawn, so it takes the tree as it is.
    // The tree under `root`, its bounds filling a new opaque image at `scale` (black where
    // nothing is drawn).
    graphics::ImagePtr render(View& root, float scale);
    // Into an existing context: the root's bounds at the context's origin.
    void renderInto(View& root, graphics::DrawingContext& context);
    // A layer and its sublayers, in the user space of its superlayer.
    void drawLayer(Layer& layer, graphics::DrawingContext& context);

    // How often custom drawing ran; tests read it to see that unchanged views are not drawn again.
    int customDrawCount() const { return customDraws_; }
    // How many frames were rendered; tests read it to see that a screen nobody sees is not drawn.
    uint64_t framesRendered() const { return frame_; }
    // Whether external content shown in the last frame has published a newer frame since, so a
    // host repaints when there is something new rather than on every turn.
    bool hasNewLiveFrames() const;
    // How many frames of external content have been shown, each counted once however often it is
    // painted; frames replaced before a paint reached them are not counted.
    uint64_t liveFramesShown() const { return liveFramesShown_; }

private:
    struct DrawingEntry;
    struct LiveEntry;

    Renderer() = default;
    void drawLayerBody(Layer& layer, graphics::DrawingContext& context);
    void drawShadowed(Layer& layer, graphics::DrawingContext& context);
    void drawBackground(const Layer& layer, graphics::DrawingContext& context, const graphics::Rect& bounds);
    void drawViewContent(View& view, graphics::DrawingContext& context);
    void drawCustom(View& view, graphics::DrawingContext& context);
    void drawExternalContent(const View& view, ExternalContent& content, graphics::DrawingContext& context);
    // A picture in the form drawn without converting it again, or nullptr for none.
    static const graphics::Image* prepared(const graphics::ImagePtr& image) {
        return graphics::drawableImage(image);
    }
    void sweepCaches();

    std::map<const void*, std::unique_ptr<DrawingEntry>> drawings_;
    std::map<const void*, LiveEntry> live_;
    uint64_t liveFramesShown_ = 0;
    uint64_t frame_ = 0;
    int customDraws_ = 0;
};

using RendererPtr = std::shared_ptr<Renderer>;

}  // namespace ui
