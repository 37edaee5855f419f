#pragma once

#include "platform/ui/core/View.h"

namespace ui {

// Raw values as the platform's.
enum class ActivityIndicatorViewStyle { WhiteLarge = 0, White = 1, Gray = 2 };

// A spinner. While animating it turns with the clock each time it is drawn; stopped, it hides
// itself unless told not to.
class ActivityIndicatorView : public View {
    TN_OBJECT(ActivityIndicatorView, View);

public:
    static std::shared_ptr<ActivityIndicatorView> create(
        ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White,
        const graphics::Rect& frame = {});

    ActivityIndicatorViewStyle style() const { return style_; }
    void setStyle(ActivityIndicatorViewStyle s);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool h);
    const graphics::Color& color() const { return color_; }
    void setColor(const graphics::Color& c);

    void draw(graphics::DrawingContext& context) override;

protected:
    ActivityIndicatorView(ActivityIndicatorViewStyle style, const graphics::Rect& frame);

private:
    ActivityIndicatorViewStyle style_;
    graphics::Color color_;
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
};

using ActivityIndicatorViewPtr = std::shared_ptr<ActivityIndicatorView>;

}  // namespace ui
