#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/gpu/ShaderFilter.h"

namespace gpu {

// Turns the picture about `center` by `angle` radians at the centre, the turn fading to nothing at
// `radius`. The radius is measured in widths of the input, so the swirl stays round on frames that
// are not square; outside it the picture passes unchanged. Setters may be called on any thread.
class SwirlFilter : public ShaderFilter {
    TN_OBJECT(SwirlFilter, ShaderFilter);

public:
    // Centre (0.5, 0.5), radius 0.5, angle 1.0.
    static std::shared_ptr<SwirlFilter> create();

    graphics::Point center() const;
    void setCenter(graphics::Point center);
    float radius() const { return radius_.load(); }
    void setRadius(float radius);
    float angle() const { return angle_.load(); }
    void setAngle(float angle);

    static const char* const kFragmentShader;

protected:
    SwirlFilter() = default;
    void setupFilterForSize(graphics::Size uprightInputSize) override;

private:
    mutable std::mutex centerMutex_;
    graphics::Point center_{0.5f, 0.5f};
    std::atomic<float> radius_{0.5f};
    std::atomic<float> angle_{1.0f};
};

}  // namespace gpu
