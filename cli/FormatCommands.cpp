#include "cli/FormatCommands.h"

#include "format/CReportFormat.h"
#include "format/ReportFormatDoc.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <vector>

namespace qr::cli {
namespace {

using qr::format::FormatItem;
using qr::format::ItemKind;
using qr::format::ValueType;

std::string valueOf(const CReportFormat& format, const FormatItem& it) {
    switch (it.kind) {
    case ItemKind::SectionFlag:
        return (format.m_dwSectionMask >> it.bit) & 1 ? "TRUE" : "FALSE";
    case ItemKind::Setting:
        if (it.type == ValueType::Bool) {
            return format.*it.boolMember ? "TRUE" : "FALSE";
        }
        if (it.type == ValueType::String) {
            return "\"" + (format.*it.stringMember).str() + "\"";
        }
        return std::to_string(format.*it.intMember);
    case ItemKind::PageCount:
        return "0";
    case ItemKind::HeaderOrder:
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

void printProblems(const CReportFormat& format, size_t from) {
    const auto& problems = format.GetFileProblems();
    for (size_t i = from; i < problems.size(); ++i) {
        std::fprintf(stderr, "quanreport: warning: %s\n", problems[i].c_str());
    }
}

} // namespace

std::string FormatSettingsTable(const CReportFormat& format, const std::string& prefix) {
    const CReportFormat fresh;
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
        line += r.section + std::string(widths[0] - r.section.size() + 2, ' ');
        line += r.key + std::string(widths[1] - r.key.size() + 2, ' ');
        line += r.value + std::string(widths[2] - r.value.size() + 2, ' ');
        line += r.fallback;
        text += line + "\n";
    }
    return text;
}

int WriteNewFormat(const std::string& file, const std::string& prefix, bool force) {
    struct stat info {};
    if (!force && stat(file.c_str(), &info) == 0) {
        std::fprintf(stderr,
                     "quanreport: %s already exists; give --force to replace it with a new "
                     "report format\n",
                     file.c_str());
        return 1;
    }
    const CReportFormat format;
    if (!format.SaveReportFormatToFile(file.c_str(), prefix.c_str())) {
        const auto& problems = format.GetFileProblems();
        std::fprintf(stderr, "quanreport: cannot write the report format file %s%s%s\n",
                     file.c_str(), problems.empty() ? "" : ": ",
                     problems.empty() ? "" : problems.front().c_str());
        return 1;
    }
    std::printf("%s\n", file.c_str());
    return 0;
}

int ShowFormat(const std::string& file, const std::string& prefix) {
    CReportFormat format;
    if (!format.LoadReportFormatFromFile(file.c_str(), prefix.c_str())) {
        const auto& problems = format.GetFileProblems();
        std::fprintf(stderr, "quanreport: cannot read the report format file %s%s%s\n",
                     file.c_str(), problems.empty() ? "" : ": ",
                     problems.empty() ? "" : problems.front().c_str());
        return 1;
    }
    printProblems(format, 0);
    std::fputs(FormatSettingsTable(format, prefix).c_str(), stdout);
    return 0;
}

} // namespace qr::cli
