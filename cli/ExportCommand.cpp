/*
 * Turns one dataset into an Excel workbook. ParseExportCommand fills a request, and RunExport
 * opens the inputs, checks the ranges against the dataset, resolves them to a Selection and walks
 * the report sections in print order, adding a sheet for each table that has something to show.
 * The Selection is filled once and then read by the later steps; its three lists hold positions
 * counted from 1, while its pairs hold sample and compound IDs. The range check has to come before
 * the Selection is built, because the conversion of the range text there reports no error. The
 * output file is named only in the save at the end.
 */
#include "cli/ExportCommand.h"

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/FormatCommands.h"
#include "cli/QuanReportApp.h"
#include "cli/RangeCheck.h"
#include "cli/TableData.h"
#include "cli/TextTables.h"
#include "format/CFormatInfo.h"
#include "format/CReportFormat.h"
#include "format/SectionType.h"
#include "host/dataset/CQuanDataManager.h"
#include "host/dataset/CSamplesAndCompounds.h"
#include "host/export/XlsxWorkbook.h"
#include "host/security/CFileAccess.h"
#include "platform/core/CTime.h"
#include "print/CQuanReportInfo.h"

namespace qr::cli {
namespace {

const char* const kExportUsage =
    "Usage: quanreport export DATASET -o FILE.xlsx [OPTIONS]\n"
    "Writes the report's tables as an Excel workbook: a first sheet naming the\n"
    "dataset, method, format, print time and signature, then a sheet per table\n"
    "section the report format enables (summaries by compound and by sample,\n"
    "totals, audit, overview, method, statistics, matrix factors).\n"
    "\n"
    "  -o FILE         the workbook, replaced in one step\n"
    "  -f FORMAT       report format file (default: a new report format)\n"
    "  --prefix TEXT   the format's section prefix in FORMAT\n"
    "  -g RANGE        groups to export, range text such as 1-3,5 (default: all)\n"
    "  -s RANGE        sample positions to export (default: all)\n"
    "  -c RANGE        compound positions to export (default: all)\n"
    "\n"
    "Ranges are checked against the dataset as the print dialog checks them.\n";

// The header's time format: the locale's full date and time, then the zone.
CString headerTime(std::time_t time) {
    return CTime(time).Format("%#c %z");
}

// positions (from 1) of ids, in the order given; all of them without any.
void atPositions(const CUIntArray& ids, const CUIntArray& positions, CUIntArray& out) {
    // The output is cleared first, so it must not be the same array as ids or positions. With no
    // positions the result is empty; select() has by then turned an empty range text into the full
    // list.
    out.RemoveAll();
    for (UINT position : positions) {
        // One position list serves every selected group, and groups can differ in length, so a
        // position past the end is skipped: IDs {7, 9} with positions {2, 3} give {9}. The lower
        // bound keeps position 0 from wrapping round in position - 1.
        if (position >= 1 && position <= static_cast<UINT>(ids.GetSize())) {
            out.Add(ids[position - 1]);
        }
    }
}

// A count of 3 gives 1, 2, 3, and a count of 0 gives an empty list.
void allPositions(int count, CUIntArray& out) {
    out.RemoveAll();
    for (int at = 1; at <= count; ++at) {
        out.Add(static_cast<UINT>(at));
    }
}

// The request's lists as the print job gives them to the report driver (an
// empty range is every position), and the (sample, compound) pairs the
// summaries show: the reportable pairs, built as the driver builds them,
// when the format leaves unreportable results out; otherwise every pair of
// the selected samples and compounds, the rows the summary sections print.
struct Selection {
    // These three lists hold positions, not IDs. Group positions go to the manager as they are;
    // sample and compound positions have to pass through groupIDs() first.
    CUIntArray groups;
    CUIntArray samples;
    CUIntArray compounds;
    // Holds IDs, unlike the lists above, so it can be asked about the IDs that groupIDs() returns.
    CSamplesAndCompounds pairs;
    // Tells tableIDs() that a selected compound may have no pair and can drop out of the compound
    // summary.
    bool reportableOnly = false;
};

void groupIDs(const CQuanDataManager& manager, int group, const Selection& selection,
              CUIntArray& samples, CUIntArray& compounds) {
    // Samples are looked up in the group's own list, compounds in the list of the method the group
    // uses. The same position can therefore stand for a different ID in another group, which is
    // why the lookup is repeated per group.
    CUIntArray all;
    manager.GetSampleIDList(group, all);
    atPositions(all, selection.samples, samples);
    manager.GetMethodCompoundIDList(manager.GetGroupMethodID(group), all);
    atPositions(all, selection.compounds, compounds);
}

void select(const CQuanDataManager& manager, const ExportRequest& request,
            const CReportFormat& format, Selection& selection) {
    const RangeLimits limits = LimitsOf(manager);
    // Each row ties a range text to its limit and, by reference, to the list it fills, so writing
    // to range.list in the loop writes straight into the caller's selection.
    const struct {
        const std::string& text;
        int count;
        CUIntArray& list;
    } ranges[] = {{request.groups, limits.groups, selection.groups},
                  {request.samples, limits.samples, selection.samples},
                  {request.compounds, limits.compounds, selection.compounds}};
    for (const auto& range : ranges) {
        if (range.text.empty()) {
            allPositions(range.count, range.list);
        } else {
            // RunExport has already passed these texts through CheckRequestRanges; a new caller of
            // select() has to do the same.
            CQuanReportInfo::ConvertStringToArray(range.text.c_str(), range.list);
        }
    }
    selection.reportableOnly = format.m_bReportGeneralDontPrint;
    if (selection.reportableOnly) {
        // Compounds come before samples in this call, the reverse of the order in pairs.Add below.
        // All three lists have the same type, so a swap would still compile.
        manager.GetListOfReportableSamplesAndCompound(selection.groups, selection.compounds,
                                                      selection.samples, selection.pairs);
        return;
    }
    // Each group contributes the full product of its own IDs: two groups of 3 samples and 4
    // compounds make 24 calls of Add.
    for (UINT group : selection.groups) {
        CUIntArray samples, compounds;
        groupIDs(manager, static_cast<int>(group), selection, samples, compounds);
        for (UINT sample : samples) {
            for (UINT compound : compounds) {
                selection.pairs.Add(static_cast<int>(sample), static_cast<int>(compound));
            }
        }
    }
}

// The method as the sections' group heading names it: its name ("Untitled"
// without one) and, when the dataset has them, the time it was last changed.
std::string methodText(const CQuanDataManager& manager, int group) {
    const int method = manager.GetGroupMethodID(group);
    const CString name = manager.GetMethodName(method);
    std::string text = name.IsEmpty() ? "Untitled" : name.str();
    long long created = 0;
    long long modified = 0;
    // The time is added only when the manager reports that it has one; otherwise the name stands
    // alone, with no date made from the zero the variable starts with.
    if (manager.GetMethodTimes(method, &created, &modified)) {
        text += " " + CTime(static_cast<std::time_t>(modified)).Format("%d %b %Y %H:%M:%S").str();
    }
    return text;
}

// Keeps the cases apart: a dataset without a file path is not signed, a file whose signature
// cannot be read says so instead of passing for unsigned, and an unsigned file may still give a
// reason. The result has at least one line, so the info sheet shows a signature state in each
// case.
std::vector<qr::exporter::InfoLine> signatureLines(const CString& path) {
    SIGNATUREClass signature;
    if (path.IsEmpty()) {
        return {{"Signature", "Not signed"}};
    }
    if (!CFileAccess::GetFileSignature(path, signature)) {
        return {{"Signature", "Failed to read signature"}};
    }
    if (!signature.IsSigned()) {
        std::vector<qr::exporter::InfoLine> lines{{"Signature", "Not signed"}};
        if (signature.szReason[0] != '\0') {
            lines.push_back({"Reason", signature.szReason});
        }
        return lines;
    }
    CString by;
    by.Format("%s\\%s (%s)", signature.szDomain, signature.szUserName, signature.szFullName);
    return {{"Signature",
             std::string("At ") + headerTime(FileTimeToTime(signature.ftSigningTime)).str()},
            {"By", by.str()},
            {"Reason", signature.szReason}};
}

// Builds the first sheet's rows in the order they appear: dataset, one method row per selected
// group, format, print time, last change and then the signature rows.
std::vector<qr::exporter::InfoLine> infoLines(const CQuanDataManager& manager,
                                              const ExportRequest& request,
                                              const CUIntArray& groups, std::time_t printed) {
    const CQuanDataset* dataset = manager.GetDataset();
    const CString path = dataset ? dataset->GetFilePath() : CString();
    std::vector<qr::exporter::InfoLine> lines{
        {"Dataset", path.IsEmpty() ? "Untitled" : path.str()}};
    for (UINT group : groups) {
        // The group number is put in front only when several groups are selected: groups 1 and 3
        // give rows starting "Group 1: " and "Group 3: ", while a single group shows just its
        // method.
        lines.push_back({"Method", (groups.GetSize() > 1 ? "Group " + std::to_string(group) + ": "
                                                         : std::string()) +
                                       methodText(manager, static_cast<int>(group))});
    }
    lines.push_back({"Format", request.format.value_or("a new report format")});
    lines.push_back({"Printed", headerTime(printed).str()});
    long long modified = 0;
    // Null stands for the creation time, which the sheet does not show.
    manager.GetDatasetTimes(nullptr, &modified);
    lines.push_back({"Last Altered", headerTime(static_cast<std::time_t>(modified)).str()});
    // The loop keeps the returned vector alive until it ends, so its lines can be moved out
    // instead of copied.
    for (qr::exporter::InfoLine& line : signatureLines(path)) {
        lines.push_back(std::move(line));
    }
    return lines;
}

// The table's IDs for a group: the selected samples or compounds; without
// reportable results a compound drops out of the compound summary, as its
// section skips it.
void tableIDs(const CQuanDataManager& manager, const TextTable& table, int group,
              const Selection& selection, CUIntArray& ids) {
    CUIntArray samples, compounds;
    groupIDs(manager, group, selection, samples, compounds);
    ids.RemoveAll();
    if (table.selection == TextSelection::Samples) {
        ids.Copy(samples);
    }
    // A table that selects by neither samples nor compounds leaves here with no IDs.
    // addSectionSheets() tests for TextSelection::None so as not to take that for an empty
    // selection.
    if (table.selection != TextSelection::Compounds) {
        return;
    }
    for (UINT id : compounds) {
        // The pair test affects the compound summary alone: with reportableOnly set, a compound
        // without a pair is missing there but stays in the other tables that list compounds.
        if (!selection.reportableOnly || table.section != SectionType::CompoundSummary ||
            selection.pairs.HasCompoundID(static_cast<int>(id))) {
            ids.Add(id);
        }
    }
}

// The sheets of a table section: one per selected group, one for the audit
// trail (the dataset's, whichever group). A group whose table has nothing
// to show gets no sheet, as the printed section prints no table.
void addSectionSheets(qr::exporter::XlsxWorkbook& workbook, QuanReportApp& app,
                      const Selection& selection, SectionType type) {
    CQuanDataManager& manager = app.Document()->DataManager();
    for (const TextTable& table : TextTables()) {
        if (table.section != type) {
            continue;
        }
        for (UINT group : selection.groups) {
            // The loop stops at the second selected group even when the first one gave no audit
            // sheet. Reading groups[0] needs no test for an empty list, because the body runs only
            // when there is a group.
            if (type == SectionType::Audit && group != selection.groups[0]) {
                break;
            }
            CUIntArray ids;
            tableIDs(manager, table, static_cast<int>(group), selection, ids);
            if (table.selection != TextSelection::None && ids.IsEmpty()) {
                continue;
            }
            // Built anew for each group, so what this object gathers while one table is formed
            // does not carry over to the next.
            CFormatInfo formatInfo(&app.Format());
            TextSource source{manager, formatInfo,      &app.Format(), static_cast<int>(group),
                              ids,     &selection.pairs};
            qr::exporter::ExportTable data;
            std::string reason;
            // A table that cannot be formed is left out without failing the export; its reason is
            // not passed on.
            if (!FormTableData(table, source, data, reason)) {
                continue;
            }
            // Tells the sheets of one table apart when it is written for several groups, as in ",
            // group 2". The audit sheet belongs to no group and keeps its plain name.
            if (selection.groups.GetSize() > 1 && type != SectionType::Audit) {
                data.name += ", group " + std::to_string(group);
            }
            workbook.AddTableSheet(std::move(data));
        }
    }
}

} // namespace

int RunExport(const ExportRequest& request) {
    QuanReportApp app;
    if (!OpenInputs(app, request.dataset, request.format, request.prefix)) {
        return kExitNotPrinted;
    }
    CQuanDataManager& manager = app.Document()->DataManager();
    // Needs the opened dataset, since the limits are its own counts. The syntax check during
    // parsing cannot know them.
    if (const std::string problem = CheckRequestRanges(request.groups, request.samples,
                                                       request.compounds, LimitsOf(manager));
        !problem.empty()) {
        return UsageError("export", problem);
    }
    Selection selection;
    select(manager, request, app.Format(), selection);

    // Taken once, so the workbook's creation time and the "Printed" row agree.
    const std::time_t printed = qr::core::Now();
    qr::exporter::XlsxWorkbook workbook;
    workbook.SetCreated(printed);
    workbook.SetInfoSheet("Report", infoLines(manager, request, selection.groups, printed));
    for (SectionType type : qr::format::kSectionPrintOrder) {
        if (qr::format::IsSectionEnabled(app.Format(), type)) {
            addSectionSheets(workbook, app, selection, type);
        }
    }
    std::string error;
    // A section or table with nothing to show is no error, so after the range check this is the
    // step that can still fail the command.
    if (!workbook.Save(request.output, error)) {
        return FileError(error);
    }
    return kExitOk;
}

int ParseExportCommand(const std::vector<std::string>& args) {
    ExportRequest request;
    // The request holds plain strings for these, so they are parsed into optionals first; for the
    // output this tells a missing -o from a given one. The format goes straight into the request,
    // where its absence means a new report format.
    std::optional<std::string> output, prefix, groups, samples, compounds;
    const std::vector<OptionSpec> specs = {
        {"-o", "--output", &output, nullptr, "file"},
        {"-f", "--format", &request.format, nullptr, "file"},
        {nullptr, "--prefix", &prefix, nullptr, nullptr, CheckSectionPrefix},
        {"-g", "--groups", &groups, nullptr, nullptr, CheckRangeSyntax},
        {"-s", "--samples", &samples, nullptr, nullptr, CheckRangeSyntax},
        {"-c", "--compounds", &compounds, nullptr, nullptr, CheckRangeSyntax},
    };
    std::vector<std::string> positionals;
    // A value here means the command ends with that exit code; without one, parsing goes on.
    if (const auto exit =
            StartCommand("export", kExportUsage, args, specs, Operands::OneDataset, positionals)) {
        return *exit;
    }
    if (!output) {
        return UsageError("export", "-o FILE.xlsx is needed");
    }
    // Relies on Operands::OneDataset having made StartCommand insist on the operand, as front()
    // needs an element.
    request.dataset = positionals.front();
    request.output = *output;
    request.prefix = prefix.value_or("");
    // A range option that was not given becomes an empty text, which select() expands to every
    // position.
    request.groups = groups.value_or("");
    request.samples = samples.value_or("");
    request.compounds = compounds.value_or("");
    return RunExport(request);
}

} // namespace qr::cli
