/*
 * Parses TraML text into a DOM and copies its transitions into a TransitionList. ReadTraML loads
 * the file and passes it to ReadTraMLText, which checks size and DOCTYPE, parses, and lets Reader
 * walk the tree. Reader first gathers the retention times of the compound list, because a
 * transition without its own time borrows its group's. The first fault ends the walk with a
 * message giving the line, and the list is then emptied. The quantifier flag is left unset by this
 * reader.
 */
#include "host/import/mzml/TraMLReader.h"

#include "host/import/mzml/TransitionFile.h"

#include <charconv>
#include <cstring>
#include <map>
#include <optional>
#include <pugixml.hpp>

namespace qr::mzml {
namespace {

// The whole text must be a number: from_chars takes no leading space or plus sign and ignores the
// locale, and "12.5 s" is refused because at stops before end. An empty text gives nullopt too.
std::optional<double> number(const char* text) {
    const char* end = text + std::strlen(text);
    double value = 0;
    const auto [at, code] = std::from_chars(text, end, value);
    if (code != std::errc() || at == text || at != end) {
        return std::nullopt;
    }
    return value;
}

// Looks at direct children only. When none matches, or node itself is null, the result is a null
// node, whose attributes read as empty text in pugixml, so callers can chain calls without
// checking first.
pugi::xml_node cvParam(pugi::xml_node node, const char* accession) {
    return node.find_child_by_attribute("cvParam", "accession", accession);
}

// The first retention time below node: a RetentionTime element (1.0 puts
// them in a RetentionTimeList, 0.9 too, some writers straight in place)
// with a cvParam that has a value.
std::optional<double> retentionTimeIn(pugi::xml_node node) {
    // A value that does not parse is passed over and the search goes on, so a textual cvParam does
    // not refuse the file.
    for (const pugi::xpath_node& found : node.select_nodes(".//RetentionTime/cvParam[@value]")) {
        if (const std::optional<double> value = number(found.node().attribute("value").value())) {
            return value;
        }
    }
    return std::nullopt;
}

// Holds the name by reference and the text as a view, so both must outlive it. The text must be
// the one the document was parsed from, because fail turns node offsets into line numbers with it.
struct Reader {
    const std::string& name;
    std::string_view text;
    TransitionReadResult result;

    bool fail(pugi::xml_node at, const std::string& message) {
        const std::ptrdiff_t offset = at.offset_debug();
        result.error =
            name + ":" +
            std::to_string(LineOf(text, offset > 0 ? static_cast<std::size_t>(offset) : 0)) + ": " +
            message;
        return false;
    }

    // part is both the child element's name and the word used in messages. mz is written only on
    // success, and a fault is placed at the closest node that exists: the parameter, its holder or
    // the transition.
    bool mzOf(pugi::xml_node transition, const char* part, double& mz) {
        const pugi::xml_node holder = transition.child(part);
        const pugi::xml_node param = cvParam(holder, "MS:1000827");
        const std::string id = transition.attribute("id").value();
        if (!param) {
            return fail(holder ? holder : transition,
                        "transition \"" + id + "\" has no " + part + " m/z (MS:1000827)");
        }
        const std::optional<double> value = number(param.attribute("value").value());
        if (!value || *value <= 0) {
            return fail(param, "transition \"" + id + "\": the " + part + " m/z \"" +
                                   param.attribute("value").value() +
                                   "\" is not a positive number");
        }
        mz = *value;
        return true;
    }

    // Accepts three spellings. MS:1002008 marks a decoy by its presence, whatever its value; a
    // cvParam with accession "decoy" or a userParam of that name counts only with the value "1" or
    // "true" in lower case.
    static bool isDecoy(pugi::xml_node transition) {
        if (cvParam(transition, "MS:1002008")) {
            return true;
        }
        const pugi::xml_node flag = cvParam(transition, "decoy");
        const pugi::xml_node user =
            transition.find_child_by_attribute("userParam", "name", "decoy");
        for (const pugi::xml_node n : {flag, user}) {
            const std::string value = n.attribute("value").value();
            if (n && (value == "1" || value == "true")) {
                return true;
            }
        }
        return false;
    }

    bool read(const pugi::xml_document& document) {
        const pugi::xml_node root = document.document_element();
        if (std::strcmp(root.name(), "TraML") != 0) {
            return fail(root,
                        std::string("not a TraML file: the root element is <") + root.name() + ">");
        }
        const std::string version = root.attribute("version").value();
        // The dot in "1." keeps out a version such as "10.0"; a missing version reads as empty
        // text and is refused.
        if (!version.starts_with("0.9") && !version.starts_with("1.")) {
            return fail(root, "TraML version \"" + version + "\" is not 0.9 or 1.x");
        }
        result.list.format = "TraML " + version;
        std::map<std::string, std::optional<double>> groupTimes;
        // Takes children of whatever element name, so peptides and compounds share one map by id.
        // A group without a time is stored as nullopt, and of two groups with the same id the
        // later one counts.
        for (const pugi::xml_node group : root.child("CompoundList").children()) {
            groupTimes[group.attribute("id").value()] = retentionTimeIn(group);
        }
        // A missing TransitionList yields no nodes, so the result is then an empty list and a
        // success.
        for (const pugi::xml_node node : root.child("TransitionList").children("Transition")) {
            Transition t;
            t.id = node.attribute("id").value();
            if (t.id.empty()) {
                return fail(node, "a transition has no id");
            }
            // peptideRef wins when both are present; with neither, the group stays empty.
            const pugi::xml_attribute ref = node.attribute("peptideRef")
                                                ? node.attribute("peptideRef")
                                                : node.attribute("compoundRef");
            t.group = ref.value();
            if (!mzOf(node, "Precursor", t.precursorMz) || !mzOf(node, "Product", t.productMz)) {
                return false;
            }
            t.retentionTime = retentionTimeIn(node);
            // The transition's own time comes first. One without a time that refers to group "P1",
            // whose time is 35.2, gets 35.2; if the group is unknown or has none, the time stays
            // unset.
            if (!t.retentionTime) {
                const auto found = groupTimes.find(t.group);
                t.retentionTime = found != groupTimes.end() ? found->second : std::nullopt;
            }
            t.decoy = isDecoy(node);
            result.list.transitions.push_back(std::move(t));
        }
        return true;
    }
};

} // namespace

TransitionReadResult ReadTraMLText(std::string_view text, const std::string& name) {
    const std::string_view copy = text;
    Reader reader{name, text, {}};
    if (copy.size() > kMaxTransitionFile) {
        reader.result.error = name + ": larger than the " +
                              std::to_string(kMaxTransitionFile >> 20) +
                              " MiB a transition list may have";
        return reader.result;
    }
    // The parser's default options skip a DOCTYPE silently, so it has to be found in the raw text
    // before parsing.
    if (const std::size_t doctype = copy.find("<!DOCTYPE"); doctype != std::string::npos) {
        reader.result.error = name + ":" + std::to_string(LineOf(copy, doctype)) +
                              ": a DOCTYPE is not accepted (TraML declares none)";
        return reader.result;
    }
    pugi::xml_document document;
    // pugixml expands only XML's own entities and character references:
    // nothing the file declares is expanded or fetched.
    const pugi::xml_parse_result parsed =
        document.load_buffer(copy.data(), copy.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        reader.result.error =
            name + ":" + std::to_string(LineOf(copy, static_cast<std::size_t>(parsed.offset))) +
            ": " + parsed.description() + " (byte " + std::to_string(parsed.offset) + ")";
        return reader.result;
    }
    reader.result.ok = reader.read(document);
    // A fault may come after some transitions were stored; clearing them keeps a failed result
    // from carrying half a list.
    if (!reader.result.ok) {
        reader.result.list = {};
    }
    return reader.result;
}

TransitionReadResult ReadTraML(const std::string& path) {
    std::string text;
    TransitionReadResult result;
    if (!ReadTransitionFile(path, text, result.error)) {
        return result;
    }
    return ReadTraMLText(text, path);
}

} // namespace qr::mzml
