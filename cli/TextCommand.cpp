#include "cli/TextCommand.h"

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/FormatCommands.h"
#include "cli/QuanReportApp.h"
#include "cli/RangeCheck.h"
#include "outputs/CSummaryOutput.h"
#include "platform/os/AtomicFile.h"
#include "print/CQuanReportInfo.h"

#include <charconv>
#include <cstdio>

namespace qr::cli {
namespace {

const char* const kTextUsage =
    "Usage: quanreport text DATASET --table TABLE [OPTIONS]\n"
    "Writes the soft copy of a summary table as plain text (CR LF line ends).\n"
    "\n"
    "  --table TABLE   sample-summary (one table per sample, rows are compounds) or\n"
    "                  compound-summary (one table per compound, rows are samples)\n"
    "  -f FORMAT       report format file whose Sample Summary and Compound Summary\n"
    "                  column sets and sorts the tables take (default: the tables'\n"
    "                  own columns)\n"
    "  --prefix TEXT   the format's section prefix in FORMAT\n"
    "  -g GROUP        the group, counted from 1 (default: 1)\n"
    "  -s IDS          sample IDs for sample-summary, range text such as 1-3,7\n"
    "                  (default: every sample of the group)\n"
    "  -c IDS          compound IDs for compound-summary (default: every compound of\n"
    "                  the group's method)\n"
    "  -o FILE         write the text to FILE, replacing it in one step (default:\n"
    "                  standard output)\n";

bool parseTable(const std::string& name, TextTable& table) {
    if (name == "sample-summary") {
        table = TextTable::SampleSummary;
        return true;
    }
    if (name == "compound-summary") {
        table = TextTable::CompoundSummary;
        return true;
    }
    return false;
}

// The ID of the group at a position counted from 1; 0 when there is none.
int groupAt(const CQuanDataManager& manager, int position) {
    int id = manager.GetGroupID(CQuanDataManager::RelFirst, 0);
    for (int at = 1; at < position && id != 0; ++at) {
        id = manager.GetGroupID(CQuanDataManager::RelNext, id);
    }
    return id;
}

// "" when every ID of the range text (checked by CheckRangeSyntax, so it
// holds at least one) is one of the allowed; else why not. The IDs go to ids
// in the order given.
std::string checkIDs(const std::string& option, const std::string& text, const CUIntArray& allowed,
                     const char* what, const std::string& where, CUIntArray& ids) {
    ids.RemoveAll();
    if (text.empty()) {
        return "";
    }
    CQuanReportInfo::ConvertStringToArray(text.c_str(), ids);
    const std::string quoted = option + " \"" + text + "\": ";
    for (UINT id : ids) {
        bool found = false;
        for (UINT candidate : allowed) {
            found = found || candidate == id;
        }
        if (!found) {
            return quoted + what + " " + std::to_string(id) + " is not in " + where;
        }
    }
    return "";
}

bool writeText(const std::optional<std::string>& output, const CString& text, std::string& error) {
    const std::string_view content(text.GetString(), static_cast<size_t>(text.GetLength()));
    if (output) {
        return qr::os::WriteFileAtomically(*output, content, error);
    }
    if (std::fwrite(content.data(), 1, content.size(), stdout) != content.size() ||
        std::fflush(stdout) != 0) {
        error = "cannot write to standard output";
        return false;
    }
    return true;
}

} // namespace

int RunText(const TextRequest& request) {
    QuanReportApp app;
    if (!OpenInputs(app, request.dataset, request.format, request.prefix)) {
        return kExitNotPrinted;
    }
    CQuanDataManager& manager = app.Document()->DataManager();
    const int groups = manager.GetNumberOfGroups();
    const int group = request.group >= 1 ? groupAt(manager, request.group) : 0;
    if (group == 0) {
        return UsageError("text", "-g " + std::to_string(request.group) +
                                      ": the dataset has groups 1 to " + std::to_string(groups));
    }
    const std::string where = "group " + std::to_string(request.group);
    const int method = manager.GetGroupMethodID(group);
    CUIntArray allowed;
    CUIntArray ids;
    std::string problem;
    if (request.table == TextTable::SampleSummary) {
        manager.GetSampleIDList(group, allowed);
        problem = checkIDs("-s", request.samples, allowed, "sample", where, ids);
    } else {
        manager.GetMethodCompoundIDList(method, allowed);
        problem =
            checkIDs("-c", request.compounds, allowed, "compound", "the method of " + where, ids);
    }
    if (!problem.empty()) {
        return UsageError("text", problem);
    }

    // The soft copy shows the column choice of the format file given.
    CFormatInfo formatInfo(&app.Format());
    if (request.format) {
        const CReportFormat& format = app.Format();
        formatInfo.m_SampleSummary = {format.m_SampleSummaryColumns,
                                      format.m_lReportSampleColumnSortColumn,
                                      format.m_bReportSampleColumnSortAscending};
        formatInfo.m_CompoundSummary = {format.m_CompoundSummaryColumns,
                                        format.m_lReportCompoundColumnSortColumn,
                                        format.m_bReportCompoundColumnSortAscending};
    }
    CSummaryOutput output(&manager, &formatInfo, false, group, nullptr);
    const CString text = request.table == TextTable::SampleSummary
                             ? output.FormOutputBySample(ids)
                             : output.FormOutputByCompound(ids);
    if (text.IsEmpty()) {
        return FileError("the summary table of " + where + " of " + request.dataset +
                         " cannot be formed");
    }
    std::string error;
    if (!writeText(request.output, text, error)) {
        return FileError(error);
    }
    return kExitOk;
}

int ParseTextCommand(const std::vector<std::string>& args) {
    TextRequest request;
    std::optional<std::string> table, prefix, group, samples, compounds;
    const std::vector<OptionSpec> specs = {
        {nullptr, "--table", &table, nullptr},
        {"-f", "--format", &request.format, nullptr, "file"},
        {nullptr, "--prefix", &prefix, nullptr, nullptr, CheckSectionPrefix},
        {"-g", "--group", &group, nullptr},
        {"-s", "--samples", &samples, nullptr, nullptr, CheckRangeSyntax},
        {"-c", "--compounds", &compounds, nullptr, nullptr, CheckRangeSyntax},
        {"-o", "--output", &request.output, nullptr, "file"},
    };
    std::vector<std::string> positionals;
    if (const auto exit =
            StartCommand("text", kTextUsage, args, specs, Operands::OneDataset, positionals)) {
        return *exit;
    }
    if (!table) {
        return UsageError("text", "--table is needed: sample-summary or compound-summary");
    }
    if (!parseTable(*table, request.table)) {
        return UsageError("text", "unknown table \"" + *table +
                                      "\": say sample-summary or compound-summary");
    }
    const bool bySample = request.table == TextTable::SampleSummary;
    if ((bySample && compounds) || (!bySample && samples)) {
        return UsageError("text", bySample ? "-c selects compounds of compound-summary"
                                           : "-s selects samples of sample-summary");
    }
    if (group) {
        const char* end = group->data() + group->size();
        const auto [at, code] = std::from_chars(group->data(), end, request.group);
        if (group->empty() || code != std::errc() || at != end) {
            return UsageError("text",
                              "-g \"" + *group + "\": the group is a number, counted from 1");
        }
    }
    request.dataset = positionals.front();
    request.prefix = prefix.value_or("");
    request.samples = samples.value_or("");
    request.compounds = compounds.value_or("");
    return RunText(request);
}

} // namespace qr::cli
