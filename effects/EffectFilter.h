#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/gpu/ShaderFilter.h"

// The base of the effect lenses' filters: one fragment shader of our own over the standard
// vertex stage. Creation runs in a fixed order so that no shader ever draws with an unset
// uniform: build the program, look every uniform location up once (lookUpUniforms), then apply
// the defaults through the setters (applyDefaults). A filter that fails to build yields nullptr.
//
// A filter whose shader declares `uniform vec2 sizeRatio` (through kSizeRatioFunctions) is a
// size-ratio filter: each size hook sets sizeRatio from the input size so that one unit of
// c_normalize() covers as many pixels across as down.
//
// Threads: setters run on the main thread; they store the value at once and the uniform load is
// queued on the GL queue in call order. The size hook runs on the GL queue and writes sizeRatio,
// which is why it and flipSizeRatio are atomic. Getters answer the stored value, never GL's.
class EffectFilter : public gpu::ShaderFilter {
    TN_OBJECT(EffectFilter, gpu::ShaderFilter);

public:
    // Size-ratio filters only; elsewhere they store the value and load nothing.
    graphics::Point sizeRatio() const { return sizeRatio_.load(); }
    void setSizeRatio(graphics::Point ratio);
    bool flipSizeRatio() const { return flipSizeRatio_.load(); }
    // Takes effect with the next frame, whatever its size.
    void setFlipSizeRatio(bool flip);
    bool hasSizeRatio() const { return sizeRatioUniform_ >= 0; }

    // (m/h, m/w) for m = max(w, h), or (m/w, m/h) when flipped.
    static graphics::Point sizeRatioForSize(graphics::Size size, bool flip);

protected:
    EffectFilter() = default;

    // For a subclass's factory: `filter` made with its protected constructor, then built from
    // `fragmentShader`; nullptr when the shader does not build.
    template <class T>
    static std::shared_ptr<T> initialize(std::shared_ptr<T> filter, const std::string& fragmentShader) {
        if (!filter->initWithFragmentShader(fragmentShader)) return nullptr;
        return filter;
    }

    // Overrides call the base first.
    virtual void lookUpUniforms();
    virtual void applyDefaults();
    // Called on the GL queue; overrides call the base.
    void setupFilterForSize(graphics::Size uprightInputSize) override;

    // -1 when the shader has no such active uniform; setting it then does nothing.
    int uniformLocation(const char* name) const;
    void setFlagUniform(bool flag, int location) { setInteger(flag ? 1 : 0, location); }
    // The "direct" loads for values the size hook computes. Every draw loads the stored uniforms
    // into the program on the GL queue, so this is the same queued store as the other setters;
    // it exists so the places that must not wait for a frame read as such.
    void setDirectUniform(graphics::Point value, int location) { setPoint(value, location); }
    void setDirectUniform(graphics::Size value, int location) { setSize(value, location); }
    void setDirectUniform(float value, int location) { setFloat(value, location); }

private:
    bool initWithFragmentShader(const std::string& fragmentShader);

    std::atomic<graphics::Point> sizeRatio_{graphics::Point{1, 1}};
    std::atomic<bool> flipSizeRatio_{false};
    int sizeRatioUniform_ = -1;
};
