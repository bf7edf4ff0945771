#include "host/demo/DatasetGenerator.h"

#include "host/demo/DemoModel.h"
#include "host/demo/JsonStreamWriter.h"
#include "host/demo/Random.h"
#include "host/numerics/PeakIntegration.h"
#include "platform/os/AtomicFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace qr::demo {

const char* const kGeneratorUsage =
    "usage: qr_generate_dataset [--seed N] [--groups G] [--samples S] [--compounds C]\n"
    "                           [--traces T] [--points P] -o FILE\n"
    "Writes a deterministic demo dataset: G groups of S samples, C method compounds\n"
    "(internal standards included), T chromatograms per compound of P points each.\n";

namespace {

constexpr uint64_t kManualKey = 101;

// 2025-12-01T08:00:00Z, when the first run of every demo dataset starts.
constexpr int64_t kRunStart = 1764576000;

const char* kAnalyst = "Julia Moreau";
const char* kAnalystAccount = "jmoreau";
const char* kReviewer = "Martin Keller";
const char* kReviewerAccount = "mkeller";
const char* kApprover = "Sofia Lindqvist";
const char* kApproverAccount = "slindqvist";

struct PeakRecord {
    int compound = 0; // index into the compounds
    int trace = 0;
    double area = 0;
    double height = 0;
    double rt = 0;
    double conc = 0;
};

struct SampleRecord {
    std::vector<PeakRecord> peaks;
    std::vector<double> rangeStart; // per compound
    std::vector<double> rangeEnd;
};

struct CalibrationRecord {
    int compound = 0;
    std::vector<numerics::CalibrationPoint> points;
    std::vector<int> sampleIds;
    std::vector<std::string> levels;
    numerics::CalibrationFit fit;
};

struct AuditRecord {
    int64_t time = 0;
    std::string user;
    std::string action;
    std::string item;
    std::string oldValue;
    std::string newValue;
    std::string reason;
};

struct GroupRecord {
    int id = 0;
    std::vector<SampleModel> samples;
    std::vector<SampleRecord> results;
    std::vector<CalibrationRecord> calibrations;
};

// Civil date of a day count since 1970 (proleptic Gregorian).
void civilFromDays(int64_t days, int& year, int& month, int& day) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

struct Clock {
    int year, month, day, hour, minute, second;
};

Clock clockOf(int64_t t) {
    Clock c{};
    const int64_t days = (t >= 0 ? t : t - 86399) / 86400;
    const int64_t secs = t - days * 86400;
    civilFromDays(days, c.year, c.month, c.day);
    c.hour = static_cast<int>(secs / 3600);
    c.minute = static_cast<int>(secs / 60 % 60);
    c.second = static_cast<int>(secs % 60);
    return c;
}

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string isoTime(int64_t t) {
    const Clock c = clockOf(t);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", c.year, c.month, c.day, c.hour,
                  c.minute, c.second);
    return buf;
}

std::string displayDate(int64_t t) {
    const Clock c = clockOf(t);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d-%s-%04d", c.day, kMonths[c.month - 1], c.year);
    return buf;
}

std::string displayTime(int64_t t, bool seconds) {
    const Clock c = clockOf(t);
    char buf[32];
    if (seconds) {
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", c.hour, c.minute, c.second);
    } else {
        std::snprintf(buf, sizeof buf, "%02d:%02d", c.hour, c.minute);
    }
    return buf;
}

std::string fixedText(double value, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

std::string transitionText(const CompoundModel& c, int trace) {
    return fixedText(c.precursorMz, 1) + " > " + fixedText(c.transitionsMz[trace], 1);
}

double responseOf(const PeakRecord& peak, bool height) {
    return height ? peak.height : peak.area;
}

const PeakRecord* findPeak(const SampleRecord& record, int compound) {
    for (const auto& p : record.peaks) {
        if (p.compound == compound && p.trace == 0) {
            return &p;
        }
    }
    return nullptr;
}

// The response the calibration uses: the analyte's, divided by its internal
// standard's when it has one. False when a peak is missing.
bool calibrationResponse(const std::vector<CompoundModel>& compounds, const SampleRecord& record,
                         int compound, double& response) {
    const CompoundModel& c = compounds[compound];
    const PeakRecord* analyte = findPeak(record, compound);
    if (!analyte) {
        return false;
    }
    response = responseOf(*analyte, c.heightResponse);
    if (c.istd >= 0) {
        const PeakRecord* standard = findPeak(record, c.istd);
        if (!standard || responseOf(*standard, c.heightResponse) <= 0) {
            return false;
        }
        response /= responseOf(*standard, c.heightResponse);
    }
    return true;
}

class Generator {
public:
    explicit Generator(const GeneratorOptions& options)
        : m_options(options), m_compounds(BuildCompounds(options)) {}

    void Prepare();
    void Write(JsonStreamWriter& w) const;

private:
    void integrateGroup(GroupRecord& group);
    void calibrateGroup(GroupRecord& group, int64_t when);
    void quantifyGroup(GroupRecord& group, int64_t when);
    void writeDataset(JsonStreamWriter& w) const;
    void writeMethod(JsonStreamWriter& w) const;
    void writeSpectrum(JsonStreamWriter& w, const std::vector<double>& mz,
                       const std::vector<double>& intensity) const;
    void writeCalibration(JsonStreamWriter& w, const GroupRecord& group) const;
    void writeGroup(JsonStreamWriter& w, const GroupRecord& group) const;
    void writeSample(JsonStreamWriter& w, const GroupRecord& group, size_t index) const;
    void writeInfo(JsonStreamWriter& w, const GroupRecord& group, const SampleModel& s) const;
    std::string experimentRecord(const GroupRecord& group, const SampleModel& s) const;
    void writeAudit(JsonStreamWriter& w) const;

    GeneratorOptions m_options;
    std::vector<CompoundModel> m_compounds;
    std::vector<GroupRecord> m_groups;
    std::vector<AuditRecord> m_audit;
    int64_t m_created = kRunStart - 3600;
    int64_t m_reviewed = 0;
    int64_t m_accepted = 0;
    int64_t m_signed = 0;
};

void Generator::Prepare() {
    m_audit.push_back({m_created, kAnalystAccount, "Dataset created", "Demo dataset", "", "", ""});
    int64_t start = kRunStart;
    int nextSampleId = 1;
    for (int g = 1; g <= m_options.groups; ++g) {
        GroupRecord group;
        group.id = g;
        group.samples = BuildSamples(m_options, g, nextSampleId, start);
        nextSampleId += m_options.samples;
        integrateGroup(group);
        const int64_t processed = group.samples.back().acquired + 20 * 60;
        m_audit.push_back({processed, kAnalystAccount, "Group processed",
                           "Batch " + std::to_string(g), "",
                           "MRM Panel " + std::to_string(m_compounds.size()), ""});
        calibrateGroup(group, processed + 60);
        quantifyGroup(group, processed + 120);
        m_groups.push_back(std::move(group));
        start = processed + 40 * 60;
    }
    m_reviewed = start + 2 * 3600;
    m_accepted = start + 4 * 3600;
    m_signed = m_accepted + 5 * 60;
    m_audit.push_back(
        {m_reviewed, kReviewerAccount, "Dataset reviewed", "Demo dataset", "", "", ""});
    m_audit.push_back(
        {m_accepted, kApproverAccount, "Dataset accepted", "Demo dataset", "", "", ""});
    m_audit.push_back({m_signed, kApproverAccount, "File signed", "Demo dataset", "", "Signed",
                       "Approved for release"});
    std::stable_sort(m_audit.begin(), m_audit.end(),
                     [](const AuditRecord& a, const AuditRecord& b) { return a.time < b.time; });
}

void Generator::integrateGroup(GroupRecord& group) {
    for (const SampleModel& s : group.samples) {
        SampleRecord record;
        for (size_t c = 0; c < m_compounds.size(); ++c) {
            const CompoundModel& compound = m_compounds[c];
            double start, end;
            IntegrationRange(compound, FoundRetention(m_options, compound, group.id, s.id), start,
                             end);
            record.rangeStart.push_back(start);
            record.rangeEnd.push_back(end);
            const int peakTraces = compound.qualifierTraces ? m_options.traces : 1;
            for (int t = 0; t < peakTraces; ++t) {
                const auto y = SynthesiseTrace(m_options, compound, s, group.id, t);
                const auto peak = numerics::IntegratePeak(compound.times, y, start, end);
                // A peak counts as detected at three times the noise.
                if (!peak || peak->area <= 0 || peak->height < 3 * compound.noise) {
                    continue;
                }
                PeakRecord p;
                p.compound = static_cast<int>(c);
                p.trace = t;
                p.area = JsonStreamWriter::RoundFixed(peak->area, 2);
                p.height = JsonStreamWriter::RoundFixed(peak->height, 2);
                p.rt = JsonStreamWriter::RoundFixed(peak->apexTime, 4);
                record.peaks.push_back(p);
            }
        }
        group.results.push_back(std::move(record));
    }
}

void Generator::calibrateGroup(GroupRecord& group, int64_t when) {
    for (size_t c = 0; c < m_compounds.size(); ++c) {
        const CompoundModel& compound = m_compounds[c];
        if (compound.internalStandard) {
            continue;
        }
        CalibrationRecord cal;
        cal.compound = static_cast<int>(c);
        for (size_t i = 0; i < group.samples.size(); ++i) {
            const SampleModel& s = group.samples[i];
            double response;
            if (s.kind != SampleKind::Standard ||
                !calibrationResponse(m_compounds, group.results[i], cal.compound, response)) {
                continue;
            }
            cal.points.push_back(
                {AmountOf(compound, s), JsonStreamWriter::RoundSignificant(response, 10)});
            cal.sampleIds.push_back(s.id);
            cal.levels.push_back(s.level);
        }
        cal.fit = numerics::FitCalibration(cal.points, compound.fit);
        // The worst standard beyond 20 % is left out when enough remain.
        const auto residuals = numerics::CalibrationResiduals(cal.fit, cal.points);
        int worst = -1;
        for (size_t i = 0; i < residuals.size(); ++i) {
            const auto& d = residuals[i].deviationPercent;
            if (d && std::fabs(*d) > 20 &&
                (worst < 0 || std::fabs(*d) > std::fabs(*residuals[worst].deviationPercent))) {
                worst = static_cast<int>(i);
            }
        }
        if (worst >= 0 && cal.fit.degreesOfFreedom >= 2) {
            cal.points[worst].excluded = true;
            cal.fit = numerics::FitCalibration(cal.points, compound.fit);
            m_audit.push_back(
                {when, kAnalystAccount, "Calibration point excluded",
                 compound.name + " " + cal.levels[worst] + ", Batch " + std::to_string(group.id),
                 "Included", "Excluded",
                 "Deviation " + fixedText(*residuals[worst].deviationPercent, 1) +
                     "% exceeds 20%"});
        }
        group.calibrations.push_back(std::move(cal));
    }
}

void Generator::quantifyGroup(GroupRecord& group, int64_t when) {
    for (size_t i = 0; i < group.samples.size(); ++i) {
        SampleRecord& record = group.results[i];
        for (PeakRecord& p : record.peaks) {
            const CompoundModel& compound = m_compounds[p.compound];
            if (compound.internalStandard) {
                p.conc = kInternalStandardAmount;
                continue;
            }
            const auto cal =
                std::find_if(group.calibrations.begin(), group.calibrations.end(),
                             [&](const CalibrationRecord& r) { return r.compound == p.compound; });
            double response;
            std::optional<double> conc;
            if (cal != group.calibrations.end() &&
                calibrationResponse(m_compounds, record, p.compound, response)) {
                conc = cal->fit.Concentration(response);
            }
            p.conc = conc ? JsonStreamWriter::RoundSignificant(*conc, 6) : 0.0;
        }
        const SampleModel& s = group.samples[i];
        for (const PeakRecord& p : record.peaks) {
            Random random = Random::ForKeys(m_options.seed, kManualKey, group.id, s.id,
                                            static_cast<uint64_t>(p.compound));
            if (p.trace == 0 && s.kind == SampleKind::Unknown && random.Below(25) == 0) {
                m_audit.push_back({when, kAnalystAccount, "Peak integrated manually",
                                   s.rawFile + " / " + m_compounds[p.compound].name,
                                   fixedText(p.area * random.Uniform(0.82, 0.95), 2),
                                   fixedText(p.area, 2),
                                   "Baseline set at the valley of a shoulder"});
            }
        }
    }
}

void Generator::Write(JsonStreamWriter& w) const {
    w.BeginObject();
    w.Key("format");
    w.String("quanreport-dataset");
    w.Key("version");
    w.Int(1);
    writeDataset(w);
    w.Key("methods");
    w.BeginArray();
    writeMethod(w);
    w.EndArray();
    w.Key("calibrations");
    w.BeginArray();
    for (const auto& g : m_groups) {
        writeCalibration(w, g);
    }
    w.EndArray();
    w.Key("groups");
    w.BeginArray();
    for (const auto& g : m_groups) {
        writeGroup(w, g);
    }
    w.EndArray();
    writeAudit(w);
    w.EndObject();
}

void Generator::writeDataset(JsonStreamWriter& w) const {
    auto event = [&](const char* key, int64_t t, const char* name) {
        w.Key(key);
        w.BeginObject(true);
        w.Key("signed");
        w.Bool(true);
        w.Key("dateTime");
        w.String(displayDate(t) + " " + displayTime(t, false));
        w.Key("name");
        w.String(name);
        w.EndObject();
    };
    w.Key("dataset");
    w.BeginObject();
    w.Key("created");
    w.String(isoTime(m_created));
    w.Key("modified");
    w.String(isoTime(m_audit.back().time));
    event("accepted", m_accepted, kApprover);
    event("reviewed", m_reviewed, kReviewer);
    w.EndObject();
    w.Key("signature");
    w.BeginObject();
    w.Key("signed");
    w.Bool(true);
    w.Key("user");
    w.String(kApproverAccount);
    w.Key("domain");
    w.String("QUANLAB");
    w.Key("fullName");
    w.String(kApprover);
    w.Key("reason");
    w.String("Approved for release");
    w.Key("time");
    w.String(isoTime(m_signed));
    w.EndObject();
}

void Generator::writeSpectrum(JsonStreamWriter& w, const std::vector<double>& mz,
                              const std::vector<double>& intensity) const {
    w.BeginObject();
    w.Key("mz");
    w.BeginArray(true);
    for (double m : mz) {
        w.Fixed(m, 1);
    }
    w.EndArray();
    w.Key("intensities");
    w.BeginArray(true);
    for (double v : intensity) {
        w.Fixed(v, 0);
    }
    w.EndArray();
    w.EndObject();
}

void Generator::writeMethod(JsonStreamWriter& w) const {
    w.BeginObject();
    w.Key("id");
    w.Int(1);
    w.Key("name");
    w.String("MRM Panel " + std::to_string(m_compounds.size()));
    w.Key("created");
    w.String(isoTime(kRunStart - 30 * 86400));
    w.Key("modified");
    w.String(isoTime(kRunStart - 2 * 86400));
    w.Key("compounds");
    w.BeginArray();
    for (const CompoundModel& c : m_compounds) {
        w.BeginObject();
        w.Key("id");
        w.Int(c.id);
        w.Key("name");
        w.String(c.name);
        if (!c.cas.empty()) {
            w.Key("cas");
            w.String(c.cas);
        }
        w.Key("type");
        w.String(c.internalStandard ? "Internal Standard" : "Analyte");
        w.Key("trace");
        w.String("m/z " + transitionText(c, 0));
        if (c.istd >= 0) {
            w.Key("istd");
            w.BeginArray(true);
            w.Int(m_compounds[c.istd].id);
            w.EndArray();
        }
        w.Key("units");
        w.String("ng/mL");
        if (c.internalStandard) {
            w.Key("alwaysPrint");
            w.Bool(true);
        } else {
            w.Key("totalsGroup");
            w.String(c.id % 2 ? "Panel A" : "Panel B");
            w.Key("totalsEntry");
            w.Bool(true);
            w.Key("totalsGroupEntry");
            w.Bool(true);
            w.Key("reportLimit");
            w.Significant(c.scale, 6);
        }
        w.Key("referenceSpectrum");
        writeSpectrum(w, c.referenceMz, c.referenceIntensity);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
}

const char* fitText(numerics::FitType t) {
    return t == numerics::FitType::Quadratic ? "quadratic" : "linear";
}

const char* originText(numerics::OriginMode m) {
    switch (m) {
    case numerics::OriginMode::Include:
        return "include";
    case numerics::OriginMode::Force:
        return "force";
    default:
        return "exclude";
    }
}

const char* weightingText(numerics::Weighting w) {
    switch (w) {
    case numerics::Weighting::InverseX:
        return "1/x";
    case numerics::Weighting::InverseXSquared:
        return "1/x^2";
    default:
        return "none";
    }
}

void Generator::writeCalibration(JsonStreamWriter& w, const GroupRecord& group) const {
    w.BeginObject();
    w.Key("id");
    w.Int(group.id);
    w.Key("title");
    w.String("Batch " + std::to_string(group.id) + " calibration");
    w.Key("compounds");
    w.BeginArray();
    for (const CalibrationRecord& cal : group.calibrations) {
        const CompoundModel& c = m_compounds[cal.compound];
        w.BeginObject();
        w.Key("id");
        w.Int(c.id);
        w.Key("name");
        w.String(c.name);
        w.Key("fit");
        w.String(fitText(c.fit.type));
        w.Key("origin");
        w.String(originText(c.fit.origin));
        w.Key("weighting");
        w.String(weightingText(c.fit.weighting));
        w.Key("response");
        w.String(c.heightResponse ? "height" : "area");
        w.Key("points");
        w.BeginArray();
        for (size_t i = 0; i < cal.points.size(); ++i) {
            w.BeginObject(true);
            w.Key("x");
            w.Significant(cal.points[i].concentration, 10);
            w.Key("y");
            w.Significant(cal.points[i].response, 10);
            w.Key("level");
            w.String(cal.levels[i]);
            w.Key("sample");
            w.Int(cal.sampleIds[i]);
            if (cal.points[i].excluded) {
                w.Key("excluded");
                w.Bool(true);
            }
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
}

void Generator::writeGroup(JsonStreamWriter& w, const GroupRecord& group) const {
    w.BeginObject();
    w.Key("id");
    w.Int(group.id);
    w.Key("name");
    w.String("Batch " + std::to_string(group.id));
    w.Key("method");
    w.Int(1);
    w.Key("calibration");
    w.Int(group.id);
    w.Key("samples");
    w.BeginArray();
    for (size_t i = 0; i < group.samples.size(); ++i) {
        writeSample(w, group, i);
    }
    w.EndArray();
    w.EndObject();
}

void Generator::writeInfo(JsonStreamWriter& w, const GroupRecord& group,
                          const SampleModel& s) const {
    const std::pair<const char*, std::string> fields[] = {
        {"date", displayDate(s.acquired)},
        {"time", displayTime(s.acquired, true)},
        {"vial", "1:" + std::string(1, static_cast<char>('A' + (s.runNumber - 1) / 12 % 8)) + "," +
                     std::to_string((s.runNumber - 1) % 12 + 1)},
        {"job", "Batch " + std::to_string(group.id)},
        {"task", "Quantitation"},
        {"user", kAnalystAccount},
        {"lab", "Bioanalysis Laboratory 2"},
        {"instrument", "TQ-MS 04"},
        {"conditions", "ESI+ MRM"},
        {"submitter", "Study 2025-114"},
        {"inletMethodName", "LC_Gradient_12min"},
        {"msMethodName", "MRM_Panel_" + std::to_string(m_compounds.size())},
        {"tuneMethodName", "Tune_ESI_pos"},
    };
    w.Key("info");
    w.BeginObject();
    for (const auto& [key, value] : fields) {
        w.Key(key);
        w.String(value);
    }
    w.EndObject();
}

std::string Generator::experimentRecord(const GroupRecord& group, const SampleModel& s) const {
    Random random = Random::ForKeys(m_options.seed, 202, group.id, s.id);
    std::string r = "Acquisition record of " + s.rawFile + "\n";
    r += "-- HEADER --\nUser Name: " + std::string(kAnalystAccount) + "\nOperator: " + kAnalyst +
         "\nSample ID: " + s.sampleId + "\nDescription: " + s.description +
         "\nAcquired Date: " + displayDate(s.acquired) +
         "\nAcquired Time: " + displayTime(s.acquired, true) +
         "\nInstrument: TQ-MS 04\nJob: Batch " + std::to_string(group.id) + "\n-- END HEADER --\n";
    r += "-- CALIBRATION --\nMass Calibration File: Cal_ESIpos_20251128\nCalibration Date: "
         "28-Nov-2025\nRMS Residual (Da): 0.012\n-- END CALIBRATION --\n";
    r += "-- TUNE --\nCapillary (kV): 3.00\nSource Temperature (C): 150\nDesolvation "
         "Temperature (C): 500\nCone Gas Flow (L/hr): 150\nDesolvation Gas Flow (L/hr): "
         "1000\n-- END TUNE --\n";
    r += "-- MS --\nIonisation Mode: ESI+\nAcquisition: MRM\nInter-channel Delay (s): "
         "0.003\n-- END MS --\n";
    r += "-- FUNCTION --\nFunction 1: MRM of " +
         std::to_string(m_compounds.size() * static_cast<size_t>(m_options.traces)) +
         " channels, ESI+\n";
    int channel = 1;
    for (const CompoundModel& c : m_compounds) {
        for (int t = 0; t < m_options.traces; ++t) {
            r += "Channel " + std::to_string(channel++) + ": " + transitionText(c, t) + "\t" +
                 c.name + "\tDwell 0.020 s\n";
        }
    }
    r += "-- END FUNCTION --\n";
    r += "-- INLET --\nRun Time (min): 12.0\n-- PUMP --\nSolvent A: Water + 0.1% formic acid\n"
         "Solvent B: Acetonitrile + 0.1% formic acid\nFlow (mL/min): 0.400\nGradient: 5% B to "
         "95% B in 8.0 min\nPressure (bar): " +
         std::to_string(505 + static_cast<int>(random.Below(20))) + "\n-- END PUMP --\n";
    r += "-- AUTOSAMPLER --\nInjection Volume (uL): 5.0\nTray Temperature (C): 10\nNeedle Wash: "
         "50% methanol\n-- END AUTOSAMPLER --\n";
    r +=
        "-- DETECTOR --\nDetector: PDA 210-400 nm\nSampling Rate (pts/s): 20\n-- END DETECTOR --\n";
    r += "-- GC --\nColumn: C18 2.1 x 100 mm, 1.7 um\nColumn Oven (C): 40\n-- END GC --\n";
    r += "-- END INLET --\n-- FRACTION --\nFraction Collection: Off\n-- END FRACTION --\n";
    return r;
}

void Generator::writeSample(JsonStreamWriter& w, const GroupRecord& group, size_t index) const {
    const SampleModel& s = group.samples[index];
    const SampleRecord& record = group.results[index];
    w.BeginObject();
    w.Key("id");
    w.Int(s.id);
    w.Key("rawFile");
    w.String(s.rawFile);
    w.Key("sampleId");
    w.String(s.sampleId);
    w.Key("description");
    w.String(s.description);
    w.Key("type");
    w.Int(s.typeCode);
    if (!s.qualityReference.empty()) {
        w.Key("qualityReference");
        w.String(s.qualityReference);
    }
    if (!s.level.empty()) {
        w.Key("level");
        w.String(s.level);
    }
    writeInfo(w, group, s);
    w.Key("experiment");
    w.String(experimentRecord(group, s));
    w.Key("peaks");
    w.BeginArray();
    for (const PeakRecord& p : record.peaks) {
        const CompoundModel& c = m_compounds[p.compound];
        w.BeginObject();
        w.Key("compound");
        w.Int(c.id);
        w.Key("trace");
        w.Int(p.trace);
        w.Key("area");
        w.Fixed(p.area, 2);
        w.Key("height");
        w.Fixed(p.height, 2);
        w.Key("rt");
        w.Fixed(p.rt, 4);
        w.Key("conc");
        w.Significant(p.conc, 6);
        if (s.hasExpected || c.internalStandard) {
            w.Key("expectedConc");
            w.Significant(AmountOf(c, s), 10);
        }
        w.Key("response");
        w.String(c.heightResponse ? "height" : "area");
        if (p.trace == 0) {
            const Spectrum found = SynthesiseFoundSpectrum(m_options, c, group.id, s.id, p.height);
            double forward, reverse;
            SpectrumFit(c, found, forward, reverse);
            w.Key("picsForward");
            w.Fixed(forward, 0);
            w.Key("picsReverse");
            w.Fixed(reverse, 0);
            w.Key("picsSpectrum");
            writeSpectrum(w, found.mz, found.intensity);
        }
        w.EndObject();
    }
    w.EndArray();
    w.Key("chromatograms");
    w.BeginArray();
    for (size_t ci = 0; ci < m_compounds.size(); ++ci) {
        const CompoundModel& c = m_compounds[ci];
        for (int t = 0; t < m_options.traces; ++t) {
            w.BeginObject();
            w.Key("compound");
            w.Int(c.id);
            w.Key("trace");
            w.Int(c.qualifierTraces ? t : 0);
            w.Key("ion");
            w.Int(c.qualifierTraces ? 0 : t);
            w.Key("description");
            w.String(transitionText(c, t));
            w.Key("integration");
            w.BeginObject(true);
            w.Key("start");
            w.Fixed(record.rangeStart[ci], 4);
            w.Key("end");
            w.Fixed(record.rangeEnd[ci], 4);
            w.EndObject();
            w.Key("times");
            w.BeginArray(true);
            for (double time : c.times) {
                w.Fixed(time, c.timeDecimals);
            }
            w.EndArray();
            w.Key("intensities");
            w.BeginArray(true);
            for (double v : SynthesiseTrace(m_options, c, s, group.id, t)) {
                w.Int(static_cast<int64_t>(v));
            }
            w.EndArray();
            w.EndObject();
        }
    }
    w.EndArray();
    w.EndObject();
}

void Generator::writeAudit(JsonStreamWriter& w) const {
    w.Key("audit");
    w.BeginArray();
    for (const AuditRecord& a : m_audit) {
        w.BeginObject(true);
        w.Key("time");
        w.String(isoTime(a.time));
        w.Key("user");
        w.String(a.user);
        w.Key("action");
        w.String(a.action);
        const std::pair<const char*, const std::string*> optional[] = {{"item", &a.item},
                                                                       {"oldValue", &a.oldValue},
                                                                       {"newValue", &a.newValue},
                                                                       {"reason", &a.reason}};
        for (const auto& [key, value] : optional) {
            if (!value->empty()) {
                w.Key(key);
                w.String(*value);
            }
        }
        w.EndObject();
    }
    w.EndArray();
}

bool generate(const GeneratorOptions& options, const JsonStreamWriter::Sink& sink,
              std::string& error) {
    error = ValidateOptions(options);
    if (!error.empty()) {
        return false;
    }
    Generator generator(options);
    generator.Prepare();
    JsonStreamWriter writer(sink);
    generator.Write(writer);
    return writer.Finish(error);
}

bool parseNumber(const std::string& text, uint64_t& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

} // namespace

std::string ValidateOptions(const GeneratorOptions& o) {
    struct Range {
        const char* name;
        int value;
        int low;
        int high;
    };
    const Range ranges[] = {
        {"groups", o.groups, 1, 1000},      {"samples", o.samples, 1, 100000},
        {"compounds", o.compounds, 1, 999}, {"traces", o.traces, 1, 16},
        {"points", o.points, 2, 10000000},
    };
    for (const auto& r : ranges) {
        if (r.value < r.low || r.value > r.high) {
            return std::string("--") + r.name + " must be from " + std::to_string(r.low) + " to " +
                   std::to_string(r.high) + ", not " + std::to_string(r.value);
        }
    }
    if (static_cast<int64_t>(o.groups) * o.samples > 2000000) {
        return "--groups times --samples must not exceed 2000000";
    }
    return "";
}

bool GenerateDatasetText(const GeneratorOptions& options, std::string& text, std::string& error) {
    text.clear();
    return generate(
        options,
        [&](std::string_view piece, std::string&) {
            text.append(piece);
            return true;
        },
        error);
}

bool GenerateDatasetFile(const GeneratorOptions& options, const std::string& path,
                         std::string& error) {
    os::AtomicFile file;
    if (!file.Open(path, error)) {
        return false;
    }
    const bool ok = generate(
        options,
        [&](std::string_view piece, std::string& sinkError) {
            return file.Write(piece.data(), piece.size(), sinkError);
        },
        error);
    return ok && file.Commit(error);
}

bool ParseGeneratorArguments(const std::vector<std::string>& args, GeneratorOptions& options,
                             std::string& outputPath, std::string& error) {
    outputPath.clear();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (i + 1 >= args.size()) {
            error =
                name.rfind("-", 0) == 0 ? name + " needs a value" : "unexpected argument " + name;
            return false;
        }
        const std::string& value = args[++i];
        if (name == "-o" || name == "--output") {
            outputPath = value;
            continue;
        }
        int* target = name == "--groups"      ? &options.groups
                      : name == "--samples"   ? &options.samples
                      : name == "--compounds" ? &options.compounds
                      : name == "--traces"    ? &options.traces
                      : name == "--points"    ? &options.points
                                              : nullptr;
        uint64_t number;
        if (!target && name != "--seed") {
            error = "unknown option " + name;
            return false;
        }
        if (!parseNumber(value, number) || (target && number > 2147483647u)) {
            error = name + " needs a whole number, not \"" + value + "\"";
            return false;
        }
        if (target) {
            *target = static_cast<int>(number);
        } else {
            options.seed = number;
        }
    }
    if (outputPath.empty()) {
        error = "missing -o FILE";
        return false;
    }
    error = ValidateOptions(options);
    return error.empty();
}

} // namespace qr::demo
