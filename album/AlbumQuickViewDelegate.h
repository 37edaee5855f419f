#pragma once

#include <memory>

namespace ui {
class BarButtonItem;
}
class AlbumQuickView;

// What the quick view reports to the screen that holds it. The view never acts on the photo itself:
// the screen decides what a tap or a toolbar button does. The touched button comes along as the anchor
// for menus (nullptr when an action was sent from code). All calls come on the main thread.
class AlbumQuickViewDelegate {
public:
    virtual ~AlbumQuickViewDelegate() = default;

    // A tap on the bare background around the photo.
    virtual void albumQuickViewDidAlphaViewTouched(AlbumQuickView& view) = 0;
    virtual void albumQuickViewShareButtonTouched(AlbumQuickView& view,
                                                  const std::shared_ptr<ui::BarButtonItem>& sender) = 0;
    virtual void albumQuickViewOpenInButtonTouched(AlbumQuickView& view,
                                                   const std::shared_ptr<ui::BarButtonItem>& sender) = 0;
    virtual void albumQuickViewOpenInstagramButtonTouched(
        AlbumQuickView& view, const std::shared_ptr<ui::BarButtonItem>& sender) = 0;
    virtual void albumQuickViewSaveToCameraRollButtonTouched(
        AlbumQuickView& view, const std::shared_ptr<ui::BarButtonItem>& sender) = 0;
    virtual void albumQuickViewDeleteButtonTouched(AlbumQuickView& view,
                                                   const std::shared_ptr<ui::BarButtonItem>& sender) = 0;

    // An animated show has finished with the toolbar in place.
    virtual void albumQuickViewDidShow(AlbumQuickView& /*view*/) {}
    // An animated hide or trash has finished; the view is hidden.
    virtual void albumQuickViewDidHide(AlbumQuickView& /*view*/) {}
};
