/*
 * Draws the tile for a photo that cannot be shown. create makes a view that passes touches on to
 * whatever lies behind it. draw fills the bounds dark grey, then strokes a frame, a hill, a sun
 * and a bar across them, all sized from a third of the tile's shorter side.
 */
#include "album/AlbumPlaceholderView.h"

#include <algorithm>

#include "platform/graphics/DrawingContext.h"

std::shared_ptr<AlbumPlaceholderView> AlbumPlaceholderView::create(const graphics::Rect& frame) {
    auto view = std::shared_ptr<AlbumPlaceholderView>(new AlbumPlaceholderView(frame));
    view->setUserInteractionEnabled(false);
    return view;
}

void AlbumPlaceholderView::draw(graphics::DrawingContext& context) {
    const graphics::Rect box = bounds();
    context.setFillColor(graphics::Color::gray(0.18f));
    context.fillRect(box);

    // A picture frame with a hill and a sun, crossed out, in the middle third of the tile.
    const float side = std::min(box.size.width, box.size.height) / 3;
    // For a 120 by 90 tile, side is 30, so the frame is 30 wide and 24 tall and is centred on the
    // tile's middle, since its top lies 12 above midY.
    const graphics::Rect icon =
        graphics::Rect::make(box.midX() - side / 2, box.midY() - side * 0.4f, side, side * 0.8f);
    context.setStrokeColor(graphics::Color::gray(0.6f));
    context.setLineWidth(2);
    context.strokeRect(icon);
    context.beginPath();
    context.moveTo({icon.minX(), icon.maxY()});
    context.addLineTo({icon.minX() + side * 0.4f, icon.minY() + side * 0.4f});
    context.addLineTo({icon.maxX(), icon.maxY()});
    context.strokePath();
    context.strokeEllipseInRect(graphics::Rect::make(icon.maxX() - side * 0.3f, icon.minY() + side * 0.1f,
                                                     side * 0.18f, side * 0.18f));
    context.beginPath();
    // The bar starts 4 points beyond one corner of the frame and ends 4 points beyond the opposite
    // corner.
    context.moveTo({icon.minX() - 4, icon.minY() - 4});
    context.addLineTo({icon.maxX() + 4, icon.maxY() + 4});
    context.strokePath();
}
