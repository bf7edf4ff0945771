#include "host/graph/BlockExtremes.h"

#include <cmath>
#include <limits>

namespace qr::graph {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The smallest and largest finite value added, in the order added (of +0
// and -0 the first), and whether one was not finite.
struct Extremes {
    double low = kInfinity;
    double high = -kInfinity;
    bool nonFinite = false;

    void Add(double v) {
        const bool finite = std::isfinite(v);
        nonFinite |= !finite;
        low = finite && v < low ? v : low;
        high = finite && high < v ? v : high;
    }
};

// The same for points [first, end) of y. Two sets of extremes, even and
// odd points, so neither waits on the other's comparisons, and no test of
// each value: a value that is not finite shows in the sum of v - v (NaN),
// and such a block, or one whose extreme is a zero (either sign may have
// come first), is gone through again in order.
Extremes blockExtremes(const double* y, size_t first, size_t end) {
    double low0 = kInfinity;
    double low1 = kInfinity;
    double high0 = -kInfinity;
    double high1 = -kInfinity;
    double check = 0;
    size_t i = first;
    for (; i + 1 < end; i += 2) {
        const double a = y[i];
        const double b = y[i + 1];
        low0 = a < low0 ? a : low0;
        high0 = high0 < a ? a : high0;
        low1 = b < low1 ? b : low1;
        high1 = high1 < b ? b : high1;
        check += (a - a) + (b - b);
    }
    if (i < end) {
        const double a = y[i];
        low0 = a < low0 ? a : low0;
        high0 = high0 < a ? a : high0;
        check += a - a;
    }
    Extremes out;
    out.low = std::min(low0, low1);
    out.high = std::max(high0, high1);
    if (check != 0 || out.low == 0 || out.high == 0) {
        out = Extremes{};
        for (size_t k = first; k < end; ++k) {
            out.Add(y[k]);
        }
    }
    return out;
}

} // namespace

void BlockExtremes::Build(const double* x, const double* y, size_t count) {
    m_y = y;
    m_blocks.resize((count + kBlock - 1) / kBlock);
    m_nonFinite = false;
    // Between a finite first and a finite last time, times that never fall
    // are finite: one comparison a point, without an early end.
    bool falls = false;
    size_t i = 1;
    for (; i + 3 < count; i += 4) {
        falls |= !(x[i - 1] <= x[i]) | !(x[i] <= x[i + 1]) | !(x[i + 1] <= x[i + 2]) |
                 !(x[i + 2] <= x[i + 3]);
    }
    for (; i < count; ++i) {
        falls |= !(x[i - 1] <= x[i]);
    }
    m_ascending = count == 0 || (!falls && std::isfinite(x[0]) && std::isfinite(x[count - 1]));
    for (size_t b = 0; b < m_blocks.size(); ++b) {
        const size_t first = b * kBlock;
        const Extremes e = blockExtremes(y, first, std::min(count, first + kBlock));
        m_blocks[b] = Block{e.low, e.high, e.nonFinite};
        m_nonFinite |= e.nonFinite;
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
    if (!m_nonFinite) {
        return last;
    }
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
