#pragma once

#include "platform/gpu/ShaderFilter.h"

namespace gpu {

// A shader filter with a second input (`inputImageTexture2`, `textureCoordinate2`), fed at
// texture index 1 with a rotation of its own. It renders when both inputs have had a frame since
// the last render; an input whose last frame was a still counts as always fresh, so frames on
// the other input render at once while it holds the still. Frames arrive on the GL queue; the
// second input's texture, size, rotation and freshness are under inputsMutex_ for other readers.
class TwoInputShaderFilter : public ShaderFilter {
    TN_OBJECT(TwoInputShaderFilter, ShaderFilter);

public:
    // With the two-input vertex stage.
    static std::shared_ptr<TwoInputShaderFilter> create(const std::string& fragmentShader,
                                                        foundation::ErrorPtr* error = nullptr);
    static std::shared_ptr<TwoInputShaderFilter> create(const std::string& vertexShader,
                                                        const std::string& fragmentShader,
                                                        foundation::ErrorPtr* error = nullptr);

    void newFrameReadyAtTime(FrameTime time, int textureIndex) override;
    void setInputTexture(std::shared_ptr<Texture> texture, int textureIndex) override;
    void setInputSize(graphics::Size size, int textureIndex) override;
    void setInputRotation(Rotation rotation, int textureIndex) override;
    // 0 until the first input has a texture, then 1.
    int nextAvailableTextureIndex() const override;

    Rotation secondInputRotation() const;
    graphics::Size secondInputSize() const;

    // Passes `inputTextureCoordinate2` on as `textureCoordinate2`.
    static const char* const kTwoInputVertexShader;

protected:
    TwoInputShaderFilter() = default;
    bool hasInputsForRendering() const override;
    void bindAdditionalInputs(const Program& program, const Framebuffer& target) override;

private:
    mutable std::mutex inputsMutex_;
    std::shared_ptr<Texture> secondInput_;
    bool hasFirstTexture_ = false;
    Rotation secondRotation_ = Rotation::None;
    graphics::Size secondSize_;
    std::array<float, 8> secondCoordinates_{};
    // Per input: a frame arrived since the last render / the last frame was a still.
    bool received_[2] = {false, false};
    bool still_[2] = {false, false};
    FrameTime lastTime_[2];
};

}  // namespace gpu
