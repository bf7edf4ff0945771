/*
 * Builds a demo laboratory run in memory and streams it out as a JSON dataset. Prepare works group
 * by group: it models the samples, integrates their traces, fits calibrations, derives
 * concentrations and collects audit entries. Write then walks the stored groups and emits the
 * sections. Prepare has to finish first, since the header written at the start needs the
 * modification time, which is known only once the audit trail is complete. Traces and found
 * spectra are not stored but synthesised while writing, from the same options, compounds and
 * samples. Both public entry points share generate and differ only in the sink that receives the
 * text.
 */
#include "host/demo/DatasetGenerator.h"

#include "host/demo/DemoModel.h"
#include "host/demo/JsonStreamWriter.h"
#include "host/demo/Random.h"
#include "host/demo/RecordStream.h"
#include "host/numerics/PeakIntegration.h"
#include "platform/os/AtomicFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

namespace qr::demo {

const char* const kGeneratorUsage =
    "usage: qr_generate_dataset [--seed N] [--groups G] [--samples S] [--compounds C]\n"
    "                           [--traces T] [--points P] [--audit A] -o FILE\n"
    "Writes a deterministic demo dataset: G groups of S samples, C method compounds\n"
    "(internal standards included), T chromatograms per compound of P points each,\n"
    "and A audit entries beyond those of the run.\n";

namespace {

// Passed to Random::ForKeys after the seed for the manual integration draws; experimentRecord
// passes a different number in that place. Changing it changes which peaks a given seed reports as
// manual.
constexpr uint64_t kManualKey = 101;

// 2025-12-01T08:00:00Z, when the first run of every demo dataset starts.
constexpr int64_t kRunStart = 1764576000;

// Names appear in events, the signature and the experiment text, accounts in the audit entries, so
// each name has to stay paired with the account below it.
const char* kAnalyst = "Julia Moreau";
const char* kAnalystAccount = "jmoreau";
const char* kReviewer = "Martin Keller";
const char* kReviewerAccount = "mkeller";
const char* kApprover = "Sofia Lindqvist";
const char* kApproverAccount = "slindqvist";

namespace fields = dataset::fields;

// What the generator keeps of a peak until it is written. Every peak of the
// run is kept, so in 40 bytes rather than as a dataset::Peak (176, with its
// name and spectrum): a run of 20 000 samples of 100 compounds would take
// 430 MB instead of 157.
struct PeakRecord {
    int compound = 0; // ID
    // Trace 0 is the one that quantifies: findPeak looks at no other.
    int trace = 0;
    double area = 0;
    double height = 0;
    double rt = 0;
    // Stays 0 until quantifyGroup runs, which needs the finished calibration.
    double conc = 0;
};

// A sample's peaks and the integration range of each compound.
struct SampleRecord {
    // Detected peaks only, in compound order and then trace order. A compound can be absent, so
    // peaks are looked up by ID and not by position.
    std::vector<PeakRecord> peaks;
    // Filled for a compound even when no peak was found, so both range vectors can be indexed by
    // the compound's position in m_compounds.
    std::vector<double> rangeStart; // per compound
    std::vector<double> rangeEnd;
};

// What Prepare keeps of one group for Write. The vectors run in parallel: results[i] belongs to
// samples[i], and fits[i] to calibration.compounds[i]. Adding to or reordering one without the
// other would pair a sample or a compound with the wrong numbers.
struct GroupRecord {
    dataset::Group group; // its samples are written as they are made
    std::vector<SampleModel> samples;
    std::vector<SampleRecord> results;
    dataset::Calibration calibration;
    std::vector<numerics::CalibrationFit> fits; // of the calibration's compounds
};

// Civil date of a day count since 1970 (proleptic Gregorian).
void civilFromDays(int64_t days, int& year, int& month, int& day) {
    // Moves day 0 to 1 March of year 0, so that a leap day falls at the end of the counted year.
    // Day 0 of 1970 becomes 719468, which gives era 4, day 135080 of the era, year 369 of it and
    // day 306 of that year, hence 1 January 1970.
    days += 719468;
    // An era is 400 years, or 146097 days. The adjustment for negative counts rounds down where
    // plain division would round towards zero, so doe stays between 0 and 146096.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    // Takes the leap days out before dividing by 365: one in four years, except at centuries, but
    // kept at the end of the 400 years.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0; the 153 is the length of five months in a row from March. Day
    // 306 gives (1530 + 2) / 153 = 10, which is January.
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the year that began in March, so they belong to the next calendar
    // year: 369 + 1600 + 1 = 1970.
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

struct Clock {
    int year, month, day, hour, minute, second;
};

Clock clockOf(int64_t t) {
    Clock c{};
    // Rounds down for times before 1970 too. For t = -1 this gives day -1 and 86399 seconds, that
    // is 23:59:59 on 31 December 1969.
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

std::string displayDate(int64_t t) {
    const Clock c = clockOf(t);
    char buf[32];
    // Months come from clockOf as 1 to 12, while kMonths starts at 0. The month names are held
    // here, so the text does not depend on the locale.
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

// Gives text such as "285.1 > 193.1". The trace indexes transitionsMz unchecked, so it has to be
// below the number of transitions the compound model holds.
std::string transitionText(const CompoundModel& c, int trace) {
    return fixedText(c.precursorMz, 1) + " > " + fixedText(c.transitionsMz[trace], 1);
}

double responseOf(const PeakRecord& peak, bool height) {
    return height ? peak.height : peak.area;
}

// Searches the sample's detected peaks for the compound's trace 0 and gives null when there is
// none. The pointer refers into record.peaks and lasts only while that vector is unchanged.
const PeakRecord* findPeak(const SampleRecord& record, int compoundId) {
    for (const auto& p : record.peaks) {
        if (p.compound == compoundId && p.trace == 0) {
            return &p;
        }
    }
    return nullptr;
}

// Relies on the table holding compounds in ID order without gaps from kFirstCompoundId, so the ID
// minus the first ID is the position. The ID is not checked.
const CompoundModel& compoundOf(const std::vector<CompoundModel>& compounds, int id) {
    return compounds[static_cast<size_t>(id - kFirstCompoundId)];
}

// The response the calibration uses: the analyte's, divided by its internal
// standard's when it has one. False when a peak is missing.
bool calibrationResponse(const std::vector<CompoundModel>& compounds, const SampleRecord& record,
                         const CompoundModel& c, double& response) {
    const PeakRecord* analyte = findPeak(record, c.id);
    if (!analyte) {
        return false;
    }
    // Already stored here even if the standard turns out to be missing, so callers may use
    // response only when the result is true.
    response = responseOf(*analyte, c.heightResponse);
    // istd is a position in compounds, not an ID, and is negative for a compound without a
    // standard. The analyte's choice of height or area applies to both peaks: areas of 5000 and
    // 20000 give a response of 0.25.
    if (c.istd >= 0) {
        const PeakRecord* standard = findPeak(record, compounds[c.istd].id);
        // Rejecting zero and negative standards keeps the division below from giving an infinite
        // or negative ratio.
        if (!standard || responseOf(*standard, c.heightResponse) <= 0) {
            return false;
        }
        response /= responseOf(*standard, c.heightResponse);
    }
    return true;
}

// Holds the run between Prepare, which fills it, and Write, which is const and only reads it. An
// object is meant for one Prepare, as a second would append the groups and audit entries again.
class Generator {
public:
    explicit Generator(const GeneratorOptions& options)
        : m_options(options), m_compounds(BuildCompounds(options)) {}

    void Prepare();
    void Write(JsonStreamWriter& w) const;

private:
    int64_t prepareGroup(int g, int firstSampleId, int64_t start);
    void integrateGroup(GroupRecord& group);
    void calibrateGroup(GroupRecord& group, int64_t when);
    void quantifyGroup(GroupRecord& group, int64_t when);
    void auditResultReviews(int64_t reviewed);
    void auditManualIntegrations(const GroupRecord& group, size_t index, int64_t when);
    void sign(int64_t when);
    void writeHeader(JsonStreamWriter& w) const;
    void writeMethod(JsonStreamWriter& w) const;
    void writeCompound(JsonStreamWriter& w, const CompoundModel& c) const;
    void writeCalibration(JsonStreamWriter& w, const GroupRecord& group) const;
    void writeGroup(JsonStreamWriter& w, const GroupRecord& group) const;
    void writeSample(JsonStreamWriter& w, const GroupRecord& group, size_t index) const;
    void writeInfo(JsonStreamWriter& w, const GroupRecord& group, const SampleModel& s) const;
    std::string experimentRecord(const GroupRecord& group, const SampleModel& s) const;
    void writePeak(JsonStreamWriter& w, const GroupRecord& group, const SampleModel& s,
                   const PeakRecord& record) const;
    void writeChromatograms(JsonStreamWriter& w, const GroupRecord& group, size_t index) const;

    GeneratorOptions m_options;
    // Built once in the constructor and not changed afterwards. Positions in it are used by istd
    // and the range vectors, and writeCompound compares the addresses of its elements.
    std::vector<CompoundModel> m_compounds;
    std::vector<GroupRecord> m_groups;
    // The file's header, signature and audit trail; the rest is in m_groups.
    dataset::Dataset m_dataset;
};

// Gives a present, signed event whose date reads like "01-Dec-2025 10:40", without seconds.
dataset::Event signedEvent(int64_t t, const char* name) {
    dataset::Event e;
    e.present = true;
    e.isSigned = true;
    e.dateTime = displayDate(t) + " " + displayTime(t, false);
    e.name = name;
    return e;
}

// Audit entries are added in whatever order the steps produce them and are sorted by time only at
// the end.
void Generator::Prepare() {
    std::vector<dataset::AuditEntry>& audit = m_dataset.audit;
    m_dataset.created = kRunStart - 3600;
    audit.push_back(
        {m_dataset.created, kAnalystAccount, "Dataset created", "Demo dataset", "", "", ""});
    int64_t start = kRunStart;
    for (int g = 1; g <= m_options.groups; ++g) {
        // Sample IDs run on through the groups: with 10 samples each, group 3 begins at 1 + 2 * 10
        // = 21. The next group starts 40 minutes after this one was processed.
        start = prepareGroup(g, 1 + (g - 1) * m_options.samples, start) + 40 * 60;
    }
    // After the loop, start already lies 40 minutes past the last group's processing. Review comes
    // two hours after that, acceptance two hours later and the signature five minutes after
    // acceptance.
    const int64_t reviewed = start + 2 * 3600;
    const int64_t accepted = start + 4 * 3600;
    auditResultReviews(reviewed);
    m_dataset.reviewed = signedEvent(reviewed, kReviewer);
    m_dataset.accepted = signedEvent(accepted, kApprover);
    audit.push_back({reviewed, kReviewerAccount, "Dataset reviewed", "Demo dataset", "", "", ""});
    audit.push_back({accepted, kApproverAccount, "Dataset accepted", "Demo dataset", "", "", ""});
    sign(accepted + 5 * 60);
    // The sort is stable so that entries sharing a second, such as several exclusions from one
    // calibration, keep the order in which they were added.
    std::stable_sort(
        audit.begin(), audit.end(),
        [](const dataset::AuditEntry& a, const dataset::AuditEntry& b) { return a.time < b.time; });
    // Has to follow the sort, which puts the latest entry last. The trail is not empty, because
    // the creation entry was added first.
    m_dataset.modified = audit.back().time;
}

// Runs, integrates, calibrates and quantifies group g, its first sample
// acquired at `start`; gives the time the group was processed.
int64_t Generator::prepareGroup(int g, int firstSampleId, int64_t start) {
    GroupRecord group;
    group.group.id = g;
    group.group.name = "Batch " + std::to_string(g);
    group.group.method = 1;
    group.group.calibration = g;
    // Everything after this uses the sample list as it stands; results are matched to it by
    // position.
    group.samples = BuildSamples(m_options, g, firstSampleId, start);
    for (const SampleModel& sample : group.samples) {
        m_dataset.audit.push_back({sample.acquired, kAnalystAccount, "Sample acquired",
                                   sample.rawFile, "", sample.sampleId, ""});
    }
    // The order of the three steps is fixed: calibration needs the peaks found here, and
    // quantification needs both the peaks and the fits.
    integrateGroup(group);
    // Twenty minutes after the last acquisition. The call to back needs at least one sample, which
    // is why the options are validated before a Generator is made.
    const int64_t processed = group.samples.back().acquired + 20 * 60;
    m_dataset.audit.push_back({processed, kAnalystAccount, "Group processed",
                               "Batch " + std::to_string(g), "",
                               "MRM Panel " + std::to_string(m_compounds.size()), ""});
    // One and two minutes after processing, so the sorted trail shows processing, then excluded
    // points, then manual integrations.
    calibrateGroup(group, processed + 60);
    quantifyGroup(group, processed + 120);
    m_groups.push_back(std::move(group));
    return processed;
}

// The reviewer goes through every sample's results, a minute each, before
// signing the review off at `reviewed`.
void Generator::auditResultReviews(int64_t reviewed) {
    // Counts samples over the groups, because the length of the review decides when it must have
    // begun.
    size_t count = 0;
    for (const GroupRecord& group : m_groups) {
        count += group.samples.size();
    }
    // The extra entries are one second apart and end just before the first review. With 20 samples
    // and 100 extras, they run from 1300 to 1201 seconds before the sign-off, and the reviews
    // begin at 1200.
    int64_t looked = reviewed - static_cast<int64_t>(count) * 60 - m_options.extraAuditEntries;
    for (int e = 0; e < m_options.extraAuditEntries; ++e) {
        // Group and sample both advance with e and wrap round. With 2 groups of 4 samples, entry 5
        // names the second group's second sample. The remainders need at least one group and one
        // sample.
        const GroupRecord& group = m_groups[static_cast<size_t>(e) % m_groups.size()];
        const SampleModel& sample = group.samples[static_cast<size_t>(e) % group.samples.size()];
        m_dataset.audit.push_back({looked++, kReviewerAccount, "Results viewed",
                                   sample.rawFile + ", " + group.group.name, "", "", ""});
    }
    // Starts one minute per sample before the sign-off, so the last sample is reviewed 60 seconds
    // before it.
    int64_t when = reviewed - static_cast<int64_t>(count) * 60;
    for (const GroupRecord& group : m_groups) {
        for (const SampleModel& sample : group.samples) {
            m_dataset.audit.push_back({when, kReviewerAccount, "Results reviewed",
                                       sample.rawFile + ", " + group.group.name, "Processed",
                                       "Reviewed", ""});
            when += 60;
        }
    }
}

// Fills the signature and adds the matching audit entry with the same time and reason. It has to
// run before Prepare sorts the trail and takes the modification time from it.
void Generator::sign(int64_t when) {
    dataset::Signature& s = m_dataset.signature;
    s.present = true;
    s.isSigned = true;
    s.user = kApproverAccount;
    s.domain = "QUANLAB";
    s.fullName = kApprover;
    s.reason = "Approved for release";
    s.time = when;
    m_dataset.audit.push_back(
        {when, kApproverAccount, "File signed", "Demo dataset", "", "Signed", s.reason});
}

// Finds the peaks of each sample and adds one SampleRecord per sample, in sample order, even when
// nothing was detected.
void Generator::integrateGroup(GroupRecord& group) {
    for (const SampleModel& s : group.samples) {
        SampleRecord record;
        for (size_t c = 0; c < m_compounds.size(); ++c) {
            const CompoundModel& compound = m_compounds[c];
            double start, end;
            // The range follows the compound's retention in this group and sample, and serves all
            // of the compound's traces.
            IntegrationRange(compound, FoundRetention(m_options, compound, group.group.id, s.id),
                             start, end);
            record.rangeStart.push_back(start);
            record.rangeEnd.push_back(end);
            // A compound without qualifier traces has only trace 0 integrated; writeChromatograms
            // still writes its other transitions, as ions.
            const int peakTraces = compound.qualifierTraces ? m_options.traces : 1;
            for (int t = 0; t < peakTraces; ++t) {
                // Used for the integration and then dropped. writeChromatograms makes the trace
                // again with the same arguments, so the points need no memory between the two
                // passes.
                const auto y = SynthesiseTrace(m_options, compound, s, group.group.id, t);
                const auto peak = numerics::IntegratePeak(compound.times, y, start, end);
                // A peak counts as detected at three times the noise.
                if (!peak || peak->area <= 0 || peak->height < 3 * compound.noise) {
                    // An undetected peak leaves no record, and the later lookups through findPeak
                    // then treat it as missing.
                    continue;
                }
                PeakRecord p;
                p.compound = compound.id;
                p.trace = t;
                // Rounded to the decimals that writePeak writes, so calibration and concentrations
                // are worked out from the very numbers the file shows.
                p.area = JsonStreamWriter::RoundFixed(peak->area, 2);
                p.height = JsonStreamWriter::RoundFixed(peak->height, 2);
                p.rt = JsonStreamWriter::RoundFixed(peak->apexTime, 4);
                record.peaks.push_back(p);
            }
        }
        group.results.push_back(std::move(record));
    }
}

// Keeps the order of the points and passes excluded ones on with their flag, instead of dropping
// them, so that positions still match cal.points.
std::vector<numerics::CalibrationPoint> fitPoints(const dataset::CalibrationCompound& c) {
    std::vector<numerics::CalibrationPoint> points;
    for (const auto& p : c.points) {
        points.push_back({p.x, p.y, p.excluded});
    }
    return points;
}

// The point deviating most from the fit when that is beyond 20 %, else -1.
int worstPoint(const std::vector<numerics::Residual>& residuals) {
    int worst = -1;
    for (size_t i = 0; i < residuals.size(); ++i) {
        // A point may have no deviation and is then passed over, so residuals[worst] is known to
        // hold one whenever worst is set. Deviations of 5, -25 and 30 give position 2; exactly 20
        // does not count, and of two equal ones the first is kept.
        const auto& d = residuals[i].deviationPercent;
        if (d && std::fabs(*d) > 20 &&
            (worst < 0 || std::fabs(*d) > std::fabs(*residuals[worst].deviationPercent))) {
            worst = static_cast<int>(i);
        }
    }
    return worst;
}

// The compound's calibration from the group's standards.
dataset::CalibrationCompound calibrationOf(const std::vector<CompoundModel>& compounds,
                                           const CompoundModel& compound,
                                           const GroupRecord& group) {
    dataset::CalibrationCompound cal;
    cal.id = compound.id;
    cal.name = compound.name;
    cal.fit = compound.fit;
    cal.heightResponse = compound.heightResponse;
    for (size_t i = 0; i < group.samples.size(); ++i) {
        const SampleModel& s = group.samples[i];
        double response;
        // The kind is tested first, and response is read only after calibrationResponse has set
        // it. A standard whose analyte or internal standard was not detected adds no point.
        if (s.kind == SampleKind::Standard &&
            calibrationResponse(compounds, group.results[i], compound, response)) {
            // Ten significant digits, as writePoint writes them, so a fit recalculated from the
            // file starts from the same y values.
            cal.points.push_back({AmountOf(compound, s),
                                  JsonStreamWriter::RoundSignificant(response, 10), s.level, s.id});
        }
    }
    return cal;
}

void Generator::calibrateGroup(GroupRecord& group, int64_t when) {
    group.calibration.id = group.group.id;
    group.calibration.title = "Batch " + std::to_string(group.group.id) + " calibration";
    for (const CompoundModel& compound : m_compounds) {
        // Internal standards have a fixed amount and no curve, so calibration.compounds is shorter
        // than m_compounds and has to be searched by ID.
        if (compound.internalStandard) {
            continue;
        }
        dataset::CalibrationCompound cal = calibrationOf(m_compounds, compound, group);
        numerics::CalibrationFit fit = numerics::FitCalibration(fitPoints(cal), compound.fit);
        // The worst standard beyond 20 % is left out when enough remain.
        const auto residuals = numerics::CalibrationResiduals(fit, fitPoints(cal));
        const int worst = worstPoint(residuals);
        // Leaving out one point costs one degree of freedom, so asking for two keeps at least one
        // for the second fit. No more than one point per compound is excluded, since the residuals
        // are not examined again.
        if (worst >= 0 && fit.degreesOfFreedom >= 2) {
            // This deviation comes from the first fit, with the point still included; it is the
            // figure that justified the exclusion and the one the audit entry quotes.
            const auto& deviation = residuals[worst].deviationPercent;
            cal.points[worst].excluded = true;
            // Fitted again from the points with the new flag, so that the stored fit agrees with
            // what the calibration marks as excluded.
            fit = numerics::FitCalibration(fitPoints(cal), compound.fit);
            m_dataset.audit.push_back({when, kAnalystAccount, "Calibration point excluded",
                                       compound.name + " " + cal.points[worst].level + ", Batch " +
                                           std::to_string(group.group.id),
                                       "Included", "Excluded",
                                       "Deviation " + fixedText(*deviation, 1) + "% exceeds 20%"});
        }
        // Both are added in the same turn of the loop to keep their positions equal. The move
        // comes last because the audit entry above still reads cal.
        group.calibration.compounds.push_back(std::move(cal));
        group.fits.push_back(fit);
    }
}

// The concentration read off the group's calibration of the peak's compound.
std::optional<double> concentrationOf(const std::vector<CompoundModel>& compounds,
                                      const GroupRecord& group, const SampleRecord& record,
                                      const CompoundModel& compound) {
    const auto& cals = group.calibration.compounds;
    const auto cal =
        std::find_if(cals.begin(), cals.end(), [&](const auto& c) { return c.id == compound.id; });
    double response;
    // Gives nothing for a compound without a calibration, such as an internal standard, or when a
    // peak the response needs is missing.
    if (cal == cals.end() || !calibrationResponse(compounds, record, compound, response)) {
        return std::nullopt;
    }
    // The position of the calibration compound is also the position of its fit.
    return group.fits[static_cast<size_t>(cal - cals.begin())].Concentration(response);
}

// Sets the concentration of each peak in place. The response comes from trace 0 whatever the
// peak's own trace, so a qualifier peak carries the same concentration as the quantifying one.
void Generator::quantifyGroup(GroupRecord& group, int64_t when) {
    for (size_t i = 0; i < group.samples.size(); ++i) {
        SampleRecord& record = group.results[i];
        for (PeakRecord& p : record.peaks) {
            const CompoundModel& compound = compoundOf(m_compounds, p.compound);
            if (compound.internalStandard) {
                // The amount added is known, so no curve is read.
                p.conc = kInternalStandardAmount;
                continue;
            }
            const auto conc = concentrationOf(m_compounds, group, record, compound);
            // Zero stands for a concentration that could not be worked out; otherwise ten
            // significant digits are kept, as many as writePeak writes.
            p.conc = conc ? JsonStreamWriter::RoundSignificant(*conc, 10) : 0.0;
        }
        auditManualIntegrations(group, i, when);
    }
}

// Some peaks of unknowns were integrated by hand, and the audit trail says so.
void Generator::auditManualIntegrations(const GroupRecord& group, size_t index, int64_t when) {
    const SampleModel& s = group.samples[index];
    for (const PeakRecord& p : group.results[index].peaks) {
        const uint64_t compound = static_cast<uint64_t>(p.compound - kFirstCompoundId);
        // Seeded from the group, sample and compound, so whether a peak counts as manual does not
        // depend on how many other peaks were found or on the order of the loop.
        Random random = Random::ForKeys(m_options.seed, kManualKey, group.group.id, s.id, compound);
        // About one in 25 trace 0 peaks of unknowns is chosen.
        if (p.trace == 0 && s.kind == SampleKind::Unknown && random.Below(25) == 0) {
            m_dataset.audit.push_back({when, kAnalystAccount, "Peak integrated manually",
                                       s.rawFile + " / " + compoundOf(m_compounds, p.compound).name,
                                       fixedText(p.area * random.Uniform(0.82, 0.95), 2),
                                       fixedText(p.area, 2),
                                       "Baseline set at the valley of a shoulder"});
        }
    }
}

void writeSignature(JsonStreamWriter& w, const dataset::Signature& s) {
    RecordStream<dataset::Signature> r(w, fields::kSignature, s);
    // Once Through has named a field, the caller writes its value straight away. That is how the
    // writers here put in values that need their own format, such as this time written as UTC
    // text.
    r.Through("time");
    w.String(dataset::FormatUtcTime(s.time));
}

// Sends the sections out in a fixed order and keeps no text of its own. The groups are walked
// twice, because calibrations and samples lie in separate arrays of the file.
void Generator::Write(JsonStreamWriter& w) const {
    RecordStream<dataset::Dataset> file(w, fields::kFile, m_dataset);
    file.Through("format");
    w.String("quanreport-dataset");
    file.Through("version");
    w.Int(1);
    file.Through("dataset");
    writeHeader(w);
    file.Through("signature");
    writeSignature(w, m_dataset.signature);
    file.Through("methods");
    w.BeginArray();
    writeMethod(w);
    w.EndArray();
    file.Through("calibrations");
    w.BeginArray();
    for (const auto& g : m_groups) {
        writeCalibration(w, g);
    }
    w.EndArray();
    file.Through("groups");
    w.BeginArray();
    for (const auto& g : m_groups) {
        writeGroup(w, g);
    }
    w.EndArray();
    file.Through("audit");
    w.BeginArray();
    for (const auto& entry : m_dataset.audit) {
        WriteRecord(w, fields::kAudit, entry, true);
    }
    w.EndArray();
}

void Generator::writeHeader(JsonStreamWriter& w) const {
    // The two events are objects of their own, so they are written by hand between the header's
    // plain fields.
    RecordStream<dataset::Dataset> header(w, fields::kDataset, m_dataset);
    header.Through("accepted");
    WriteRecord(w, fields::kEvent, m_dataset.accepted, true);
    header.Through("reviewed");
    WriteRecord(w, fields::kEvent, m_dataset.reviewed, true);
}

void writeNumbers(JsonStreamWriter& w, const std::vector<double>& values, int decimals) {
    w.BeginArray(true);
    for (double v : values) {
        w.Fixed(v, decimals);
    }
    w.EndArray();
}

void writeSpectrum(JsonStreamWriter& w, const dataset::Spectrum& s) {
    RecordStream<dataset::Spectrum> r(w, fields::kSpectrum, s);
    r.Through("mz");
    // Masses get one decimal and intensities none; the two arrays match by position.
    writeNumbers(w, s.mz, 1);
    r.Through("intensities");
    writeNumbers(w, s.intensities, 0);
}

void Generator::writeMethod(JsonStreamWriter& w) const {
    dataset::Method method;
    // prepareGroup gives this number to each group as its method and puts the same panel name in
    // the audit trail, so the three have to change together.
    method.id = 1;
    method.name = "MRM Panel " + std::to_string(m_compounds.size());
    // Thirty days and two days before the first run, so the method is older than the data acquired
    // with it.
    method.created = kRunStart - 30 * 86400;
    method.modified = kRunStart - 2 * 86400;
    RecordStream<dataset::Method> r(w, fields::kMethod, method);
    r.Through("compounds");
    w.BeginArray();
    for (const CompoundModel& c : m_compounds) {
        writeCompound(w, c);
    }
    w.EndArray();
}

// The analytes alternate between two totals groups.
const char* totalsGroup(const CompoundModel& c) {
    return c.id % 2 ? "Panel A" : "Panel B";
}

// Not along the compound's table: the demo files have the units before the totals.
void Generator::writeCompound(JsonStreamWriter& w, const CompoundModel& c) const {
    w.BeginObject();
    w.Key("id");
    w.Int(c.id);
    w.Key("name");
    w.String(c.name);
    // The key is left out altogether when there is no number, rather than written with an empty
    // text.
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
        // istd is a position in m_compounds, while the file refers to compounds by ID, so it is
        // translated here.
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
        w.String(totalsGroup(c));
        // One totals compound per group, its first member: a lab totals a
        // group once per sample. The two flags each mark one of them.
        const auto first = std::find_if(m_compounds.begin(), m_compounds.end(), [&](const auto& m) {
            // The string_view makes this a comparison of the text; two plain char pointers would
            // be compared by address.
            return !m.internalStandard && std::string_view(totalsGroup(m)) == totalsGroup(c);
        });
        // Compares addresses, so c has to be the element of m_compounds itself and not a copy. The
        // search cannot come up empty, because c is an analyte of its own group and matches at the
        // latest.
        if (&*first == &c) {
            // Odd IDs belong to Panel A and get totalsEntry, even ones to Panel B and get
            // totalsGroupEntry, so each flag occurs at most once in the method.
            w.Key(c.id % 2 ? "totalsEntry" : "totalsGroupEntry");
            w.Bool(true);
        }
        w.Key("reportLimit");
        w.Significant(c.scale, 6);
    }
    w.Key("referenceSpectrum");
    writeSpectrum(w, c.reference);
    w.EndObject();
}

void writePoint(JsonStreamWriter& w, const dataset::CalibrationPoint& p) {
    RecordStream<dataset::CalibrationPoint> r(w, fields::kCalibrationPoint, p, true);
    r.Through("x");
    // Ten digits, matching the rounding of the response in calibrationOf.
    w.Significant(p.x, 10);
    r.Through("y");
    w.Significant(p.y, 10);
}

void Generator::writeCalibration(JsonStreamWriter& w, const GroupRecord& group) const {
    RecordStream<dataset::Calibration> r(w, fields::kCalibration, group.calibration);
    r.Through("compounds");
    w.BeginArray();
    // Holds analytes only, and excluded points are written along with the rest, so a reader can
    // see what was left out of the fit.
    for (const dataset::CalibrationCompound& c : group.calibration.compounds) {
        RecordStream<dataset::CalibrationCompound> cr(w, fields::kCalibrationCompound, c);
        cr.Through("points");
        w.BeginArray();
        for (const auto& p : c.points) {
            writePoint(w, p);
        }
        w.EndArray();
    }
    w.EndArray();
}

void Generator::writeGroup(JsonStreamWriter& w, const GroupRecord& group) const {
    RecordStream<dataset::Group> r(w, fields::kGroup, group.group);
    r.Through("samples");
    w.BeginArray();
    // Goes by index because writeSample needs the position to find the sample's results as well as
    // its model.
    for (size_t i = 0; i < group.samples.size(); ++i) {
        writeSample(w, group, i);
    }
    w.EndArray();
}

void Generator::writeInfo(JsonStreamWriter& w, const GroupRecord& group,
                          const SampleModel& s) const {
    // The vial has 8 rows of 12 places and wraps after 96: run 1 is "1:A,1", run 14 is "1:B,2" and
    // run 97 is "1:A,1" again. Run numbers have to start at 1. The array hides the namespace alias
    // fields within this method.
    const std::pair<const char*, std::string> fields[] = {
        {"date", displayDate(s.acquired)},
        {"time", displayTime(s.acquired, true)},
        {"vial", "1:" + std::string(1, static_cast<char>('A' + (s.runNumber - 1) / 12 % 8)) + "," +
                     std::to_string((s.runNumber - 1) % 12 + 1)},
        {"job", "Batch " + std::to_string(group.group.id)},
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
    w.BeginObject();
    for (const auto& [key, value] : fields) {
        w.Key(key);
        w.String(value);
    }
    w.EndObject();
}

std::string Generator::experimentRecord(const GroupRecord& group, const SampleModel& s) const {
    // Seeded per group and sample, so the text for a sample is the same on each run with the same
    // seed, whatever was written before it.
    Random random = Random::ForKeys(m_options.seed, 202, group.group.id, s.id);
    std::string r = "Acquisition record of " + s.rawFile + "\n";
    r += "-- HEADER --\nUser Name: " + std::string(kAnalystAccount) + "\nOperator: " + kAnalyst +
         "\nSample ID: " + s.sampleId + "\nDescription: " + s.description +
         "\nAcquired Date: " + displayDate(s.acquired) +
         "\nAcquired Time: " + displayTime(s.acquired, true) +
         "\nInstrument: TQ-MS 04\nJob: Batch " + std::to_string(group.group.id) +
         "\n-- END HEADER --\n";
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
    // Numbered through all compounds, up to the channel count given above. With 2 traces, the
    // third compound starts at channel 5.
    int channel = 1;
    for (const CompoundModel& c : m_compounds) {
        for (int t = 0; t < m_options.traces; ++t) {
            // Padded with spaces, not tabs: the fields line up whatever their length.
            char line[160];
            const std::string channelText =
                "Channel " + std::to_string(channel++) + ": " + transitionText(c, t);
            // Pads the channel text to 27 characters and the name to 20; a longer text is not
            // shortened to its column but pushes the rest along.
            std::snprintf(line, sizeof line, "%-27s%-20sDwell 0.020 s\n", channelText.c_str(),
                          c.name.c_str());
            r += line;
        }
    }
    r += "-- END FUNCTION --\n";
    // The pump pressure is the one drawn value in the record, from 505 to 524.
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

// The sample's own fields; its information, peaks and chromatograms are
// written as they are made.
dataset::Sample sampleRecord(const SampleModel& s) {
    dataset::Sample record;
    record.id = s.id;
    record.rawFile = s.rawFile;
    record.sampleId = s.sampleId;
    record.description = s.description;
    record.type = s.typeCode;
    record.qualityReference = s.qualityReference;
    record.level = s.level;
    return record;
}

void Generator::writeSample(JsonStreamWriter& w, const GroupRecord& group, size_t index) const {
    const SampleModel& s = group.samples[index];
    dataset::Sample record = sampleRecord(s);
    // Set before the RecordStream is made, so the record is complete when its fields are written.
    // The text is built for one sample at a time and released after it.
    record.experiment = experimentRecord(group, s);
    RecordStream<dataset::Sample> r(w, fields::kSample, record);
    r.Through("info");
    writeInfo(w, group, s);
    r.Through("peaks");
    w.BeginArray();
    for (const PeakRecord& p : group.results[index].peaks) {
        writePeak(w, group, s, p);
    }
    w.EndArray();
    r.Through("chromatograms");
    // Points are synthesised inside this call, so the traces of a large run are not held in memory
    // together.
    writeChromatograms(w, group, index);
}

// The peak as the file has it.
dataset::Peak peakOf(const PeakRecord& record, const CompoundModel& c, const SampleModel& s) {
    dataset::Peak p;
    p.compound = record.compound;
    p.trace = record.trace;
    p.area = record.area;
    p.height = record.height;
    p.rt = record.rt;
    p.conc = record.conc;
    // An expected amount exists for samples marked as having one, and for internal standards in
    // any sample. Otherwise the field stays empty and writePeak leaves it out.
    if (s.hasExpected || c.internalStandard) {
        p.expectedConc = AmountOf(c, s);
    }
    // Tells the reader which response was used: 1 for height, 0 for area.
    p.rah = c.heightResponse ? 1 : 0;
    return p;
}

void Generator::writePeak(JsonStreamWriter& w, const GroupRecord& group, const SampleModel& s,
                          const PeakRecord& record) const {
    const CompoundModel& c = compoundOf(m_compounds, record.compound);
    const dataset::Peak p = peakOf(record, c, s);
    RecordStream<dataset::Peak> r(w, fields::kPeak, p);
    r.Through("area");
    // The decimals here and below have to match the rounding in integrateGroup; fewer would make
    // the file disagree with the concentrations worked out from the peak.
    w.Fixed(p.area, 2);
    r.Through("height");
    w.Fixed(p.height, 2);
    r.Through("rt");
    w.Fixed(p.rt, 4);
    r.Through("conc");
    w.Significant(p.conc, 10);
    // The optional is read only when Through was told that it has a value.
    if (r.Through("expectedConc", p.expectedConc.has_value())) {
        w.Significant(*p.expectedConc, 10);
    }
    // Qualifier peaks end here: the spectrum and its match figures belong to trace 0 alone.
    if (p.trace != 0) {
        return;
    }
    // Made from the peak's rounded height at the moment of writing and compared with the
    // compound's reference just below, so neither the spectrum nor the figures are stored.
    const dataset::Spectrum found =
        SynthesiseFoundSpectrum(m_options, c, group.group.id, s.id, p.height);
    double forward, reverse;
    SpectrumFit(c, found, forward, reverse);
    r.Through("picsForward");
    w.Fixed(forward, 0);
    r.Through("picsReverse");
    w.Fixed(reverse, 0);
    r.Through("picsSpectrum");
    writeSpectrum(w, found);
}

// Not along the chromatogram's table: the demo files have the integration
// range before the points.
void Generator::writeChromatograms(JsonStreamWriter& w, const GroupRecord& group,
                                   size_t index) const {
    const SampleModel& s = group.samples[index];
    const SampleRecord& record = group.results[index];
    w.BeginArray();
    // The position serves both the compound and its stored range, which integrateGroup recorded in
    // the same order.
    for (size_t ci = 0; ci < m_compounds.size(); ++ci) {
        const CompoundModel& c = m_compounds[ci];
        for (int t = 0; t < m_options.traces; ++t) {
            w.BeginObject();
            w.Key("compound");
            w.Int(c.id);
            w.Key("trace");
            // The transition number goes into one of two fields. For t = 2, a compound with
            // qualifier traces gets trace 2 and ion 0, another one trace 0 and ion 2.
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
            // The time axis belongs to the compound, so it is repeated in full for each trace,
            // with that compound's number of decimals.
            writeNumbers(w, c.times, c.timeDecimals);
            w.Key("intensities");
            w.BeginArray(true);
            // The arguments match those in integrateGroup, so the points written are those of the
            // trace that was integrated. The cast below drops any fraction.
            for (double v : SynthesiseTrace(m_options, c, s, group.group.id, t)) {
                w.Int(static_cast<int64_t>(v));
            }
            w.EndArray();
            w.EndObject();
        }
    }
    w.EndArray();
}

bool generate(const GeneratorOptions& options, const JsonStreamWriter::Sink& sink,
              std::string& error) {
    // Checked before anything is built, because Prepare divides by the number of groups and takes
    // the last sample of each.
    error = ValidateOptions(options);
    if (!error.empty()) {
        return false;
    }
    Generator generator(options);
    generator.Prepare();
    JsonStreamWriter writer(sink);
    generator.Write(writer);
    // The result is the writer's, so a run counts as successful only once Finish has succeeded.
    return writer.Finish(error);
}

bool parseNumber(const std::string& text, uint64_t& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // The whole text has to be used up: "12x" stops at the x and fails. Signs and spaces are
    // refused for an unsigned value, and a number beyond 64 bits gives an error code instead of
    // wrapping.
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

} // namespace

// Gives an empty string for usable options and otherwise a message about the first one out of
// range, such as "--points must be from 2 to 10000000, not 1".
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
        {"points", o.points, 2, 10000000},  {"audit", o.extraAuditEntries, 0, 10000000},
    };
    for (const auto& r : ranges) {
        if (r.value < r.low || r.value > r.high) {
            return std::string("--") + r.name + " must be from " + std::to_string(r.low) + " to " +
                   std::to_string(r.high) + ", not " + std::to_string(r.value);
        }
    }
    // The single limits would still allow 1000 groups of 100000 samples, a hundred million in all,
    // so the product has its own limit. It is worked out in 64 bits.
    if (static_cast<int64_t>(o.groups) * o.samples > 2000000) {
        return "--groups times --samples must not exceed 2000000";
    }
    return "";
}

// Collects the pieces in memory. After a failed validation text is empty, since it is cleared
// before the check.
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
            // A failed write hands its message to the writer through sinkError, and the writer
            // reports the outcome at Finish.
            return file.Write(piece.data(), piece.size(), sinkError);
        },
        error);
    // Commit is reached only after the whole dataset was written; a failed run returns without it.
    return ok && file.Commit(error);
}

bool ParseGeneratorArguments(const std::vector<std::string>& args, GeneratorOptions& options,
                             std::string& outputPath, std::string& error) {
    outputPath.clear();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        // Options come in pairs of name and value, so a name in last place is an error. One
        // beginning with a dash is reported as lacking its value, another as unexpected.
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
        // Null here means either --seed, which needs 64 bits and is stored separately, or an
        // unknown name. A repeated option overwrites the earlier one, and options not given keep
        // the caller's values.
        int* target = name == "--groups"      ? &options.groups
                      : name == "--samples"   ? &options.samples
                      : name == "--compounds" ? &options.compounds
                      : name == "--traces"    ? &options.traces
                      : name == "--points"    ? &options.points
                      : name == "--audit"     ? &options.extraAuditEntries
                                              : nullptr;
        uint64_t number;
        if (!target && name != "--seed") {
            error = "unknown option " + name;
            return false;
        }
        // The upper limit is the largest int, checked before the cast below. The seed may use the
        // full 64 bits.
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
    // Checked after the last argument, because the limit on groups times samples depends on both
    // values and they may come in either order.
    error = ValidateOptions(options);
    return error.empty();
}

} // namespace qr::demo
