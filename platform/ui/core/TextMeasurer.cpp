/*
 * Holds one process-wide measurer behind a mutex; callers get a shared copy, and setCurrent
 * replaces it.
 */
#include "platform/ui/core/TextMeasurer.h"

#include <mutex>

namespace ui {

namespace {
std::mutex measurerMutex;
std::shared_ptr<const TextMeasurer>& installed() {
    static std::shared_ptr<const TextMeasurer> m = std::make_shared<EstimatingTextMeasurer>();
    return m;
}
}  // namespace

std::shared_ptr<const TextMeasurer> TextMeasurer::current() {
    std::lock_guard lock(measurerMutex);
    return installed();
}

void TextMeasurer::setCurrent(std::shared_ptr<const TextMeasurer> measurer) {
    std::lock_guard lock(measurerMutex);
    installed() = measurer ? std::move(measurer) : std::make_shared<EstimatingTextMeasurer>();
}

graphics::Size EstimatingTextMeasurer::sizeOfText(std::string_view text, const Font& font) const {
    size_t codePoints = 0;
    for (const unsigned char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so only lead bytes are counted.
        if ((c & 0xC0) != 0x80) ++codePoints;
    }
    const float em = font.pointSize;
    // Example: "héllo" at 20 points regular is 5 code points, giving 50 wide and 24 high.
    return {static_cast<float>(codePoints) * em * (font.bold ? 0.55f : 0.5f), em * 1.2f};
}

}  // namespace ui
