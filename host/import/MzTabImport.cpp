/*
 * Collects the lines of an mzTab-M file into an MzTabResults whose records refer to each other by
 * position instead of by the file's IDs. MzTabReader splits the input and hands the Collector the
 * metadata, the column headers and the rows. The order matters: the assays built at the end of the
 * metadata give the abundance rows their length and the abundance columns their targets, and the
 * unit decides whether negative values are accepted. References between rows are only noted at
 * first and are resolved in Finish, once the IDs of all tables are known. A failure at any step
 * empties the results.
 */
#include "host/import/MzTabImport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>

namespace qr::import {

namespace {

// NaN equals nothing, not even itself, so a missing number has to be found with std::isnan.
constexpr double kNull = std::numeric_limits<double>::quiet_NaN();

std::string_view trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    // Blank text needs its own exit, because substr throws when the start is npos.
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "assay[12]-ms_run_ref" with stem "assay": 12 and "-ms_run_ref".
bool indexed(std::string_view key, std::string_view stem, int& index, std::string_view& rest) {
    // The shortest match is the stem plus three characters, as in assay[1], so the size check also
    // keeps the read of key[stem.size()] within the text. The bracket has to follow the stem
    // directly, which keeps a longer word with the same beginning from matching.
    if (key.size() < stem.size() + 3 || key.substr(0, stem.size()) != stem ||
        key[stem.size()] != '[') {
        return false;
    }
    const char* first = key.data() + stem.size() + 1;
    const char* last = key.data() + key.size();
    const auto [end, ec] = std::from_chars(first, last, index);
    // from_chars accepts a minus sign and reports overflow, so assay[-1], assay[0] and numbers too
    // large for an int are all refused here. index may already have changed by then; it and rest
    // count only when the result is true.
    if (ec != std::errc() || end == last || *end != ']' || index < 1) {
        return false;
    }
    rest = key.substr(static_cast<size_t>(end + 1 - key.data()));
    return true;
}

// A reference such as "ms_run[3]" to the index 3; 0 when it is not one.
int reference(std::string_view text, std::string_view stem) {
    // Indexes start at 1, so 0 is never a key in the Collector's maps, and a malformed reference
    // fails the same lookup as an unknown one.
    int index = 0;
    std::string_view rest;
    return indexed(trim(text), stem, index, rest) && rest.empty() ? index : 0;
}

// "1|2|3" (or with commas, as some writers have it).
std::vector<std::string_view> list(std::string_view text) {
    // For "3| 5,,7" the items are 3, 5 and 7: blanks are trimmed and empty items dropped, so an
    // empty text gives an empty list. The items are views into the text, which must outlive them.
    std::vector<std::string_view> items;
    size_t start = 0;
    // start may equal the size, for the empty piece after a final separator; the next start is
    // then one past the size and ends the loop.
    while (start <= text.size()) {
        size_t end = text.find_first_of("|,", start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        if (const std::string_view item = trim(text.substr(start, end - start)); !item.empty()) {
            items.push_back(item);
        }
        start = end + 1;
    }
    return items;
}

// Shows at most the first 40 bytes, so that a very long field does not swamp the message.
std::string quoted(std::string_view text) {
    return "\"" + std::string(text.substr(0, 40)) + (text.size() > 40 ? "…\"" : "\"");
}

// A number of the file; "null" and "NaN" are none. False for anything
// else that is not a finite number.
bool number(std::string_view field, double& value, std::string& error) {
    if (MzTabReader::IsNull(field) || field == "NaN") {
        value = kNull;
        return true;
    }
    const char* last = field.data() + field.size();
    // from_chars skips no blanks and takes no plus sign, so " 1.5" and "+1.5" are refused. The end
    // check catches "12abc", the error code an overflow such as 1e999, and isfinite the words inf
    // and nan, which from_chars itself accepts.
    const auto [end, ec] = std::from_chars(field.data(), last, value);
    if (ec != std::errc() || end != last || !std::isfinite(value)) {
        error = quoted(field) + " is not a finite number";
        return false;
    }
    return true;
}

// A value noted for a later check, with the place to report if it fails. Columns count from 1 and
// include the line's prefix; 0 means there is no column to name.
struct Ref {
    uint64_t line = 0;
    size_t column = 0;
    std::string text;
};

// What the lines seen so far say about an assay. The references stay text until MetadataDone, so a
// run or sample may be defined after the assay that names it.
struct AssayDraft {
    std::string name;
    Ref msRun;
    Ref sample;
};

struct StudyVariableDraft {
    std::string name;
    std::string description;
    Ref assays;
};

// Known columns of each table, beside abundance_…[n] and opt_… ones.
const std::vector<std::string_view> kKnownColumns[3] = {
    {"SML_ID", "SMF_ID_REFS", "database_identifier", "chemical_formula", "smiles", "inchi",
     "chemical_name", "uri", "theoretical_neutral_mass", "adduct_ions", "reliability",
     "best_id_confidence_measure", "best_id_confidence_value"},
    {"SMF_ID", "SME_ID_REFS", "SME_ID_REF_ambiguity_code", "adduct_ion", "isotopomer",
     "exp_mass_to_charge", "charge", "retention_time_in_seconds", "retention_time_in_seconds_start",
     "retention_time_in_seconds_end"},
    {"SME_ID", "evidence_input_id", "database_identifier", "chemical_formula", "smiles", "inchi",
     "chemical_name", "uri", "derivatized_form", "adduct_ion", "exp_mass_to_charge", "charge",
     "theoretical_mass_to_charge", "spectra_ref", "identification_method", "ms_level", "rank"},
};
// Indexed by the section's number, as are kKnownColumns and m_tables: 0 for small molecules, 1 for
// features, 2 for evidence.
const char* const kIdColumns[3] = {"SML_ID", "SMF_ID", "SME_ID"};

// The text columns each record keeps as the file writes them.
template <class R>
using TextColumn = std::pair<std::string R::*, const char*>;
// A column added here must also be in kKnownColumns, or Header refuses a file that has it.
constexpr TextColumn<MzTabCompound> kCompoundTexts[] = {
    {&MzTabCompound::name, "chemical_name"},
    {&MzTabCompound::formula, "chemical_formula"},
    {&MzTabCompound::databaseId, "database_identifier"},
    {&MzTabCompound::neutralMass, "theoretical_neutral_mass"},
    {&MzTabCompound::adducts, "adduct_ions"},
    {&MzTabCompound::reliability, "reliability"},
    {&MzTabCompound::smiles, "smiles"},
    {&MzTabCompound::inchi, "inchi"},
    {&MzTabCompound::uri, "uri"},
    {&MzTabCompound::confidence, "best_id_confidence_value"},
};
constexpr TextColumn<MzTabFeature> kFeatureTexts[] = {
    {&MzTabFeature::adduct, "adduct_ion"},
    {&MzTabFeature::mz, "exp_mass_to_charge"},
    {&MzTabFeature::charge, "charge"},
};
// The method is copied like the others and then shortened by evidence(), which also reads ms_level
// by itself.
constexpr TextColumn<MzTabEvidence> kEvidenceTexts[] = {
    {&MzTabEvidence::name, "chemical_name"},
    {&MzTabEvidence::mz, "exp_mass_to_charge"},
    {&MzTabEvidence::spectraRef, "spectra_ref"},
    {&MzTabEvidence::method, "identification_method"},
};

// Holds what must last between the reader's calls: the metadata drafts until MetadataDone, and
// each table's columns, IDs and references until Finish. It fills the results it was given by
// reference, which must outlive it. Nothing in it is reset, so each file needs a Collector of its
// own.
class Collector : public MzTabHandler {
public:
    explicit Collector(MzTabResults& results) : m_results(results) {}

    // The reader is constructed with the Collector, so the pointer back can only be set
    // afterwards. It must be set before reading starts, because Metadata and keepRefs ask the
    // reader for the line number.
    void Attach(const MzTabReader& reader) { m_reader = &reader; }

    bool Metadata(std::string_view key, std::string_view value, std::string& error) override;
    bool MetadataDone(std::string& error) override;
    bool Header(MzTabSection section, const std::vector<std::string>& columns,
                std::string& error) override;
    bool Row(MzTabSection section, const std::vector<std::string_view>& fields, size_t& column,
             std::string& error) override;
    // The cross-references once every row is in.
    bool Finish(std::string& error);

private:
    // The row numbers in here equal the positions in the matching vector of m_results, which is
    // what lets references be stored as positions.
    struct Table {
        std::unordered_map<std::string, size_t> columns;   // name -> position from 0
        std::vector<std::pair<size_t, size_t>> abundances; // column, assay position
        // Position and full header name, in the order of the columns.
        std::vector<std::pair<size_t, std::string>> optional;
        std::unordered_map<std::string, size_t> ids; // ID -> row
        std::vector<Ref> refs;                       // per row: SMF or SME references
        std::optional<size_t> column(std::string_view name) const {
            const auto it = columns.find(std::string(name));
            return it == columns.end() ? std::nullopt : std::optional<size_t>(it->second);
        }
    };

    bool fail(const Ref& at, const std::string& problem, std::string& error) const;
    // Sets each listed member from its column; a null or an absent column makes it empty.
    template <class R, size_t N>
    void texts(const Table& t, const std::vector<std::string_view>& fields, R& record,
               const TextColumn<R> (&columns)[N]) const {
        for (const auto& [member, name] : columns) {
            record.*member = field(t, fields, name);
        }
    }
    std::string field(const Table& t, const std::vector<std::string_view>& fields,
                      std::string_view name) const;
    // The row's references to the next table, checked once every row is in.
    void keepRefs(Table& t, const std::vector<std::string_view>& fields,
                  std::string_view column) const;
    bool rowId(Table& t, MzTabSection section, const std::vector<std::string_view>& fields,
               size_t& column, std::string& id, std::string& error);
    bool smallMolecule(const std::vector<std::string_view>& fields, size_t& column,
                       std::string& error);
    bool feature(const std::vector<std::string_view>& fields, size_t& column, std::string& error);
    bool evidence(const std::vector<std::string_view>& fields);
    bool resolveRefs(const Table& from, const Table& to, const char* toName,
                     std::vector<size_t>& (*target)(MzTabResults&, size_t), size_t rows,
                     std::string& error);

    MzTabResults& m_results;
    const MzTabReader* m_reader = nullptr;
    // Keyed by the file's own index. The ordered map puts the assays in the results by number,
    // whatever the order of their lines.
    std::map<int, AssayDraft> m_assays;
    // Locations by run index; a run without a location line has no entry, and a reference to it
    // fails.
    std::map<int, std::string> m_msRuns;
    std::map<int, std::pair<std::string, std::string>> m_samples; // name, description
    std::map<int, StudyVariableDraft> m_studyVariables;
    // Kept with its line, so that MetadataDone can point there when the unit does not parse.
    std::optional<Ref> m_unit;
    Table m_tables[3];
};

// Builds "name:42: column 3: problem", or "name:42: problem" when the column is 0. The result is
// always false, so a caller can fail in one statement.
bool Collector::fail(const Ref& at, const std::string& problem, std::string& error) const {
    error = m_results.name + ":" + std::to_string(at.line) + ": " +
            (at.column > 0 ? "column " + std::to_string(at.column) + ": " : "") + problem;
    return false;
}

bool Collector::Metadata(std::string_view key, std::string_view value, std::string&) {
    // Every line is kept as written, including those picked out below, because
    // MzTabResults::Metadata searches this list later.
    m_results.metadata.emplace_back(key, value);
    // The value is the third column, after the prefix and the key. The text is copied, so it does
    // not depend on the reader's buffer later on.
    const Ref here{m_reader->Line(), 3, std::string(value)};
    int n = 0;
    std::string_view rest;
    if (indexed(key, "assay", n, rest)) {
        if (rest.empty()) {
            m_assays[n].name = value;
        } else if (rest == "-ms_run_ref") {
            m_assays[n].msRun = here;
        } else if (rest == "-sample_ref") {
            m_assays[n].sample = here;
        } else {
            // Any other key of an assay still makes the assay known, and try_emplace leaves alone
            // what earlier lines have set.
            m_assays.try_emplace(n);
        }
    } else if (indexed(key, "ms_run", n, rest) && rest == "-location") {
        m_msRuns[n] = value;
    } else if (indexed(key, "sample", n, rest)) {
        if (rest.empty()) {
            m_samples[n].first = value;
        } else if (rest == "-description") {
            m_samples[n].second = value;
        }
    } else if (indexed(key, "study_variable", n, rest)) {
        StudyVariableDraft& sv = m_studyVariables[n];
        if (rest.empty()) {
            sv.name = value;
        } else if (rest == "-assay_refs") {
            sv.assays = here;
        } else if (rest == "-description") {
            sv.description = value;
        }
    } else if (key == "small_molecule-quantification_unit") {
        m_unit = here;
    }
    return true;
}

bool Collector::MetadataDone(std::string& error) {
    // Leads from the file's index to the position in the results: if only assay[2] and assay[5]
    // exist, they get positions 0 and 1.
    std::map<int, size_t> position;
    for (const auto& [index, draft] : m_assays) {
        MzTabAssay assay;
        assay.index = index;
        assay.name = draft.name;
        // Only a reference that is given has to resolve; an assay without one simply has no
        // location.
        if (!draft.msRun.text.empty()) {
            const auto run = m_msRuns.find(reference(draft.msRun.text, "ms_run"));
            if (run == m_msRuns.end()) {
                return fail(draft.msRun,
                            "assay[" + std::to_string(index) + "] names " +
                                quoted(draft.msRun.text) +
                                ", which no ms_run[n]-location line defines",
                            error);
            }
            assay.location = run->second;
        }
        if (!draft.sample.text.empty()) {
            const auto sample = m_samples.find(reference(draft.sample.text, "sample"));
            if (sample == m_samples.end()) {
                return fail(draft.sample,
                            "assay[" + std::to_string(index) + "] names " +
                                quoted(draft.sample.text) + ", which the metadata does not define",
                            error);
            }
            assay.sampleName = sample->second.first;
            assay.sampleDescription = sample->second.second;
        }
        // Read before the push_back, when the size is still the position the assay is about to
        // take.
        position[index] = m_results.assays.size();
        m_results.assays.push_back(std::move(assay));
    }
    for (const auto& [index, draft] : m_studyVariables) {
        MzTabStudyVariable sv;
        sv.index = index;
        sv.name = draft.name;
        sv.description = draft.description;
        // An assay listed twice is stored twice, which later counts as two uses and rules out
        // grouping by study variable.
        for (std::string_view item : list(draft.assays.text)) {
            const auto found = position.find(reference(item, "assay"));
            if (found == position.end()) {
                return fail(draft.assays,
                            "study_variable[" + std::to_string(index) + "] names " + quoted(item) +
                                ", which the metadata does not define",
                            error);
            }
            sv.assays.push_back(found->second);
        }
        m_results.studyVariables.push_back(std::move(sv));
    }
    if (m_unit) {
        if (!ParseParam(m_unit->text, m_results.unit)) {
            return fail(*m_unit,
                        "small_molecule-quantification_unit is not a parameter \"[label, "
                        "accession, name, value]\"",
                        error);
        }
        // The Unit Ontology holds amounts and concentrations; the names of
        // the MS terms and writers' own terms say area or height.
        const std::string& name = m_results.unit.name;
        // The label is asked first, so a UO unit is a concentration whatever its name says. When
        // nothing matches, kind keeps the value a new MzTabResults starts with.
        if (m_results.unit.label == "UO") {
            m_results.kind = AbundanceKind::Concentration;
        } else if (name.find("height") != std::string::npos ||
                   name.find("intensity") != std::string::npos) {
            m_results.kind = AbundanceKind::Height;
        }
    }
    return true;
}

bool Collector::Header(MzTabSection section, const std::vector<std::string>& columns,
                       std::string& error) {
    const int s = static_cast<int>(section);
    Table& t = m_tables[s];
    // The map in MetadataDone was local to it, so the way from index to position is built again
    // from the finished assays.
    std::map<int, size_t> assayPosition;
    for (size_t i = 0; i < m_results.assays.size(); ++i) {
        assayPosition[m_results.assays[i].index] = i;
    }
    for (size_t i = 0; i < columns.size(); ++i) {
        const std::string& name = columns[i];
        t.columns[name] = i;
        int n = 0;
        std::string_view rest;
        // Tested before the others, so that a column with this prefix is accepted whatever follows
        // it.
        if (name.rfind("opt_", 0) == 0) {
            t.optional.emplace_back(i, name);
        } else if (indexed(name, "abundance_assay", n, rest) && rest.empty()) {
            const auto found = assayPosition.find(n);
            if (found == assayPosition.end()) {
                // Position 0 is column 2 of the line, since the prefix takes column 1.
                error = "column " + std::to_string(i + 2) + " (" + name + ") names assay[" +
                        std::to_string(n) + "], which the metadata does not define";
                return false;
            }
            // Keeps the assay's position, not its number, so that a row can use it directly as an
            // offset into its abundances.
            t.abundances.emplace_back(i, found->second);
        } else if ((indexed(name, "abundance_study_variable", n, rest) ||
                    indexed(name, "abundance_variation_study_variable", n, rest) ||
                    indexed(name, "id_confidence_measure", n, rest)) &&
                   rest.empty()) {
            // These columns are accepted but their values are not used; without this branch they
            // would be refused as unknown.
            continue;
        } else if (std::find(kKnownColumns[s].begin(), kKnownColumns[s].end(), name) ==
                   kKnownColumns[s].end()) {
            error = "column " + std::to_string(i + 2) + " " + quoted(name) +
                    " is not an mzTab-M column (own columns start with opt_)";
            return false;
        }
    }
    // rowId and evidence use the ID column without testing for it, so a table that lacks it has to
    // be refused here.
    if (!t.column(kIdColumns[s])) {
        error = std::string("no ") + kIdColumns[s] + " column";
        return false;
    }
    return true;
}

std::string Collector::field(const Table& t, const std::vector<std::string_view>& fields,
                             std::string_view name) const {
    // An absent column and a null both give an empty string. The position comes from the header,
    // so the row must be at least that long.
    const std::optional<size_t> at = t.column(name);
    if (!at || MzTabReader::IsNull(fields[*at])) {
        return {};
    }
    return std::string(fields[*at]);
}

void Collector::keepRefs(Table& t, const std::vector<std::string_view>& fields,
                         std::string_view column) const {
    // Called once per row, so that refs[i] belongs to row i. A missing column is noted with column
    // 0 and an empty text, which resolves to no references; the entry is still needed to keep the
    // count.
    const std::optional<size_t> at = t.column(column);
    t.refs.push_back({m_reader->Line(), at ? *at + 2 : 0, field(t, fields, column)});
}

bool Collector::rowId(Table& t, MzTabSection section, const std::vector<std::string_view>& fields,
                      size_t& column, std::string& id, std::string& error) {
    const int s = static_cast<int>(section);
    const size_t at = *t.column(kIdColumns[s]);
    // Trimmed because list trims the references as well; an ID stored with its blanks would not be
    // found by them.
    id = std::string(trim(fields[at]));
    // Counts the row's fields from 1, without the prefix. It is set ahead of the checks so that
    // both errors point at the ID, and goes back to 0 once the ID is accepted.
    column = at + 1;
    if (MzTabReader::IsNull(id)) {
        error = "the row has no ID";
        return false;
    }
    // The size is taken before the insertion, so the first row gets 0 and the second 1, the same
    // as their positions in the results. A repeated ID would leave the size unchanged and put the
    // two out of step.
    if (!t.ids.emplace(id, t.ids.size()).second) {
        error = std::string(kIdColumns[s]) + " " + quoted(id) + " appears twice";
        return false;
    }
    column = 0;
    return true;
}

bool Collector::Row(MzTabSection section, const std::vector<std::string_view>& fields,
                    size_t& column, std::string& error) {
    switch (section) {
    case MzTabSection::SmallMolecule:
        return smallMolecule(fields, column, error);
    case MzTabSection::Feature:
        return feature(fields, column, error);
    case MzTabSection::Evidence:
        break;
    }
    // Needed only for the check for missing and repeated IDs; evidence reads the ID from the row
    // again.
    std::string id;
    if (!rowId(m_tables[2], section, fields, column, id, error)) {
        return false;
    }
    return evidence(fields);
}

bool Collector::smallMolecule(const std::vector<std::string_view>& fields, size_t& column,
                              std::string& error) {
    Table& t = m_tables[0];
    MzTabCompound c;
    if (!rowId(t, MzTabSection::SmallMolecule, fields, column, c.smlId, error)) {
        return false;
    }
    texts(t, fields, c, kCompoundTexts);
    // Nulls are kept as empty texts, so that entry i is the same column in every compound and gets
    // the same field number in the dataset.
    for (const auto& [at, name] : t.optional) {
        c.optional.emplace_back(name, MzTabReader::IsNull(fields[at]) ? "" : fields[at]);
    }
    keepRefs(t, fields, "SMF_ID_REFS");
    const size_t assays = m_results.assays.size();
    const size_t base = m_results.abundances.size();
    // All abundances share one array, with one run of assays per compound: with 3 assays the
    // second compound takes places 3 to 5. Filling with nulls first makes an assay without a
    // column count as missing, not as 0.
    m_results.abundances.resize(base + assays, kNull);
    // Points into the vector, so it holds only until the vector is next resized.
    double* row = m_results.abundances.data() + base;
    for (const auto& [at, assay] : t.abundances) {
        if (!number(fields[at], row[assay], error)) {
            column = at + 1;
            return false;
        }
        // A null passes, because comparing NaN with 0 is false. Concentrations are exempt and may
        // be negative.
        if (row[assay] < 0 && m_results.kind != AbundanceKind::Concentration) {
            column = at + 1;
            error = "a peak area or height is not negative, found " + quoted(fields[at]);
            return false;
        }
    }
    m_results.compounds.push_back(std::move(c));
    return true;
}

bool Collector::feature(const std::vector<std::string_view>& fields, size_t& column,
                        std::string& error) {
    Table& t = m_tables[1];
    MzTabFeature f;
    if (!rowId(t, MzTabSection::Feature, fields, column, f.smfId, error)) {
        return false;
    }
    texts(t, fields, f, kFeatureTexts);
    if (const std::optional<size_t> at = t.column("retention_time_in_seconds")) {
        if (!number(fields[*at], f.rtSeconds, error)) {
            column = *at + 1;
            return false;
        }
        // A null becomes hasRt false and 0 seconds, so that no NaN gets into later arithmetic,
        // such as the conversion to minutes.
        f.hasRt = !std::isnan(f.rtSeconds);
        if (f.hasRt && f.rtSeconds < 0) {
            column = *at + 1;
            error = "a retention time is not negative";
            return false;
        }
        if (!f.hasRt) {
            f.rtSeconds = 0;
        }
    }
    keepRefs(t, fields, "SME_ID_REFS");
    m_results.features.push_back(std::move(f));
    return true;
}

bool Collector::evidence(const std::vector<std::string_view>& fields) {
    const Table& t = m_tables[2];
    MzTabEvidence e;
    e.smeId = trim(fields[*t.column("SME_ID")]);
    texts(t, fields, e, kEvidenceTexts);
    MzTabParam param;
    // A parameter is cut down to its name, so [, , spectral match, ] is kept as "spectral match";
    // other text stays as written.
    if (ParseParam(e.method, param) && !param.name.empty()) {
        e.method = param.name;
    }
    e.msLevel = field(t, fields, "ms_level");
    // Here the value matters, not the name: [MS, MS:1000511, ms level, 2] gives "2". param may
    // still hold the method, but ParseParam sets all four parts whenever it returns true, so
    // nothing of it is mixed in.
    if (ParseParam(e.msLevel, param) && !param.value.empty()) {
        e.msLevel = param.value;
    }
    m_results.evidence.push_back(std::move(e));
    return true;
}

// This and evidenceOf tell resolveRefs which list of a row to fill, so that one loop serves both
// kinds of reference.
std::vector<size_t>& featuresOf(MzTabResults& r, size_t row) {
    return r.compounds[row].features;
}
std::vector<size_t>& evidenceOf(MzTabResults& r, size_t row) {
    return r.features[row].evidence;
}

bool Collector::resolveRefs(const Table& from, const Table& to, const char* toName,
                            std::vector<size_t>& (*target)(MzTabResults&, size_t), size_t rows,
                            std::string& error) {
    for (size_t row = 0; row < rows; ++row) {
        const Ref& ref = from.refs[row];
        for (std::string_view item : list(ref.text)) {
            // The IDs are compared as exact text. A table that is not in the file has no IDs, so a
            // reference into it is an error.
            const auto found = to.ids.find(std::string(item));
            if (found == to.ids.end()) {
                return fail(ref, std::string(toName) + " " + quoted(item) + " is not in the file",
                            error);
            }
            target(m_results, row).push_back(found->second);
        }
    }
    return true;
}

// Evidence rows refer to no further table, so two passes are enough. The first error skips the
// second pass and stays the one reported.
bool Collector::Finish(std::string& error) {
    return resolveRefs(m_tables[0], m_tables[1], "SMF_ID", featuresOf, m_results.compounds.size(),
                       error) &&
           resolveRefs(m_tables[1], m_tables[2], "SME_ID", evidenceOf, m_results.features.size(),
                       error);
}

template <class Read>
bool read(const std::string& name, MzTabResults& results, std::string& error, Read&& readWith) {
    results = MzTabResults();
    // Set before reading starts, because Collector::fail begins its messages with this name.
    results.name = name;
    Collector collector(results);
    MzTabReader reader(collector, name);
    collector.Attach(reader);
    // Finish needs the IDs of every table, so it runs only after the reader has taken the whole
    // input.
    if (!readWith(reader) || !collector.Finish(error)) {
        // Drops the rows read before the error, so a caller gets either the complete results or
        // empty ones.
        results = MzTabResults();
        return false;
    }
    results.name = name;
    results.version = reader.Version();
    results.bytes = reader.Bytes();
    return true;
}

} // namespace

// param is written only once the text has proved to be a whole parameter; on false it is left as
// it was.
bool ParseParam(std::string_view text, MzTabParam& param) {
    text = trim(text);
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') {
        return false;
    }
    text = text.substr(1, text.size() - 2);
    std::string* parts[] = {&param.label, &param.accession, &param.name, &param.value};
    // The name may hold commas ("Progenesis QI normalised abundance, ..."
    // does not, but "1,2-dioleoyl" does); the first two and the last comma
    // split the parameter.
    const size_t first = text.find(',');
    const size_t second = first == std::string_view::npos ? first : text.find(',', first + 1);
    // In [, , 1,2-dioleoyl, 5] the name is "1,2-dioleoyl" and the value "5". Because the last
    // comma splits, a value cannot itself hold one.
    const size_t last = text.rfind(',');
    // Equal positions mean there are only two commas, while four parts need three.
    if (second == std::string_view::npos || last == second) {
        return false;
    }
    *parts[0] = trim(text.substr(0, first));
    *parts[1] = trim(text.substr(first + 1, second - first - 1));
    *parts[2] = trim(text.substr(second + 1, last - second - 1));
    *parts[3] = trim(text.substr(last + 1));
    return true;
}

std::string MzTabResults::Metadata(std::string_view key) const {
    // The first line with the key wins. A null value and a missing key both give an empty string,
    // so a caller cannot tell them apart.
    for (const auto& [k, v] : metadata) {
        if (k == key) {
            return MzTabReader::IsNull(v) ? std::string() : v;
        }
    }
    return {};
}

// Only path is opened; name is what the messages and the results carry, so the two may differ.
bool ReadMzTab(const std::string& path, const std::string& name, MzTabResults& results,
               std::string& error) {
    return read(name, results, error,
                [&](MzTabReader& reader) { return reader.ReadFile(path, error); });
}

// Goes through the same read as ReadMzTab, so here too the results are replaced at the start and
// emptied on failure.
bool ReadMzTabText(std::string_view text, const std::string& name, MzTabResults& results,
                   std::string& error) {
    return read(name, results, error,
                [&](MzTabReader& reader) { return reader.ReadText(text, error); });
}

} // namespace qr::import
