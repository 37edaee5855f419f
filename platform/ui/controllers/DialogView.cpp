/*
 * Supplies the shared body of alerts and action sheets. It builds a dimming view with a rounded
 * panel that holds a scrolling text area and one button per title. Subclasses choose where the
 * panel sits, which button is destructive and whether two buttons share a row, and they receive
 * the clicked, willDismiss, didDismiss and gone hooks. present builds the view on first use. A
 * button touch calls clicked and then dismisses, and a dismissal calls willDismiss, fades out,
 * removes the view, then calls didDismiss and gone. The flags visible_ and dismissing_ stop a
 * second click or dismissal.
 */
#include "platform/ui/controllers/DialogView.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/TextLayout.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/ScrollView.h"
#include "platform/ui/core/ViewAnimation.h"

namespace ui {

namespace {
constexpr float kMargin = 12;
constexpr float kButtonHeight = 44;
constexpr float kSpacing = 8;
// Kept free above and below the panel.
constexpr float kWindowMargin = 10;

// The height of the text wrapped in `width` as a label with no line limit draws it.
float measuredTextHeight(const std::string& text, const Font& font, float width) {
    graphics::TextLayout layout;
    // As high as any text gets, and well inside what the layout's fixed-point units can hold.
    constexpr float kUnlimited = 100000;
    layout.setText(text, {font, width, 0, kUnlimited, graphics::TextAlignment::Center});
    return layout.size().height;
}
}  // namespace

std::string DialogView::buttonTitleAtIndex(int index) const {
    // An index out of range gives an empty string.
    return index >= 0 && index < numberOfButtons() ? titles_[index] : std::string();
}

int DialogView::addButtonTitle(const std::string& title) {
    titles_.push_back(title);
    // A button's index is its position in titles_, counting from 0.
    return numberOfButtons() - 1;
}

void DialogView::build() {
    // The dialog view itself is a translucent black cover; the panel sits on top of it.
    setBackgroundColor(graphics::Color::gray(0, 0.4f));
    panel_ = View::create();
    panel_->setBackgroundColor(graphics::Color::rgba(0.1f, 0.15f, 0.3f, 0.92f));
    panel_->layer()->setCornerRadius(10);
    addSubview(panel_);

    texts_ = ScrollView::create();
    texts_->setShowsHorizontalScrollIndicator(false);
    texts_->setAccessibilityIdentifier("dialogTexts");
    panel_->addSubview(texts_);
    auto addText = [&](const std::string& text, const Font& font) {
        // An empty title or message gets no label, so textLabels_ holds zero, one or two labels.
        if (text.empty()) return;
        auto label = Label::create();
        label->setText(text);
        label->setFont(font);
        label->setTextColor(graphics::Color::whiteColor());
        label->setTextAlignment(TextAlignment::Center);
        label->setNumberOfLines(0);
        texts_->addSubview(label);
        textLabels_.push_back(label);
    };
    addText(title_, Font::boldSystemFont(17));
    // message() is virtual and is called here rather than in the constructor, so AlertView's
    // override supplies the message.
    addText(message(), Font::systemFont(15));

    for (int i = 0; i < numberOfButtons(); ++i) {
        // A plain button: the rounded-rect type paints a white plate that would hide the white titles.
        auto button = Button::create(ButtonType::Custom);
        button->setTitle(titles_[i], ControlStateNormal);
        button->setTitleColor(isDestructive(i) ? graphics::Color::redColor() : graphics::Color::whiteColor(),
                              ControlStateNormal);
        button->setTitleColor(graphics::Color::gray(0.7f), ControlStateHighlighted);
        button->setBackgroundColor(i == cancelIndex_ ? graphics::Color::gray(0.25f)
                                                     : graphics::Color::gray(0.4f));
        button->layer()->setCornerRadius(6);
        // The weak pointer keeps the action from holding the dialog alive through its own button.
        // Capturing i by value makes each button report its own index.
        std::weak_ptr<DialogView> weak = std::static_pointer_cast<DialogView>(shared_from_this());
        button->addAction(
            [weak, i](Control&) {
                if (auto self = weak.lock()) self->buttonTouched(i);
            },
            ControlEventTouchUpInside);
        panel_->addSubview(button);
        buttonViews_.push_back(button);
    }
}

void DialogView::placeContent(const graphics::Rect& bounds) {
    if (!panel_) return;
    // The panel's width is known from a first guess of its height; then texts and buttons fill it.
    const float width = panelFrame(bounds, 0).size.width;
    const float textWidth = width - 2 * kMargin;
    // Two buttons share one row only when the subclass asks for it and there are exactly two. An
    // alert with three buttons stacks them in three rows.
    const bool pair = buttonsSideBySide() && numberOfButtons() == 2;
    const int buttonRows = pair ? 1 : numberOfButtons();
    // For example, three stacked rows take 3 × (44 + 8) = 156.
    const float buttonsHeight = buttonRows * (kButtonHeight + kSpacing);

    // Title and message whole, each as tall as the layout that draws it makes it; when they are
    // taller than the window leaves room for, they scroll above the buttons, which stay in reach.
    float textsHeight = 0;
    for (const auto& label : textLabels_) {
        // Heights are rounded up to whole points so the last line of text is not cut off by a
        // fraction.
        const float height = std::ceil(measuredTextHeight(label->text(), label->font(), textWidth));
        label->setFrame(graphics::Rect::make(0, textsHeight, textWidth, height));
        textsHeight += height + kSpacing;
    }
    // In a 480-high window with two stacked buttons, the room is 480 − 20 − 24 − 104 = 332. The
    // room never drops below 44, even in a tiny window.
    const float roomForTexts =
        std::max(kButtonHeight, bounds.size.height - 2 * kWindowMargin - 2 * kMargin - buttonsHeight);
    const float shownTexts = std::min(textsHeight, roomForTexts);
    texts_->setFrame(graphics::Rect::make(kMargin, kMargin, textWidth, shownTexts));
    texts_->setContentSize({textWidth, textsHeight});
    texts_->setScrollEnabled(textsHeight > shownTexts);
    // textsHeight already ends with one kSpacing after the last label. When the texts are clipped,
    // that gap is hidden, so a fresh kSpacing is added before the buttons.
    float y = kMargin + shownTexts + (textsHeight > shownTexts ? kSpacing : 0);

    for (int i = 0; i < numberOfButtons(); ++i) {
        const auto& button = buttonViews_[size_t(i)];
        if (pair) {
            const float w = (textWidth - kSpacing) / 2;
            // A textWidth of 260 gives buttons 126 wide, at x 12 and x 146.
            button->setFrame(graphics::Rect::make(kMargin + i * (w + kSpacing), y, w, kButtonHeight));
        } else {
            button->setFrame(graphics::Rect::make(kMargin, y, textWidth, kButtonHeight));
            y += kButtonHeight + kSpacing;
        }
    }
    // A paired row moves y down once, after both buttons are placed.
    if (pair) y += kButtonHeight + kSpacing;
    // y ends one kSpacing past the last button, so that spacing gives way to the bottom margin.
    // With no texts and one stacked button, the height is 64 + 12 − 8 = 68.
    panel_->setFrame(panelFrame(bounds, y + kMargin - kSpacing));
}

void DialogView::present(const std::shared_ptr<View>& window, bool animated) {
    // The panel and buttons are built only on the first present.
    if (!panel_) build();
    cover(window);
    visible_ = true;
    if (animated) {
        // The alpha is set to 0 without animation, and then fades to 1 over kAnimationDuration.
        ViewAnimation::performWithoutAnimation([&] { setAlpha(0); });
        ViewAnimation::animate(kAnimationDuration, [&] { setAlpha(1); });
    }
}

void DialogView::buttonTouched(int index) {
    // A touch while the dialog is hidden, or already fading out, is ignored, such as a second tap
    // during the fade.
    if (!visible_ || dismissing_) return;
    auto self = shared_from_this();
    clicked(index);
    dismissWithClickedButtonIndex(index, true);
}

void DialogView::dismissWithClickedButtonIndex(int index, bool animated) {
    if (!visible_ || dismissing_) return;
    // The flag is set before willDismiss, so a dismissal started from inside a delegate call
    // returns at once.
    dismissing_ = true;
    auto self = std::static_pointer_cast<DialogView>(shared_from_this());
    willDismiss(index);
    // finish holds the dialog strongly until the fade ends. gone runs last, which is where
    // AlertView shows the next waiting alert.
    auto finish = [self, index](bool) {
        self->removeFromSuperview();
        self->visible_ = false;
        self->didDismiss(index);
        self->gone();
    };
    if (animated) {
        ViewAnimation::animate(
            kAnimationDuration, [&] { setAlpha(0); }, finish);
    } else {
        // Without animation, didDismiss and gone have both run by the time this call returns.
        finish(true);
    }
}

}  // namespace ui
