#include "app/CommonUI.h"

#include "platform/ui/core/ImageNamed.h"
#include "platform/ui/core/View.h"

bool CommonUI::showActivityViewControllerWithItems(const std::vector<graphics::ImagePtr>& /*items*/,
                                                   const std::shared_ptr<ui::ViewController>& /*presentOn*/) {
    // Linux desktops and phones offer no system share sheet that an application can present.
    return false;
}

void CommonUI::addNavigationShadowViewTo(const std::shared_ptr<ui::View>& view, float top) {
    if (!view) return;
    auto shadow =
        ui::View::create(graphics::Rect::make(0, top, view->bounds().size.width, kNavigationShadowHeight));
    shadow->setBackgroundPatternImage(ui::imageNamed("nav_shadow.png"));
    shadow->setAutoresizingMask(ui::FlexibleWidth);
    view->addSubview(shadow);
}
