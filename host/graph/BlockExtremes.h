// A long trace's intensities summarised in blocks of consecutive points:
// each block's smallest and largest finite value and whether it holds a
// value that is not finite, made in one pass that also tells whether the
// times ascend. The vertical range over a window and the extremes of each
// device column are then read from whole blocks and only the points at a
// stretch's ends, so a trace of 100 000 points ranges and maps in little
// more than the work of its columns. Reads the arrays it was built on,
// which its owner keeps.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace qr::graph {

class BlockExtremes {
public:
    // Points per block: a column of a long trace spans a few blocks.
    static constexpr size_t kBlock = 16;

    void Build(const double* x, const double* y, size_t count);
    // Every time finite and none before the one ahead of it.
    bool Ascending() const { return m_ascending; }

    // The smallest and largest finite intensity of points [first, last);
    // false when none is finite.
    bool Extent(size_t first, size_t last, double& low, double& high) const;
    // The first point of [first, last) whose intensity is not finite, or last.
    size_t FirstNonFinite(size_t first, size_t last) const;
    // The first point of [first, last) whose intensity satisfies `reaches`,
    // or last. A whole block is passed over when its largest (highest) or
    // smallest finite intensity does not reach, so the caller's `reaches`
    // must hold of some point of a block only if it holds of that extreme.
    template <class Reaches>
    size_t FirstReaching(size_t first, size_t last, bool highest, Reaches reaches) const;

private:
    struct Block {
        double low;
        double high;
        bool nonFinite;
    };

    const double* m_y = nullptr;
    std::vector<Block> m_blocks;
    bool m_ascending = false;
    bool m_nonFinite = false; // some intensity is not finite
};

template <class Reaches>
size_t BlockExtremes::FirstReaching(size_t first, size_t last, bool highest,
                                    Reaches reaches) const {
    size_t i = first;
    while (i < last) {
        const size_t b = i / kBlock;
        if (i % kBlock == 0 && i + kBlock <= last &&
            !reaches(highest ? m_blocks[b].high : m_blocks[b].low)) {
            i += kBlock;
            continue;
        }
        const size_t stop = std::min(last, (b + 1) * kBlock);
        for (; i < stop; ++i) {
            if (reaches(m_y[i])) {
                return i;
            }
        }
    }
    return last;
}

} // namespace qr::graph
