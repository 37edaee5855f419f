#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/graphics/DrawingContext.h"
#include "platform/graphics/Image.h"
#include "platform/ui/core/View.h"

typedef struct _PangoLayout PangoLayout;

namespace ui {

class ExternalContent;
class Label;

// Paints a view and layer tree with Cairo and Pango: backgrounds and patterns, contents, the
// toolkit's own views (labels, images, buttons, the small controls), custom drawing, borders,
// corners, shadows, opacity, transforms and clipping, reading the layers' presentation values.
// A view with external content (a GL chain) shows its newest frame, sized to the pixels it covers.
// Work that is dear and rarely changes is kept between frames: text layouts until their label's
// text or look changes, and custom drawing until its view asks to be drawn again. One renderer
// belongs to the main thread.
class Renderer {
public:
    static std::shared_ptr<Renderer> create();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The tree under `root`, its bounds filling a new opaque image at `scale` (black where
    // nothing is drawn).
    graphics::ImagePtr render(const View& root, float scale);
    // Into an existing context: the root's bounds at the context's origin.
    void renderInto(const View& root, graphics::DrawingContext& context);
    // A layer and its sublayers, in the user space of its superlayer.
    void drawLayer(const Layer& layer, graphics::DrawingContext& context);

    // How often custom drawing ran; tests read it to see that unchanged views are not drawn again.
    int customDrawCount() const { return customDraws_; }
    // The last frame held a GL view (a camera preview): its picture changes without any event.
    bool showsLiveContent() const { return showsLiveContent_; }
    // Whether external content shown in the last frame has published a newer frame since, so a
    // host repaints when there is something new rather than on every turn.
    bool hasNewLiveFrames() const;
    // How many frames of external content have been shown, each counted once however often it is
    // painted; frames replaced before a paint reached them are not counted.
    uint64_t liveFramesShown() const { return liveFramesShown_; }

    // Draws `image` into `rect` with its `caps` (points) kept unscaled and the middle stretched.
    static void drawStretchable(graphics::DrawingContext& context, const graphics::Image& image,
                                const graphics::EdgeInsets& caps, const graphics::Rect& rect);

private:
    struct TextEntry;
    struct DrawingEntry;
    struct LiveEntry;

    Renderer() = default;
    void drawLayerBody(const Layer& layer, graphics::DrawingContext& context);
    void drawShadowed(const Layer& layer, graphics::DrawingContext& context);
    void drawBackground(const Layer& layer, graphics::DrawingContext& context, const graphics::Rect& bounds);
    void drawViewContent(const View& view, graphics::DrawingContext& context);
    void drawCustom(const View& view, graphics::DrawingContext& context);
    void drawExternalContent(const View& view, ExternalContent& content, graphics::DrawingContext& context);
    void drawLabel(const Label& label, graphics::DrawingContext& context);
    const graphics::Image* prepared(const graphics::ImagePtr& image);
    void sweepCaches();

    std::map<const void*, std::unique_ptr<TextEntry>> texts_;
    std::map<const void*, std::unique_ptr<DrawingEntry>> drawings_;
    std::map<const graphics::Image*, std::pair<std::weak_ptr<graphics::Image>, graphics::ImagePtr>> images_;
    std::map<const void*, LiveEntry> live_;
    uint64_t liveFramesShown_ = 0;
    uint64_t frame_ = 0;
    int customDraws_ = 0;
    bool showsLiveContent_ = false;
};

using RendererPtr = std::shared_ptr<Renderer>;

}  // namespace ui
