#pragma once

#include "platform/gpu/ShaderFilter.h"

namespace gpu {

// Renders its input through a first program into an intermediate framebuffer, then that through
// a second program into the output. Both programs get the float uniforms `texelWidthOffset` and
// `texelHeightOffset` from the upright input size w × h: the first pass 1/h across when the
// input rotation is RotateLeft, RotateRight or RotateRightFlipVertical and 1/h down otherwise,
// the second pass 1/w across. The intermediate framebuffer is the GL queue's alone.
class TwoPassFilter : public ShaderFilter {
    TN_OBJECT(TwoPassFilter, ShaderFilter);

public:
    static std::shared_ptr<TwoPassFilter> create(const std::string& firstVertexShader,
                                                 const std::string& firstFragmentShader,
                                                 const std::string& secondVertexShader,
                                                 const std::string& secondFragmentShader,
                                                 foundation::ErrorPtr* error = nullptr);

    const std::shared_ptr<Program>& secondProgram() const { return secondProgram_; }
    // A float uniform that both passes read (a blur's tap spacing).
    void setFloatInBothPasses(float value, const std::string& uniform);
    void setInputRotation(Rotation rotation, int textureIndex) override;
    void destroyFilterFBO() override;

protected:
    TwoPassFilter() = default;
    bool initWithShaders(const std::string& firstVertexShader, const std::string& firstFragmentShader,
                         const std::string& secondVertexShader, const std::string& secondFragmentShader,
                         foundation::ErrorPtr* error);
    void setupFilterForSize(graphics::Size uprightInputSize) override;
    void renderToTexture() override;
    void updateTexelOffsets();

private:
    std::shared_ptr<Program> secondProgram_;
    std::shared_ptr<Framebuffer> firstPassFramebuffer_;
};

}  // namespace gpu
