#pragma once

#include <memory>

class CaptureOptionView;

namespace ui {
class Button;
}

// Told when the user has finished with the capture options panel (the camera screen).
class CaptureOptionViewDelegate {
public:
    virtual ~CaptureOptionViewDelegate() = default;
    virtual void captureOptionViewDoneButtonTouched(const std::shared_ptr<CaptureOptionView>& view,
                                                    const std::shared_ptr<ui::Button>& button) = 0;
};
