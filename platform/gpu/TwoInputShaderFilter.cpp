/*
 * Adds a second input to ShaderFilter. Calls for index 0 go on to the base class, while index 1 is
 * kept here under inputsMutex_. newFrameReadyAtTime gathers frames from both inputs and passes a
 * single frame on at index 0. When the base draws, bindAdditionalInputs binds the second texture
 * to unit 3 with coordinates for its own rotation.
 */
#include "platform/gpu/TwoInputShaderFilter.h"

#include <GLES2/gl2.h>

#include "platform/gpu/GlQueue.h"

namespace gpu {

const char* const TwoInputShaderFilter::kTwoInputVertexShader = R"(
attribute vec4 position;
attribute vec4 inputTextureCoordinate;
attribute vec4 inputTextureCoordinate2;
varying vec2 textureCoordinate;
varying vec2 textureCoordinate2;
void main() {
    gl_Position = position;
    textureCoordinate = inputTextureCoordinate.xy;
    textureCoordinate2 = inputTextureCoordinate2.xy;
}
)";

std::shared_ptr<TwoInputShaderFilter> TwoInputShaderFilter::create(const std::string& fragmentShader,
                                                                   foundation::ErrorPtr* error) {
    return create(kTwoInputVertexShader, fragmentShader, error);
}

std::shared_ptr<TwoInputShaderFilter> TwoInputShaderFilter::create(const std::string& vertexShader,
                                                                   const std::string& fragmentShader,
                                                                   foundation::ErrorPtr* error) {
    std::shared_ptr<TwoInputShaderFilter> filter(new TwoInputShaderFilter());
    if (!filter->initWithShaders(vertexShader, fragmentShader, error)) return nullptr;
    return filter;
}

void TwoInputShaderFilter::setInputTexture(std::shared_ptr<Texture> texture, int textureIndex) {
    std::lock_guard lock(inputsMutex_);
    if (textureIndex == 0) {
        hasFirstTexture_ = texture != nullptr;
        // Clearing an input also drops its freshness, so a removed still no longer satisfies the
        // render gate.
        if (!texture) received_[0] = still_[0] = false;
        ShaderFilter::setInputTexture(std::move(texture), 0);
    } else {
        if (!texture) received_[1] = still_[1] = false;
        secondInput_ = std::move(texture);
    }
}

void TwoInputShaderFilter::setInputSize(graphics::Size size, int textureIndex) {
    if (textureIndex == 0) {
        ShaderFilter::setInputSize(size, 0);
        return;
    }
    std::lock_guard lock(inputsMutex_);
    secondSize_ = size;
}

void TwoInputShaderFilter::setInputRotation(Rotation rotation, int textureIndex) {
    if (textureIndex == 0) {
        ShaderFilter::setInputRotation(rotation, 0);
        return;
    }
    std::lock_guard lock(inputsMutex_);
    secondRotation_ = rotation;
}

int TwoInputShaderFilter::nextAvailableTextureIndex() const {
    std::lock_guard lock(inputsMutex_);
    // Chaining fills index 0 first. Once that input has a texture, the next source goes to index
    // 1.
    return hasFirstTexture_ ? 1 : 0;
}

Rotation TwoInputShaderFilter::secondInputRotation() const {
    std::lock_guard lock(inputsMutex_);
    return secondRotation_;
}

graphics::Size TwoInputShaderFilter::secondInputSize() const {
    std::lock_guard lock(inputsMutex_);
    return secondSize_;
}

bool TwoInputShaderFilter::hasInputsForRendering() const {
    std::lock_guard lock(inputsMutex_);
    // Both textures must be present, and then the base's own conditions on the first input must
    // hold.
    return secondInput_ != nullptr && ShaderFilter::hasInputsForRendering();
}

void TwoInputShaderFilter::newFrameReadyAtTime(FrameTime time, int textureIndex) {
    GlQueue::assertCurrent();
    // Any nonzero index counts as the second input.
    const int index = textureIndex == 0 ? 0 : 1;
    FrameTime renderTime = time;
    {
        std::lock_guard lock(inputsMutex_);
        received_[index] = true;
        still_[index] = time.indefinite;
        lastTime_[index] = time;
        // Records the frame and waits for the other input. A camera frame at index 0 with nothing
        // yet at index 1 stops here.
        if (!(received_[0] && received_[1])) return;
        // A still has no time of its own: the frame goes on with the other input's time.
        if (time.indefinite) renderTime = lastTime_[1 - index];
        // A still stays valid for every later frame of the other input.
        received_[0] = still_[0];
        received_[1] = still_[1];
    }
    // Called after the lock is released, since the base render may reach hasInputsForRendering or
    // bindAdditionalInputs, and both take inputsMutex_ themselves.
    ShaderFilter::newFrameReadyAtTime(renderTime, 0);
}

void TwoInputShaderFilter::bindAdditionalInputs(const Program& program, const Framebuffer& target) {
    std::shared_ptr<Texture> second;
    {
        std::lock_guard lock(inputsMutex_);
        second = secondInput_;
        // The coordinates are kept in a member because glVertexAttribPointer below records only a
        // pointer, which GL reads at draw time.
        secondCoordinates_ = textureCoordinatesForRotation(secondRotation_);
    }
    if (!second) return;
    // Texture unit 3 here must match the sampler value set on the next line.
    bindInput(*second, 3, readsWholeTexels(1), secondCoordinates_, target);
    glUniform1i(program.secondInputTextureUniform(), 3);
    glEnableVertexAttribArray(Program::kTextureCoordinate2Attribute);
    glVertexAttribPointer(Program::kTextureCoordinate2Attribute, 2, GL_FLOAT, GL_FALSE, 0,
                          secondCoordinates_.data());
}

}  // namespace gpu
