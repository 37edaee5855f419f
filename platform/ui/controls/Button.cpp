/*
 * Keeps per-state tables of titles, colours, images and background images, and shows the values
 * for the current state through a title label and an image view added as subviews. Each per-state
 * setter, a type change and each state change go through refreshContent. It copies the current
 * values into those subviews and asks for new drawing and layout. A lookup for a combined state
 * falls back through its parts to the normal entry. draw paints only the background image or the
 * rounded-rect plate, and layoutSubviews places the image and the title side by side.
 */
#include "platform/ui/controls/Button.h"

#include <algorithm>

#include "platform/graphics/DrawingContext.h"
#include "platform/graphics/DrawingStateSaver.h"

namespace ui {

using graphics::Rect;
using graphics::Size;

namespace {
graphics::Color normalTitleColor(ButtonType type) {
    return type == ButtonType::Custom ? graphics::Color::gray(1) : graphics::Color::rgba(0.22f, 0.33f, 0.53f);
}

// How much of a disabled button's own look shows where it has none for that state.
constexpr float kDisabledAlpha = 0.45f;
}  // namespace

std::shared_ptr<Button> Button::create(ButtonType type, const Rect& frame) {
    auto b = std::shared_ptr<Button>(new Button(type, frame));
    b->addSubview(b->imageView_);
    b->addSubview(b->titleLabel_);
    // Runs once the subviews are attached, so the label and the image view show the initial state.
    b->refreshContent();
    return b;
}

Button::Button(ButtonType type, const Rect& frame)
    : Control(frame), type_(type), titleLabel_(Label::create()), imageView_(ImageView::create()) {
    setOpaque(false);
    titleLabel_->setFont(Font::boldSystemFont(15));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleColors_[ControlStateNormal] = normalTitleColor(type);
    titleShadowColors_[ControlStateNormal] = graphics::Color::gray(0.5f);
}

void Button::setButtonType(ButtonType type) {
    type_ = type;
    titleColors_[ControlStateNormal] = normalTitleColor(type);
    refreshContent();
}

// Tries the exact entry first, then the parts, then the normal entry, then `none`. Example: for
// highlighted|disabled with only a disabled entry, that entry is used; with neither part set, the
// normal one is used.
template <class T>
T Button::lookup(const std::map<uint32_t, T>& table, uint32_t state, const T& none) {
    if (auto it = table.find(state); it != table.end()) return it->second;
    // Combined states try their parts: highlighted wins over selected, both over disabled.
    for (const uint32_t part : {ControlStateHighlighted, ControlStateSelected, ControlStateDisabled}) {
        if ((state & part) == 0) continue;
        if (auto it = table.find(part); it != table.end()) return it->second;
    }
    if (auto it = table.find(ControlStateNormal); it != table.end()) return it->second;
    return none;
}

void Button::setTitle(const std::string& title, uint32_t state) {
    titles_[state] = title;
    refreshContent();
}
std::string Button::titleForState(uint32_t state) const {
    return lookup(titles_, state, std::string());
}

void Button::setTitleColor(const graphics::Color& color, uint32_t state) {
    titleColors_[state] = color;
    refreshContent();
}
graphics::Color Button::titleColorForState(uint32_t state) const {
    return lookup(titleColors_, state, graphics::Color::gray(1));
}

void Button::setTitleShadowColor(const graphics::Color& color, uint32_t state) {
    titleShadowColors_[state] = color;
    refreshContent();
}
graphics::Color Button::titleShadowColorForState(uint32_t state) const {
    return lookup(titleShadowColors_, state, graphics::Color::rgba(0, 0, 0, 0));
}

void Button::setImage(graphics::ImagePtr image, uint32_t state) {
    images_[state] = std::move(image);
    refreshContent();
}
graphics::ImagePtr Button::imageForState(uint32_t state) const {
    return lookup(images_, state, graphics::ImagePtr());
}

void Button::setBackgroundImage(graphics::ImagePtr image, uint32_t state) {
    backgroundImages_[state] = std::move(image);
    refreshContent();
}
graphics::ImagePtr Button::backgroundImageForState(uint32_t state) const {
    return lookup(backgroundImages_, state, graphics::ImagePtr());
}

graphics::ImagePtr Button::visibleImage() const {
    auto img = currentImage();
    return img ? img : currentBackgroundImage();
}

void Button::stateDidChange() {
    refreshContent();
    Control::stateDidChange();
}

void Button::refreshContent() {
    // A disabled button without a look of its own for that state shows its normal one dimmed, so
    // that it never reads as something to touch.
    const bool disabled = !isEnabled();
    titleLabel_->setText(currentTitle());
    titleLabel_->setTextColor(currentTitleColor());
    titleLabel_->setShadowColor(titleShadowColorForState(state()));
    titleLabel_->setEnabled(!disabled || titleColors_.count(ControlStateDisabled) > 0);
    imageView_->setImage(currentImage());
    // Without a disabled image, the lookup returns the normal image (or another part's), which is
    // dimmed to 0.45. A disabled image of its own shows at full alpha.
    imageView_->setAlpha(
        disabled && adjustsImageWhenDisabled_ && !images_.count(ControlStateDisabled) ? kDisabledAlpha : 1);
    setNeedsDisplay();
    // Both are needed, since a new title or image can change the sizes that layout uses.
    setNeedsLayout();
}

// The size offered is ignored. A 20×20 image and a 50×18 title give 70×20, and a 100×30 background
// image raises that to 100×30.
Size Button::sizeThatFits(Size) const {
    const Size img = currentImage() ? currentImage()->size() : Size{};
    const Size text = titleLabel_->text().empty() ? Size{} : titleLabel_->sizeThatFits({});
    Size s{img.width + text.width, std::max(img.height, text.height)};
    if (auto bg = currentBackgroundImage()) {
        s.width = std::max(s.width, bg->size().width);
        s.height = std::max(s.height, bg->size().height);
    }
    return s;
}

void Button::draw(graphics::DrawingContext& context) {
    const Rect b = bounds();
    if (const auto* image = graphics::drawableImage(currentBackgroundImage())) {
        // The saved state ends with this branch, so the dimming alpha does not reach later
        // drawing.
        const graphics::DrawingStateSaver dimmed(context);
        if (!isEnabled() && adjustsImageWhenDisabled_ && !backgroundImages_.count(ControlStateDisabled))
            context.setAlpha(kDisabledAlpha);
        context.drawImage(*image, b);
        // Without a picture of its own for the pressed state, a pressed button shows darker.
        if (isHighlighted() && adjustsImageWhenHighlighted_ &&
            backgroundImageForState(ControlStateHighlighted) == backgroundImageForState(ControlStateNormal)) {
            // SourceAtop limits the 35% black to pixels the image has already drawn, so its
            // transparent parts stay clear. The inner saver restores the blend mode and the fill
            // colour.
            const graphics::DrawingStateSaver saver(context);
            context.setBlendMode(graphics::BlendMode::SourceAtop);
            context.setFillColor(graphics::Color::gray(0, 0.35f));
            context.fillRect(b);
        }
    } else if (type_ == ButtonType::RoundedRect) {
        // Inset by half a point so that the 1-wide stroke lies within the bounds.
        const Rect plate = b.insetBy(0.5f, 0.5f);
        context.setFillColor(isHighlighted() ? graphics::Color::rgba(0.2f, 0.45f, 0.9f)
                                             : graphics::Color::whiteColor());
        context.beginPath();
        context.addRoundedRect(plate, 8);
        context.fillPath();
        context.setStrokeColor(graphics::Color::gray(0.6f));
        context.setLineWidth(1);
        context.addRoundedRect(plate, 8);
        context.strokePath();
    }
}

void Button::layoutSubviews() {
    // Image then title, side by side, centred as a group; the title may use what the image leaves.
    const Rect b = bounds();
    const Size img = currentImage() ? currentImage()->size() : Size{};
    Size text = titleLabel_->text().empty() ? Size{} : titleLabel_->sizeThatFits({});
    // The title gets at most the width the image leaves, never less than 0. In a 100-wide button,
    // a 20-wide image leaves 80 for a 200-wide title, and the group starts at the left edge.
    text.width = std::min(text.width, std::max(0.0f, b.size.width - img.width));
    const float total = img.width + text.width;
    // With a 40-wide title instead, the group is 60 wide and starts 20 in.
    const float x = b.origin.x + (b.size.width - total) / 2;
    imageView_->setFrame(Rect::make(x, b.origin.y + (b.size.height - img.height) / 2, img.width, img.height));
    titleLabel_->setFrame(
        Rect::make(x + img.width, b.origin.y + (b.size.height - text.height) / 2, text.width, text.height));
}

}  // namespace ui
