// Calibrations given by the user, a curve per compound (model, slope and
// intercept), in the layout of SmartPeak's quantitation methods: used as
// given where the samples hold no standards to fit a curve from.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qr::targeted {

struct GivenCalibration {
    std::string component; // the compound it calibrates
    std::string istd;      // its internal standard, "" for none
    std::string units;
    bool heightResponse = false; // feature peak_apex_int: the curve reads heights
    // response = intercept + slope · concentration
    double slope = 1;
    double intercept = 0;
    std::size_t line = 0;
};

struct CalibrationTable {
    std::string path;
    std::vector<GivenCalibration> rows;

    const GivenCalibration* Find(const std::string& component) const;
};

// False with error set ("FILE:LINE: what is wrong"): a model other than
// linear, a slope of 0 or that is no number, an unknown feature, a
// component named twice.
bool ReadCalibrations(const std::string& path, CalibrationTable& table, std::string& error);
bool ReadCalibrationsText(const std::string& text, const std::string& name, CalibrationTable& table,
                          std::string& error);

} // namespace qr::targeted
