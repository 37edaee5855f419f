#pragma once

#include <memory>

#include "platform/ui/core/View.h"

// What a grid cell shows for a photo it cannot show: a dark tile with the outline of a picture
// crossed out. Main thread only, like every view.
class AlbumPlaceholderView : public ui::View {
    TN_OBJECT(AlbumPlaceholderView, ui::View);

public:
    static std::shared_ptr<AlbumPlaceholderView> create(const graphics::Rect& frame = {});

    void draw(graphics::DrawingContext& context) override;

protected:
    explicit AlbumPlaceholderView(const graphics::Rect& frame) : ui::View(frame) {}
};
