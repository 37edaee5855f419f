/*
 * Runs shared operations on detached runner threads, in the order they were added, with at most a
 * set number running at once. addOperation and setMaxConcurrentOperationCount push work onto a
 * State shared with every runner and start new runners outside the lock when the limit allows.
 * Each runner pops from the front of pending, runs the operation unlocked and loops until pending
 * is empty or too many runners remain. Because each runner holds its own shared_ptr to State,
 * queued work keeps running after the queue object is destroyed. Operation::start runs main() at
 * most once and then its completion block.
 */
#include "platform/foundation/OperationQueue.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <thread>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/Thread.h"

namespace foundation {

void Operation::setCompletionBlock(std::function<void()> block) {
    std::lock_guard lock(completionMutex_);
    completion_ = std::move(block);
}

void Operation::start() {
    // exchange flips started_ and returns the old value, so a second call returns at once and
    // neither main() nor the completion block runs twice.
    if (started_.exchange(true)) return;
    if (!isCancelled()) {
        executing_.store(true);
        try {
            main();
        } catch (const std::exception& e) {
            // Exceptions are caught here so that one failing operation cannot end its runner
            // thread; the operation still counts as finished and its completion still runs.
            logError("operation", std::string("uncaught exception in an operation: ") + e.what());
        } catch (...) {
            logError("operation", "uncaught exception in an operation");
        }
        executing_.store(false);
    }
    // A cancelled operation skips main() but still reaches this point, so it is marked finished
    // and its completion block still runs.
    finished_.store(true);
    std::function<void()> completion;
    {
        std::lock_guard lock(completionMutex_);
        // The block is swapped out under the lock and called after the lock is released. It
        // therefore runs once, and it may call setCompletionBlock without deadlocking on
        // completionMutex_.
        completion.swap(completion_);
    }
    if (completion) completion();
}

std::shared_ptr<BlockOperation> BlockOperation::create(std::function<void(Operation&)> block) {
    return std::shared_ptr<BlockOperation>(new BlockOperation(std::move(block)));
}

void BlockOperation::main() {
    if (block_) block_(*this);
}

// Shared with the runner threads, which may outlive the queue object.
struct OperationQueue::State {
    mutable std::mutex mutex;
    std::condition_variable finished;
    std::deque<std::shared_ptr<Operation>> pending;
    std::vector<std::shared_ptr<Operation>> running;
    int maxCount = kDefaultMaxConcurrentOperationCount;
    int runners = 0;

    int effectiveMax() const {
        if (maxCount > 0) return maxCount;
        // A zero or negative maxCount means the limit comes from the processor count, with at
        // least 2. This covers hardware_concurrency() returning 0.
        return std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
    }
};

OperationQueue::OperationQueue(std::string name)
    : name_(std::move(name)), state_(std::make_shared<State>()) {}

std::shared_ptr<OperationQueue> OperationQueue::create(std::string name) {
    return std::shared_ptr<OperationQueue>(new OperationQueue(std::move(name)));
}

// Operations already added still run after the queue object is gone.
OperationQueue::~OperationQueue() = default;

void OperationQueue::setMaxConcurrentOperationCount(int count) {
    int spawn = 0;
    {
        std::lock_guard lock(state_->mutex);
        // A limit of 0 is stored as 1, so the queue never stops taking work.
        state_->maxCount = count == 0 ? 1 : count;
        const int wanted =
            std::min<int>(state_->effectiveMax(), static_cast<int>(state_->pending.size()) +
                                                      static_cast<int>(state_->running.size()));
        // Only the runners still missing are started. For example, raising the limit from 1 to 4
        // with 5 pending and 1 running gives wanted = min(4, 6) = 4, and with one runner already
        // alive spawn = 3.
        spawn = std::max(0, wanted - state_->runners);
        state_->runners += spawn;
    }
    for (int i = 0; i < spawn; ++i)
        foundation::startThread([state = state_] { runOperations(state); }).detach();
}

int OperationQueue::maxConcurrentOperationCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->maxCount;
}

void OperationQueue::addOperation(std::shared_ptr<Operation> operation) {
    if (!operation) return;
    bool spawn = false;
    {
        std::lock_guard lock(state_->mutex);
        state_->pending.push_back(std::move(operation));
        // When the limit is already reached no thread is started. One of the existing runners
        // picks the operation up, because each keeps looping while pending is non-empty.
        if (state_->runners < state_->effectiveMax()) {
            ++state_->runners;
            spawn = true;
        }
    }
    // The thread is started after the lock is released. The lambda copies state_, which keeps
    // State alive for as long as the runner lives.
    if (spawn) foundation::startThread([state = state_] { runOperations(state); }).detach();
}

void OperationQueue::addOperation(std::function<void()> block) {
    addOperation(BlockOperation::create([block = std::move(block)](Operation&) {
        if (block) block();
    }));
}

void OperationQueue::cancelAllOperations() {
    std::lock_guard lock(state_->mutex);
    // This only sets flags. Pending operations are still dequeued, and start() then skips main()
    // but marks them finished.
    for (auto& operation : state_->pending) operation->cancel();
    for (auto& operation : state_->running) operation->cancel();
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
    std::unique_lock lock(state_->mutex);
    // The wait ends only when the predicate holds; runners notify after every operation. A call
    // from inside one of this queue's operations would never see running empty.
    state_->finished.wait(lock, [this] { return state_->pending.empty() && state_->running.empty(); });
}

size_t OperationQueue::operationCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->pending.size() + state_->running.size();
}

// One runner thread: takes operations in order while the limit allows, then ends.
void OperationQueue::runOperations(const std::shared_ptr<State>& state) {
    std::unique_lock lock(state->mutex);
    // runners includes this thread, so after the limit is lowered the surplus runners exit once
    // their current operation ends. For example, with 4 runners and a new limit of 2, the first
    // two to finish see 4 and then 3, which exceed 2, and exit. The others see 2 and carry on.
    while (!state->pending.empty() && state->runners <= state->effectiveMax()) {
        auto operation = std::move(state->pending.front());
        state->pending.pop_front();
        state->running.push_back(operation);
        // The operation runs without the lock held, so other threads can add, cancel, count or
        // start more runners meanwhile.
        lock.unlock();
        operation->start();
        lock.lock();
        std::erase(state->running, operation);
        // Waiters are woken after each operation so that waitUntilAllOperationsAreFinished
        // re-checks its condition.
        state->finished.notify_all();
    }
    // The count is decremented under the lock. This lets addOperation see the free slot and start
    // a new runner for work added later.
    --state->runners;
    state->finished.notify_all();
}

}  // namespace foundation
