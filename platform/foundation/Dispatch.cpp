#include "platform/foundation/Dispatch.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <exception>
#include <thread>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Thread.h"

namespace foundation::dispatch {

namespace {

// Static initialisation runs on the thread that starts the process.
const std::thread::id gMainThreadId = std::this_thread::get_id();

void runLogged(const std::function<void()>& work, const char* where) {
    try {
        if (work) work();
    } catch (const std::exception& e) {
        logError("dispatch", std::string("uncaught exception in a block on ") + where + ": " + e.what());
    } catch (...) {
        logError("dispatch", std::string("uncaught exception in a block on ") + where);
    }
}

class MainQueue final : public Queue {
public:
    void async(std::function<void()> work) override { RunLoop::main().perform(std::move(work)); }
    bool isCurrent() const override { return isMainThread(); }
};

// A worker is started when more blocks wait than workers are idle, so a block that waits for another
// block on this pool always finds a thread. Workers stay for the life of the process.
class GlobalQueue final : public Queue {
public:
    void async(std::function<void()> work) override {
        bool spawn = false;
        {
            std::lock_guard lock(mutex_);
            work_.push_back(std::move(work));
            if (static_cast<int>(work_.size()) > idle_ && threads_ < kMaxThreads) {
                ++threads_;
                ++idle_;  // counted idle until it picks its first block
                spawn = true;
            }
        }
        if (spawn) foundation::startThread([this] { workerLoop(); }).detach();
        condition_.notify_one();
    }

    bool isCurrent() const override { return isWorker_; }

private:
    static constexpr int kMaxThreads = 64;

    void workerLoop() {
        isWorker_ = true;
        std::unique_lock lock(mutex_);
        while (true) {
            condition_.wait(lock, [this] { return !work_.empty(); });
            auto work = std::move(work_.front());
            work_.pop_front();
            --idle_;
            lock.unlock();
            runLogged(work, "the global queue");
            work = nullptr;
            lock.lock();
            ++idle_;
        }
    }

    std::mutex mutex_;
    std::condition_variable condition_;
    std::deque<std::function<void()>> work_;
    int threads_ = 0;
    int idle_ = 0;
    static thread_local bool isWorker_;
};

thread_local bool GlobalQueue::isWorker_ = false;

}  // namespace

bool isMainThread() {
    return std::this_thread::get_id() == gMainThreadId;
}

Queue& mainQueue() {
    static MainQueue* queue = new MainQueue();
    return *queue;
}

Queue& globalQueue() {
    // Never destroyed: its detached workers may still be running at process exit.
    static GlobalQueue* queue = new GlobalQueue();
    return *queue;
}

void Queue::sync(const std::function<void()>& work) {
    if (isCurrent()) {
        work();
        return;
    }
    std::mutex mutex;
    std::condition_variable condition;
    bool done = false;
    std::exception_ptr failure;
    async([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard lock(mutex);
        done = true;
        condition.notify_all();
    });
    std::unique_lock lock(mutex);
    condition.wait(lock, [&] { return done; });
    if (failure) std::rethrow_exception(failure);
}

void Queue::after(TimeInterval seconds, std::function<void()> work) {
    // The delay is a one-shot timer on the main run loop, so it follows the process clock.
    Timer::scheduledTimer(std::max(seconds, 0.0), false,
                          [this, work = std::move(work)](Timer&) mutable { async(std::move(work)); });
}

struct SerialQueue::State {
    std::mutex mutex;
    std::condition_variable condition;
    std::deque<std::function<void()>> work;
    bool stopping = false;
    std::thread thread;
    std::string name;
};

namespace {
thread_local const void* gCurrentSerialState = nullptr;
}

SerialQueue::SerialQueue(std::string name) : name_(std::move(name)), state_(std::make_shared<State>()) {
    state_->name = name_;
    state_->thread = foundation::startThread([state = state_] {
        gCurrentSerialState = state.get();
        std::unique_lock lock(state->mutex);
        while (true) {
            state->condition.wait(lock, [&] { return state->stopping || !state->work.empty(); });
            if (state->work.empty()) return;
            auto work = std::move(state->work.front());
            state->work.pop_front();
            lock.unlock();
            runLogged(work, state->name.c_str());
            work = nullptr;
            lock.lock();
        }
    });
}

std::shared_ptr<SerialQueue> SerialQueue::create(std::string name) {
    return std::shared_ptr<SerialQueue>(new SerialQueue(std::move(name)));
}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->condition.notify_all();
    // The last owner may be a block on this very queue; the thread then finishes on its own.
    if (state_->thread.get_id() == std::this_thread::get_id()) {
        state_->thread.detach();
    } else {
        state_->thread.join();
    }
}

namespace {
template <typename State>
void enqueue(State& state, std::function<void()> work) {
    {
        std::lock_guard lock(state.mutex);
        if (state.stopping) return;
        state.work.push_back(std::move(work));
    }
    state.condition.notify_one();
}
}  // namespace

void SerialQueue::async(std::function<void()> work) {
    enqueue(*state_, std::move(work));
}

void SerialQueue::after(TimeInterval seconds, std::function<void()> work) {
    Timer::scheduledTimer(std::max(seconds, 0.0), false,
                          [weak = std::weak_ptr<State>(state_), work = std::move(work)](Timer&) mutable {
                              if (auto state = weak.lock()) enqueue(*state, std::move(work));
                          });
}

bool SerialQueue::isCurrent() const {
    return gCurrentSerialState == state_.get();
}

void Semaphore::signal() {
    // Notified under the lock: the woken waiter may destroy the semaphore as soon as it can take the lock,
    // which must not be while notify_one still touches the condition.
    std::lock_guard lock(mutex_);
    ++value_;
    condition_.notify_one();
}

void Semaphore::wait() {
    std::unique_lock lock(mutex_);
    condition_.wait(lock, [this] { return value_ > 0; });
    --value_;
}

bool Semaphore::wait(double timeoutSeconds) {
    std::unique_lock lock(mutex_);
    if (!condition_.wait_for(lock, std::chrono::duration<double>(std::max(timeoutSeconds, 0.0)),
                             [this] { return value_ > 0; })) {
        return false;
    }
    --value_;
    return true;
}

bool Semaphore::tryWait() {
    std::lock_guard lock(mutex_);
    if (value_ <= 0) return false;
    --value_;
    return true;
}

}  // namespace foundation::dispatch
