/*
 * Turns the text of a targets table or a transition list into a TargetTable. ReadTargets loads the
 * file and passes it to ReadTargetsText, which picks one of three readers by the name's ending and
 * the header's columns. The two transition list readers reduce their input to Listed entries and
 * share targetsOfList, while the targets table is turned into targets row by row. Both ways hold
 * qualifiers back until the quantifiers are in the table, so a qualifier may come first in the
 * file and the quantifier still leads its ions. Internal standards are checked last, because a row
 * may name a compound further down.
 */
#include "host/import/targeted/TargetTable.h"

#include "host/import/mzml/TraMLReader.h"
#include "host/import/mzml/TransitionFile.h"
#include "host/import/targeted/CsvTable.h"

#include <algorithm>
#include <map>

namespace qr::targeted {

namespace {

// A transition of a list, before the list's transitions become targets.
struct Listed {
    std::string name;
    std::string group;
    std::string label; // Light, Heavy: qualifiers join a quantifier of their own label
    bool quantifier = true;
    double precursorMz = 0;
    double productMz = 0;
    std::size_t line = 0;
};

// The size test comes first because the subtraction would wrap around for a name shorter than six
// characters.
bool endsWithTraml(const std::string& name) {
    return name.size() >= 6 && Folded(name.substr(name.size() - 6)) == ".traml";
}

// Writes mz only on success. Text that does not parse, zero and negative numbers are all refused,
// and the message quotes the cell as it was written.
bool positiveMz(const CsvTable& t, const CsvRow& row, std::optional<std::size_t> column,
                const char* what, double& mz, std::string& error) {
    const std::optional<double> value = ParseNumber(t.Field(row, column));
    if (!value || *value <= 0) {
        error = t.At(row.line,
                     std::string(what) + " \"" + t.Field(row, column) + "\" is not a positive m/z");
        return false;
    }
    mz = *value;
    return true;
}

// The readers add targets only through here, which keeps names unique. Find returns the first
// match, so a second target of the same name could not be reached, and qualifiers or standards
// meant for it would go to the first.
bool addTarget(TargetTable& table, Target target, std::string& error) {
    if (table.Find(target.name)) {
        error = table.Where(target.line, target.name) + ": compound \"" + target.name +
                "\" is named twice";
        return false;
    }
    table.targets.push_back(std::move(target));
    return true;
}

// Each quantifying transition is a target; a transition that does not
// quantify is a qualifier ion of the first quantifier of its group and
// label, or a target of its own when there is none.
bool targetsOfList(const std::vector<Listed>& listed, TargetTable& table, std::string& error) {
    std::map<std::pair<std::string, std::string>, std::string> quantifierOf;
    for (const Listed& l : listed) {
        if (l.quantifier) {
            // try_emplace keeps the first quantifier of a group and label. Later ones still become
            // targets, but get no qualifiers. With quantifiers q1 and q2 and qualifier q3 in one
            // group and label, the targets are q1 with ions q1 and q3, and q2 with its own ion
            // alone.
            quantifierOf.try_emplace({l.group, l.label}, l.name);
        }
    }
    // These point into listed, which must not change until the second loop has used them.
    std::vector<const Listed*> qualifiers;
    for (const Listed& l : listed) {
        const auto owner = quantifierOf.find({l.group, l.label});
        // A qualifier without a quantifier falls through and is added as a target like any
        // quantifier.
        if (!l.quantifier && owner != quantifierOf.end()) {
            qualifiers.push_back(&l);
            continue;
        }
        Target t;
        t.name = l.name;
        t.line = l.line;
        t.ions.push_back({l.name, l.precursorMz, l.productMz, l.line});
        if (!addTarget(table, std::move(t), error)) {
            return false;
        }
    }
    // Neither lookup can fail here: only qualifiers with an owner were kept, and each owner was
    // added as a target by the loop above, which returns early if one is refused.
    for (const Listed* l : qualifiers) {
        table.Find(quantifierOf.at({l->group, l->label}))
            ->ions.push_back({l->name, l->precursorMz, l->productMz, l->line});
    }
    return true;
}

// Text that is neither flag gives nullopt, blank text included, so that each caller decides what
// that means: the decoy column takes it as false, while quantifying_transition reports it as an
// error.
std::optional<bool> flagOf(const std::string& text) {
    const std::string f = Folded(text);
    if (f == "true" || f == "1") {
        return true;
    }
    if (f == "false" || f == "0") {
        return false;
    }
    return std::nullopt;
}

bool readTransitionCsv(const CsvTable& t, TargetTable& table, std::string& error) {
    table.layout = "CSV transition list";
    const auto precursor = t.Column({"PrecursorMz"});
    const auto product = t.Column({"ProductMz"});
    const auto name = t.Column({"transition_name"});
    const auto group = t.Column({"transition_group_id"});
    const auto label = t.Column({"LabelType"});
    const auto quantifying = t.Column({"quantifying_transition"});
    const auto decoy = t.Column({"decoy"});
    std::vector<Listed> listed;
    for (const CsvRow& row : t.Rows()) {
        if (flagOf(t.Field(row, decoy)).value_or(false)) {
            continue; // decoys measure nothing to report
        }
        Listed l;
        l.line = row.line;
        l.name =
            t.Field(row, name).empty() ? "row " + std::to_string(row.line) : t.Field(row, name);
        l.group = t.Field(row, group);
        l.label = t.Field(row, label);
        // Without the column, or with a blank cell, the transition keeps the default of Listed and
        // quantifies, so it becomes a target of its own.
        if (quantifying && !t.Field(row, quantifying).empty()) {
            const std::optional<bool> q = flagOf(t.Field(row, quantifying));
            if (!q) {
                error = t.At(row.line, "quantifying_transition \"" + t.Field(row, quantifying) +
                                           "\" is not TRUE or FALSE");
                return false;
            }
            l.quantifier = *q;
        }
        if (!positiveMz(t, row, precursor, "PrecursorMz", l.precursorMz, error) ||
            !positiveMz(t, row, product, "ProductMz", l.productMz, error)) {
            return false;
        }
        listed.push_back(std::move(l));
    }
    return targetsOfList(listed, table, error);
}

bool readTraml(const std::string& text, const std::string& name, TargetTable& table,
               std::string& error) {
    const mzml::TransitionReadResult read = mzml::ReadTraMLText(text, name);
    if (!read) {
        error = read.error;
        return false;
    }
    table.layout = read.list.format;
    std::vector<Listed> listed;
    for (const mzml::Transition& tr : read.list.transitions) {
        if (!tr.decoy) {
            listed.push_back({tr.id, tr.group, "", tr.quantifier.value_or(true), tr.precursorMz,
                              tr.productMz, 0});
        }
    }
    return targetsOfList(listed, table, error);
}

// A blank cell succeeds and leaves value as it was, which is how an optional setting stays unset.
// Zero is accepted, unlike in positiveMz.
bool optionalNumber(const CsvTable& t, const CsvRow& row, std::optional<std::size_t> column,
                    const char* what, std::optional<double>& value, std::string& error) {
    const std::string& text = t.Field(row, column);
    if (Folded(text).empty()) {
        return true;
    }
    value = ParseNumber(text);
    if (!value || *value < 0) {
        error =
            t.At(row.line, std::string(what) + " \"" + text + "\" is not a number of 0 or more");
        return false;
    }
    return true;
}

// Looks the cell up among the words allowed for its column. A blank cell leaves value alone, so
// the caller's default stands. The map is sorted, so the error for a bad origin lists "exclude,
// force, include" whatever order the caller wrote them in.
bool fitOf(const CsvTable& t, const CsvRow& row, const char* column,
           const std::map<std::string, int>& words, int& value, std::string& error) {
    const std::string word = Folded(t.Field(row, t.Column({column})));
    if (word.empty()) {
        return true;
    }
    const auto found = words.find(word);
    if (found == words.end()) {
        std::string known;
        for (const auto& [w, v] : words) {
            known += (known.empty() ? "" : ", ") + w;
        }
        error = t.At(row.line, std::string(column) + " \"" + t.Field(row, t.Column({column})) +
                                   "\" is not one of " + known);
        return false;
    }
    value = found->second;
    return true;
}

bool curveOf(const CsvTable& t, const CsvRow& row, numerics::FitOptions& fit, std::string& error) {
    // The three settings start from what fit already holds, so blank cells keep its defaults. They
    // are held as int so that fitOf can serve three different enums.
    int type = static_cast<int>(fit.type);
    int origin = static_cast<int>(fit.origin);
    int weighting = static_cast<int>(fit.weighting);
    using numerics::FitType, numerics::OriginMode, numerics::Weighting;
    if (!fitOf(t, row, "fit",
               {{"linear", static_cast<int>(FitType::Linear)},
                {"quadratic", static_cast<int>(FitType::Quadratic)}},
               type, error) ||
        !fitOf(t, row, "origin",
               {{"exclude", static_cast<int>(OriginMode::Free)},
                {"include", static_cast<int>(OriginMode::Include)},
                {"force", static_cast<int>(OriginMode::Force)}},
               origin, error) ||
        !fitOf(t, row, "weighting",
               {{"none", static_cast<int>(Weighting::None)},
                {"1/x", static_cast<int>(Weighting::InverseX)},
                {"1/x^2", static_cast<int>(Weighting::InverseXSquared)}},
               weighting, error)) {
        return false;
    }
    // Assigned only after all three columns have been read, so a bad word leaves fit unchanged.
    fit = {static_cast<FitType>(type), static_cast<OriginMode>(origin),
           static_cast<Weighting>(weighting)};
    return true;
}

// The quantifier row gives the compound's settings; qualifier rows add ions.
bool readOwnTable(const CsvTable& t, TargetTable& table, std::string& error) {
    table.layout = "targets table";
    const auto compound = t.Column({"compound"});
    const auto precursor = t.Column({"precursor_mz"});
    const auto product = t.Column({"product_mz"});
    if (!compound || !precursor || !product) {
        error = t.Name() + ":1: the header needs the columns compound, precursor_mz and "
                           "product_mz (or a transition list's PrecursorMz and ProductMz)";
        return false;
    }
    const auto ion = t.Column({"ion"});
    // Qualifier ions with their compound's name, kept until every quantifier row has become a
    // target.
    std::vector<std::pair<std::string, TargetIon>> qualifiers;
    for (const CsvRow& row : t.Rows()) {
        const std::string name(t.Field(row, compound));
        // The folded text only serves to detect a blank name. The name is stored as written, and
        // Find compares exactly, so qualifier rows and istd cells must spell it the same way.
        if (Folded(name).empty()) {
            error = t.At(row.line, "the compound has no name");
            return false;
        }
        TargetIon i{"", 0, 0, row.line};
        if (!positiveMz(t, row, precursor, "precursor_mz", i.precursorMz, error) ||
            !positiveMz(t, row, product, "product_mz", i.productMz, error)) {
            return false;
        }
        const std::string role = Folded(t.Field(row, ion));
        if (role == "qualifier") {
            // Only the m/z values and the line of a qualifier row are used; its istd, units, rt
            // and fit cells are not read.
            qualifiers.emplace_back(name, i);
            continue;
        }
        // A blank role counts as quantifier, so a table that marks no ions gives one target per
        // row.
        if (!role.empty() && role != "quantifier") {
            error =
                t.At(row.line, "ion \"" + t.Field(row, ion) + "\" is not quantifier or qualifier");
            return false;
        }
        Target target;
        target.name = name;
        target.line = row.line;
        target.ions.push_back(i);
        target.istd = t.Field(row, t.Column({"istd"}));
        target.units = t.Field(row, t.Column({"units"}));
        // addTarget must stay last in this chain because it takes the target by move, after the
        // other calls have filled it in.
        if (!optionalNumber(t, row, t.Column({"rt"}), "rt", target.rt, error) ||
            !optionalNumber(t, row, t.Column({"rt_window"}), "rt_window", target.window, error) ||
            !curveOf(t, row, target.fit, error) || !addTarget(table, std::move(target), error)) {
            return false;
        }
    }
    for (auto& [name, i] : qualifiers) {
        Target* owner = table.Find(name);
        if (!owner) {
            error = t.At(i.line, "qualifier of \"" + name + "\", which has no quantifier row");
            return false;
        }
        // Appending keeps the quantifier at the front, where ions.front() is read as the
        // compound's main ion. Qualifiers follow in row order.
        owner->ions.push_back(i);
    }
    return true;
}

// Every internal standard is a target, and none is its own.
bool checkStandards(const TargetTable& table, std::string& error) {
    for (const Target& t : table.targets) {
        if (t.istd.empty()) {
            continue;
        }
        if (t.istd == t.name || !table.Find(t.istd)) {
            error =
                table.Where(t.line, t.name) + ": internal standard \"" + t.istd + "\" " +
                (t.istd == t.name ? "is the compound itself" : "is not a compound of the table");
            return false;
        }
    }
    return true;
}

} // namespace

// The pointer leads into the targets vector, so adding a target may invalidate it.
Target* TargetTable::Find(const std::string& name) {
    const auto found = std::find_if(targets.begin(), targets.end(),
                                    [&](const Target& t) { return t.name == name; });
    return found == targets.end() ? nullptr : &*found;
}

const Target* TargetTable::Find(const std::string& name) const {
    const auto found = std::find_if(targets.begin(), targets.end(),
                                    [&](const Target& t) { return t.name == name; });
    return found == targets.end() ? nullptr : &*found;
}

std::string TargetTable::Where(std::size_t line, const std::string& name) const {
    return line ? path + ":" + std::to_string(line) : path + " (transition \"" + name + "\")";
}

bool ReadTargetsText(const std::string& text, const std::string& name, TargetTable& table,
                     std::string& error) {
    // Starts from an empty table, so that names left from an earlier read cannot clash with new
    // ones. The path is set before any reader runs because Where puts it into their messages.
    table = TargetTable{};
    table.path = name;
    bool ok = false;
    if (endsWithTraml(name)) {
        ok = readTraml(text, name, table, error);
    } else {
        CsvTable t;
        // A transition list needs both columns. A header with only one of them goes to
        // readOwnTable, whose message about missing columns mentions both layouts.
        ok = t.ReadText(text, name, error) && (t.Column({"PrecursorMz"}) && t.Column({"ProductMz"})
                                                   ? readTransitionCsv(t, table, error)
                                                   : readOwnTable(t, table, error));
    }
    // Reached, for example, when every transition of a list is a decoy. Testing ok first keeps a
    // reader's own error from being overwritten.
    if (ok && table.targets.empty()) {
        error = name + ": the table names no compound";
        return false;
    }
    return ok && checkStandards(table, error);
}

bool ReadTargets(const std::string& path, TargetTable& table, std::string& error) {
    std::string text;
    // The path doubles as the name, so it both selects the TraML reader and appears in the
    // messages.
    return mzml::ReadTransitionFile(path, text, error) && ReadTargetsText(text, path, table, error);
}

} // namespace qr::targeted
