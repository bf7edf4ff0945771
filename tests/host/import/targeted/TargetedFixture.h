// A small targeted experiment the tests write: SRM traces of Gaussian
// peaks of known height and width, as mzML runs, with a targets and a
// samples table around them.
#pragma once

#include "tests/host/import/mzml/MzmlTestFiles.h"
#include "tests/support/TestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace qr::targeted::test {

inline constexpr double kSigma = 0.04; // minutes
inline constexpr double kStep = 0.005; // minutes between points
inline constexpr int kPoints = 801;    // 0 to 4 minutes

// One monitored ion and the Gaussian peak it shows.
struct Ion {
    double precursor, product;
    double height; // 0: a trace of zeros
    double rt;     // minutes
};

inline double Gaussian(double height, double rt, double t) {
    return height * std::exp(-(t - rt) * (t - rt) / (2 * kSigma * kSigma));
}

// The area of the peak between a and b over the straight baseline from
// the trace at a to the trace at b, from the Gaussian's integral (erf).
inline double AnalyticArea(double height, double rt, double a, double b) {
    const double root = kSigma * std::sqrt(2.0);
    const double under = height * kSigma * std::sqrt(M_PI / 2) *
                         (std::erf((b - rt) / root) - std::erf((a - rt) / root));
    return under - (Gaussian(height, rt, a) + Gaussian(height, rt, b)) / 2 * (b - a);
}

inline std::string SrmRun(const std::vector<Ion>& ions) {
    std::vector<double> seconds;
    for (int i = 0; i < kPoints; ++i) {
        seconds.push_back(i * kStep * 60);
    }
    std::string xml;
    for (std::size_t k = 0; k < ions.size(); ++k) {
        std::vector<double> y;
        for (int i = 0; i < kPoints; ++i) {
            y.push_back(Gaussian(ions[k].height, ions[k].rt, i * kStep));
        }
        using mzml::test::Cv;
        const std::string windows = Cv("MS:1001473") + "<precursor><isolationWindow>" +
                                    Cv("MS:1000827", std::to_string(ions[k].precursor)) +
                                    "</isolationWindow></precursor><product><isolationWindow>" +
                                    Cv("MS:1000827", std::to_string(ions[k].product)) +
                                    "</isolationWindow></product>";
        xml += mzml::test::ChromatogramXml("srm " + std::to_string(k), kPoints, windows,
                                           mzml::test::PlainArrays(seconds, y));
    }
    return mzml::test::MzmlAround(xml, static_cast<int>(ions.size()));
}

// The analyte A (quantifier and a qualifier at half its height) over its
// internal standard, and the analyte B without one.
inline constexpr double kStandardHeight = 1000;
inline constexpr double kQualifierShare = 0.5;

inline std::vector<Ion> IonsOf(double heightA, double heightB) {
    return {{300.1, 200.1, heightA, 2.0},
            {300.1, 150.1, heightA * kQualifierShare, 2.0},
            {305.1, 205.1, kStandardHeight, 2.0},
            {250.1, 100.1, heightB, 3.0}};
}

inline const char* const kTargets = "compound,ion,precursor_mz,product_mz,rt,rt_window,istd,units\n"
                                    "A,quantifier,300.1,200.1,2.0,0.3,IS,ng/mL\n"
                                    "A,qualifier,300.1,150.1,,,,\n"
                                    "IS,quantifier,305.1,205.1,2.0,0.3,,\n"
                                    "B,quantifier,250.1,100.1,3.0,0.3,,ng/mL\n";

struct Run {
    const char* file;
    const char* type;
    const char* level;
    double concentration; // < 0: none
    double heightA, heightB;
};

// Four standards, a QC, an unknown and a blank. A's heights stray from a
// line a little, so its fit is a real least-squares one; B's lie on one.
inline const std::vector<Run>& Runs() {
    static const std::vector<Run> runs = {
        {"std1.mzML", "standard", "STD 1", 1, 150, 50},
        {"std2.mzML", "standard", "STD 2", 2, 230, 100},
        {"std3.mzML", "standard", "STD 3", 5, 520, 250},
        {"std4.mzML", "standard", "STD 4", 10, 1030, 500},
        {"qc.mzML", "QC", "QC", 4, 430, 200},
        {"unknown.mzML", "unknown", "", -1, 400, 175},
        {"blank.mzML", "blank", "", -1, 0, 0},
    };
    return runs;
}

// Writes the runs, targets.csv and samples.csv into dir; the runs' paths
// in run order.
inline std::vector<std::string> WriteExperiment(const qr::test::TempDir& dir) {
    std::string samples = "file,name,type,level,concentration,group\n";
    std::vector<std::string> paths;
    for (const Run& r : Runs()) {
        qr::test::WriteFile(dir.file(r.file), SrmRun(IonsOf(r.heightA, r.heightB)));
        paths.push_back(dir.file(r.file));
        samples += std::string(r.file) + "," + r.file + "," + r.type + "," + r.level + "," +
                   (r.concentration < 0 ? "" : std::to_string(r.concentration)) + ",batch 1\n";
    }
    qr::test::WriteFile(dir.file("targets.csv"), kTargets);
    qr::test::WriteFile(dir.file("samples.csv"), samples);
    return paths;
}

} // namespace qr::targeted::test
