// One spectrum as a graph shows it: masses (m/z) with their intensities,
// either centroided (one stick per ion) or a continuum profile. Points are
// kept in ascending m/z with non-finite ones left out, so a profile is a
// trace and sticks that share a device column can be merged in one pass.
#pragma once

#include "platform/core/CObject.h"

#include <cstddef>
#include <vector>

class CSpectrumData : public CObject {
public:
    // The values callers pass to CSpectrumGraph::AddData.
    enum Type { Stick = 1, Continuum = 2 };

    explicit CSpectrumData(Type type = Stick) : m_type(type) {}

    Type GetType() const { return m_type; }
    bool IsContinuum() const { return m_type == Continuum; }

    // Copies the points; the shorter of the two lengths is used. Negative
    // intensities (a baseline subtracted below zero) count as 0.
    void SetPoints(const std::vector<double>& masses, const std::vector<double>& intensities);
    size_t GetCount() const { return m_masses.size(); }
    const std::vector<double>& Masses() const { return m_masses; }
    const std::vector<double>& Intensities() const { return m_intensities; }

    // The most intense point's intensity; 0 when there are no points.
    double GetBasePeakIntensity() const;
    // Index of the most intense point (the lowest m/z among equals); only
    // meaningful when there are points.
    size_t GetBasePeak() const;
    // The peaks a reader looks for: every stick, or each apex of a profile
    // (a point above its left neighbour and not below its right one).
    std::vector<size_t> GetPeaks() const;

private:
    Type m_type;
    std::vector<double> m_masses;
    std::vector<double> m_intensities;
};
