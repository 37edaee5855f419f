#pragma once

#include <functional>

// Quitting must not cut a photo short. Shots and batch saves count themselves in Setting's isSaving
// while they run, so the application lets its window's loop go on until that count is zero before it
// ends, but never longer than a bound, after which the log says what was left unfinished. A background
// task that is only left to expire holds nothing up.
class SavesInFlight {
public:
    static constexpr double kQuitBound = 30;

    // `turn` runs the window's loop once, for at most the seconds it is given; the bound is measured
    // on the process clock. Answers whether every save finished.
    static bool waitBeforeQuitting(const std::function<void(double seconds)>& turn,
                                   double bound = kQuitBound);
};
