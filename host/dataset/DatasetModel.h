// The loaded dataset: plain records in file order with lookup tables by ID.
// docs/dataset-format.md describes every field; the loader guarantees the
// cross-references (every ID points at something) and equal array lengths.
#pragma once

#include "host/dataset/PointFile.h"
#include "host/numerics/Calibration.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace qr::dataset {

constexpr int kSampleInfoFields = 21;
// JSON keys of the sample information fields 1 to 21, in field order.
constexpr const char* kSampleInfoKeys[kSampleInfoFields] = {"name",
                                                            "date",
                                                            "time",
                                                            "id",
                                                            "description",
                                                            "vial",
                                                            "job",
                                                            "task",
                                                            "user",
                                                            "lab",
                                                            "instrument",
                                                            "conditions",
                                                            "submitter",
                                                            "inletMethodName",
                                                            "preRunMethodName",
                                                            "postRunMethodName",
                                                            "switchMethodName",
                                                            "hplcMethodName",
                                                            "msMethodName",
                                                            "tuneMethodName",
                                                            "sievoraName"};
constexpr int kMaxInternalStandards = 6;

enum SampleType {
    kSampleAnalyte = 0,
    kSampleStandard = 1,
    kSampleQC = 2,
    kSampleMatrix = 3,
    kSampleBlank = 4,
    kSampleSolvent = 7,
};

struct Event {
    bool present = false;
    bool isSigned = false;
    std::string dateTime;
    std::string name;
};

struct Signature {
    bool present = false;
    bool isSigned = false;
    std::string user;     // 26 characters at most
    std::string domain;   // 62
    std::string fullName; // 127
    std::string reason;   // 129
    int64_t time = 0;     // seconds since 1970
    // SHA-256 of the file's content at signing time (docs/dataset-format.md)
    // as 64 lowercase hex digits; none for a record without a content check.
    std::optional<std::string> sha256;
};

struct Spectrum {
    bool continuum = false;
    std::vector<double> mz;
    std::vector<double> intensities;
};

struct Compound {
    int id = 0;
    std::string name;
    std::string cas;
    std::string type = "Analyte";
    std::string trace;
    std::vector<int> istd; // compound IDs of the same method
    std::string totalsGroup;
    bool totalsEntry = false;
    bool totalsGroupEntry = false;
    std::string units;
    bool alwaysPrint = false;
    double reportLimit = 0;
    // Acceptance limits of back-calculated standards and QCs, % deviation
    // from the expected concentration; the lowest fitted standard has its own.
    double standardTolerance = 15;
    double lowestStandardTolerance = 20;
    double qcTolerance = 15;
    std::string calCompound;
    std::map<int, std::string> fields; // further method fields by number, as text
    std::optional<Spectrum> referenceSpectrum;
};

struct Method {
    int id = 0;
    std::string name;
    int64_t created = 0;
    int64_t modified = 0;
    std::vector<Compound> compounds;

    const Compound* FindCompound(int compoundId) const;
    int EntryIndex(int compoundId) const; // from 0, -1 when absent
};

struct CalibrationPoint {
    double x = 0;
    double y = 0;
    std::string level;
    int sample = 0;
    bool excluded = false;
};

struct CalibrationCompound {
    int id = 0;
    std::string name;
    numerics::FitOptions fit;
    bool heightResponse = false;
    std::optional<std::string> description;
    std::vector<CalibrationPoint> points;
};

struct Calibration {
    int id = 0;
    std::string title;
    std::vector<CalibrationCompound> compounds;

    const CalibrationCompound* FindCompound(int id) const;
    const CalibrationCompound* FindCompoundByName(const std::string& name) const;
};

struct Peak {
    int compound = 0;
    int trace = 0;
    std::string name;
    double area = 0;
    double height = 0;
    double rt = 0;
    double conc = 0;
    std::optional<double> expectedConc;
    int rah = 0; // 0 area, 1 height
    double picsForward = 0;
    double picsReverse = 0;
    std::optional<Spectrum> picsSpectrum;

    double Response() const { return rah == 1 ? height : area; }
};

// Where a loaded file's chromatogram points lie in it.
struct StoredTrace {
    std::shared_ptr<const PointFile> file;
    NumberRange times;
    NumberRange intensities;
};

// A chromatogram's points, for as long as their holder keeps them.
struct TracePoints {
    std::shared_ptr<const std::vector<double>> times;
    std::shared_ptr<const std::vector<double>> intensities;
};

struct Chromatogram {
    int compound = 0;
    int trace = 0;
    int ion = 0;
    std::string description;
    // Points built in memory (importers, the generator, tests)...
    std::vector<double> times;
    std::vector<double> intensities;
    // ...or, loaded from a file, left there: the arrays above stay empty.
    std::shared_ptr<const StoredTrace> stored;
    double integrationStart = 0;
    double integrationEnd = 0;

    bool PointsInFile() const { return stored != nullptr; }
    size_t PointCount() const { return stored ? stored->times.count : times.size(); }
    // The points; those left in the file are read back on each call. Those
    // in memory are the record's own arrays, kept alive by `owner` (without
    // one, valid while the record is). False, with no points and a message
    // naming the file and the place, when the file has changed since it
    // was loaded.
    bool ReadPoints(TracePoints& points, std::string& error,
                    const std::shared_ptr<const void>& owner = nullptr) const;
};

struct Sample {
    int id = 0;
    std::string rawFile;
    std::string sampleId;
    std::string description;
    int type = 0;
    std::string qualityReference;
    std::string level;
    std::array<std::string, kSampleInfoFields> info; // fields 1 to 21 at 0 to 20
    std::string experiment;
    std::vector<Peak> peaks;
    std::vector<Chromatogram> chromatograms;

    const Peak* FindPeak(int compound, int trace) const;
};

struct Group {
    int id = 0;
    std::string name;
    int method = 0;
    int calibration = 0;
    std::vector<Sample> samples;
};

struct AuditEntry {
    int64_t time = 0;
    std::string user;
    std::string action;
    std::string item;
    std::string oldValue;
    std::string newValue;
    std::string reason;
};

struct Dataset {
    std::string path;
    int64_t created = 0;
    int64_t modified = 0;
    Event accepted;
    Event reviewed;
    Signature signature;
    std::vector<Method> methods;
    std::vector<Calibration> calibrations;
    std::vector<Group> groups;
    std::vector<AuditEntry> audit;

    // Rebuilds the lookup tables; the loader calls it once the records are in.
    void Index();

    const Group* FindGroup(int id) const;
    const Method* FindMethod(int id) const;
    const Calibration* FindCalibration(int id) const;
    const Sample* FindSample(int id) const;
    const Group* GroupOfSample(int sampleId) const;

private:
    std::unordered_map<int, size_t> m_groups;
    std::unordered_map<int, size_t> m_methods;
    std::unordered_map<int, size_t> m_calibrations;
    std::unordered_map<int, std::pair<size_t, size_t>> m_samples; // group index, sample index
};

// "2025-12-01T09:30:00Z" <-> seconds since 1970; false for any other form.
bool ParseUtcTime(const std::string& text, int64_t& seconds);
std::string FormatUtcTime(int64_t seconds);

} // namespace qr::dataset
