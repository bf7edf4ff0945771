/*
 * Turns the results read from an mzTab-M file into a dataset, either as an object in memory or as
 * a JSON file written piece by piece. Both routes build their compounds, groups, samples and peaks
 * with the same helpers, but each has its own loops, in MzTabToDataset and in writeDataset, which
 * have to be kept in step. Peaks refer to compounds by number: the compound at position i gets ID
 * i + 1, and peakOf works out the same number on its own. Assays are passed around as positions in
 * the results, not as the numbers the file gives them.
 */
#include "host/import/MzTabDataset.h"

#include "host/dataset/DatasetFields.h"
#include "host/demo/JsonStreamWriter.h"
#include "host/demo/RecordStream.h"
#include "platform/os/AtomicFile.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace qr::import {

namespace {

namespace fields = dataset::fields;
using demo::JsonStreamWriter;
using demo::RecordStream;

// Method field numbers of what the compound table has no column for
// (docs/open-formats.md); the opt_ columns follow from kOptionalFields.
enum CompoundField {
    // The numbers run on from 300, so the order of the names fixes them: kFormula is 301 and
    // kEvidenceName 317. A name inserted in the middle would renumber the fields after it.
    kSmlId = 300,
    kFormula,
    kDatabaseId,
    kNeutralMass,
    kAdducts,
    kReliability,
    kConfidence,
    kSmiles,
    kInchi,
    kUri,
    kFeatureMz,
    kFeatureCharge,
    kFeatureAdduct,
    kFeatureRt,
    kEvidenceMethod,
    kEvidenceSpectrum,
    kEvidenceMsLevel,
    kEvidenceName,
    kOptionalFields = 400,
};
// The optional columns get 400 to 999, so a compound keeps its first 600 and drops the rest.
constexpr int kLastField = 999;

// Groups name their method by this ID, so methodOf and groupsOf must agree on it.
constexpr int kMethodId = 1;
constexpr int kOneGroupId = 1;

// An empty value leaves the field out, so a null in the file and a missing column look the same
// afterwards.
void put(dataset::Compound& c, int field, const std::string& value) {
    if (!value.empty()) {
        c.fields[field] = value;
    }
}

// Fifteen significant digits show a decimal as it was typed: 0.1 stays 0.1, where seventeen would
// give 0.10000000000000001. The longest such text has 22 characters, which the buffer holds.
std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", seconds);
    return text;
}

// Only the compound's first feature and that feature's first evidence are used. Both lists keep
// the order of the references in the file, so the first reference decides.
dataset::Compound compoundOf(const MzTabResults& r, size_t index) {
    const MzTabCompound& m = r.compounds[index];
    dataset::Compound c;
    c.id = static_cast<int>(index) + 1;
    c.name = m.name.empty() ? "SML " + m.smlId : m.name;
    c.calCompound = c.name; // as the loader defaults it
    c.units = r.unit.name;
    // Every abundance the file has is a finding to report.
    c.alwaysPrint = true;
    put(c, kSmlId, m.smlId);
    put(c, kFormula, m.formula);
    put(c, kDatabaseId, m.databaseId);
    put(c, kNeutralMass, m.neutralMass);
    put(c, kAdducts, m.adducts);
    put(c, kReliability, m.reliability);
    put(c, kConfidence, m.confidence);
    put(c, kSmiles, m.smiles);
    put(c, kInchi, m.inchi);
    put(c, kUri, m.uri);
    if (!m.features.empty()) {
        const MzTabFeature& f = r.features[m.features.front()];
        // With m/z 181.07 and adduct [M+H]1+ the trace reads "m/z 181.07 [M+H]1+". Without an m/z
        // it is not set, even when the adduct is known.
        if (!f.mz.empty()) {
            c.trace = "m/z " + f.mz + (f.adduct.empty() ? "" : " " + f.adduct);
        }
        put(c, kFeatureMz, f.mz);
        put(c, kFeatureCharge, f.charge);
        put(c, kFeatureAdduct, f.adduct);
        // A feature without a retention time holds 0 seconds, so hasRt is asked first to keep that
        // 0 from being shown as a measured time.
        put(c, kFeatureRt, f.hasRt ? secondsText(f.rtSeconds) : "");
        if (!f.evidence.empty()) {
            const MzTabEvidence& e = r.evidence[f.evidence.front()];
            put(c, kEvidenceMethod, e.method);
            put(c, kEvidenceSpectrum, e.spectraRef);
            put(c, kEvidenceMsLevel, e.msLevel);
            put(c, kEvidenceName, e.name);
        }
    }
    // The place among the opt_ columns gives the field number: the third one is field 402.
    for (size_t i = 0; i < m.optional.size() && kOptionalFields + i <= kLastField; ++i) {
        put(c, kOptionalFields + static_cast<int>(i), m.optional[i].second);
    }
    return c;
}

// With withCompounds false the method comes back without compounds, for writeDataset, which makes
// and writes them one at a time.
dataset::Method methodOf(const MzTabResults& r, int64_t fileTime, bool withCompounds) {
    dataset::Method m;
    m.id = kMethodId;
    m.name = r.Metadata("title");
    if (m.name.empty()) {
        m.name = r.Metadata("mzTab-ID");
    }
    m.created = fileTime;
    m.modified = fileTime;
    if (withCompounds) {
        for (size_t i = 0; i < r.compounds.size(); ++i) {
            m.compounds.push_back(compoundOf(r, i));
        }
    }
    return m;
}

// The study variables when each assay is in exactly one of them, else one
// group of every assay.
std::vector<std::pair<dataset::Group, std::vector<size_t>>> groupsOf(const MzTabResults& r) {
    // Counts for each assay position how many study variables name it. For three assays, the
    // variables {0, 1} and {2} give 1, 1, 1 and become two groups. A further variable {0, 1, 2}
    // gives 2, 2, 2, and everything goes into one group, so that no sample appears twice.
    std::vector<int> uses(r.assays.size(), 0);
    for (const MzTabStudyVariable& sv : r.studyVariables) {
        for (size_t a : sv.assays) {
            ++uses[a];
        }
    }
    // all_of is true for an empty list, so a file with study variables but no assays counts as a
    // partition and ends up with no groups, its empty variables being skipped below.
    const bool partition = !r.studyVariables.empty() &&
                           std::all_of(uses.begin(), uses.end(), [](int n) { return n == 1; });
    std::vector<std::pair<dataset::Group, std::vector<size_t>>> groups;
    if (partition) {
        for (const MzTabStudyVariable& sv : r.studyVariables) {
            if (sv.assays.empty()) {
                continue;
            }
            dataset::Group g;
            g.id = sv.index;
            g.name = sv.name;
            g.method = kMethodId;
            std::vector<size_t> assays = sv.assays;
            // Positions follow the assay numbers, so the samples come in that order however the
            // file lists the references.
            std::sort(assays.begin(), assays.end());
            groups.emplace_back(std::move(g), std::move(assays));
        }
        return groups;
    }
    dataset::Group g;
    g.id = kOneGroupId;
    g.method = kMethodId;
    std::vector<size_t> all(r.assays.size());
    for (size_t i = 0; i < all.size(); ++i) {
        all[i] = i;
    }
    groups.emplace_back(std::move(g), std::move(all));
    return groups;
}

std::string versionText(MzTabVersion v) {
    return v == MzTabVersion::V2_1 ? "2.1.0-M" : "2.0.0-M";
}

// Dropping empty values here lets the callers list their entries without testing each one.
void line(std::string& text, const std::string& label, const std::string& value) {
    if (!value.empty()) {
        text += label + ": " + value + "\n";
    }
}

// The file's own words on software, instruments, contacts and the
// quantification, for the experiment record of each sample.
std::string fileRecord(const MzTabResults& r) {
    std::string text = "mzTab-M " + versionText(r.version) + " file " + r.name + "\n";
    line(text, "mzTab-ID", r.Metadata("mzTab-ID"));
    line(text, "Title", r.Metadata("title"));
    line(text, "Description", r.Metadata("description"));
    for (const auto& [key, value] : r.metadata) {
        MzTabParam p;
        const bool param = ParseParam(value, p);
        // A parameter is shown as its name and value, so [, , Tool, 3.1] becomes "Tool 3.1"; other
        // text is shown as it stands.
        const std::string shown =
            param ? p.name + (p.value.empty() ? "" : " " + p.value) : std::string(value);
        // The setting lines of a software share its prefix and are left out.
        if (key.rfind("software[", 0) == 0 && key.find("-setting") == std::string::npos) {
            line(text, "Software", shown);
        } else if (key.rfind("instrument[", 0) == 0) {
            // The text after the first hyphen labels the line: instrument[1]-name gives
            // "Instrument name". Without a hyphen, find returns npos, adding 1 wraps to 0, and the
            // whole key becomes the label.
            line(text, "Instrument " + key.substr(key.find('-') + 1), shown);
        } else if (key.rfind("contact[", 0) == 0) {
            line(text, "Contact " + key.substr(key.find('-') + 1), shown);
        } else if (key == "quantification_method") {
            line(text, "Quantification method", shown);
        }
    }
    line(text, "Quantification unit", r.unit.name);
    return text;
}

// The first instrument's and the first contact's names, for the sample
// information fields that hold them.
std::string paramName(const MzTabResults& r, std::string_view key) {
    const std::string value = r.Metadata(key);
    MzTabParam p;
    return ParseParam(value, p) ? p.name : value;
}

std::string lastPart(const std::string& location) {
    const size_t slash = location.find_last_of("/\\");
    return slash == std::string::npos ? location : location.substr(slash + 1);
}

// position counts from 0 in the results, while the ID and the texts use the assay's own number:
// assay[5] may sit at position 1. The peaks are left to the caller.
dataset::Sample sampleOf(const MzTabResults& r, size_t position, const std::string& record) {
    const MzTabAssay& a = r.assays[position];
    dataset::Sample s;
    s.id = a.index;
    const std::string assayName =
        a.name.empty() ? "assay[" + std::to_string(a.index) + "]" : a.name;
    s.rawFile = lastPart(a.location);
    // Covers a missing location as well as one that ends in a slash.
    if (s.rawFile.empty()) {
        s.rawFile = assayName;
    }
    s.sampleId = assayName;
    s.description = a.sampleDescription;
    s.info[0] = s.rawFile;
    s.info[3] = s.sampleId;
    s.info[4] = s.description;
    s.info[10] = paramName(r, "instrument[1]-name");
    s.info[12] = r.Metadata("contact[1]-name");
    // The file's part is the same for every sample, so callers build it once and pass it in; the
    // lines of this assay are added to the copy.
    s.experiment = record;
    line(s.experiment, "Assay", "assay[" + std::to_string(a.index) + "] " + a.name);
    line(s.experiment, "MS run location", a.location);
    line(s.experiment, "Sample", a.sampleName);
    return s;
}

// The peak of an abundance; false for a null one.
bool peakOf(const MzTabResults& r, size_t compound, size_t assay, dataset::Peak& p) {
    const double abundance = r.Abundance(compound, assay);
    if (std::isnan(abundance)) {
        return false;
    }
    // Callers reuse one peak for a whole sample. Without the reset, a compound that has no feature
    // would keep the retention time of the compound before it.
    p = dataset::Peak();
    p.compound = static_cast<int>(compound) + 1;
    // conc takes the abundance whatever its kind; area or height takes it as well when the unit
    // says so.
    p.conc = abundance;
    switch (r.kind) {
    case AbundanceKind::Area:
        p.area = abundance;
        break;
    case AbundanceKind::Height:
        p.height = abundance;
        p.rah = 1;
        break;
    case AbundanceKind::Concentration:
        break;
    }
    const MzTabCompound& c = r.compounds[compound];
    if (!c.features.empty()) {
        // The dataset counts in minutes: 312 seconds become 5.2. A feature without a time gives 0.
        p.rt = r.features[c.features.front()].rtSeconds / 60.0;
    }
    return true;
}

void writeCompound(JsonStreamWriter& w, const dataset::Compound& c) {
    RecordStream<dataset::Compound> r(w, fields::kCompound, c);
    // Through names a field and the value written next belongs to it, so each call is followed by
    // exactly one value, here an object keyed by the field numbers as text.
    r.Through("fields");
    w.BeginObject();
    for (const auto& [field, value] : c.fields) {
        w.Key(std::to_string(field));
        w.String(value);
    }
    w.EndObject();
}

void writePeak(JsonStreamWriter& w, const dataset::Peak& p) {
    constexpr int kExact = 17; // every double reads back as itself
    RecordStream<dataset::Peak> r(w, fields::kPeak, p, true);
    r.Through("area");
    w.Significant(p.area, kExact);
    r.Through("height");
    w.Significant(p.height, kExact);
    r.Through("rt");
    w.Significant(p.rt, kExact);
    r.Through("conc");
    w.Significant(p.conc, kExact);
}

void writeSample(JsonStreamWriter& w, const MzTabResults& results, size_t assay,
                 const std::string& record) {
    const dataset::Sample s = sampleOf(results, assay, record);
    RecordStream<dataset::Sample> r(w, fields::kSample, s);
    r.Through("info");
    w.BeginObject();
    for (int i = 0; i < dataset::kSampleInfoFields; ++i) {
        if (!s.info[static_cast<size_t>(i)].empty()) {
            w.Key(dataset::kSampleInfoKeys[i]);
            w.String(s.info[static_cast<size_t>(i)]);
        }
    }
    w.EndObject();
    r.Through("peaks");
    w.BeginArray();
    // The peaks go straight from the results to the writer and s.peaks stays empty. A null
    // abundance leaves no entry at all.
    dataset::Peak p;
    for (size_t c = 0; c < results.compounds.size(); ++c) {
        if (peakOf(results, c, assay, p)) {
            writePeak(w, p);
        }
    }
    w.EndArray();
}

void writeDataset(JsonStreamWriter& w, const MzTabResults& results, int64_t fileTime) {
    dataset::Dataset header;
    header.path = results.name;
    header.created = fileTime;
    header.modified = fileTime;
    RecordStream<dataset::Dataset> file(w, fields::kFile, header);
    file.Through("format");
    w.String("quanreport-dataset");
    file.Through("version");
    w.Int(1);
    file.Through("dataset");
    demo::WriteRecord(w, fields::kDataset, header);
    file.Through("methods");
    w.BeginArray();
    {
        // The block ends the life of the method's RecordStream before the array around it is
        // closed.
        const dataset::Method method = methodOf(results, fileTime, false);
        RecordStream<dataset::Method> m(w, fields::kMethod, method);
        m.Through("compounds");
        w.BeginArray();
        // Each compound lives for one turn of the loop, which is why the method above is made
        // without them.
        for (size_t i = 0; i < results.compounds.size(); ++i) {
            writeCompound(w, compoundOf(results, i));
        }
        w.EndArray();
    }
    w.EndArray();
    file.Through("groups");
    w.BeginArray();
    const std::string record = fileRecord(results);
    for (const auto& [group, assays] : groupsOf(results)) {
        RecordStream<dataset::Group> g(w, fields::kGroup, group);
        g.Through("samples");
        w.BeginArray();
        for (size_t assay : assays) {
            writeSample(w, results, assay, record);
        }
        w.EndArray();
    }
    w.EndArray();
}

} // namespace

bool LooksLikeMzTab(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    // The name alone settles it and the file is not opened, so true does not promise that it
    // exists or can be parsed.
    if (extension == ".mztab") {
        return true;
    }
    // Only the file's start: a file without line breaks is not read whole.
    std::ifstream in(path, std::ios::binary);
    // At most 64 KiB are looked at. A file that cannot be opened yields no bytes, and the answer
    // is false.
    std::string head(1 << 16, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    for (size_t start = 0; start < head.size();) {
        // On a last line without a break find returns npos, which min turns into the end of the
        // text.
        const size_t end = std::min(head.find('\n', start), head.size());
        const std::string_view line(head.data() + start, end - start);
        start = end + 1;
        // The carriage return is among the blanks so that an empty line with Windows line ends is
        // skipped too.
        if (line.rfind("COM", 0) == 0 || line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        return line.rfind("MTD\tmzTab-version\t", 0) == 0;
    }
    return false;
}

std::shared_ptr<const dataset::Dataset> MzTabToDataset(const MzTabResults& results,
                                                       int64_t fileTime) {
    auto d = std::make_shared<dataset::Dataset>();
    d->path = results.name;
    d->created = fileTime;
    d->modified = fileTime;
    // The peaks below take their names from this method's compounds by position, so it has to be
    // built first and with its compounds.
    d->methods.push_back(methodOf(results, fileTime, true));
    const std::string record = fileRecord(results);
    for (auto& [group, assays] : groupsOf(results)) {
        for (size_t assay : assays) {
            dataset::Sample s = sampleOf(results, assay, record);
            dataset::Peak p;
            for (size_t c = 0; c < results.compounds.size(); ++c) {
                if (peakOf(results, c, assay, p)) {
                    // The loader's default; the written file leaves it out.
                    p.name = d->methods[0].compounds[c].name;
                    s.peaks.push_back(p);
                }
            }
            group.samples.push_back(std::move(s));
        }
        d->groups.push_back(std::move(group));
    }
    // Called last, once the method, groups and samples are all in place.
    d->Index();
    return d;
}

bool WriteMzTabDataset(const MzTabResults& results, int64_t fileTime, const std::string& path,
                       std::string& error) {
    // Declared before the writer, whose sink refers to it, so that it outlives the writer.
    os::AtomicFile file;
    if (!file.Open(path, error)) {
        return false;
    }
    JsonStreamWriter w([&](std::string_view piece, std::string& sinkError) {
        return file.Write(piece.data(), piece.size(), sinkError);
    });
    writeDataset(w, results, fileTime);
    // Commit runs only when Finish succeeds, so a write that failed halfway does not replace the
    // file at the path.
    return w.Finish(error) && file.Commit(error);
}

int64_t FileTime(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_mtime) : 0;
}

std::shared_ptr<const dataset::Dataset> ImportMzTab(const std::string& path, std::string& error) {
    MzTabResults results;
    // The path serves twice: as the file to open, and as the name that errors show and the dataset
    // keeps as its path.
    if (!ReadMzTab(path, path, results, error)) {
        return nullptr;
    }
    return MzTabToDataset(results, FileTime(path));
}

} // namespace qr::import
