/*
 * Turns the arguments of the text command into a TextRequest, then forms one report table for one
 * group and writes it as plain text or CSV. ParseTextCommand settles what can be judged without
 * the dataset, such as the table name and which options go together. RunText opens the inputs,
 * finds the group and checks the selected IDs against it before the table is formed. The content
 * is complete in memory before anything is written, so an earlier failure leaves an existing
 * output file untouched.
 */
#include "cli/TextCommand.h"

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/FormatCommands.h"
#include "cli/QuanReportApp.h"
#include "cli/RangeCheck.h"
#include "cli/TableData.h"
#include "cli/TextTables.h"
#include "host/export/CsvWriter.h"
#include "platform/os/AtomicFile.h"
#include "print/CQuanReportInfo.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace qr::cli {
namespace {

const char* const kTextUsageHead =
    "Usage: quanreport text DATASET --table TABLE [OPTIONS]\n"
    "Writes the soft copy of a report table as plain text (CR LF line ends), or\n"
    "as CSV with --csv.\n"
    "\n"
    "  --table TABLE   one of:\n";

const char* const kTextUsageOptions =
    "  -f FORMAT       report format file whose column sets, sorts and table\n"
    "                  settings the table takes (default: the table's own)\n"
    "  --prefix TEXT   the format's section prefix in FORMAT\n"
    "  -g GROUP        the group, counted from 1 (default: 1)\n"
    "  -s IDS          sample IDs of a table that takes samples, range text such\n"
    "                  as 1-3,7 (default: every sample of the group)\n"
    "  -c IDS          compound IDs of a table that takes compounds (default: every\n"
    "                  compound of the group's method)\n"
    "  -o FILE         write the text to FILE, replacing it in one step (default:\n"
    "                  standard output)\n"
    "  --csv           the table as CSV (RFC 4180, UTF-8, CR LF): one header row of\n"
    "                  the column titles, numbers with the table's decimal places\n"
    "  --excel-bom     with --csv, begin with a UTF-8 byte-order mark\n";

std::string textUsage() {
    std::string usage = kTextUsageHead;
    for (const TextTable& table : TextTables()) {
        std::string line = std::string("                    ") + table.name;
        // The name starts after 20 blanks and the description at column 38, which leaves room for
        // names of up to 16 characters with two blanks after them. A name of 20 characters pushes
        // its description to column 42 instead of running into it.
        line.resize(std::max<size_t>(line.size() + 2, 38), ' ');
        usage += line + table.usage + "\n";
    }
    return usage + kTextUsageOptions;
}

std::string tableNames() {
    std::string names;
    for (const TextTable& table : TextTables()) {
        names += (names.empty() ? "" : ", ") + std::string(table.name);
    }
    return names;
}

// The ID of the group at a position counted from 1; 0 when there is none.
int groupAt(const CQuanDataManager& manager, int position) {
    int id = manager.GetGroupID(CQuanDataManager::RelFirst, 0);
    // Position 3 takes the first ID and then two steps to the next. An ID of 0 marks the end of
    // the groups and stops the walk, so a position past the last group gives 0.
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
    // Cleared before the early return, so that an option not given leaves no IDs selected.
    ids.RemoveAll();
    if (text.empty()) {
        return "";
    }
    CQuanReportInfo::ConvertStringToArray(text.c_str(), ids);
    const std::string quoted = option + " \"" + text + "\": ";
    // The first ID that is not allowed decides the message: with "1-3,7" and no sample 7 it reads:
    // -s "1-3,7": sample 7 is not in group 1. The IDs stay in the array even then, so the caller
    // must look at the returned text before using them.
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

bool writeText(const std::optional<std::string>& output, std::string_view content,
               std::string& error) {
    if (output) {
        return qr::os::WriteFileAtomically(*output, content, error);
    }
    // fwrite() may merely fill a buffer, so the flush is part of the test: a full disk or a closed
    // pipe can show up there first.
    if (std::fwrite(content.data(), 1, content.size(), stdout) != content.size() ||
        std::fflush(stdout) != 0) {
        error = "cannot write to standard output";
        return false;
    }
    return true;
}

} // namespace

int RunText(const TextRequest& request) {
    // Declared first so that it is destroyed last: the manager reference, the format info and the
    // source below all refer to what it holds.
    QuanReportApp app;
    if (!OpenInputs(app, request.dataset, request.format, request.prefix)) {
        return kExitNotPrinted;
    }
    CQuanDataManager& manager = app.Document()->DataManager();
    const int groups = manager.GetNumberOfGroups();
    // The lower bound is tested here because groupAt() takes no step for a position below 1 and
    // would return the first group for 0 or -1.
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
    // Samples are checked against the group itself, compounds against the group's method. A table
    // that takes neither passes with no IDs and no problem.
    if (request.table->selection == TextSelection::Samples) {
        manager.GetSampleIDList(group, allowed);
        problem = checkIDs("-s", request.samples, allowed, "sample", where, ids);
    } else if (request.table->selection == TextSelection::Compounds) {
        manager.GetMethodCompoundIDList(method, allowed);
        problem =
            checkIDs("-c", request.compounds, allowed, "compound", "the method of " + where, ids);
    }
    if (!problem.empty()) {
        return UsageError("text", problem);
    }

    CFormatInfo formatInfo(&app.Format());
    // The format pointer is null unless a format file was named, which lets a table tell the
    // user's settings from its own defaults; formatInfo is built in both cases.
    TextSource source{manager, formatInfo, request.format ? &app.Format() : nullptr, group, ids};
    CString text;
    qr::exporter::ExportTable data;
    std::string reason;
    // One of the two results is filled, data for CSV or text otherwise, and the choice of content
    // below must follow the same flag.
    if (request.csv ? !FormTableData(*request.table, source, data, reason)
                    : !request.table->form(source, text, reason)) {
        return FileError(std::string("the ") + request.table->name + " table of " + where + " of " +
                         request.dataset + " cannot be formed: " + reason);
    }
    const std::string content =
        request.csv ? qr::exporter::CsvText(data, {request.excelBom}) : text.str();
    std::string error;
    if (!writeText(request.output, content, error)) {
        return FileError(error);
    }
    return kExitOk;
}

int ParseTextCommand(const std::vector<std::string>& args) {
    TextRequest request;
    // These stay optionals until they are checked, so that an option not given can be told from
    // one given as empty text. The format, the output and the two flags go straight into the
    // request.
    std::optional<std::string> table, prefix, group, samples, compounds;
    const std::vector<OptionSpec> specs = {
        {nullptr, "--table", &table, nullptr},
        {"-f", "--format", &request.format, nullptr, "file"},
        {nullptr, "--prefix", &prefix, nullptr, nullptr, CheckSectionPrefix},
        {"-g", "--group", &group, nullptr},
        {"-s", "--samples", &samples, nullptr, nullptr, CheckRangeSyntax},
        {"-c", "--compounds", &compounds, nullptr, nullptr, CheckRangeSyntax},
        {"-o", "--output", &request.output, nullptr, "file"},
        {nullptr, "--csv", nullptr, &request.csv},
        {nullptr, "--excel-bom", nullptr, &request.excelBom},
    };
    std::vector<std::string> positionals;
    if (const auto exit = StartCommand("text", textUsage().c_str(), args, specs,
                                       Operands::OneDataset, positionals)) {
        return *exit;
    }
    if (!table) {
        return UsageError("text", "--table is needed: " + tableNames());
    }
    if (request.excelBom && !request.csv) {
        return UsageError("text", "--excel-bom goes with --csv");
    }
    // The selection checks below read through this pointer, so an unknown name has to be refused
    // first.
    request.table = FindTextTable(*table);
    if (!request.table) {
        return UsageError("text", "unknown table \"" + *table + "\": say one of " + tableNames());
    }
    // A selection the table would not use is refused instead of ignored, so nobody takes a full
    // table for a selected one.
    if (samples && request.table->selection != TextSelection::Samples) {
        return UsageError("text", std::string("-s: the ") + request.table->name +
                                      " table takes no sample selection");
    }
    if (compounds && request.table->selection != TextSelection::Compounds) {
        return UsageError("text", std::string("-c: the ") + request.table->name +
                                      " table takes no compound selection");
    }
    if (group) {
        const char* end = group->data() + group->size();
        const auto [at, code] = std::from_chars(group->data(), end, request.group);
        // All of the text must be used: "2x" stops at the "x" and is refused here, as is a number
        // too large for the field. "0" and "-1" do parse and are turned down in RunText, where the
        // number of groups is known for the message.
        if (group->empty() || code != std::errc() || at != end) {
            return UsageError("text",
                              "-g \"" + *group + "\": the group is a number, counted from 1");
        }
    }
    // front() needs a positional to be there; it relies on Operands::OneDataset having made
    // StartCommand insist on one.
    request.dataset = positionals.front();
    request.prefix = prefix.value_or("");
    request.samples = samples.value_or("");
    request.compounds = compounds.value_or("");
    return RunText(request);
}

} // namespace qr::cli
