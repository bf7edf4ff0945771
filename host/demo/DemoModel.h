// The physical model behind the demo datasets: the compounds of the method
// with their retention, response and spectra, the samples of a run with
// their amounts and matrix effects, and the synthesis of one chromatogram
// or spectrum from its own random stream, so each can be made again later
// and comes out the same.
#pragma once

#include "host/dataset/DatasetModel.h"
#include "host/demo/DatasetGenerator.h"
#include "host/numerics/Calibration.h"

#include <string>
#include <vector>

namespace qr::demo {

// Compound IDs count from here in method order.
constexpr int kFirstCompoundId = 101;

struct CompoundModel {
    int id = 0;
    std::string name;
    std::string cas;
    bool internalStandard = false;
    int istd = -1; // index of its internal standard among the compounds, −1 for none
    bool qualifierTraces =
        false;        // traces 1.. are qualifier traces, else confirmatory ions of trace 0
    double rt = 0;    // minutes
    double sigma = 0; // peak width (SD of the leading half), minutes
    double heightPerAmount = 0; // apex counts per ng/mL
    double saturation = 0;      // relative loss of response at the top standard
    double scale = 1;           // amounts of this compound relative to the level ladder
    double matrixExponent = 1;  // sensitivity to the matrix lot's suppression
    double baseline = 0;
    double noise = 0;
    bool heightResponse = false;
    numerics::FitOptions fit;
    std::vector<double> ionRatios;     // per trace, 1 for trace 0
    std::vector<double> transitionsMz; // per trace: product ion
    double precursorMz = 0;
    std::vector<double> times; // acquisition window, as written
    int timeDecimals = 4;
    dataset::Spectrum reference;
};

enum class SampleKind { Standard, QC, Blank, Solvent, Matrix, Unknown };

struct SampleModel {
    int id = 0;
    SampleKind kind = SampleKind::Unknown;
    int typeCode = 0;
    std::string level; // replicate set ("STD 3", "QC Low"), "" for none
    std::string description;
    std::string rawFile;
    std::string sampleId;
    std::string qualityReference;
    double ladderAmount = 0; // analyte amount before the compound's scale; 0: none
    bool hasExpected = false;
    double injection = 1; // injection volume factor, common to all compounds
    double matrixLot = 1; // suppression of a matrix lot, 1 outside matrix samples
    int64_t acquired = 0; // seconds since 1970
    int runNumber = 0;
};

constexpr double kInternalStandardAmount = 50.0;

std::vector<CompoundModel> BuildCompounds(const GeneratorOptions& options);
std::vector<SampleModel> BuildSamples(const GeneratorOptions& options, int group, int firstSampleId,
                                      int64_t startTime);

// Amount of the compound in the sample (ng/mL) and the apex height its
// quantitation trace shows, outliers and matrix effects included.
double AmountOf(const CompoundModel& compound, const SampleModel& sample);
double ApexHeight(const GeneratorOptions& options, const CompoundModel& compound,
                  const SampleModel& sample, int group, int trace);

// Retention time of the compound's peak in the sample and the integration range.
double FoundRetention(const GeneratorOptions& options, const CompoundModel& compound, int group,
                      int sampleId);
void IntegrationRange(const CompoundModel& compound, double rt, double& start, double& end);

// Intensities of one chromatogram (whole counts, never negative).
std::vector<double> SynthesiseTrace(const GeneratorOptions& options, const CompoundModel& compound,
                                    const SampleModel& sample, int group, int trace);

// The spectrum found at the peak: the reference with noise that grows as
// the peak gets smaller, and a few interferences; fit values 0 to 1000.
dataset::Spectrum SynthesiseFoundSpectrum(const GeneratorOptions& options,
                                          const CompoundModel& compound, int group, int sampleId,
                                          double height);
void SpectrumFit(const CompoundModel& compound, const dataset::Spectrum& found, double& forward,
                 double& reverse);

} // namespace qr::demo
