// The best of a benchmark's runs: the least time one run of work took.
#pragma once

#include <functional>

namespace qr::bench {

// Seconds, the fastest of runs runs (at least one).
double BestSeconds(int runs, const std::function<void()>& work);

} // namespace qr::bench
