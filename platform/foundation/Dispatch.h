#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/Clock.h"

namespace foundation::dispatch {

// Somewhere to run blocks. `sync` waits for the block; called from the queue's own thread it
// runs the block inline rather than deadlocking. `after` reads the process clock through the
// main run loop, so delays follow a test's manual clock.
class Queue {
public:
    virtual ~Queue() = default;
    virtual void async(std::function<void()> work) = 0;
    virtual void sync(const std::function<void()>& work);
    virtual void after(TimeInterval seconds, std::function<void()> work);
    // True on a thread that runs this queue's blocks.
    virtual bool isCurrent() const = 0;
};

// Drained by the main run loop, on the main thread.
Queue& mainQueue();
// A concurrent pool; it grows when every worker is blocked so that waiting blocks cannot starve it.
Queue& globalQueue();
// The thread that started the process (and runs the main run loop).
bool isMainThread();

// Blocks run one at a time, in order, on the queue's own thread. Pending blocks still run when
// the last owner lets go; the thread then ends. Any thread may submit; the pending blocks live in
// a state shared with that thread, so the queue object may go while they finish.
class SerialQueue final : public Queue {
public:
    static std::shared_ptr<SerialQueue> create(std::string name);
    ~SerialQueue() override;

    void async(std::function<void()> work) override;
    // A delayed block whose queue is gone by then is dropped.
    void after(TimeInterval seconds, std::function<void()> work) override;
    bool isCurrent() const override;
    const std::string& name() const { return name_; }

private:
    explicit SerialQueue(std::string name);
    struct State;
    std::string name_;
    std::shared_ptr<State> state_;
};

// A counting semaphore. A timed wait uses real time: it bounds how long a thread blocks and is
// not a timer.
class Semaphore {
public:
    explicit Semaphore(long value = 0) : value_(value) {}
    void signal();
    void wait();
    // Answers false when the timeout passed without a signal.
    bool wait(double timeoutSeconds);
    bool tryWait();

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    long value_;
};

}  // namespace foundation::dispatch
