#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace foundation {

// A unit of work run once by an OperationQueue. Cancelling only sets a flag: an operation that
// has not started is skipped, one that runs checks isCancelled() itself. It runs on one of its
// queue's threads while any thread may cancel it or read its state: the flags are atomic and the
// completion block is under completionMutex_.
class Operation : public std::enable_shared_from_this<Operation> {
public:
    virtual ~Operation() = default;

    void cancel() { cancelled_.store(true); }
    bool isCancelled() const { return cancelled_.load(); }
    bool isExecuting() const { return executing_.load(); }
    bool isFinished() const { return finished_.load(); }
    // Called once the operation finished, also when it was skipped for being cancelled.
    void setCompletionBlock(std::function<void()> block);

    // Runs main() unless cancelled, then finishes. The queue calls it; it runs at most once.
    void start();

protected:
    Operation() = default;
    virtual void main() = 0;

private:
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> executing_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> started_{false};
    std::mutex completionMutex_;
    std::function<void()> completion_;
};

// An operation made from a block; the block gets the operation to ask isCancelled().
class BlockOperation final : public Operation {
public:
    static std::shared_ptr<BlockOperation> create(std::function<void(Operation&)> block);

protected:
    void main() override;

private:
    explicit BlockOperation(std::function<void(Operation&)> block) : block_(std::move(block)) {}
    std::function<void(Operation&)> block_;
};

// Runs operations in the order added, at most maxConcurrentOperationCount at a time, on threads
// of its own. Any thread may add, cancel and wait (never from one of its own operations); the
// pending list lives in a state shared with those threads, under its lock.
class OperationQueue {
public:
    static constexpr int kDefaultMaxConcurrentOperationCount = -1;

    static std::shared_ptr<OperationQueue> create(std::string name = "operation-queue");
    ~OperationQueue();

    // -1 lets the queue pick a count from the number of processors.
    void setMaxConcurrentOperationCount(int count);
    int maxConcurrentOperationCount() const;
    void addOperation(std::shared_ptr<Operation> operation);
    void addOperation(std::function<void()> block);
    void cancelAllOperations();
    // Waits for every operation added so far, including those added meanwhile.
    void waitUntilAllOperationsAreFinished();
    // Operations added and not yet finished.
    size_t operationCount() const;
    const std::string& name() const { return name_; }

private:
    explicit OperationQueue(std::string name);
    struct State;
    static void runOperations(const std::shared_ptr<State>& state);
    std::string name_;
    std::shared_ptr<State> state_;
};

}  // namespace foundation
