#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/foundation/ThreadChecks.h"

namespace gpu {

// The one serial thread that owns the OpenGL ES 2.0 context. Every GL call of the pipeline runs
// here. Work on this queue never waits for the main thread, so the main thread may always wait
// for the queue. What the context reports (hasContext(), renderer(), extensions) is written on the
// queue before shared() first returns and only read afterwards, from any thread.
class GlQueue {
public:
    // Made on first use and kept for the life of the process: images and textures released at
    // exit still find the queue to hand their GL names back to.
    static GlQueue& shared();

    // Runs inline when already on the queue; otherwise posts the work and waits for it. An
    // exception thrown by the work is rethrown to the caller.
    void runSync(const std::function<void()>& work);
    // Posts the work without waiting.
    void runAsync(std::function<void()> work);
    // Runs inline when already on the queue, otherwise posts without waiting: for work whose
    // order with the caller's other GL work matters but whose result the caller does not need.
    void runAsyncOrInline(std::function<void()> work);
    bool isCurrent() const;
    // Aborts unless called on the queue, while thread checks are on (see ThreadChecks.h). GL work
    // says so at its entry, so a GL call made from a wrong thread is caught there rather than
    // showing up as a missing frame.
    static void assertCurrent(
        const foundation::SourceLocation& where = foundation::SourceLocation::current()) {
        if (foundation::threadChecksEnabled() && !shared().isCurrent()) [[unlikely]]
            foundation::threadCheckFailed("the GL queue", where);
    }

    // Whether EGL gave us a context; when not, contextError() says why.
    bool hasContext() const { return hasContext_; }
    const std::string& contextError() const { return contextError_; }
    std::string renderer() const { return renderer_; }
    int maximumTextureSize() const { return maxTextureSize_; }
    bool hasExtension(std::string_view name) const;

    // Chooses how a filter's output is read back when it was kept for read-back: shared with
    // the caller without a copy (true) or copied (false).
    bool supportsFastTextureUpload() const { return fastTextureUpload_.load(); }
    // Whether the renderer rasterises on the CPU (llvmpipe and its kin), where a filtered read
    // costs several plain ones.
    bool filtersInSoftware() const;
    void setSupportsFastTextureUpload(bool supported) { fastTextureUpload_.store(supported); }

private:
    GlQueue();
    void threadMain(std::promise<void>* ready);
    void createContext();

    std::thread thread_;
    std::thread::id threadId_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;

    bool hasContext_ = false;
    std::string contextError_;
    std::string renderer_;
    std::string extensions_;
    int maxTextureSize_ = 0;
    std::atomic<bool> fastTextureUpload_{true};
};

}  // namespace gpu
