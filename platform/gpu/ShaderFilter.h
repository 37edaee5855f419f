#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/gpu/Filter.h"
#include "platform/gpu/Framebuffer.h"
#include "platform/gpu/Program.h"

namespace gpu {

// A single-input filter: renders its input through one fragment shader into its own
// framebuffer and hands that to its targets. Subclasses make themselves through a factory that
// calls initWithShaders() and answer the size hook where they need the input size.
//
// Threads: frames render on the GL queue (debug builds assert it at newFrameReadyAtTime, the draw
// and the read-back copy). Any thread may configure the filter: the input geometry, forced size,
// framebuffer and read-back buffers are under mutex_, the switches are atomic, and uniforms set
// anywhere are stored on the GL queue, the only place they are read.
class ShaderFilter : public Filter {
    TN_OBJECT(ShaderFilter, Filter);

public:
    // With the standard vertex stage. nullptr (with the shader log in `error` and the log) when
    // the program does not build.
    static std::shared_ptr<ShaderFilter> create(const std::string& fragmentShader,
                                                foundation::ErrorPtr* error = nullptr);
    static std::shared_ptr<ShaderFilter> create(const std::string& vertexShader,
                                                const std::string& fragmentShader,
                                                foundation::ErrorPtr* error = nullptr);
    ~ShaderFilter() override;

    // Input role.
    void newFrameReadyAtTime(FrameTime time, int textureIndex) override;
    void setInputTexture(std::shared_ptr<Texture> texture, int textureIndex) override;
    void setInputSize(graphics::Size size, int textureIndex) override;
    void setInputRotation(Rotation rotation, int textureIndex) override;
    bool enabled() const override { return enabled_.load(); }
    void setEnabled(bool enabled) { enabled_.store(enabled); }
    void endProcessing() override;

    // Size of the first input as shown upright (after the input rotation), in pixels.
    graphics::Size inputSize() const;
    Rotation inputRotation() const;
    void forceProcessingAtSize(graphics::Size size) override;
    void destroyFilterFBO() override;
    bool hasFramebuffer() const;

    // Output role.
    std::shared_ptr<Texture> outputTexture() const override;
    graphics::Size outputFrameSize() const override;

    // Uniforms by name, for the filter's program or another of its programs. They are applied on
    // the GL queue in the order they were set (at once when the caller is on it), and every draw
    // loads them again, so filters sharing a compiled program never see each other's values.
    const std::shared_ptr<Program>& program() const { return program_; }
    void setFloat(float value, const std::string& uniform, const std::shared_ptr<Program>& program = nullptr);
    void setInteger(int value, const std::string& uniform, const std::shared_ptr<Program>& program = nullptr);
    void setPoint(graphics::Point value, const std::string& uniform,
                  const std::shared_ptr<Program>& program = nullptr);
    void setSize(graphics::Size value, const std::string& uniform,
                 const std::shared_ptr<Program>& program = nullptr);
    void setVec3(std::array<float, 3> value, const std::string& uniform,
                 const std::shared_ptr<Program>& program = nullptr);
    void setVec4(std::array<float, 4> value, const std::string& uniform,
                 const std::shared_ptr<Program>& program = nullptr);
    void setMatrix4(std::array<float, 16> value, const std::string& uniform,
                    const std::shared_ptr<Program>& program = nullptr);
    void setFloatArray(std::vector<float> values, const std::string& uniform,
                       const std::shared_ptr<Program>& program = nullptr);
    // The same for the filter's own program by a location looked up once with
    // program()->uniformIndex(); a negative location (a uniform the shader lacks) is ignored.
    void setFloat(float value, int location);
    void setInteger(int value, int location);
    void setPoint(graphics::Point value, int location);
    void setSize(graphics::Size value, int location);

    // Says that the shader reads input 0 or 1 only at its own texture coordinate and whole texels
    // away from it. Where a frame then maps pixels onto texels, the input is sampled without
    // filtering: the same values, at a fraction of the cost on a software rasteriser.
    void setReadsWholeTexels(int textureIndex, bool whole) {
        wholeTexels_[textureIndex == 0 ? 0 : 1].store(whole);
    }

    // Read-back. While kept for read-back and the fast path is on, a read-back hands out the
    // rendered pixels without a copy and holds rendering back until that image is released.
    void prepareForImageCapture() override { preparedForCapture_.store(true); }
    void deprepareForImageCapture() override { preparedForCapture_.store(false); }
    bool isPreparedForImageCapture() const { return preparedForCapture_.load(); }
    void setPreventRendering(bool prevent) { preventRendering_.store(prevent); }
    bool preventRendering() const { return preventRendering_.load(); }
    // The CPU copy of the output that fast read-backs share, and the one an outstanding image holds.
    std::shared_ptr<uint8_t> renderTarget() const;
    std::shared_ptr<uint8_t> renderTargetForUnlock() const;
    graphics::ImagePtr newImageFromCurrentlyProcessedOutput(
        graphics::ImageOrientation orientation = graphics::ImageOrientation::Up) override;

    // A second read-back at the input size turned on its side: makes the framebuffer at that
    // size when there is none, and copies the pixels (straight RGBA). The device-orientation form
    // takes the platform's device orientation (2 upside down, 3 landscape left, 4 landscape right).
    graphics::Size sizeOfFBO2() const;
    void setFilterFBO2();
    graphics::ImagePtr imageFromCurrentlyProcessedOutputWithOrientation2(
        graphics::ImageOrientation orientation);
    graphics::ImagePtr imageFromCurrentlyProcessedOutput2(int deviceOrientation);

protected:
    ShaderFilter() = default;
    bool initWithShaders(const std::string& vertexShader, const std::string& fragmentShader,
                         foundation::ErrorPtr* error);

    // The size hook: runs (on the caller's thread, usually the GL queue) when the upright input
    // size changes to a non-empty size, and once more after setNeedsSizeSetup().
    virtual void setupFilterForSize(graphics::Size /*uprightInputSize*/) {}
    // For a setting the size hook reads: the hook runs again with the next input size, even an
    // unchanged one, so the change reaches the next frame. Any thread.
    void setNeedsSizeSetup() { sizeSetupNeeded_.store(true); }
    // The size the output renders at: the forced size, else the upright input size.
    virtual graphics::Size sizeOfFBO() const;
    virtual std::array<float, 8> textureCoordinatesForInput() const;
    // Whether every input needed for a draw is present.
    virtual bool hasInputsForRendering() const;
    // Draws the current inputs into the output framebuffer; on the GL queue.
    virtual void renderToTexture();
    // Binds inputs beyond the first for a draw with `program` into `target`.
    virtual void bindAdditionalInputs(const Program& /*program*/, const Framebuffer& /*target*/) {}
    // Whether the shader reads the input at `textureIndex` at whole texels only (as set above).
    virtual bool readsWholeTexels(int textureIndex) const {
        return wholeTexels_[textureIndex == 0 ? 0 : 1].load();
    }
    // Binds `input` to texture unit `unit` for a draw into `target` at `textureCoordinates`; a
    // shader reading whole texels reads it unfiltered where that reads the same values. On the GL queue.
    static void bindInput(const Texture& input, unsigned unit, bool wholeTexels,
                          const std::array<float, 8>& textureCoordinates, const Framebuffer& target);
    virtual void informTargetsAboutNewFrame(FrameTime time);

    // One full-frame draw of `input` through `program` into `target`; on the GL queue. The input
    // is read at whole texels when `wholeTexels` says so, else as readsWholeTexels(0) says.
    void drawPass(const Program& program, const Framebuffer& target, const Texture& input,
                  const std::array<float, 8>& textureCoordinates,
                  std::optional<bool> wholeTexels = std::nullopt);
    // The output framebuffer at `size`, made when missing or of another size.
    std::shared_ptr<Framebuffer> outputFramebuffer(graphics::Size size);
    std::shared_ptr<Texture> firstInputTexture() const;

private:
    struct UniformValue {
        enum class Kind { Float, Int, Vec2, Vec3, Vec4, Mat4, FloatArray } kind = Kind::Float;
        std::vector<float> floats;
        int integer = 0;
    };
    void storeUniform(const std::string& uniform, const std::shared_ptr<Program>& program,
                      UniformValue value);
    void storeUniformAt(int location, UniformValue value);
    void applyUniforms(const Program& program) const;
    void inputGeometryChanged(graphics::Size previousUpright);
    void unlockRenderTarget(const std::shared_ptr<uint8_t>& heldTarget);
    graphics::ImagePtr copyOfOutput(graphics::ImageOrientation orientation);

    std::shared_ptr<Program> program_;
    std::atomic<bool> enabled_{true};
    std::atomic<bool> preparedForCapture_{false};
    std::atomic<bool> preventRendering_{false};
    std::atomic<bool> sizeSetupNeeded_{false};
    std::atomic<bool> wholeTexels_[2] = {false, false};

    mutable std::mutex mutex_;
    graphics::Size rawInputSize_;
    Rotation inputRotation_ = Rotation::None;
    graphics::Size forcedSize_;
    std::shared_ptr<Texture> firstInput_;
    std::shared_ptr<Framebuffer> framebuffer_;
    std::shared_ptr<uint8_t> renderTarget_;
    bool renderTargetFilled_ = false;
    std::shared_ptr<uint8_t> renderTargetForUnlock_;
    int heldWidth_ = 0;
    int heldHeight_ = 0;

    // Touched on the GL queue only.
    std::map<std::pair<const Program*, int>, UniformValue> uniforms_;
};

}  // namespace gpu
