#include "platform/ui/host/PangoTextMeasurer.h"

#include <memory>
#include <mutex>

#include "platform/graphics/TextLayout.h"

namespace ui {

graphics::Size PangoTextMeasurer::sizeOfText(std::string_view text, const Font& font) const {
    // Pango is not thread safe, so measuring is serialised.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    // One line per paragraph, as long as its text: no width to wrap or cut at.
    graphics::TextLayout layout;
    layout.setText(text, {font, -1, 0});
    return layout.size();
}

void PangoTextMeasurer::install() {
    TextMeasurer::setCurrent(std::make_shared<PangoTextMeasurer>());
}

}  // namespace ui
