// The compounds a targeted run measures: each with its quantifier ion and
// any qualifier ions (precursor and product m/z), the expected retention
// time and its window, the internal standard and the units. Read from the
// project's own targets table or from a transition list (the CSV layout of
// OpenSWATH and SmartPeak, or TraML); docs/open-formats.md gives the
// columns.
#pragma once

#include "host/numerics/Calibration.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace qr::targeted {

struct TargetIon {
    std::string name; // the transition's name, "" in the targets table
    double precursorMz = 0;
    double productMz = 0;
    std::size_t line = 0; // of the list, 0 where the list has no lines (TraML)
};

struct Target {
    std::string name;
    std::vector<TargetIon> ions;  // the quantifier first, then the qualifiers
    std::optional<double> rt;     // expected retention time, minutes
    std::optional<double> window; // half-width of the apex search around rt, minutes
    std::string istd;             // the internal standard's target name, "" for none
    std::string units;
    numerics::FitOptions fit; // of the curve fitted from the standards
    std::size_t line = 0;     // of the quantifier
};

struct TargetTable {
    std::string path;
    std::string layout; // "targets table", "CSV transition list", "TraML 1.0.0" ...
    std::vector<Target> targets;

    Target* Find(const std::string& name);
    const Target* Find(const std::string& name) const;
    // "FILE:LINE" of a target or ion, "FILE (transition NAME)" without a line.
    std::string Where(std::size_t line, const std::string& name) const;
};

// Reads a targets table or a transition list: TraML by its name's ending
// (.traml, any case), a CSV transition list by its PrecursorMz and
// ProductMz columns, else the targets table. False with error set
// ("FILE:LINE: what is wrong").
bool ReadTargets(const std::string& path, TargetTable& table, std::string& error);

// The same over text in memory; name stands for the file.
bool ReadTargetsText(const std::string& text, const std::string& name, TargetTable& table,
                     std::string& error);

} // namespace qr::targeted
