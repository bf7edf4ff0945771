/*
 * Shows report format files as a table and writes new ones. The table comes from one walk over the
 * layout of CReportFormat: each item is turned into text twice, for the given format and for a
 * newly constructed one, and the two texts are compared. Writing saves a newly constructed format,
 * through CreateNewFile when an existing file must be kept and directly when force is set.
 */
#include "cli/FormatCommands.h"

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/NewFile.h"
#include "format/CReportFormat.h"
#include "format/ReportFormatDoc.h"
#include "platform/core/TerminalText.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace qr::cli {
namespace {

using qr::format::FormatItem;
using qr::format::ItemKind;
using qr::format::ValueType;

// The layout item says where its value lives, through a bit number or a pointer to a member, so a
// further setting of a known type needs no change here.
std::string valueOf(const CReportFormat& format, const FormatItem& it) {
    switch (it.kind) {
    case ItemKind::SectionFlag:
        // Shifts the item's bit to the lowest place: with mask 6, bit 2 gives 1 and so TRUE, bit 0
        // gives 0 and so FALSE.
        return (format.m_dwSectionMask >> it.bit) & 1 ? "TRUE" : "FALSE";
    case ItemKind::Setting:
        if (it.type == ValueType::Bool) {
            return format.*it.boolMember ? "TRUE" : "FALSE";
        }
        if (it.type == ValueType::String) {
            std::string quoted = "\"";
            // Control characters are written out, so a line break inside a setting cannot split
            // its table row.
            quoted += qr::core::EscapeControls((format.*it.stringMember).str());
            quoted += '"';
            return quoted;
        }
        return std::to_string(format.*it.intMember);
    case ItemKind::PageCount:
        // A constant for both formats, so this row is not marked as different.
        return "0";
    case ItemKind::HeaderOrder:
        // Lists are shown by their size, and the comparison sees only that: a column set of the
        // same size in another order gets no "*".
        return std::to_string(format.m_ReportHeaderOrder.GetTotal()) + " entries";
    case ItemKind::ColumnSet:
        return std::to_string((format.*it.columnsMember).GetTotal()) + " columns";
    case ItemKind::CompoundOptions:
        return std::to_string((format.*it.optionsMember).GetSize()) + " compounds";
    }
    return "";
}

struct Row {
    std::string section;
    std::string key;
    std::string value;
    std::string fallback;
};

} // namespace

std::string FormatSettingsTable(const CReportFormat& format, const std::string& prefix) {
    const CReportFormat fresh;
    // The heading is an ordinary row, so it counts towards the column widths; the test for i > 0
    // below keeps it from being marked.
    std::vector<Row> rows{{"Section", "Key", "Value", "New format"}};
    for (const FormatItem& it : CReportFormat::GetLayout()) {
        const std::string section = "[" + prefix + qr::format::FormatSectionName(it) + "]";
        rows.push_back(
            Row{section, it.key ? it.key : "-", valueOf(format, it), valueOf(fresh, it)});
    }
    size_t widths[3] = {0, 0, 0};
    for (const Row& r : rows) {
        widths[0] = std::max(widths[0], r.section.size());
        widths[1] = std::max(widths[1], r.key.size());
        widths[2] = std::max(widths[2], r.value.size());
    }
    std::string text;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const bool differs = i > 0 && r.value != r.fallback;
        std::string line = differs ? "* " : "  ";
        // Pads to the widest entry plus two blanks: in a column 12 wide, a text of 9 gets 5
        // blanks. The last column needs no padding.
        line += r.section + std::string(widths[0] - r.section.size() + 2, ' ');
        line += r.key + std::string(widths[1] - r.key.size() + 2, ' ');
        line += r.value + std::string(widths[2] - r.value.size() + 2, ' ');
        line += r.fallback;
        text += line + "\n";
    }
    return text;
}

std::string CheckSectionPrefix(const std::string& prefix) {
    for (char c : prefix) {
        // Without the cast, bytes of 0x80 and above would be negative where char is signed and
        // would be refused as control characters.
        if (c == '[' || c == ']' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return "a section prefix cannot hold brackets, line breaks or other control "
                   "characters";
        }
    }
    // Only the first character is tested, so blanks further on are accepted.
    if (!prefix.empty() && (prefix.front() == ' ' || prefix.front() == '\t')) {
        return "a section prefix cannot start with a blank";
    }
    return "";
}

int WriteNewFormat(const std::string& file, const std::string& prefix, bool force) {
    const CReportFormat format;
    // CreateNewFile may call this with a path other than the final one, so the message names file,
    // the name the user gave, and not path.
    const auto save = [&](const std::string& path, std::string& error) {
        if (format.SaveReportFormatToFile(path.c_str(), prefix.c_str())) {
            return true;
        }
        const auto& problems = format.GetFileProblems();
        error = "cannot write the report format file " + file;
        if (!problems.empty()) {
            error += ": " + problems.front();
        }
        return false;
    };
    std::string error;
    NewFileResult result = NewFileResult::Created;
    if (!force) {
        // An existing file is reported as Exists, without a text in error; the message for it is
        // made below. The branch with force cannot give that result.
        result = CreateNewFile(file, "the report format file", save, error);
    } else if (!save(file, error)) {
        result = NewFileResult::Failed;
    }
    if (result == NewFileResult::Exists) {
        return FileError(file + " already exists; give --force to replace it with a new report "
                                "format");
    }
    if (result == NewFileResult::Failed) {
        return FileError(error);
    }
    // Printed on success alone, so standard output holds the name of a file that was written.
    std::printf("%s\n", file.c_str());
    return kExitOk;
}

int ShowFormat(const std::string& file, const std::string& prefix) {
    CReportFormat format;
    if (!format.LoadReportFormatFromFile(file.c_str(), prefix.c_str())) {
        // The reason names the file: unreadable, not a report format, or
        // without the prefix.
        const auto& problems = format.GetFileProblems();
        return FileError(problems.empty() ? "cannot read the report format file " + file
                                          : problems.front());
    }
    // A file can load and still have problems; they become warnings, and the table is printed all
    // the same.
    for (const std::string& problem : format.GetFileProblems()) {
        Warning(problem);
    }
    std::fputs(FormatSettingsTable(format, prefix).c_str(), stdout);
    return kExitOk;
}

} // namespace qr::cli
