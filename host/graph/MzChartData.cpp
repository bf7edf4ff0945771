/*
 * Holds one spectrum as two parallel vectors that SetPoints fills together, filtered, sorted by
 * mass and with no negative intensity. The base peak and the peak list are worked out on each
 * call, so they cannot go stale. The indices they return address both vectors and hold only until
 * the next SetPoints.
 */
#include "host/graph/MzChartData.h"

#include <algorithm>
#include <cmath>
#include <numeric>

void CSpectrumData::SetPoints(const std::vector<double>& masses,
                              const std::vector<double>& intensities) {
    const size_t n = std::min(masses.size(), intensities.size());
    std::vector<size_t> order;
    order.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        if (std::isfinite(masses[i]) && std::isfinite(intensities[i])) {
            order.push_back(i);
        }
    }
    // Sorting indices keeps each intensity with its mass, and equal masses stay in input order.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return masses[a] < masses[b]; });
    m_masses.resize(order.size());
    m_intensities.resize(order.size());
    for (size_t k = 0; k < order.size(); ++k) {
        m_masses[k] = masses[order[k]];
        m_intensities[k] = std::max(0.0, intensities[order[k]]);
    }
}

size_t CSpectrumData::GetBasePeak() const {
    // Without points this gives 0, which is not a valid index.
    const auto it = std::max_element(m_intensities.begin(), m_intensities.end());
    return static_cast<size_t>(it - m_intensities.begin());
}

double CSpectrumData::GetBasePeakIntensity() const {
    return m_intensities.empty() ? 0.0 : m_intensities[GetBasePeak()];
}

std::vector<size_t> CSpectrumData::GetPeaks() const {
    std::vector<size_t> peaks;
    const size_t n = m_intensities.size();
    if (!IsContinuum()) {
        peaks.resize(n);
        std::iota(peaks.begin(), peaks.end(), size_t{0});
        return peaks;
    }
    const auto& y = m_intensities;
    for (size_t i = 0; i < n; ++i) {
        // Strict on the left and loose on the right, so a flat top counts once: 1, 3, 3, 2 gives
        // index 1.
        const bool rises = i == 0 || y[i] > y[i - 1];
        const bool holds = i + 1 == n || y[i] >= y[i + 1];
        if (rises && holds && y[i] > 0) {
            peaks.push_back(i);
        }
    }
    return peaks;
}
