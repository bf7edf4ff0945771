/*
 * Turns chromatogram kinds and time units into short names and derives a window's m/z and a
 * chromatogram's highest intensity from optional or empty data.
 */
#include "host/import/mzml/MzmlChromatogram.h"

#include <algorithm>

namespace qr::mzml {

const char* KindName(ChromatogramKind kind) {
    switch (kind) {
    case ChromatogramKind::Tic:
        return "TIC";
    case ChromatogramKind::Sic:
        return "SIC";
    case ChromatogramKind::Sim:
        return "SIM";
    case ChromatogramKind::Srm:
        return "SRM";
    case ChromatogramKind::Crm:
        return "CRM";
    case ChromatogramKind::BasePeak:
        return "BPC";
    case ChromatogramKind::Other:
        break;
    }
    return "other";
}

const char* UnitName(TimeUnit unit) {
    switch (unit) {
    case TimeUnit::Seconds:
        return "s";
    case TimeUnit::Minutes:
        return "min";
    case TimeUnit::Hours:
        return "h";
    }
    return "";
}

std::optional<double> IsolationWindow::Mz() const {
    if (target) {
        return target;
    }
    // Both bounds are needed: 499 and 501 give 500, one alone gives nothing.
    if (low && high) {
        return (*low + *high) / 2;
    }
    return std::nullopt;
}

double MzmlChromatogram::MaxIntensity() const {
    // max_element returns end() for an empty range, which must not be dereferenced, hence the 0.
    return intensities.empty() ? 0 : *std::max_element(intensities.begin(), intensities.end());
}

} // namespace qr::mzml
