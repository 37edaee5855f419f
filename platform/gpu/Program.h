#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/Error.h"

namespace gpu {

// A linked vertex + fragment program. Each pair of sources is compiled once per process and
// shared by every filter that uses it; filters keep their uniform values themselves. Made and
// asked for uniform locations from any thread (the GL work goes to the GL queue; the cache of
// locations is under mutex_); used for drawing on the GL queue only.
class Program {
public:
    // Attribute slots bound before linking, so vertex arrays never need a look-up.
    static constexpr unsigned kPositionAttribute = 0;
    static constexpr unsigned kTextureCoordinateAttribute = 1;
    static constexpr unsigned kTextureCoordinate2Attribute = 2;

    // Compiles and links on the GL queue. On failure answers nullptr, logs the shader log and,
    // when `error` is given, stores it there (domain "gpu", code 1 compile, 2 link).
    static std::shared_ptr<Program> create(const std::string& vertexShader, const std::string& fragmentShader,
                                           foundation::ErrorPtr* error = nullptr);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    unsigned name() const { return name_; }
    // -1 when the program has no such active uniform.
    int uniformIndex(const std::string& uniform) const;
    // The input samplers ("inputImageTexture", "inputImageTexture2"), found once when the program
    // is linked: every draw binds them, and a look-up by name each time would be pure overhead.
    int inputTextureUniform() const { return inputTextureUniform_; }
    int secondInputTextureUniform() const { return secondInputTextureUniform_; }
    // Makes the program current; call on the GL queue.
    void use() const;

private:
    Program() = default;
    unsigned name_ = 0;
    int inputTextureUniform_ = -1;
    int secondInputTextureUniform_ = -1;
    mutable std::mutex mutex_;
    mutable std::map<std::string, int> uniforms_;
};

// The standard vertex stage: passes `position` through and hands `inputTextureCoordinate` on as
// `textureCoordinate`.
extern const char* const kDefaultVertexShader;
// Samples `inputImageTexture` at `textureCoordinate`.
extern const char* const kPassthroughFragmentShader;

}  // namespace gpu
