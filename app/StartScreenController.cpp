/*
 * Builds the start screen in code for a fixed 320×568-point layout, and autoresizing masks stretch
 * it to other window sizes. The controller keeps only the status label and the live preview; the
 * view hierarchy holds every other control. A tap on the take button raises `shots_` and rewrites
 * the label. The preview's camera starts when the screen appears and stops when it goes.
 * `loadView` must run before `takePicture`, since it creates `statusLabel_`.
 */
#include "app/StartScreenController.h"

#include "app/CommonUI.h"
#include "app/LivePreviewView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/core/ImageNamed.h"

using graphics::Color;
using graphics::Rect;

std::shared_ptr<StartScreenController> StartScreenController::create() {
    // Built with `new` because the constructor is protected. `loadView` calls `shared_from_this`,
    // so the controller must be owned by a `shared_ptr`.
    return std::shared_ptr<StartScreenController>(new StartScreenController());
}

void StartScreenController::loadView() {
    // Every frame below is computed for this size; the masks adapt it when the root is resized.
    const float width = 320;
    const float height = 568;
    auto root = ui::View::create(Rect::make(0, 0, width, height));
    root->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    root->setAccessibilityIdentifier("screen");
    root->setBackgroundPatternImage(ui::imageNamed("black-Linen.png"));

    auto topBar = ui::Toolbar::create(Rect::make(0, 0, width, 44));
    topBar->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleBottomMargin);
    topBar->setAccessibilityIdentifier("topToolbar");
    topBar->setBackgroundPatternImage(ui::imageNamed("nuvel_topbar_bg.png"));
    root->addSubview(topBar);
    // Adds a shadow under the 44-point top bar.
    CommonUI::addNavigationShadowViewTo(root, 44);

    auto title = ui::Label::create(Rect::make(0, 0, width, 44));
    title->setText("Twinkle Nook");
    title->setFont(ui::Font::boldSystemFont(19));
    title->setTextColor(Color::whiteColor());
    title->setShadowColor(Color::gray(0, 0.6f));
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setAutoresizingMask(ui::FlexibleWidth);
    topBar->addSubview(title);

    // The live camera on a dark panel, with the number of pictures taken over it.
    auto preview = ui::View::create(Rect::make(10, 62, width - 20, height - 62 - 96 - 18));
    preview->setAccessibilityIdentifier("previewView");
    preview->setBackgroundColor(Color::rgba(0.12f, 0.13f, 0.15f));
    preview->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    preview->layer()->setCornerRadius(6);
    preview->layer()->setShadowOpacity(0.8f);
    preview->layer()->setShadowOffset({0, 3});
    preview->layer()->setShadowRadius(5);
    root->addSubview(preview);

    // Placed 6 points inside the preview's bounds, so the dark panel shows as a rounded border
    // around the camera.
    live_ = LivePreviewView::create(preview->bounds().insetBy(6, 6));
    live_->setAccessibilityIdentifier("livePreview");
    live_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    preview->addSubview(live_);

    // Vertically centred in the preview: y = 392 / 2 − 15 = 181 for a 30-point height. Its
    // 300-point width matches the preview. The flexible top and bottom margins keep it centred as
    // the preview resizes.
    statusLabel_ = ui::Label::create(Rect::make(0, preview->bounds().size.height / 2 - 15, width - 20, 30));
    statusLabel_->setAccessibilityIdentifier("statusLabel");
    statusLabel_->setText("No pictures yet");
    statusLabel_->setTextColor(Color::gray(0.85f));
    statusLabel_->setTextAlignment(ui::TextAlignment::Center);
    statusLabel_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin | ui::FlexibleBottomMargin);
    preview->addSubview(statusLabel_);

    // x = 300 − 89 = 211, so the 79-point switch sits 10 points from the preview's right edge. The
    // flexible left margin keeps it pinned there.
    auto saveSwitch = ui::Switch::create(Rect::make(preview->bounds().size.width - 89, 10, 79, 27));
    saveSwitch->setAccessibilityIdentifier("saveToAlbumSwitch");
    saveSwitch->setAutoresizingMask(ui::FlexibleLeftMargin);
    preview->addSubview(saveSwitch);

    // A 96-point bar along the bottom; the flexible top margin keeps it at the bottom when the
    // height changes.
    auto captureBar = ui::View::create(Rect::make(0, height - 96, width, 96));
    captureBar->setAccessibilityIdentifier("captureBar");
    captureBar->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);
    captureBar->setBackgroundPatternImage(ui::imageNamed("bg_nuvel_capture_bar.png"));
    root->addSubview(captureBar);

    auto take = ui::Button::create(ui::ButtonType::Custom);
    take->setAccessibilityIdentifier("takeButton");
    take->setAccessibilityLabel("Take picture");
    take->setBackgroundImage(ui::imageNamed("btn_take_bg_square.png"), ui::ControlStateNormal);
    take->setBackgroundImage(ui::imageNamed("btn_take_bg_on_square.png"), ui::ControlStateHighlighted);
    take->setImage(ui::imageNamed("btn_camera.png"), ui::ControlStateNormal);
    const auto takeImage = take->backgroundImageForState(ui::ControlStateNormal);
    // Without the background image the button still gets a 74×74 tappable frame.
    const graphics::Size takeSize = takeImage ? takeImage->size() : graphics::Size{74, 74};
    take->setFrame(Rect::make(0, 0, takeSize.width, takeSize.height));
    // Centred horizontally at x 160, and vertically at 48 in the 96-point bar.
    take->setCenter({width / 2, 48});
    take->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin);
    // The action captures a weak reference: a strong one would form a cycle from the controller
    // through its views to the button's action. A tap after the controller is gone does nothing.
    std::weak_ptr<StartScreenController> weakSelf =
        std::static_pointer_cast<StartScreenController>(shared_from_this());
    take->addAction(
        [weakSelf](ui::Control&) {
            if (auto self = weakSelf.lock()) self->takePicture();
        },
        ui::ControlEventTouchUpInside);
    captureBar->addSubview(take);

    // x = 160 + 45 = 205 and width = 160 − 60 = 100, so the slider ends 15 points from the right
    // edge; y 38 with height 23 centres it near the button's 48.
    auto slider = ui::Slider::create(Rect::make(width / 2 + 45, 38, width / 2 - 60, 23));
    slider->setAccessibilityIdentifier("valueSlider");
    slider->setMinimumTrackImage(ui::imageNamed("slider_full.png"), ui::ControlStateNormal, {0, 5, 0, 5});
    slider->setMaximumTrackImage(ui::imageNamed("slider_empty.png"), ui::ControlStateNormal, {0, 5, 0, 5});
    slider->setThumbImage(ui::imageNamed("volume-slider-fat-knob.png"), ui::ControlStateNormal);
    slider->setValue(0.5f);
    slider->setAutoresizingMask(ui::FlexibleLeftMargin);
    captureBar->addSubview(slider);

    setView(root);
}

void StartScreenController::viewDidAppear(bool) {
    // `live_` is null until `loadView` has run, so an appearance before that does nothing.
    if (live_) live_->startCamera();
}

void StartScreenController::viewDidDisappear(bool) {
    if (live_) live_->stopCamera();
}

void StartScreenController::takePicture() {
    ++shots_;
    // Singular only for exactly one shot, for example "1 picture", then "2 pictures".
    statusLabel_->setText(shots_ == 1 ? "1 picture" : std::to_string(shots_) + " pictures");
}
