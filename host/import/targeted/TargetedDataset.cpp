/*
 * Builds a dataset from chromatogram runs, a targets table and optional samples and calibration
 * tables. ImportTargeted reads the tables, pairs each run with its sample, integrates the runs one
 * by one into groups and then quantifies group by group. Quantifying has to wait until all runs
 * are in, because a group's curves are fitted from its own standards. A compound's id is its
 * target's position plus one, and the method, the peaks and the calibration records all rely on
 * that. Problems that stop the import set error, while a missing run or a failed fit only adds a
 * warning.
 */
#include "host/import/targeted/TargetedDataset.h"

#include "host/import/MzTabDataset.h"
#include "host/import/targeted/CalibrationTable.h"
#include "host/import/targeted/RunIntegration.h"
#include "host/import/targeted/SampleTable.h"
#include "host/import/targeted/TargetTable.h"
#include "host/numerics/Calibration.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace qr::targeted {

namespace {

constexpr int kMethodId = 1;
// The method field that says which calibration a compound's concentrations
// were read off (docs/open-formats.md).
constexpr int kCalibrationField = 320;

// A run with its own copy of the sample row. With a samples table, row.line is the key that ties
// the two together; for a run without a table it stays 0.
struct Planned {
    std::string run;
    SampleRow row;
};

// An empty optional means that the request named no such table, and later steps test for that.
struct Inputs {
    TargetTable targets;
    std::optional<SampleTable> samples;
    std::optional<CalibrationTable> calibration;
};

std::string fileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// Six significant digits for labels and notes: 500.12345 becomes "500.123".
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// The table's internal standards and units join the targets'; a table that
// names a compound the targets lack, or another standard, is refused.
bool applyCalibrations(const CalibrationTable& cal, TargetTable& targets, std::string& error) {
    for (const GivenCalibration& c : cal.rows) {
        const std::string at = cal.path + ":" + std::to_string(c.line) + ": ";
        Target* t = targets.Find(c.component);
        // heightResponse later uses the result of this lookup without a test, so a component that
        // is not a target must be refused here.
        if (!t) {
            error = at + "component \"" + c.component + "\" is not a compound of " + targets.path;
            return false;
        }
        // checkStandards has already run on the targets table alone, so a standard that comes from
        // the calibration table needs the same check here.
        if (!c.istd.empty() && (!targets.Find(c.istd) || c.istd == c.component)) {
            error = at + "internal standard \"" + c.istd + "\" is not another compound of " +
                    targets.path;
            return false;
        }
        if (!c.istd.empty() && !t->istd.empty() && t->istd != c.istd) {
            error = at + "internal standard \"" + c.istd + "\" differs from \"" + t->istd +
                    "\", which " + targets.path + " gives";
            return false;
        }
        // The targets table wins and the calibration table only fills gaps. Unlike a different
        // standard, different units are not an error.
        t->istd = t->istd.empty() ? c.istd : t->istd;
        t->units = t->units.empty() ? c.units : t->units;
    }
    return true;
}

// The targets are read first because the calibration table is checked against them and merged into
// them. emplace creates the table inside its optional and hands it on to be filled.
bool readInputs(const TargetedRequest& request, Inputs& in, std::string& error) {
    if (!ReadTargets(request.targets, in.targets, error)) {
        return false;
    }
    if (request.samples && !ReadSamples(*request.samples, in.samples.emplace(), error)) {
        return false;
    }
    return !request.calibration ||
           (ReadCalibrations(*request.calibration, in.calibration.emplace(), error) &&
            applyCalibrations(*in.calibration, in.targets, error));
}

// The type stays 0, unknown, and the group stays blank, so all runs without a samples table end up
// in one group.
SampleRow unknownOf(const std::string& run) {
    SampleRow row;
    row.file = run;
    row.name = std::filesystem::path(run).stem().string();
    return row;
}

// The sample a run given on the command line is: its row of the samples
// table, which it must have, or an unknown named after its file.
bool planRun(const std::string& run, const Inputs& in, std::vector<Planned>& plan,
             std::string& error) {
    const SampleRow* row = in.samples ? in.samples->RowOf(run) : nullptr;
    // Puts the line of the samples table in front of a message when a row is involved, and nothing
    // otherwise.
    const std::string rowAt = row ? in.samples->path + ":" + std::to_string(row->line) + ": " : "";
    if (!std::filesystem::is_regular_file(run)) {
        error = rowAt + (row ? "sample file " : "") + run + ": no such file";
        return false;
    }
    if (in.samples && !row) {
        error = in.samples->path + ": no row names the run " + run;
        return false;
    }
    for (const Planned& p : plan) {
        // File names are compared without folders, because a samples row is matched by file name
        // too. The runs a/x.mzML and b/x.mzML therefore count as the same run.
        if (fileName(p.run) == fileName(run)) {
            error = run + ": the run is given twice";
            return false;
        }
        // A row may leave out the extension, so a row "x" matches both x.mzML and x.raw. Their
        // file names differ and pass the test above, but one row can describe only one run.
        if (row && p.row.line == row->line) {
            error = rowAt + "the row names two of the runs given, " + p.run + " and " + run;
            return false;
        }
    }
    plan.push_back({run, row ? *row : unknownOf(run)});
    return true;
}

// The samples in the table's run order; a row whose run is not given is
// left out, with a warning.
std::vector<Planned> inTableOrder(const SampleTable& table, const std::vector<Planned>& plan,
                                  std::vector<std::string>& warnings) {
    std::vector<Planned> ordered;
    for (const SampleRow& row : table.rows) {
        // planRun lets a row be used once, so its line finds at most one run. It also made sure
        // that each planned run has a row, so none is lost in the new order.
        const auto p = std::find_if(plan.begin(), plan.end(),
                                    [&](const Planned& q) { return q.row.line == row.line; });
        if (p == plan.end()) {
            warnings.push_back(table.path + ":" + std::to_string(row.line) + ": run \"" + row.file +
                               "\" is not given; the sample is left out");
        } else {
            ordered.push_back(*p);
        }
    }
    return ordered;
}

bool planSamples(const TargetedRequest& request, const Inputs& in, std::vector<Planned>& plan,
                 std::vector<std::string>& warnings, std::string& error) {
    for (const std::string& run : request.runs) {
        if (!planRun(run, in, plan, error)) {
            return false;
        }
    }
    // Without a samples table the runs keep the order in which the request gives them.
    if (in.samples) {
        plan = inTableOrder(*in.samples, plan, warnings);
    }
    return true;
}

// A target is an internal standard only because some other target names it; it carries no mark of
// its own.
bool isStandardOfAny(const TargetTable& targets, const std::string& name) {
    return std::any_of(targets.targets.begin(), targets.targets.end(),
                       [&](const Target& t) { return t.istd == name; });
}

// Ids count from 1 in table order, which leaves 0 free to mean that no target has the name.
int idOf(const TargetTable& targets, const std::string& name) {
    for (std::size_t i = 0; i < targets.targets.size(); ++i) {
        if (targets.targets[i].name == name) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

dataset::Method methodOf(const Inputs& in, int64_t time) {
    dataset::Method m;
    m.id = kMethodId;
    m.name = fileName(in.targets.path);
    m.created = m.modified = time;
    for (std::size_t i = 0; i < in.targets.targets.size(); ++i) {
        const Target& t = in.targets.targets[i];
        dataset::Compound c;
        // Must match idOf and the places that turn an id back into an index by subtracting one.
        c.id = static_cast<int>(i) + 1;
        c.name = c.calCompound = t.name;
        c.type = isStandardOfAny(in.targets, t.name) ? "Internal Standard" : "Analyte";
        c.trace =
            "m/z " + number(t.ions.front().precursorMz) + " > " + number(t.ions.front().productMz);
        if (!t.istd.empty()) {
            // idOf finds the standard here, since checkStandards and applyCalibrations have
            // refused names that are not targets.
            c.istd.push_back(idOf(in.targets, t.istd));
        }
        c.units = t.units;
        m.compounds.push_back(std::move(c));
    }
    return m;
}

// Heights where the calibration table reads heights, for the compound and
// for the internal standard its ratio is taken over.
bool heightResponse(const Inputs& in, const Target& t) {
    if (!in.calibration) {
        return false;
    }
    // The second condition covers the standard. If the table reads compound A by height and A's
    // standard is B, then both A and B answer true.
    return std::any_of(
        in.calibration->rows.begin(), in.calibration->rows.end(), [&](const GivenCalibration& c) {
            return c.heightResponse &&
                   (c.component == t.name || in.targets.Find(c.component)->istd == t.name);
        });
}

// The compound's response in a sample: its quantifier peak's area or
// height, over its internal standard's where it has one.
std::optional<double> responseOf(const Inputs& in, const dataset::Sample& s, std::size_t index) {
    const Target& t = in.targets.targets[index];
    // Decided once for the compound and used for its standard as well, so a ratio never divides a
    // height by an area.
    const bool height = heightResponse(in, t);
    const dataset::Peak* own = s.FindPeak(static_cast<int>(index) + 1, 0);
    if (!own) {
        return std::nullopt;
    }
    const double value = height ? own->height : own->area;
    if (t.istd.empty()) {
        return value;
    }
    const dataset::Peak* standard = s.FindPeak(idOf(in.targets, t.istd), 0);
    // A missing standard peak counts as 0 and gives no response, which also avoids dividing by
    // zero. An area of 5000 over a standard's 2000 gives 2.5; without the standard's peak the
    // result is nullopt, not 5000.
    const double reference = !standard ? 0 : height ? standard->height : standard->area;
    if (reference <= 0) {
        return std::nullopt;
    }
    return value / reference;
}

bool hasStandards(const dataset::Group& g) {
    return std::any_of(g.samples.begin(), g.samples.end(),
                       [](const dataset::Sample& s) { return s.type == dataset::kSampleStandard; });
}

// A curve as the calibration table gives it, in the library's terms.
numerics::CalibrationFit givenFit(const GivenCalibration& c) {
    numerics::CalibrationFit fit;
    // No fit is run for a given curve, so the status is set by hand. The table's line is response
    // = a + b x concentration, with a the intercept and b the slope.
    fit.status = numerics::FitStatus::Ok;
    fit.a = c.intercept;
    fit.b = c.slope;
    return fit;
}

// What one group is quantified with: the curves to read concentrations off, and the record stored
// in the dataset. An empty entry in fits means that the target has no curve.
struct Calibrated {
    std::vector<std::optional<numerics::CalibrationFit>> fits; // per target
    dataset::Calibration record;
};

// The compound's calibration record: a point per standard of the group
// with a response.
dataset::CalibrationCompound standardsOf(const Inputs& in, const dataset::Group& g,
                                         const std::vector<std::optional<double>>& expected,
                                         std::size_t index) {
    const Target& t = in.targets.targets[index];
    dataset::CalibrationCompound cc;
    cc.id = static_cast<int>(index) + 1;
    cc.name = t.name;
    cc.fit = t.fit;
    cc.heightResponse = heightResponse(in, t);
    for (std::size_t s = 0; s < g.samples.size(); ++s) {
        const auto response = responseOf(in, g.samples[s], index);
        // expected runs parallel to the group's samples. A QC may have an expected concentration
        // too, but only standards become points, so QCs do not influence the curve they are there
        // to test.
        if (g.samples[s].type == dataset::kSampleStandard && response && expected[s]) {
            cc.points.push_back(
                {*expected[s], *response, g.samples[s].level, g.samples[s].id, false});
        }
    }
    return cc;
}

Calibrated fitFromStandards(const Inputs& in, const dataset::Group& g,
                            const std::vector<std::optional<double>>& expected,
                            TargetedImport& result) {
    Calibrated c;
    c.record.id = g.id;
    c.record.title = "Fitted from the standards of " + (g.name.empty() ? "the run" : g.name);
    for (std::size_t i = 0; i < in.targets.targets.size(); ++i) {
        const Target& t = in.targets.targets[i];
        // The empty entry is added before the standards are skipped, so that fits keeps one entry
        // per target and can be indexed like the targets.
        c.fits.emplace_back();
        if (isStandardOfAny(in.targets, t.name)) {
            continue;
        }
        dataset::CalibrationCompound cc = standardsOf(in, g, expected, i);
        std::vector<numerics::CalibrationPoint> points;
        for (const dataset::CalibrationPoint& p : cc.points) {
            points.push_back({p.x, p.y, false});
        }
        const numerics::CalibrationFit fit = numerics::FitCalibration(points, t.fit);
        if (fit.IsValid()) {
            c.fits.back() = fit;
            ++result.fittedCurves;
        } else {
            // A failed fit does not stop the import. The entry in fits stays empty, so the
            // concentrations become 0, while the record below still keeps the points that were
            // tried.
            result.warnings.push_back(in.targets.Where(t.line, t.name) + ": compound \"" + t.name +
                                      "\": no curve from the standards of group " +
                                      std::to_string(g.id) + ": " + fit.message);
        }
        c.record.compounds.push_back(std::move(cc));
    }
    return c;
}

// An analyte the calibration does not cover gets a record without points,
// so the summaries flag it NOCAL instead of printing a concentration of 0.
dataset::CalibrationCompound uncalibrated(const Inputs& in, std::size_t index) {
    dataset::CalibrationCompound cc;
    cc.id = static_cast<int>(index) + 1;
    cc.name = in.targets.targets[index].name;
    cc.heightResponse = heightResponse(in, in.targets.targets[index]);
    return cc;
}

// The calibration table's curves; or, without one, none at all.
Calibrated takeGiven(const Inputs& in, const dataset::Group& g, TargetedImport& result) {
    Calibrated c;
    c.record.id = g.id;
    c.record.title = in.calibration
                         ? "As given in " + fileName(in.calibration->path) + " (no standards)"
                         : "None: no standards and no calibration table";
    for (std::size_t i = 0; i < in.targets.targets.size(); ++i) {
        const Target& t = in.targets.targets[i];
        const GivenCalibration* given = in.calibration ? in.calibration->Find(t.name) : nullptr;
        // One entry per target, empty where the table has no curve, so that the index still
        // matches the targets.
        c.fits.push_back(given ? std::optional(givenFit(*given)) : std::nullopt);
        // Counted for each group that takes the curve: two groups using the same given curve add
        // 2.
        result.givenCurves += given ? 1 : 0;
        if (!given && !isStandardOfAny(in.targets, t.name)) {
            c.record.compounds.push_back(uncalibrated(in, i));
        }
    }
    return c;
}

// With intercept 0.5, slope 2, areas and an internal standard, a given curve reads "given:
// response = 0.5 + 2 x (area ratio; cal.csv:3)". A target with neither kind of curve gets an empty
// note.
std::string calibrationNote(const Inputs& in, const Target& t, bool fitted) {
    if (fitted) {
        return "fitted from the group's standards";
    }
    const GivenCalibration* c = in.calibration ? in.calibration->Find(t.name) : nullptr;
    if (!c) {
        return "";
    }
    return "given: response = " + number(c->intercept) + " + " + number(c->slope) + " x (" +
           (c->heightResponse ? "height" : "area") + (t.istd.empty() ? "" : " ratio") + "; " +
           fileName(in.calibration->path) + ":" + std::to_string(c->line) + ")";
}

std::string experimentOf(const TargetedRequest& request, const Inputs& in, const Planned& p,
                         const RunResult& run) {
    std::string text = "Targeted import of " + p.run + "\n";
    text += "Chromatograms read: " + std::to_string(run.chromatogramsRead) + "\n";
    text += "Targets: " + in.targets.path + " (" + in.targets.layout + ", " +
            std::to_string(in.targets.targets.size()) + " compounds), m/z tolerance " +
            number(request.tolerance) + "\n";
    text += in.samples ? "Sample: " + in.samples->path + ":" + std::to_string(p.row.line) + "\n"
                       : "Sample: an unknown named after its run (no samples table)\n";
    return text;
}

// Takes over the run's peaks and chromatograms by move, so the caller must not use them
// afterwards.
dataset::Sample sampleOf(int id, const Planned& p, RunResult&& run) {
    dataset::Sample s;
    s.id = id;
    s.rawFile = fileName(p.run);
    s.sampleId = p.row.name;
    s.type = p.row.type;
    s.level = p.row.level;
    s.info[0] = s.rawFile;
    s.info[3] = s.sampleId;
    s.peaks = std::move(run.peaks);
    s.chromatograms = std::move(run.chromatograms);
    return s;
}

// Returns the group of that name, creating it on first use with the next id, so that an id is the
// group's position plus one. A blank name is a group like any other. The reference holds only
// until another group is added.
dataset::Group& groupNamed(dataset::Dataset& d, const std::string& name) {
    for (dataset::Group& g : d.groups) {
        if (g.name == name) {
            return g;
        }
    }
    dataset::Group g;
    g.id = static_cast<int>(d.groups.size()) + 1;
    g.name = name;
    g.method = kMethodId;
    d.groups.push_back(std::move(g));
    return d.groups.back();
}

// Adds the group's way of calibrating each compound to the compound's
// method field, each way once.
void noteCalibrations(const Inputs& in, const Calibrated& c, bool fitted, dataset::Dataset& d) {
    // Needs the method to be in the dataset already, which is why ImportTargeted adds it before it
    // quantifies any group.
    for (dataset::Compound& compound : d.methods.front().compounds) {
        const std::size_t index = static_cast<std::size_t>(compound.id) - 1;
        if (!c.fits[index]) {
            continue;
        }
        const std::string note = calibrationNote(in, in.targets.targets[index], fitted);
        std::string& field = compound.fields[kCalibrationField];
        // Groups fitted from their own standards share the same text, so it is written once. If
        // another group uses a given curve, its note follows after "; ".
        if (field.find(note) == std::string::npos) {
            field += (field.empty() ? "" : "; ") + note;
        }
    }
}

// Expected concentrations, concentrations read off the curves, and the
// calibration record the group names.
void quantifyGroup(const Inputs& in, dataset::Group& g, const std::vector<const Planned*>& plan,
                   dataset::Dataset& d, TargetedImport& result) {
    std::vector<std::optional<double>> expected;
    for (const Planned* p : plan) {
        // A concentration in the row of an unknown or a blank is ignored; only standards and QCs
        // have a value to be compared with.
        const bool judged =
            p->row.type == dataset::kSampleStandard || p->row.type == dataset::kSampleQC;
        expected.push_back(judged ? p->row.concentration : std::nullopt);
    }
    const bool fitted = hasStandards(g);
    // A single standard in the group is enough to choose fitting. The calibration table's curves
    // are then not used for this group, not even where a fit fails, though its internal standards
    // and its choice of heights still apply.
    Calibrated c = fitted ? fitFromStandards(in, g, expected, result) : takeGiven(in, g, result);
    for (std::size_t s = 0; s < g.samples.size(); ++s) {
        for (dataset::Peak& p : g.samples[s].peaks) {
            const std::size_t index = static_cast<std::size_t>(p.compound) - 1;
            const Target& t = in.targets.targets[index];
            // Set before the skip below, so qualifier and internal standard peaks carry it too.
            p.rah = heightResponse(in, t) ? 1 : 0;
            // Only the quantifier peak, trace 0, of an analyte gets concentrations.
            if (p.trace != 0 || isStandardOfAny(in.targets, t.name)) {
                continue;
            }
            p.expectedConc = expected[s];
            const auto response = responseOf(in, g.samples[s], index);
            const auto& fit = c.fits[index];
            // Without a curve, a response or a solution on the curve, the concentration is stored
            // as 0.
            p.conc = fit && response ? fit->Concentration(*response).value_or(0) : 0;
        }
    }
    noteCalibrations(in, c, fitted, d);
    // The id has to be read before the record is moved into the dataset on the next line.
    g.calibration = c.record.id;
    d.calibrations.push_back(std::move(c.record));
}

// Reads and integrates one run into its group as the sample id.
bool addRun(const TargetedRequest& request, const Inputs& in, const Planned& p, int id,
            std::vector<std::vector<const Planned*>>& planOfGroup, TargetedImport& result,
            std::string& error) {
    RunResult run;
    if (!IntegrateRun(p.run, in.targets, request.tolerance, run, error)) {
        return false;
    }
    result.warnings.insert(result.warnings.end(), run.warnings.begin(), run.warnings.end());
    dataset::Dataset& d = result.dataset;
    const int64_t time = import::FileTime(p.run);
    // Widens the dataset's time span to take in this run's file time. ImportTargeted sets both
    // ends from the first run beforehand, so min and max start from a real time.
    d.created = std::min(d.created, time);
    d.modified = std::max(d.modified, time);
    dataset::Group& g = groupNamed(d, p.row.group);
    // Keeps one list per group, as groupNamed may just have added one.
    planOfGroup.resize(d.groups.size());
    // Entries are added in step with g.samples, so entry s describes sample s, and quantifyGroup
    // depends on that. The pointers lead into the caller's plan, which must outlive them
    // unchanged.
    planOfGroup[static_cast<std::size_t>(g.id) - 1].push_back(&p);
    // Written while run is still whole, before sampleOf moves its contents out.
    const std::string experiment = experimentOf(request, in, p, run);
    g.samples.push_back(sampleOf(id, p, std::move(run)));
    g.samples.back().experiment = experiment;
    return true;
}

} // namespace

bool ImportTargeted(const TargetedRequest& request, TargetedImport& result, std::string& error) {
    // Drops whatever an earlier import left. After a failure the result may hold warnings and some
    // of the runs, so it is only complete when true is returned.
    result = TargetedImport{};
    Inputs in;
    std::vector<Planned> plan;
    if (!readInputs(request, in, error) ||
        !planSamples(request, in, plan, result.warnings, error)) {
        return false;
    }
    // Happens when the request names no runs, since a run that cannot be planned has already ended
    // the import.
    if (plan.empty()) {
        error = (in.samples ? in.samples->path : request.targets) + ": no run to import";
        return false;
    }
    dataset::Dataset& d = result.dataset;
    d.path = request.datasetPath;
    d.created = d.modified = import::FileTime(plan.front().run);
    std::vector<std::vector<const Planned*>> planOfGroup;
    for (const Planned& p : plan) {
        // The id is the run's position in the plan plus one, so it is unique across all groups.
        // The loop must go by reference for this pointer subtraction to work.
        if (!addRun(request, in, p, static_cast<int>(&p - plan.data()) + 1, planOfGroup, result,
                    error)) {
            return false;
        }
    }
    // Added after the runs, when d.modified has its final value, and before quantifyGroup, which
    // writes calibration notes into the method's compounds.
    d.methods.push_back(methodOf(in, d.modified));
    for (dataset::Group& g : d.groups) {
        quantifyGroup(in, g, planOfGroup[static_cast<std::size_t>(g.id) - 1], d, result);
    }
    // Comes last, once the groups, the method and the calibrations are all in place.
    d.Index();
    return true;
}

} // namespace qr::targeted
