/*
 * Builds and keeps up a lens's small live preview: create() makes a black display view that holds
 * its lens in user info, with a clear overlay at full size and a title label along the overlay's
 * bottom. The orientation observer passes each interface change to the lens through a weak
 * reference. updateOverlayAnimated() captures only a weak pointer and posts layoutOverlay() to the
 * main queue, which resizes and turns the overlay. clean() runs on the main thread, detaches and
 * drops the views, and after that any queued layout finds no overlay and returns.
 */
#include "imaging/LSLensPreview.h"

#include <pango/pangocairo.h>

#include "app/MotionOrientation.h"
#include "imaging/GPUPowerfulImageView.h"
#include "imaging/LSLens.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ThreadChecks.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/core/ViewAnimation.h"

namespace {

constexpr float kTitleHeight = 40;
constexpr float kTitleFontSize = 16;
constexpr double kOverlayAnimationDuration = 0.2;

// Whether the font map the renderer draws with knows the family. Pango substitutes a missing
// family silently, so asking it to draw is no test.
bool hasFontFamily(const char* wanted) {
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoFontFamily** families = nullptr;
    int count = 0;
    pango_font_map_list_families(map, &families, &count);
    bool found = false;
    // The match ignores ASCII case, so "americantypewriter" also counts, and the loop stops at the
    // first hit.
    for (int i = 0; i < count && !found; ++i)
        found = g_ascii_strcasecmp(pango_font_family_get_name(families[i]), wanted) == 0;
    // Only the array is freed; the families it lists stay with the font map.
    g_free(families);
    return found;
}

}  // namespace

const ui::Font& LSLensPreview::titleFont() {
    // A function-local static is initialised once, so the font map is searched only on the first
    // call.
    static const ui::Font font = [] {
        // The unspaced family name is tried before the spaced one, and a machine with neither gets
        // the system font at the same 16 points.
        if (hasFontFamily("AmericanTypewriter"))
            return ui::Font{"AmericanTypewriter-Bold", kTitleFontSize, true};
        if (hasFontFamily("American Typewriter"))
            return ui::Font{"American Typewriter", kTitleFontSize, true};
        return ui::Font::systemFont(kTitleFontSize);
    }();
    return font;
}

std::shared_ptr<LSLensPreview> LSLensPreview::create(const std::shared_ptr<LSLens>& lens,
                                                     const graphics::Rect& frame) {
    // The preview holds the lens weakly; the strong reference sits in the view's user info until
    // clean() clears it.
    std::shared_ptr<LSLensPreview> preview(new LSLensPreview(lens));
    const auto size = frame.size;

    auto view = GPUPowerfulImageView::create(frame);
    // The lens picker finds the lens of a tapped preview here.
    view->setUserInfo({{"_lens", lens}});
    view->setBackgroundColor(graphics::Color::blackColor());

    auto overlay = ui::View::create(graphics::Rect::make(0, 0, size.width, size.height));
    overlay->setBackgroundColor(graphics::Color::clearColor());
    view->addSubview(overlay);

    // The label fills the overlay's bottom 40 points: a 320 x 320 frame puts it at y = 280, 320
    // wide. The flexible top margin keeps it at the bottom when the overlay is resized.
    auto label =
        ui::Label::create(graphics::Rect::make(0, size.height - kTitleHeight, size.width, kTitleHeight));
    label->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);
    label->setBackgroundColor(graphics::Color::clearColor());
    label->setTextColor(graphics::Color::whiteColor());
    label->setShadowColor(graphics::Color::blackColor());
    label->setShadowOffset({0, 1});
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setText(lens->title());
    label->setAdjustsFontSizeToFitWidth(true);
    label->setFont(titleFont());
    overlay->addSubview(label);

    preview->view_ = std::move(view);
    preview->overlay_ = std::move(overlay);
    preview->label_ = std::move(label);
    return preview;
}

LSLensPreview::~LSLensPreview() {
    removeMotionOrientationObserver();
}

void LSLensPreview::addMotionOrientationObserver() {
    // A second call does nothing while a token is held.
    if (observer_) return;
    std::weak_ptr<LSLens> weakLens = lens_;
    observer_ = foundation::NotificationCenter::defaultCenter().addObserver(
        MotionOrientationInterfaceOrientationChangedNotification,
        [weakLens](const foundation::Notification&) {
            if (auto lens = weakLens.lock()) lens->motionOrientationChanged();
        });
}

void LSLensPreview::removeMotionOrientationObserver() {
    // Releasing the token ends the observation, waiting for a delivery in progress.
    observer_.reset();
}

void LSLensPreview::updateOverlayAnimated(bool animated) {
    // Reads nothing here: the main thread may be cleaning the views meanwhile.
    std::weak_ptr<LSLensPreview> weak = weak_from_this();
    foundation::dispatch::mainQueue().async([weak, animated] {
        auto self = weak.lock();
        // The preview may have been destroyed or cleaned before this runs, and both cases stop
        // here.
        if (!self || !self->overlay_) return;
        if (animated) {
            ui::ViewAnimation::animate(kOverlayAnimationDuration, [self] { self->layoutOverlay(); });
        } else {
            self->layoutOverlay();
        }
    });
}

void LSLensPreview::layoutOverlay() {
    if (!overlay_ || !view_) return;
    const auto orientation = MotionOrientation::sharedInstance();
    const auto size = view_->frame().size;
    // The transform is cleared before the frame is set, so the frame is given untransformed, and
    // the orientation's turn is applied last around the centre.
    overlay_->setTransform(graphics::AffineTransform::identity());
    const int interface = orientation->interfaceOrientation();
    // Values 3 and 4 swap the sides: a 300 x 400 view gets a 400 x 300 overlay centred at (150,
    // 200), which is then turned.
    const bool landscape = interface == 3 || interface == 4;
    overlay_->setFrame(landscape ? graphics::Rect::make(0, 0, size.height, size.width)
                                 : graphics::Rect::make(0, 0, size.width, size.height));
    overlay_->setCenter({size.width / 2, size.height / 2});
    overlay_->setTransform(orientation->affineTransform());
}

void LSLensPreview::clean() {
    foundation::assertMainThread();
    removeMotionOrientationObserver();
    if (overlay_) {
        overlay_->removeFromSuperview();
        overlay_.reset();
    }
    // The label lives inside the overlay, which is already gone, so only this reference is left to
    // drop.
    label_.reset();
    if (view_) {
        view_->setDelegate({});
        // Clearing the user info lets go of the lens, which breaks the cycle between the lens and
        // its preview.
        view_->setUserInfo({});
        view_->removeFromSuperview();
        view_.reset();
    }
}
