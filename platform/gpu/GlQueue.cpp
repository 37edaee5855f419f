/*
 * Runs all GL work on one detached thread that owns a surfaceless OpenGL ES 2.0 context. The
 * constructor starts that thread and blocks until context creation has finished, successfully or
 * not, so queries on the shared queue see final values. Jobs wait in a FIFO under mutex_ and run
 * one at a time. runAsync only posts; runAsyncOrInline and runSync run the work at once when
 * called on the queue thread. Otherwise runSync waits for the work and rethrows what it threw.
 */
#include "platform/gpu/GlQueue.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <exception>

#include "platform/foundation/Log.h"
#include "platform/foundation/Thread.h"

namespace gpu {

GlQueue& GlQueue::shared() {
    // Never deleted, so the queue and its thread stay for the life of the process; the
    // function-local static makes the first call thread-safe.
    static GlQueue* queue = new GlQueue();
    return *queue;
}

GlQueue::GlQueue() {
    std::promise<void> ready;
    auto started = ready.get_future();
    thread_ = foundation::startThread([this, &ready] { threadMain(&ready); });
    threadId_ = thread_.get_id();
    // Returns once threadMain has tried the context; on failure the loop still runs jobs, only
    // without a current context.
    started.wait();
    // The thread lives as long as the process; nothing joins it.
    thread_.detach();
}

void GlQueue::createContext() {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        contextError_ = "EGL has no eglGetPlatformDisplayEXT";
        return;
    }
    // Surfaceless: we only ever draw into framebuffer objects, so no window system is needed and
    // the same code runs headless and on a desktop GPU.
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        contextError_ = "no surfaceless EGL display (error " + std::to_string(eglGetError()) + ")";
        return;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        contextError_ = "EGL cannot bind OpenGL ES";
        return;
    }
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        contextError_ = "no OpenGL ES 2.0 context (EGL error " + std::to_string(eglGetError()) + ")";
        return;
    }
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        contextError_ = "cannot make the context current (EGL error " + std::to_string(eglGetError()) + ")";
        return;
    }
    hasContext_ = true;
    if (auto* r = glGetString(GL_RENDERER)) renderer_ = reinterpret_cast<const char*>(r);
    if (auto* e = glGetString(GL_EXTENSIONS)) extensions_ = reinterpret_cast<const char*>(e);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    // Read-back and upload rows are taken as 4-byte aligned, which RGBA rows always are (4 bytes
    // per pixel).
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    foundation::logInfo("gpu", "OpenGL ES context on " + renderer_);
}

void GlQueue::threadMain(std::promise<void>* ready) {
    createContext();
    if (!hasContext_) foundation::logError("gpu", "no GL context: " + contextError_);
    ready->set_value();
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            // The predicate covers spurious wakeups. The job runs after the lock is dropped, so
            // posting from other threads or from the job itself does not block.
            wake_.wait(lock, [this] { return !jobs_.empty(); });
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // An exception from a posted job is logged and the loop goes on; runSync jobs catch their
        // own first and hand them to the caller.
        try {
            job();
        } catch (const std::exception& e) {
            foundation::logError("gpu", std::string("GL queue work failed: ") + e.what());
        } catch (...) {
            foundation::logError("gpu", "GL queue work failed");
        }
    }
}

bool GlQueue::isCurrent() const {
    return std::this_thread::get_id() == threadId_;
}

bool GlQueue::hasExtension(std::string_view name) const {
    size_t pos = 0;
    // Accepts whole space-separated names only: "GL_OES_foo" does not match inside
    // "GL_OES_foo_bar". After such a partial match the search resumes at its end.
    while ((pos = extensions_.find(name, pos)) != std::string::npos) {
        const size_t end = pos + name.size();
        const bool startOk = pos == 0 || extensions_[pos - 1] == ' ';
        const bool endOk = end == extensions_.size() || extensions_[end] == ' ';
        if (startOk && endOk) return true;
        pos = end;
    }
    return false;
}

void GlQueue::runAsync(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(work));
    }
    wake_.notify_one();
}

void GlQueue::runAsyncOrInline(std::function<void()> work) {
    // Inline on the queue thread, so a destructor running there frees GL names at once.
    if (isCurrent()) {
        work();
    } else {
        runAsync(std::move(work));
    }
}

void GlQueue::runSync(const std::function<void()>& work) {
    // Posting and waiting from the queue thread would never finish, because the queue would be
    // waiting for itself.
    if (isCurrent()) {
        work();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    std::exception_ptr failure;
    // The job captures locals by reference; that holds because this call does not return until
    // done is set.
    runAsync([&] {
        try {
            work();
        } catch (...) {
            // Caught here so the waiter still wakes and gets the exception, instead of the queue
            // only logging it.
            failure = std::current_exception();
        }
        // done is set under doneMutex, so the waiter cannot miss the notify between its check and
        // its wait.
        std::lock_guard lock(doneMutex);
        done = true;
        doneSignal.notify_one();
    });
    std::unique_lock lock(doneMutex);
    doneSignal.wait(lock, [&] { return done; });
    if (failure) std::rethrow_exception(failure);
}

}  // namespace gpu
