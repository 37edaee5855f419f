#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/core/View.h"

namespace ui {

// Shows an image laid into its bounds by the content mode. Takes no touches by default.
class ImageView : public View {
    TN_OBJECT(ImageView, View);

public:
    static std::shared_ptr<ImageView> create(const graphics::Rect& frame = {});
    // Sized to the image's size in points, at the origin.
    static std::shared_ptr<ImageView> createWithImage(graphics::ImagePtr image);

    const graphics::ImagePtr& image() const { return image_; }
    void setImage(graphics::ImagePtr image);
    const graphics::ImagePtr& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(graphics::ImagePtr image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h);

    // The image shown now (the highlighted one while highlighted, when there is one).
    graphics::ImagePtr displayedImage() const;
    // Where the displayed image lands in bounds coordinates under the content mode.
    graphics::Rect imageRect() const;
    static graphics::Rect imageRectFor(graphics::Size imageSize, const graphics::Rect& bounds,
                                       ContentMode mode);

    graphics::Size sizeThatFits(graphics::Size size) const override;
    graphics::ImagePtr visibleImage() const override { return displayedImage(); }
    void draw(graphics::DrawingContext& context) override;

protected:
    explicit ImageView(const graphics::Rect& frame);

private:
    graphics::ImagePtr image_;
    graphics::ImagePtr highlightedImage_;
    bool highlighted_ = false;
};

using ImageViewPtr = std::shared_ptr<ImageView>;

}  // namespace ui
