#pragma once

#include <map>
#include <optional>
#include <utility>

#include "platform/gpu/ShaderFilter.h"
#include "platform/gpu/TexelKernel.h"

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
    // Whether the first pass's offset is the width one (1/h) rather than the height one, for
    // frames that arrive turned onto their side.
    static bool firstPassOffsetIsWidth(Rotation rotation);
    void renderToTexture() override;
    void updateTexelOffsets();
    // The texel offsets of pass 0 or 1: x the width offset, y the height offset.
    graphics::Point texelOffsets(int pass) const;
    // A pass that only sums taps along one axis says so here; where its pixels then sit on texel
    // centres it is drawn as a TexelKernel, when that reads no more texels than it has taps or
    // the renderer filters in software. The sum is the same.
    virtual std::optional<AxisTaps> axisTaps(int /*pass*/) const { return std::nullopt; }

private:
    void drawPassOf(int pass, const Program& program, const Framebuffer& target, const Texture& input,
                    const std::array<float, 8>& textureCoordinates);
    std::optional<TexelKernel> kernelFor(int pass, const Texture& input, const Framebuffer& target,
                                         const std::array<float, 8>& textureCoordinates) const;

    std::shared_ptr<Program> secondProgram_;
    // By pass and texel count, made on first use, on the GL queue.
    std::map<std::pair<int, size_t>, std::shared_ptr<Program>> kernelPrograms_;
    std::shared_ptr<Framebuffer> firstPassFramebuffer_;
};

}  // namespace gpu
