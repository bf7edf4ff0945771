/*
 * Lists the chromatograms of an mzML file and, when asked, matches a transition list to them. The
 * transitions are read first, so a bad list ends the command before a row is printed. ReadMzml
 * then hands over one chromatogram at a time to a callback, which prints it and keeps just its id
 * and m/z pair. Matching works on those kept keys once the whole file has been read. Rows go to
 * standard output, while the matching summary and the warnings go to standard error.
 */
#include "cli/MzmlCommand.h"

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/TerminalSinks.h"
#include "host/import/mzml/MzmlReader.h"
#include "host/import/mzml/TraMLReader.h"
#include "host/import/mzml/TransitionCsvReader.h"
#include "host/import/mzml/TransitionMatcher.h"
#include "platform/core/TerminalText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace qr::cli {
namespace {

const char* const kMzmlUsage =
    "Usage: quanreport mzml FILE.mzML [--traml FILE | --transitions FILE.csv] [--tolerance MZ]\n"
    "Lists the chromatograms of an mzML file: index, id, kind, precursor and product m/z,\n"
    "points, time range in minutes, the unit the file gives its times in, highest intensity.\n"
    "\n"
    "  --traml FILE        transitions of a TraML file (1.0 or 0.9) to match to the chromatograms\n"
    "  --transitions FILE  transitions of a CSV transition list (PrecursorMz, ProductMz,\n"
    "                      transition_name ... columns)\n"
    "  --tolerance MZ      precursor and product m/z tolerance of the matching (default 0.00075)\n"
    "\n"
    "A transition matches every chromatogram whose precursor and product m/z lie within the\n"
    "tolerance of its own; ambiguous and unmatched transitions are told on standard error.\n";

std::string mzText(const qr::mzml::IsolationWindow& window) {
    const std::optional<double> mz = window.Mz();
    if (!mz) {
        return "-";
    }
    char text[32];
    // Rounded for display alone: 184.07332 is shown as 184.0733, while the matching gets the
    // unrounded value.
    std::snprintf(text, sizeof text, "%.4f", *mz);
    return text;
}

// One tab-separated row of standard output; each field, which may come
// from the file, has its control characters written out (tabs too), so a
// field never splits a row.
void printRow(const std::vector<std::string>& fields) {
    std::string row;
    for (const std::string& field : fields) {
        if (!row.empty()) {
            row += '\t';
        }
        // Escaping is done per field, before the separators are added; escaping the finished row
        // would write out its own tabs as well.
        row += qr::core::EscapeControls(field);
    }
    row += '\n';
    std::fputs(row.c_str(), stdout);
}

std::string fixed(double value, int decimals) {
    // snprintf cuts the text to the buffer, so an extremely large value loses digits but does not
    // write past the end. With 4 decimals, 1.5 becomes "1.5000".
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

void printChromatogram(const qr::mzml::MzmlChromatogram& c) {
    // A chromatogram without points has no first or last time to read, so both columns show "-".
    const bool empty = c.times.empty();
    char intensity[32];
    // Six significant digits, which switches to an exponent for large values: 1234567 is shown as
    // 1.23457e+06.
    std::snprintf(intensity, sizeof intensity, "%.6g", c.MaxIntensity());
    // The fields must stay in the order of the heading row that RunMzml prints. The time range is
    // the first and last stored time, not a searched minimum and maximum.
    printRow({std::to_string(c.index), c.id, qr::mzml::KindName(c.kind), mzText(c.precursor),
              mzText(c.product), std::to_string(c.times.size()),
              empty ? "-" : fixed(c.times.front(), 4), empty ? "-" : fixed(c.times.back(), 4),
              qr::mzml::UnitName(c.fileUnit), intensity});
}

bool readTransitions(const MzmlRequest& request, qr::mzml::TransitionReadResult& result) {
    // One of the two sources has to be set, which RunMzml tests before calling. If both were set
    // the TraML file would be used; the parser refuses that combination.
    result = request.traml ? qr::mzml::ReadTraML(*request.traml)
                           : qr::mzml::ReadTransitionCsv(*request.transitionsCsv);
    if (!result) {
        // The message is given here and the exit code of FileError is dropped, since the caller
        // returns its own.
        FileError(result.error);
        return false;
    }
    return true;
}

// The positions are indexes into keys, so this must be the same list the matching was given. Two
// matches read "a | b", and none gives "-".
std::string idsOf(const std::vector<std::size_t>& positions,
                  const std::vector<qr::mzml::ChromatogramKey>& keys) {
    std::string text;
    for (const std::size_t p : positions) {
        if (!text.empty()) {
            text += " | ";
        }
        text += keys[p].id;
    }
    return text.empty() ? "-" : text;
}

void reportMatching(const qr::mzml::TransitionList& list,
                    const std::vector<qr::mzml::ChromatogramKey>& keys, double tolerance,
                    bool defaultTolerance) {
    const qr::mzml::TransitionMatches m =
        qr::mzml::MatchTransitions(list.transitions, keys, tolerance);
    printRow({"transition", "precursor", "product", "chromatograms"});
    // Entry t of m.matches belongs to transition t, so both lists are walked with the same index.
    for (std::size_t t = 0; t < list.transitions.size(); ++t) {
        const qr::mzml::Transition& tr = list.transitions[t];
        printRow(
            {tr.id, fixed(tr.precursorMz, 4), fixed(tr.productMz, 4), idsOf(m.matches[t], keys)});
    }
    char summary[256];
    // The number matched to one chromatogram is what remains: 10 transitions with 2 ambiguous and
    // 3 unmatched leave 5. The chromatogram count covers the kept keys, not every row listed
    // before.
    std::snprintf(summary, sizeof summary,
                  "%zu transitions (%s), %zu SRM chromatograms, tolerance %g m/z%s: %zu matched "
                  "one chromatogram, %zu ambiguous, %zu unmatched; %zu chromatograms claimed "
                  "twice, %zu by no transition",
                  list.transitions.size(), list.format.c_str(), keys.size(), tolerance,
                  defaultTolerance ? " (the default)" : "",
                  list.transitions.size() - m.ambiguous.size() - m.unmatched.size(),
                  m.ambiguous.size(), m.unmatched.size(), m.shared.size(), m.unclaimed.size());
    PrintLine(stderr, std::string("quanreport mzml: ") + summary);
    // Ambiguous and unmatched transitions and shared chromatograms are named one by one.
    // Chromatograms that no transition claims appear in the summary's count alone.
    for (const std::size_t t : m.ambiguous) {
        Warning("transition \"" + list.transitions[t].id + "\" is ambiguous: it matches " +
                idsOf(m.matches[t], keys));
    }
    for (const std::size_t t : m.unmatched) {
        Warning("transition \"" + list.transitions[t].id + "\" matches no chromatogram");
    }
    for (const std::size_t c : m.shared) {
        Warning("chromatogram \"" + keys[c].id + "\" is matched by more than one transition");
    }
}

} // namespace

std::string CheckTolerance(const std::string& value) {
    // The whole text has to be used up, so "0.001x" is refused because reading stops at the x.
    // Writing the test as !(mz >= 0) also refuses NaN, for which every comparison is false, and
    // isfinite refuses infinity.
    double mz = 0;
    const auto [at, code] = std::from_chars(value.data(), value.data() + value.size(), mz);
    if (code != std::errc() || at != value.data() + value.size() || !(mz >= 0) ||
        !std::isfinite(mz)) {
        return "the tolerance is an m/z difference of 0 or more";
    }
    return "";
}

int RunMzml(const MzmlRequest& request) {
    qr::mzml::TransitionReadResult transitions;
    const bool matching = request.traml || request.transitionsCsv;
    if (matching && !readTransitions(request, transitions)) {
        return kExitNotPrinted;
    }
    std::vector<qr::mzml::ChromatogramKey> keys;
    // The heading and the rows are printed while the file is being read, so the rows before an
    // error have already been written when the command fails.
    printRow({"index", "id", "kind", "precursor", "product", "points", "start (min)", "end (min)",
              "file unit", "max intensity"});
    const qr::mzml::MzmlReadResult result =
        qr::mzml::ReadMzml(request.file, [&](qr::mzml::MzmlChromatogram&& c, std::string&) {
            printChromatogram(c);
            const auto precursor = c.precursor.Mz();
            const auto product = c.product.Mz();
            // Matching needs both m/z values and a product above 0. Other chromatograms are still
            // listed but are neither matched nor counted as unclaimed.
            if (precursor && product && *product > 0) {
                keys.push_back({c.id, *precursor, *product});
            }
            return true;
        });
    // Warnings come before the error test, so they are also told for a file that could not be read
    // to its end.
    for (const std::string& warning : result.summary.warnings) {
        Warning(warning);
    }
    if (!result) {
        return FileError(result.error);
    }
    if (matching) {
        // The last argument records that no tolerance was given, so the summary can add "(the
        // default)" to the number.
        reportMatching(transitions.list, keys,
                       request.tolerance.value_or(qr::mzml::kDefaultMzTolerance),
                       !request.tolerance);
    }
    return kExitOk;
}

int ParseMzmlCommand(const std::vector<std::string>& args) {
    MzmlRequest request;
    std::optional<std::string> tolerance;
    const std::vector<OptionSpec> specs = {
        {nullptr, "--traml", &request.traml, nullptr, "file"},
        {nullptr, "--transitions", &request.transitionsCsv, nullptr, "file"},
        {nullptr, "--tolerance", &tolerance, nullptr, nullptr, CheckTolerance},
    };
    std::vector<std::string> positionals;
    if (const auto exit =
            StartCommand("mzml", kMzmlUsage, args, specs, Operands::Own, positionals)) {
        return *exit;
    }
    // Operands::Own leaves the count to this command, which takes exactly one file.
    if (positionals.size() != 1) {
        return UsageError("mzml", "name one mzML file");
    }
    if (request.traml && request.transitionsCsv) {
        return UsageError("mzml", "--traml and --transitions are two sources; give one");
    }
    request.file = positionals.front();
    // The field stays empty without the option, so RunMzml can tell the default from the same
    // number typed by the user.
    if (tolerance) {
        request.tolerance = std::stod(*tolerance);
    }
    return RunMzml(request);
}

} // namespace qr::cli
