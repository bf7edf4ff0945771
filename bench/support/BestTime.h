// The best wall time of several runs of a piece of work, in milliseconds:
// the run least disturbed by the machine's other load.
#pragma once

#include <algorithm>
#include <chrono>

namespace qr::bench {

template <class Work>
double BestMilliseconds(int runs, Work work) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double, std::milli> spent =
            std::chrono::steady_clock::now() - start;
        best = std::min(best, spent.count());
    }
    return best;
}

} // namespace qr::bench
