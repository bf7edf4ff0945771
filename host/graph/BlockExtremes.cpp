#include "host/graph/BlockExtremes.h"

#include <cmath>
#include <limits>

namespace qr::graph {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Every time finite and none before the one ahead of it. Between a finite
// first and a finite last, times that never fall are finite, so only the
// ends are looked at for that; one comparison a point, without an early
// end, runs at the speed of memory.
bool ascends(const double* x, size_t count) {
    if (count == 0) {
        return true;
    }
    bool falls = false;
    for (size_t i = 1; i < count; ++i) {
        falls |= !(x[i - 1] <= x[i]);
    }
    return !falls && std::isfinite(x[0]) && std::isfinite(x[count - 1]);
}

// The smallest and largest finite value added; a value that is not finite
// is only noted.
struct Extremes {
    double low = kInfinity;
    double high = -kInfinity;

    void Add(double v, bool& nonFinite) {
        const bool finite = v - v == 0;
        nonFinite |= !finite;
        low = finite && v < low ? v : low;
        high = finite && high < v ? v : high;
    }
};

} // namespace

void BlockExtremes::Build(const double* x, const double* y, size_t count) {
    m_y = y;
    m_ascending = ascends(x, count);
    m_blocks.resize((count + kBlock - 1) / kBlock);
    for (size_t b = 0; b < m_blocks.size(); ++b) {
        const size_t first = b * kBlock;
        const size_t end = std::min(count, first + kBlock);
        // Two sets of extremes, even and odd points, so neither waits on
        // the other's comparisons; kept in registers, as the compiler
        // cannot tell the blocks from the trace.
        Extremes even;
        Extremes odd;
        bool nonFinite = false;
        size_t i = first;
        for (; i + 1 < end; i += 2) {
            even.Add(y[i], nonFinite);
            odd.Add(y[i + 1], nonFinite);
        }
        if (i < end) {
            even.Add(y[i], nonFinite);
        }
        double low = std::min(even.low, odd.low);
        double high = std::max(even.high, odd.high);
        if (low == 0 || high == 0) {
            // Of +0 and -0 the first one met, as a scan in order takes it.
            Extremes inOrder;
            for (size_t k = first; k < end; ++k) {
                inOrder.Add(y[k], nonFinite);
            }
            low = inOrder.low;
            high = inOrder.high;
        }
        m_blocks[b] = Block{low, high, nonFinite};
    }
}

bool BlockExtremes::Extent(size_t first, size_t last, double& low, double& high) const {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    size_t i = first;
    while (i < last) {
        if (i % kBlock == 0 && i + kBlock <= last) {
            const Block& block = m_blocks[i / kBlock];
            lo = std::min(lo, block.low);
            hi = std::max(hi, block.high);
            i += kBlock;
            continue;
        }
        const double v = m_y[i++];
        if (std::isfinite(v)) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    if (lo > hi) {
        return false;
    }
    low = lo;
    high = hi;
    return true;
}

size_t BlockExtremes::FirstNonFinite(size_t first, size_t last) const {
    size_t i = first;
    while (i < last) {
        if (i % kBlock == 0 && i + kBlock <= last && !m_blocks[i / kBlock].nonFinite) {
            i += kBlock;
            continue;
        }
        if (!std::isfinite(m_y[i])) {
            return i;
        }
        ++i;
    }
    return last;
}

} // namespace qr::graph
