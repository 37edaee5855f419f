/*
 * Compiles and links shader pairs on the GL queue and caches each program by its exact vertex and
 * fragment source for the life of the process. create checks the cache, does all GL work in one
 * runSync that reports a failure code and log, turns a failure into a logged error, and inserts a
 * success under cacheMutex. Uniform locations are fetched on the queue once per name and
 * remembered per program; the GL name is deleted on the queue when the program goes.
 */
#include "platform/gpu/Program.h"

#include <GLES2/gl2.h>

#include <utility>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/gpu/GlQueue.h"

namespace gpu {

const char* const kDefaultVertexShader = R"(
attribute vec4 position;
attribute vec4 inputTextureCoordinate;
varying vec2 textureCoordinate;
void main() {
    gl_Position = position;
    textureCoordinate = inputTextureCoordinate.xy;
}
)";

const char* const kPassthroughFragmentShader = R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
void main() {
    gl_FragColor = texture2D(inputImageTexture, textureCoordinate);
}
)";

namespace {

// The buffer is at least one zero-filled char, so text.data() is a terminated string even when the
// driver reports an empty log.
std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(size_t(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, GLsizei(text.size()), nullptr, text.data());
    return text.data();
}

std::string programLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(size_t(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program, GLsizei(text.size()), nullptr, text.data());
    return text.data();
}

// Answers 0 on failure, after filling *log and deleting the shader; callers test for 0.
GLuint compile(GLenum kind, const std::string& source, std::string* log) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        *log = shaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Programs live as long as the process: there are a few dozen shaders at most, and recompiling
// one each time a lens is duplicated would stall the preview.
std::mutex cacheMutex;
// Allocated and never destroyed, so programs stay cached through exit.
std::map<std::pair<std::string, std::string>, std::shared_ptr<Program>>& cache() {
    static auto* programs = new std::map<std::pair<std::string, std::string>, std::shared_ptr<Program>>();
    return *programs;
}

}  // namespace

std::shared_ptr<Program> Program::create(const std::string& vertexShader, const std::string& fragmentShader,
                                         foundation::ErrorPtr* error) {
    const auto key = std::make_pair(vertexShader, fragmentShader);
    {
        std::lock_guard lock(cacheMutex);
        // The key is the full source text, so sources differing by a single byte compile
        // separately.
        if (auto it = cache().find(key); it != cache().end()) return it->second;
    }
    std::shared_ptr<Program> program(new Program());
    int failure = 0;
    std::string log;
    // Captured by reference, which holds because runSync waits for the work.
    GlQueue::shared().runSync([&] {
        // Without a context no GL call is made, and the failure carries code 1, the same as a
        // compile error.
        if (!GlQueue::shared().hasContext()) {
            failure = 1;
            log = "no GL context: " + GlQueue::shared().contextError();
            return;
        }
        std::string stageLog;
        GLuint vs = compile(GL_VERTEX_SHADER, vertexShader, &stageLog);
        if (!vs) {
            failure = 1;
            log = "vertex shader: " + stageLog;
            return;
        }
        GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentShader, &stageLog);
        if (!fs) {
            glDeleteShader(vs);
            failure = 1;
            log = "fragment shader: " + stageLog;
            return;
        }
        GLuint name = glCreateProgram();
        glAttachShader(name, vs);
        glAttachShader(name, fs);
        // Attribute locations only take effect if bound before glLinkProgram, which is why they
        // come first.
        glBindAttribLocation(name, kPositionAttribute, "position");
        glBindAttribLocation(name, kTextureCoordinateAttribute, "inputTextureCoordinate");
        glBindAttribLocation(name, kTextureCoordinate2Attribute, "inputTextureCoordinate2");
        glLinkProgram(name);
        // Still attached, the shaders are only flagged here; GL frees them along with the program.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = GL_FALSE;
        glGetProgramiv(name, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            failure = 2;
            log = "link: " + programLog(name);
            glDeleteProgram(name);
            return;
        }
        // On every failure path name_ stays 0, so the discarded program's destructor does nothing.
        program->name_ = name;
        program->inputTextureUniform_ = glGetUniformLocation(name, "inputImageTexture");
        program->secondInputTextureUniform_ = glGetUniformLocation(name, "inputImageTexture2");
    });
    if (failure) {
        foundation::logError("gpu", "shader program failed, " + log);
        if (error) *error = foundation::makeError("gpu", failure, log);
        return nullptr;
    }
    std::lock_guard lock(cacheMutex);
    // emplace never replaces: if another thread cached the same pair first, its program is
    // returned, and this one is destroyed, its GL name handed back through the destructor.
    auto [it, inserted] = cache().emplace(key, program);
    return it->second;
}

Program::~Program() {
    if (name_ == 0) return;
    // The name is copied into the job because the Program is gone by the time it runs;
    // runAsyncOrInline lets the destructor run on any thread, the GL queue included, without
    // waiting.
    GlQueue::shared().runAsyncOrInline([name = name_] { glDeleteProgram(name); });
}

int Program::uniformIndex(const std::string& uniform) const {
    {
        std::lock_guard lock(mutex_);
        if (auto it = uniforms_.find(uniform); it != uniforms_.end()) return it->second;
    }
    int location = -1;
    // A miss costs a round trip to the GL queue; a -1 answer is cached as well, so a missing
    // uniform is asked of GL only once per program.
    GlQueue::shared().runSync([&] { location = glGetUniformLocation(name_, uniform.c_str()); });
    std::lock_guard lock(mutex_);
    uniforms_[uniform] = location;
    return location;
}

void Program::use() const {
    // Drawing state is per context, so a call from another thread would change nothing that the GL
    // queue renders.
    GlQueue::assertCurrent();
    glUseProgram(name_);
}

}  // namespace gpu
