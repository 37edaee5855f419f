#pragma once

#include <memory>
#include <mutex>

#include "imaging/GaussianBlurFilter.h"
#include "platform/gpu/FilterGroup.h"
#include "platform/gpu/TwoInputShaderFilter.h"

// Keeps a circle sharp and blurs everything outside it, with a soft edge just inside the
// circle's radius. The circle is in texture coordinates; its radius and edge are in units of the
// picture's width, so it stays round on a frame that is not square. The circle may be set from
// any thread while frames render on the GL queue: it and the measured input are under mutex_.
class UltraBlurFilter : public gpu::FilterGroup {
    TN_OBJECT(UltraBlurFilter, gpu::FilterGroup);

public:
    // nullptr when a program does not build.
    static std::shared_ptr<UltraBlurFilter> create();

    graphics::Point excludeCirclePoint() const;
    void setExcludeCirclePoint(graphics::Point point);
    float excludeCircleRadius() const;
    void setExcludeCircleRadius(float radius);
    float excludeBlurSize() const;
    void setExcludeBlurSize(float size);
    // Height over width of the input, measured from each new input size until it is set here.
    float aspectRatio() const;
    void setAspectRatio(float ratio);
    // Kept by the blur filter.
    float blurSize() const { return blurFilter_->blurSize(); }
    void setBlurSize(float size) { blurFilter_->setBlurSize(size); }
    void setBlurSizeSync(float size) { blurFilter_->setBlurSizeSync(size); }

    // The size hook.
    void setInputSize(graphics::Size size, int textureIndex) override;
    void setInputRotation(gpu::Rotation rotation, int textureIndex) override;
    // The input size the size hook stored last.
    graphics::Size getInputTextureSize() const;

    static const char* const kSelectiveFragmentShader;

protected:
    UltraBlurFilter() = default;

private:
    void measureAspectRatio();

    std::shared_ptr<GaussianBlurFilter> blurFilter_;
    std::shared_ptr<gpu::TwoInputShaderFilter> selectiveFilter_;

    mutable std::mutex mutex_;
    bool aspectRatioOverridden_ = false;
    graphics::Point excludeCirclePoint_{0.5f, 0.5f};
    float excludeCircleRadius_ = 0.1875f;
    float excludeBlurSize_ = 0.09375f;
    float aspectRatio_ = 0;
    graphics::Size inputTextureSize_;
};
