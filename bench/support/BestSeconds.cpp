/*
 * Times a piece of work on the steady clock, run after run, and gives the shortest time; a count
 * below one still runs it once.
 */
#include "bench/support/BestSeconds.h"

#include <algorithm>
#include <chrono>

namespace qr::bench {

double BestSeconds(int runs, const std::function<void()>& work) {
    double best = 1e30;
    for (int run = 0; run < std::max(runs, 1); ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

} // namespace qr::bench
