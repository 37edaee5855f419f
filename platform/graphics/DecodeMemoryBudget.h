#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace graphics {

// Bounds the memory that picture decodes hold together. The album decodes several thumbnails at once, and a
// large picture costs its decoder hundreds of megabytes however small its file (its pixels, and for a
// progressive file the coefficients of the whole picture), so each decode reserves what it is about to
// take before taking it, and waits while the decodes in flight hold too much.
//
// A decode is counted twice: what it holds, and the most it may come to hold (its worst case). Some of what
// it holds grows as it goes: the coefficients of a progressive file are kept packed, a fraction of their
// worst case for a photo and next to nothing for a small file that declares a huge picture, and are
// reserved as the packed store grows. So a small file that declares a huge picture holds little, and the
// photos queued behind it start beside it.
//
// - A decode starts when what it takes first fits beside what the decodes in flight hold (the capacity),
//   and its worst case beside theirs (the ceiling, four times the capacity unless given); or when none is
//   in flight: one whose worst case is beyond the ceiling runs alone rather than never.
// - The user's decodes (the photo the viewer opens, what a tap waits for) start before every other decode
//   that waits, so that the photo the user opens does not queue behind the thumbnails still to come; the
//   decodes already started go on. Others start only when no decode of the user's waits, which holds them
//   back only while the user keeps asking.
// - Among equals, decodes that wait start in the order they came, so a large one is not passed over for
//   ever by small ones; the first in line waits for room rather than letting those behind it pass.
// - The main thread never waits here: its decode is counted at once, beyond the budget if need be, and the
//   decodes that come after it wait for it.
// - A decode waits at most once, for its first reservation; what it adds later, growth included, is taken
//   at once, since a decode that waits while holding memory could wait for another that waits for it.
// - A decode never holds more than its worst case: growth beyond what it said it may grow by is refused,
//   and the decoder fails as out of memory rather than take memory nothing counted.
//
// What the decodes in flight hold together thus stays within the larger of the ceiling and the one decode
// beyond it that runs alone, plus the decode the main thread runs: a decode's worst case bounds what it
// holds, and the worst cases of those started off the main thread fit the ceiling together. Growth may take
// them beyond the capacity (then no other starts until they are back within it), never beyond that bound.
// When a decode that held much ends, what it freed goes back to the system rather than staying with the C
// library for the thread that decoded.
//
// Threads: any thread; the counts are guarded by mutex_. A Scope belongs to the thread that opened it.
class DecodeMemoryBudget {
public:
    explicit DecodeMemoryBudget(size_t capacityBytes, size_t ceilingBytes = 0);
    DecodeMemoryBudget(const DecodeMemoryBudget&) = delete;
    DecodeMemoryBudget& operator=(const DecodeMemoryBudget&) = delete;

    // Whose decode it is: the user's go before the others that wait.
    enum class Priority { Background, User };

    // The budget of every decode of the user's pictures in the process.
    static DecodeMemoryBudget& shared();
    // A budget that never makes a decode wait, for the application's own pictures (lookup images, icons):
    // the interface waits for those, and must never wait for a photo's decode.
    static DecodeMemoryBudget& unbounded();

    // The memory of one decode, from its first reservation until the scope closes. A scope opened while
    // another is open on the same thread joins it, so that a decode passing through several layers (the
    // file reader, then a codec) is counted once, in the outermost scope's budget and at its priority: a
    // caller marks a decode as the user's by opening the scope around the read.
    class Scope {
    public:
        explicit Scope(DecodeMemoryBudget& budget = shared(), Priority priority = Priority::Background);
        explicit Scope(Priority priority) : Scope(shared(), priority) {}
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

        // The scope open on this thread, or nullptr.
        static Scope* current();

        // Reserves bytes for the decode; forPixels of them are kept for its picture, which reservePixels
        // then draws on. The decode may later grow by mayGrowBy more, which counts in its worst case at once.
        void reserve(size_t bytes, size_t forPixels = 0, size_t mayGrowBy = 0);
        // The decoded picture's pixels, about to be allocated.
        void reservePixels(size_t bytes);
        // bytes more that the decode is about to take, at once, out of what reserve said it may grow by.
        // False, taking nothing, when that is not enough: the decoder must then not take them, and fails
        // as out of memory. Before any reservation it is the first, which may wait.
        [[nodiscard]] bool grow(size_t bytes);
        size_t heldBytes() const { return owner_->held_; }
        size_t worstCaseBytes() const { return owner_->worstCase_; }

    private:
        Scope* const outer_;
        Scope* const owner_;  // the outermost scope, which holds the memory
        DecodeMemoryBudget* const budget_;
        const Priority priority_;
        size_t held_ = 0;
        size_t worstCase_ = 0;
        size_t keptForPixels_ = 0;
    };

    size_t capacity() const { return capacity_; }
    size_t ceiling() const { return ceiling_; }
    size_t heldBytes() const;
    size_t worstCaseBytes() const;
    // Decodes waiting for room.
    int waitingDecodes() const;

private:
    // Decodes of one priority that wait, in the order they came.
    struct Line {
        uint64_t next = 0;     // handed to each decode that waits
        uint64_t serving = 0;  // the one that starts next
        bool isEmpty() const { return next == serving; }
    };

    void take(size_t bytes, size_t worstCase, Priority priority, bool mayWait);
    bool fits(size_t bytes, size_t worstCase) const;
    void give(size_t bytes, size_t worstCase);

    const size_t capacity_;
    const size_t ceiling_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    size_t held_ = 0;
    size_t worstCase_ = 0;
    Line background_;
    Line user_;
};

}  // namespace graphics
