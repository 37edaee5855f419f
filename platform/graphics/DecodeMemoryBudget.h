#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace graphics {

// Bounds the memory that picture decodes hold together. The album decodes several thumbnails at once, and a
// large picture costs its decoder hundreds of megabytes however small its file (its pixels, and for a
// progressive file every coefficient of the picture), so each decode reserves what it is about to take
// before taking it, and waits while the decodes in flight hold too much.
//
// - A decode starts when its memory fits beside the decodes in flight, or when none is in flight: one
//   larger than the whole budget runs alone rather than never.
// - Decodes that wait start in the order they came, so a large one is not passed over for ever by small ones.
// - The main thread never waits here: its decode is counted at once, beyond the budget if need be, and the
//   decodes that come after it wait for it. The interface keeps answering, and the memory in flight stays
//   within the budget plus the one decode the main thread runs.
// - A decode waits at most once, for its first reservation; what it adds later is taken at once, since a
//   decode that waits while holding memory could wait for another that waits for it.
//
// Threads: any thread; the counts are guarded by mutex_. A Scope belongs to the thread that opened it.
class DecodeMemoryBudget {
public:
    explicit DecodeMemoryBudget(size_t capacityBytes) : capacity_(capacityBytes) {}
    DecodeMemoryBudget(const DecodeMemoryBudget&) = delete;
    DecodeMemoryBudget& operator=(const DecodeMemoryBudget&) = delete;

    // The budget of every decode in the process.
    static DecodeMemoryBudget& shared();

    // The memory of one decode, from its first reservation until the scope closes. A scope opened while
    // another is open on the same thread joins it, so that a decode passing through several layers (the
    // file reader, then a codec) is counted once, in the outermost scope's budget.
    class Scope {
    public:
        explicit Scope(DecodeMemoryBudget& budget = shared());
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

        // The scope open on this thread, or nullptr.
        static Scope* current();

        // Reserves bytes for the decode; forPixels of them are kept for its picture, which reservePixels
        // then draws on.
        void reserve(size_t bytes, size_t forPixels = 0);
        // The decoded picture's pixels, about to be allocated.
        void reservePixels(size_t bytes);
        size_t heldBytes() const { return owner_->held_; }

    private:
        Scope* const outer_;
        Scope* const owner_;  // the outermost scope, which holds the memory
        DecodeMemoryBudget* const budget_;
        size_t held_ = 0;
        size_t keptForPixels_ = 0;
    };

    size_t capacity() const { return capacity_; }
    size_t heldBytes() const;
    // Decodes waiting for room.
    int waitingDecodes() const;

private:
    void take(size_t bytes, bool mayWait);
    void give(size_t bytes);

    const size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    size_t held_ = 0;
    uint64_t nextTicket_ = 0;     // handed to each decode that may wait
    uint64_t servingTicket_ = 0;  // the one that starts next
};

}  // namespace graphics
