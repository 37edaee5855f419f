#pragma once

#include <map>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

namespace ui {

enum class ButtonType {
    Custom = 0,
    RoundedRect = 1,
    DetailDisclosure = 2,
    InfoLight = 3,
    InfoDark = 4,
    ContactAdd = 5
};

// A push button with a title, an image and a background image for each control state. A value
// missing for the current state falls back to the one for the normal state.
class Button : public Control {
    TN_OBJECT(Button, Control);

public:
    static std::shared_ptr<Button> create(ButtonType type = ButtonType::Custom,
                                          const graphics::Rect& frame = {});

    ButtonType buttonType() const { return type_; }
    // With the type's title colour for the normal state, as made with that type; interface files
    // make a button first and give it its type after.
    void setButtonType(ButtonType type);

    void setTitle(const std::string& title, uint32_t state);
    std::string titleForState(uint32_t state) const;
    void setTitleColor(const graphics::Color& color, uint32_t state);
    graphics::Color titleColorForState(uint32_t state) const;
    void setTitleShadowColor(const graphics::Color& color, uint32_t state);
    graphics::Color titleShadowColorForState(uint32_t state) const;
    void setImage(graphics::ImagePtr image, uint32_t state);
    graphics::ImagePtr imageForState(uint32_t state) const;
    void setBackgroundImage(graphics::ImagePtr image, uint32_t state);
    graphics::ImagePtr backgroundImageForState(uint32_t state) const;

    std::string currentTitle() const { return titleForState(state()); }
    graphics::Color currentTitleColor() const { return titleColorForState(state()); }
    graphics::ImagePtr currentImage() const { return imageForState(state()); }
    graphics::ImagePtr currentBackgroundImage() const { return backgroundImageForState(state()); }

    // The title's label and the image's view; their font and look may be set, their content
    // follows the state.
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool a) { adjustsImageWhenHighlighted_ = a; }
    bool adjustsImageWhenDisabled() const { return adjustsImageWhenDisabled_; }
    // Disabled, images without a picture of their own for that state show dimmed.
    void setAdjustsImageWhenDisabled(bool a) {
        adjustsImageWhenDisabled_ = a;
        refreshContent();
    }
    bool showsTouchWhenHighlighted() const { return showsTouchWhenHighlighted_; }
    void setShowsTouchWhenHighlighted(bool s) { showsTouchWhenHighlighted_ = s; }

    void layoutSubviews() override;
    graphics::Size sizeThatFits(graphics::Size size) const override;
    std::string visibleText() const override { return currentTitle(); }
    graphics::ImagePtr visibleImage() const override;
    // The background image for the state, or the rounded-rect type's plate; title and image are subviews.
    void draw(graphics::DrawingContext& context) override;

protected:
    Button(ButtonType type, const graphics::Rect& frame);
    void stateDidChange() override;

private:
    template <class T>
    static T lookup(const std::map<uint32_t, T>& table, uint32_t state, const T& none);
    void refreshContent();

    ButtonType type_;
    std::map<uint32_t, std::string> titles_;
    std::map<uint32_t, graphics::Color> titleColors_;
    std::map<uint32_t, graphics::Color> titleShadowColors_;
    std::map<uint32_t, graphics::ImagePtr> images_;
    std::map<uint32_t, graphics::ImagePtr> backgroundImages_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    bool adjustsImageWhenHighlighted_ = true;
    bool adjustsImageWhenDisabled_ = true;
    bool showsTouchWhenHighlighted_ = false;
};

using ButtonPtr = std::shared_ptr<Button>;

}  // namespace ui
