/*
 * Implements the single-input shader filter. The upstream filter supplies the input geometry and
 * the first input texture. newFrameReadyAtTime draws that texture through the program into an
 * output framebuffer sized by sizeOfFBO, then passes the framebuffer's texture and size to the
 * enabled targets. Uniform values are kept per program and location and loaded again before each
 * draw. Read-back copies the framebuffer into CPU memory. On the fast path the image shares
 * renderTarget_, and preventRendering_ stops frames until that image lets go, which also drops the
 * framebuffer.
 */
#include "platform/gpu/ShaderFilter.h"

#include <GLES2/gl2.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/foundation/Log.h"
#include "platform/gpu/GlQueue.h"
#include "platform/gpu/PixelBufferPool.h"
#include "platform/gpu/TexelMapping.h"

namespace gpu {

namespace {

// Width and height are swapped for the quarter-turn rotations: a raw 640x480 input with
// RotateRight is 480x640 upright.
graphics::Size upright(graphics::Size raw, Rotation rotation) {
    return rotationSwapsWidthAndHeight(rotation) ? graphics::Size{raw.height, raw.width} : raw;
}

std::string pointerText(const void* p) {
    char text[32];
    // The pointer is formatted with %p for the debug log lines.
    std::snprintf(text, sizeof text, "%p", p);
    return text;
}

}  // namespace

std::shared_ptr<ShaderFilter> ShaderFilter::create(const std::string& fragmentShader,
                                                   foundation::ErrorPtr* error) {
    return create(kDefaultVertexShader, fragmentShader, error);
}

std::shared_ptr<ShaderFilter> ShaderFilter::create(const std::string& vertexShader,
                                                   const std::string& fragmentShader,
                                                   foundation::ErrorPtr* error) {
    std::shared_ptr<ShaderFilter> filter(new ShaderFilter());
    // If the program fails to build, the half-made filter is released here and the caller gets
    // nullptr.
    if (!filter->initWithShaders(vertexShader, fragmentShader, error)) return nullptr;
    return filter;
}

bool ShaderFilter::initWithShaders(const std::string& vertexShader, const std::string& fragmentShader,
                                   foundation::ErrorPtr* error) {
    program_ = Program::create(vertexShader, fragmentShader, error);
    return program_ != nullptr;
}

ShaderFilter::~ShaderFilter() = default;

// --- input role ---

void ShaderFilter::setInputTexture(std::shared_ptr<Texture> texture, int textureIndex) {
    // Only input 0 is kept; a texture for any other index is dropped silently, as setInputSize and
    // setInputRotation also do.
    if (textureIndex != 0) return;
    std::lock_guard lock(mutex_);
    firstInput_ = std::move(texture);
}

std::shared_ptr<Texture> ShaderFilter::firstInputTexture() const {
    std::lock_guard lock(mutex_);
    return firstInput_;
}

void ShaderFilter::setInputSize(graphics::Size size, int textureIndex) {
    if (textureIndex != 0) return;
    graphics::Size previous;
    {
        std::lock_guard lock(mutex_);
        // The upright size before the change is captured under the lock. The hook then runs after
        // the lock is released, so a size hook that calls inputSize() or another locked accessor
        // does not deadlock on the non-recursive mutex.
        previous = upright(rawInputSize_, inputRotation_);
        rawInputSize_ = size;
    }
    inputGeometryChanged(previous);
}

void ShaderFilter::setInputRotation(Rotation rotation, int textureIndex) {
    if (textureIndex != 0) return;
    graphics::Size previous;
    {
        std::lock_guard lock(mutex_);
        // A rotation change alone can change the upright size: a 640x480 input turned by
        // RotateLeft becomes 480x640 and triggers the hook.
        previous = upright(rawInputSize_, inputRotation_);
        inputRotation_ = rotation;
    }
    inputGeometryChanged(previous);
}

void ShaderFilter::inputGeometryChanged(graphics::Size previousUpright) {
    const auto now = inputSize();
    // With an empty size the hook never runs. The exchange below is skipped, so a pending
    // setNeedsSizeSetup request survives until a real size arrives.
    if (now.isEmpty()) return;
    // The exchange clears the request, so one setNeedsSizeSetup call gives exactly one extra hook
    // run, even at an unchanged size.
    const bool asked = sizeSetupNeeded_.exchange(false);
    if (now != previousUpright || asked) setupFilterForSize(now);
}

graphics::Size ShaderFilter::inputSize() const {
    std::lock_guard lock(mutex_);
    return upright(rawInputSize_, inputRotation_);
}

Rotation ShaderFilter::inputRotation() const {
    std::lock_guard lock(mutex_);
    return inputRotation_;
}

void ShaderFilter::forceProcessingAtSize(graphics::Size size) {
    std::lock_guard lock(mutex_);
    // Any empty size clears the forced size, so sizeOfFBO falls back to the upright input size.
    forcedSize_ = size.isEmpty() ? graphics::Size{} : size;
}

graphics::Size ShaderFilter::sizeOfFBO() const {
    std::lock_guard lock(mutex_);
    // Example: a forced 256x256 wins over a 1920x1080 input. With nothing forced, a 1920x1080
    // input with RotateLeft renders at 1080x1920.
    if (!forcedSize_.isEmpty()) return forcedSize_;
    return upright(rawInputSize_, inputRotation_);
}

std::array<float, 8> ShaderFilter::textureCoordinatesForInput() const {
    // These are the full-frame coordinates turned by the input rotation. The method is virtual so
    // a subclass can supply others, such as a crop region.
    return textureCoordinatesForRotation(inputRotation());
}

void ShaderFilter::endProcessing() {
    // This is forwarded to every target, enabled or not.
    for (const auto& [target, index] : targetsWithIndices()) target->endProcessing();
}

// --- rendering ---

bool ShaderFilter::hasInputsForRendering() const {
    return firstInputTexture() != nullptr;
}

void ShaderFilter::newFrameReadyAtTime(FrameTime time, int /*textureIndex*/) {
    GlQueue::assertCurrent();
    // Skipped frames are neither drawn nor passed on to targets.
    if (preventRendering_.load() || !hasInputsForRendering()) return;
    renderToTexture();
    {
        std::lock_guard lock(mutex_);
        // The CPU copy in renderTarget_ no longer matches the framebuffer, so the next fast
        // read-back reads it again.
        renderTargetFilled_ = false;
    }
    informTargetsAboutNewFrame(time);
}

std::shared_ptr<Framebuffer> ShaderFilter::outputFramebuffer(graphics::Size size) {
    // The size is rounded to whole pixels: a width of 639.6 gives a 640-pixel framebuffer.
    const int w = int(std::lround(size.width)), h = int(std::lround(size.height));
    std::lock_guard lock(mutex_);
    // The framebuffer is reused when its pixel size matches. Otherwise a new one replaces it, and
    // the CPU copy sized for the old one is dropped so a later fast read-back allocates one that
    // fits.
    if (framebuffer_ && framebuffer_->width() == w && framebuffer_->height() == h) return framebuffer_;
    framebuffer_ = Framebuffer::create(w, h);
    renderTarget_.reset();
    renderTargetFilled_ = false;
    return framebuffer_;
}

void ShaderFilter::renderToTexture() {
    GlQueue::assertCurrent();
    auto input = firstInputTexture();
    const auto size = sizeOfFBO();
    // With no input, or an empty size (no input size and nothing forced), nothing is drawn and the
    // framebuffer keeps its previous contents.
    if (!input || size.isEmpty()) return;
    auto framebuffer = outputFramebuffer(size);
    if (!framebuffer) return;
    drawPass(*program_, *framebuffer, *input, textureCoordinatesForInput());
}

void ShaderFilter::drawPass(const Program& program, const Framebuffer& target, const Texture& input,
                            const std::array<float, 8>& textureCoordinates, std::optional<bool> wholeTexels) {
    GlQueue::assertCurrent();
    target.bind();
    // glUniform calls act on the program in use, so use() has to come before applyUniforms.
    program.use();
    applyUniforms(program);
    // The input goes on texture unit 2, and the sampler uniform below is set to the same unit. An
    // explicit wholeTexels argument overrides the filter's own setting for input 0.
    bindInput(input, 2, wholeTexels.value_or(readsWholeTexels(0)), textureCoordinates, target);
    glUniform1i(program.inputTextureUniform(), 2);
    glEnableVertexAttribArray(Program::kPositionAttribute);
    glVertexAttribPointer(Program::kPositionAttribute, 2, GL_FLOAT, GL_FALSE, 0, fullFrameVertices().data());
    glEnableVertexAttribArray(Program::kTextureCoordinateAttribute);
    glVertexAttribPointer(Program::kTextureCoordinateAttribute, 2, GL_FLOAT, GL_FALSE, 0,
                          textureCoordinates.data());
    // A second coordinate array left enabled from a two-input draw would point at freed memory.
    glDisableVertexAttribArray(Program::kTextureCoordinate2Attribute);
    // Subclasses bind further inputs here and may enable the second coordinate array; it is
    // disabled again after the draw.
    bindAdditionalInputs(program, target);
    // Four vertices as a triangle strip in the order top left, top right, bottom left, bottom
    // right give two triangles covering the whole target.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(Program::kTextureCoordinate2Attribute);
}

void ShaderFilter::bindInput(const Texture& input, unsigned unit, bool wholeTexels,
                             const std::array<float, 8>& textureCoordinates, const Framebuffer& target) {
    GlQueue::assertCurrent();
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, input.name());
    // Nearest sampling is used only when the shader declared whole-texel reads and these
    // coordinates map the target's pixels onto the input's texels; otherwise the texture keeps
    // filtering.
    input.setNearestSampling(wholeTexels &&
                             mapsPixelsOntoTexels(textureCoordinates, input.width(), input.height(),
                                                  target.width(), target.height()));
}

void ShaderFilter::informTargetsAboutNewFrame(FrameTime time) {
    GlQueue::assertCurrent();
    // Size, texture and target list are read once before the loops, so both loops work from the
    // same values.
    const auto size = outputFrameSize();
    const auto texture = outputTexture();
    const auto targets = targetsWithIndices();
    const auto ignored = targetToIgnoreForUpdates();
    // Every target gets the texture before any renders, so a target fed twice by us sees both.
    for (const auto& [target, index] : targets) {
        if (!target->enabled()) continue;
        target->setInputSize(size, index);
        target->setInputTexture(texture, index);
    }
    for (const auto& [target, index] : targets) {
        // targetToIgnoreForUpdates still gets the size and texture in the first loop; it is only
        // left out of the render call.
        if (target == ignored || !target->enabled()) continue;
        target->newFrameReadyAtTime(time, index);
    }
}

std::shared_ptr<Texture> ShaderFilter::outputTexture() const {
    std::lock_guard lock(mutex_);
    // This is nullptr until the first draw makes a framebuffer, and again after destroyFilterFBO.
    return framebuffer_ ? framebuffer_->texture() : nullptr;
}

graphics::Size ShaderFilter::outputFrameSize() const {
    {
        std::lock_guard lock(mutex_);
        // The real framebuffer's size wins. Before any draw it is the size the next draw would
        // use.
        if (framebuffer_) return {float(framebuffer_->width()), float(framebuffer_->height())};
    }
    return sizeOfFBO();
}

bool ShaderFilter::hasFramebuffer() const {
    std::lock_guard lock(mutex_);
    return framebuffer_ != nullptr;
}

void ShaderFilter::destroyFilterFBO() {
    // The reset runs synchronously on the GL queue. It also drops the CPU copy, so the next fast
    // read-back allocates a new one.
    GlQueue::shared().runSync([this] {
        std::lock_guard lock(mutex_);
        framebuffer_.reset();
        renderTarget_.reset();
        renderTargetFilled_ = false;
    });
}

// --- uniforms ---

void ShaderFilter::storeUniform(const std::string& uniform, const std::shared_ptr<Program>& program,
                                UniformValue value) {
    // A null program means the filter's own program; with neither, the value is dropped.
    auto target = program ? program : program_;
    if (!target) return;
    // The queued lambda holds this strong reference, so the filter outlives a store still waiting
    // on the GL queue.
    auto self = std::static_pointer_cast<ShaderFilter>(weak_from_this().lock());
    if (!self) {
        // Not owned yet (a subclass setting defaults before its factory hands it out): apply
        // now, while this object is certainly alive.
        GlQueue::shared().runSync([&] {
            const int location = target->uniformIndex(uniform);
            // An unknown uniform name (location < 0) is dropped. A repeated name replaces its
            // earlier value, since the key is the program and the location.
            if (location >= 0) uniforms_[{target.get(), location}] = std::move(value);
        });
        return;
    }
    // The store is queued, or run inline when already on the GL queue, so uniforms_ is only
    // touched on the GL queue and stores land in call order.
    GlQueue::shared().runAsyncOrInline([self, target, uniform, value = std::move(value)] {
        const int location = target->uniformIndex(uniform);
        if (location < 0) return;
        self->uniforms_[{target.get(), location}] = value;
    });
}

void ShaderFilter::storeUniformAt(int location, UniformValue value) {
    // A negative location or a filter without a program stores nothing.
    if (location < 0 || !program_) return;
    auto self = std::static_pointer_cast<ShaderFilter>(weak_from_this().lock());
    if (!self) {
        GlQueue::shared().runSync([&] { uniforms_[{program_.get(), location}] = std::move(value); });
        return;
    }
    GlQueue::shared().runAsyncOrInline([self, location, value = std::move(value)] {
        self->uniforms_[{self->program_.get(), location}] = value;
    });
}

void ShaderFilter::setFloat(float value, int location) {
    // The location-based setters store into the same map as the named ones, keyed by the filter's
    // own program.
    storeUniformAt(location, {UniformValue::Kind::Float, {value}, 0});
}

void ShaderFilter::setInteger(int value, int location) {
    storeUniformAt(location, {UniformValue::Kind::Int, {}, value});
}

void ShaderFilter::setPoint(graphics::Point value, int location) {
    storeUniformAt(location, {UniformValue::Kind::Vec2, {value.x, value.y}, 0});
}

void ShaderFilter::setSize(graphics::Size value, int location) {
    storeUniformAt(location, {UniformValue::Kind::Vec2, {value.width, value.height}, 0});
}

void ShaderFilter::applyUniforms(const Program& program) const {
    // Entries are sorted by program pointer, then location. lower_bound from INT_MIN finds this
    // program's first entry, and the loop stops at the next program's, so values stored for other
    // programs wait for their own draws.
    for (auto it = uniforms_.lower_bound({&program, INT_MIN});
         it != uniforms_.end() && it->first.first == &program; ++it) {
        const int location = it->first.second;
        const auto& v = it->second;
        switch (v.kind) {
            case UniformValue::Kind::Float:
                glUniform1f(location, v.floats[0]);
                break;
            case UniformValue::Kind::Int:
                glUniform1i(location, v.integer);
                break;
            case UniformValue::Kind::Vec2:
                // Vec2, Vec3, Vec4 and Mat4 read the first 2, 3, 4 and 16 floats; the setters
                // above fill exactly that many.
                glUniform2fv(location, 1, v.floats.data());
                break;
            case UniformValue::Kind::Vec3:
                glUniform3fv(location, 1, v.floats.data());
                break;
            case UniformValue::Kind::Vec4:
                glUniform4fv(location, 1, v.floats.data());
                break;
            case UniformValue::Kind::Mat4:
                // GL_FALSE means the 16 floats are taken in column-major order as given.
                glUniformMatrix4fv(location, 1, GL_FALSE, v.floats.data());
                break;
            case UniformValue::Kind::FloatArray:
                // The count is the vector's length, so a 5-element array loads elements 0 to 4 of
                // the uniform.
                glUniform1fv(location, GLsizei(v.floats.size()), v.floats.data());
                break;
        }
    }
}

void ShaderFilter::setFloat(float value, const std::string& uniform,
                            const std::shared_ptr<Program>& program) {
    storeUniform(uniform, program, {UniformValue::Kind::Float, {value}, 0});
}

void ShaderFilter::setInteger(int value, const std::string& uniform,
                              const std::shared_ptr<Program>& program) {
    storeUniform(uniform, program, {UniformValue::Kind::Int, {}, value});
}

void ShaderFilter::setPoint(graphics::Point value, const std::string& uniform,
                            const std::shared_ptr<Program>& program) {
    storeUniform(uniform, program, {UniformValue::Kind::Vec2, {value.x, value.y}, 0});
}

void ShaderFilter::setSize(graphics::Size value, const std::string& uniform,
                           const std::shared_ptr<Program>& program) {
    storeUniform(uniform, program, {UniformValue::Kind::Vec2, {value.width, value.height}, 0});
}

void ShaderFilter::setVec3(std::array<float, 3> value, const std::string& uniform,
                           const std::shared_ptr<Program>& program) {
    storeUniform(uniform, program, {UniformValue::Kind::Vec3, {value.begin(), value.end()}, 0});
}

void ShaderFilter::setVec4(std::array<float, 4> value, const std::string& uniform,
                           const std::shared_ptr<Program>& program) {
    storeUniform(uniform, program, {UniformValue::Kind::Vec4, {value.begin(), value.end()}, 0});
}

void ShaderFilter::setMatrix4(std::array<float, 16> value, const std::string& uniform,
                              const std::shared_ptr<Program>& program) {
    storeUniform(uniform, program, {UniformValue::Kind::Mat4, {value.begin(), value.end()}, 0});
}

void ShaderFilter::setFloatArray(std::vector<float> values, const std::string& uniform,
                                 const std::shared_ptr<Program>& program) {
    // An empty array stores nothing, which leaves any earlier value for this uniform in place.
    if (values.empty()) return;
    storeUniform(uniform, program, {UniformValue::Kind::FloatArray, std::move(values), 0});
}

// --- read-back ---

std::shared_ptr<uint8_t> ShaderFilter::renderTarget() const {
    std::lock_guard lock(mutex_);
    return renderTarget_;
}

std::shared_ptr<uint8_t> ShaderFilter::renderTargetForUnlock() const {
    std::lock_guard lock(mutex_);
    return renderTargetForUnlock_;
}

// The copy is the framebuffer's full pixel size in tightly packed RGBA at 4 bytes a pixel, so
// 1280x720 needs 3,686,400 bytes. glReadPixels returns framebuffer row 0 first, which
// fullFrameVertices places at the picture's top.
graphics::ImagePtr ShaderFilter::copyOfOutput(graphics::ImageOrientation orientation) {
    GlQueue::assertCurrent();
    std::shared_ptr<Framebuffer> framebuffer;
    {
        std::lock_guard lock(mutex_);
        framebuffer = framebuffer_;
    }
    // Before any draw there is nothing to copy, and the result is nullptr.
    if (!framebuffer) return nullptr;
    const int w = framebuffer->width(), h = framebuffer->height();
    auto pixels = PixelBufferPool::acquire(size_t(w) * size_t(h) * 4);
    framebuffer->bind();
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.get());
    return graphics::Image::wrap(w, h, graphics::PixelFormat::RGBA, size_t(w) * 4, std::move(pixels), 1,
                                 orientation);
}

graphics::ImagePtr ShaderFilter::newImageFromCurrentlyProcessedOutput(
    graphics::ImageOrientation orientation) {
    graphics::ImagePtr result;
    // The whole read-back runs on the GL queue, and the caller waits for it.
    GlQueue::shared().runSync([&] {
        std::shared_ptr<Framebuffer> framebuffer;
        std::shared_ptr<uint8_t> outstanding;
        {
            std::lock_guard lock(mutex_);
            framebuffer = framebuffer_;
            outstanding = renderTargetForUnlock_;
        }
        const bool prepared = preparedForCapture_.load();
        foundation::logDebug("gpu", "f.newCGImageFrom: " + description() +
                                        ", pre: " + (prepared ? "1" : "0") +
                                        ", ren: " + pointerText(renderTarget().get()));
        // The fast path needs both the queue's fast texture upload support and
        // prepareForImageCapture.
        const bool fast = GlQueue::shared().supportsFastTextureUpload() && prepared;
        if (fast && outstanding) {
            // One image already shares this filter's pixels and will release them once; a second
            // sharer would release them twice. The caller gets its own copy of the same frame.
            int w = 0, h = 0;
            {
                std::lock_guard lock(mutex_);
                // The held size is taken from the read that filled the outstanding buffer. The
                // current framebuffer may since have been resized or dropped.
                w = heldWidth_, h = heldHeight_;
            }
            auto copy = PixelBufferPool::acquire(size_t(w) * size_t(h) * 4);
            std::memcpy(copy.get(), outstanding.get(), size_t(w) * size_t(h) * 4);
            result = graphics::Image::wrap(w, h, graphics::PixelFormat::RGBA, size_t(w) * 4, std::move(copy),
                                           1, orientation);
            return;
        }
        // Without a framebuffer (no frame drawn yet), the result is nullptr.
        if (!framebuffer) return;
        const int w = framebuffer->width(), h = framebuffer->height();
        if (!fast) {
            result = copyOfOutput(orientation);
            return;
        }
        // This blocks until all earlier GL commands, including the last draw, have completed.
        glFinish();
        std::shared_ptr<uint8_t> target;
        {
            std::lock_guard lock(mutex_);
            // The CPU copy is allocated only when missing, at the current framebuffer size, and
            // kept across frames; outputFramebuffer and destroyFilterFBO drop it.
            if (!renderTarget_) {
                renderTarget_ = PixelBufferPool::acquire(size_t(w) * size_t(h) * 4);
                renderTargetFilled_ = false;
            }
            target = renderTarget_;
        }
        {
            std::lock_guard lock(mutex_);
            // Pixels are read once per drawn frame: repeated fast read-backs of the same frame
            // reuse the buffer, and newFrameReadyAtTime clears the flag after each draw.
            if (!renderTargetFilled_) {
                framebuffer->bind();
                glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, target.get());
                renderTargetFilled_ = true;
            }
            // This records which buffer the outstanding image holds and its size, for a second
            // caller's copy and for the unlock.
            renderTargetForUnlock_ = target;
            heldWidth_ = w;
            heldHeight_ = h;
        }
        // Frames are skipped from here until unlockRenderTarget, so the framebuffer keeps this
        // frame.
        preventRendering_.store(true);
        // The image's pixels keep the buffer and the filter alive; letting go of the last
        // reference runs the unlock below with this image's own buffer.
        auto self = std::static_pointer_cast<ShaderFilter>(shared_from_this());
        // This shared_ptr aliases the buffer with a deleter that frees nothing. The deleter
        // captures self and target, so both live as long as the image's pixels; when the image
        // lets go, the deleter runs unlockRenderTarget, and target's own reference goes
        // afterwards.
        std::shared_ptr<uint8_t> shared(target.get(),
                                        [self, target](uint8_t*) { self->unlockRenderTarget(target); });
        result = graphics::Image::wrap(w, h, graphics::PixelFormat::RGBA, size_t(w) * 4, std::move(shared), 1,
                                       orientation);
    });
    return result;
}

void ShaderFilter::unlockRenderTarget(const std::shared_ptr<uint8_t>& heldTarget) {
    {
        std::lock_guard lock(mutex_);
        foundation::logDebug("gpu", "f.UnlockCallback: " + description() +
                                        ", r: " + pointerText(renderTarget_.get()) +
                                        ", ru: " + pointerText(renderTargetForUnlock_.get()) + " (" +
                                        std::to_string(heldTarget.use_count()) + ")");
        // The record is cleared only when the released image held the recorded buffer, so a late
        // release does not clear the record for a newer one.
        if (renderTargetForUnlock_ == heldTarget) renderTargetForUnlock_.reset();
    }
    // The framebuffer and CPU copy are then dropped, so the next frame makes fresh ones.
    destroyFilterFBO();
    preventRendering_.store(false);
}

// --- second read-back, at the input size turned on its side ---

graphics::Size ShaderFilter::sizeOfFBO2() const {
    // This is the upright input size with width and height swapped: an upright 1080x1920 input
    // gives 1920x1080.
    const auto size = inputSize();
    return {size.height, size.width};
}

void ShaderFilter::setFilterFBO2() {
    GlQueue::shared().runSync([this] {
        const auto size = sizeOfFBO2();
        std::shared_ptr<Framebuffer> framebuffer;
        {
            std::lock_guard lock(mutex_);
            // The framebuffer is made at the swapped size only when none exists; an existing one
            // keeps whatever size it has.
            if (!framebuffer_) framebuffer_ = Framebuffer::create(int(size.width), int(size.height));
            framebuffer = framebuffer_;
        }
        if (!framebuffer) return;
        framebuffer->bind();
        // The framebuffer is left bound, with the viewport at the swapped size, for the read that
        // follows.
        glViewport(0, 0, GLsizei(size.width), GLsizei(size.height));
    });
}

graphics::ImagePtr ShaderFilter::imageFromCurrentlyProcessedOutputWithOrientation2(
    graphics::ImageOrientation orientation) {
    graphics::ImagePtr result;
    GlQueue::shared().runSync([&] {
        const auto size = sizeOfFBO2();
        const int w = int(size.width), h = int(size.height);
        // There is nothing to read until an input size is known.
        if (w <= 0 || h <= 0) return;
        setFilterFBO2();
        if (!hasFramebuffer()) return;
        // Sized for the swapped size whatever the framebuffer's own: GL clips the read to the
        // framebuffer, never the buffer.
        auto pixels = PixelBufferPool::acquire(size_t(w) * size_t(h) * 4);
        // The buffer is zeroed first, so any area the read does not cover comes back as
        // transparent black.
        std::memset(pixels.get(), 0, size_t(w) * size_t(h) * 4);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.get());
        result = graphics::Image::wrap(w, h, graphics::PixelFormat::RGBA, size_t(w) * 4, std::move(pixels), 1,
                                       orientation);
    });
    return result;
}

graphics::ImagePtr ShaderFilter::imageFromCurrentlyProcessedOutput2(int deviceOrientation) {
    auto orientation = graphics::ImageOrientation::Up;
    // Any other value, 1 included, gives Up.
    switch (deviceOrientation) {
        case 4:
            orientation = graphics::ImageOrientation::Right;
            break;  // landscape right
        case 3:
            orientation = graphics::ImageOrientation::Left;
            break;  // landscape left
        case 2:
            orientation = graphics::ImageOrientation::Down;
            break;  // upside down
        default:
            break;
    }
    return imageFromCurrentlyProcessedOutputWithOrientation2(orientation);
}

}  // namespace gpu
