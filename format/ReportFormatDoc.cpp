#include "format/ReportFormatDoc.h"

#include "format/CReportFormat.h"
#include "host/template/CCompoundTemplate.h"
#include "host/template/CCompoundWindowTemplate.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qr::format {
namespace {

const char* typeName(ValueType type) {
    switch (type) {
    case ValueType::Bool:
        return "bool";
    case ValueType::Int:
        return "int";
    case ValueType::Long:
        return "long";
    case ValueType::String:
        return "string";
    case ValueType::None:
        break;
    }
    return "";
}

std::string valueText(ValueType type, int value) {
    if (type == ValueType::Bool) {
        return value ? "TRUE" : "FALSE";
    }
    if (type == ValueType::String) {
        return "empty";
    }
    return std::to_string(value);
}

std::string defaultText(const FormatItem& it) {
    if (it.newValue == it.missingValue) {
        return valueText(it.type, it.newValue);
    }
    return "new record " + valueText(it.type, it.newValue) + "; missing key " +
           valueText(it.type, it.missingValue);
}

// Markdown table cells cannot hold a bare "|".
std::string cell(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c == '|' ? std::string("\\|") : std::string(1, c);
    }
    return out;
}

std::string subSectionText(const FormatItem& it) {
    switch (it.kind) {
    case ItemKind::HeaderOrder:
        return "report header order: " + std::string(it.meaning);
    case ItemKind::ColumnSet:
        return "column set: " + std::string(it.meaning);
    case ItemKind::CompoundOptions:
        return "compound options: " + std::string(it.meaning);
    default:
        return "";
    }
}

const char* const kIntroduction = R"(# Report format file

<!-- Generated from the key table in format/CReportFormat.cpp; do not edit.
     Regenerate with: build/format/qr_format_doc markdown > docs/report-format.md -->

A report format file holds every setting of a report: which sections print,
their page orientation, chart and cell sizes, chart styles, table sort
settings, heading and column sets, the compound lists of the two chromatogram
sections, the report header and footer texts and the page margins. It is an
INI file of the form described in [ini-format.md](ini-format.md);
[examples/default-format.ini](../examples/default-format.ini) is the file a new
format saves; [examples/table-sections.ini](../examples/table-sections.ini) is
the same with the summary and calibration sections off and the seven table
sections on (Totals, Audit, Statistics, Overview, Method, Experiment for the
first sample of each group, Matrix Factor).

`CReportFormat::LoadReportFormatFromFile(file, prefix)` reads it and
`SaveReportFormatToFile(file, prefix)` writes it. Every section name is the
caller's prefix followed by the name below, so with an empty prefix the first
section is `[(General)]` and with prefix `Lab1` it is `[Lab1(General)]`; one
file can hold several formats under different prefixes, and a load reads only
the sections of its own prefix. A save writes exactly the sections below, in
this order, and nothing else.

A load gives every setting a value: a missing section or key, or a value
that is not of the key's type (a bool other than TRUE/FALSE, 1/0, yes/no or
on/off; a number with letters, a fraction or out of range) gives the key's
*missing key* default, and the problem is listed, with its file and line, by
`GetFileProblems()`; so is a key the section does not hold
(`ReportPageNumber` for `ReportPageNumbers`) and a section that is not one of
a report format's (`[(Genral)]`, `[Settings]`), case apart. Another prefix's
sections are left alone. The load fails, listing one reason, for a file that
cannot be read, a file none of whose sections is a report format's (a dataset
given by mistake, an empty file) and a file that holds no format under the
prefix (the reason names the prefixes it holds); the settings then take the
missing-key defaults. For three keys the missing-key default differs from the
value a new format starts with; the table gives both.

The fourteen section keys (`ReportSummaryByCompound`, `ReportSamples`, ...)
are held as bits of the section mask; a file without any of them prints the
Compound Summary, Sample Summary and Calibration sections (mask 14).

)";

const char* const kSubSections = R"(## Column sets

A column set section holds `Version` (the property string version, 1) and
`Column1`, `Column2`, ... up to the first missing number, one column each, in
print order. A column is a comma-separated property string; texts are in
double quotes with inner quotes doubled:

    name, identifier, shown (0/1), heading, heading alignment, width,
    alignment, information type, decimal places, minimum width, edit type,
    edit choices, tool tip, maximum length, format type, format, sortable (0/1)

Alignments are 0 left, 1 centre, 2 right; information types 0 text,
1 integer, 2 real, 3 date and time, 4 yes/no; edit types 0 none, 1 text,
2 list, 3 check box; format types 0 general, 1 fixed, 2 scientific,
3 percent, 4 the custom printf format. Version 0 strings hold only the first
four fields. A column that does not parse is skipped. An empty column set
means the table's own default columns. A missing section leaves the set as
the record had it (a new format's default heading fields).

The report header order (`(General)(HeadingOrder)`) is merged on load: the
saved items that the program knows, in saved order, then the items the file
does not name, hidden. Unknown names are dropped.

## Compound options

The two compound option sections hold `Version` (1) and `Column1`,
`Column2`, ... one compound each, in print order:

    "name","start","end","enabled","alias"

Start and end are the retention time range to print (negative: not set),
written with six decimals; enabled is TRUE or FALSE (anything but FALSE reads
as enabled); alias is the name to print (the compound name when none was
given). Version 0 entries have no alias. Only enabled compounds are saved.

)";

// The key and section names come from the template classes themselves.
std::string sampleTemplatePagesText() {
    const CString pages = "P(SampleTemplate)";
    const CString window = CCompoundTemplate::WindowSection(0, pages, 1);
    const CString single = CCompoundTemplate::WindowSection(-1, pages, 1);
    return "## Sample template pages\n\n"
           "The section `[(SampleTemplate)]` holds, after its keys, the pages of the Sample "
           "Template section: `ReportSampleTemplatePages` is the number of pages, and page p "
           "(from 0) keeps its layout file (an XML file, see [templates.md](templates.md)) under "
           "`" +
           CCompoundTemplate::FileNameKey(0).str() +
           "` for page 0. Window n (from 1) of page p has a section of its own; for the prefix "
           "`P`, window 1 of page 0 is `[" +
           window.str() + "]` with the keys\n\n" + "- `" +
           CCompoundWindowTemplate::ItemKey(0).str() +
           "`: compound name; alias; print range; start RT; end RT (minutes, six decimals, "
           "for example `Aldrin;;User-Defined;1.500000;2.250000`);\n- `" +
           CCompoundWindowTemplate::TemplateKey(0).str() +
           "`: layout window ID; print mode (for example `W1;Overlay`);\n- `" +
           CCompoundWindowTemplate::TraceKey(0, window, 1).str() +
           "`, `...2`, ...: the traces, each `description;second text`, up to the first "
           "missing number.\n\n"
           "Print modes are `Combined` and `Overlay`; print ranges `Acquisition`, "
           "`Integration`, `Peak-Centering` and `User-Defined` (exact case; any other text "
           "reads as the first). A load reads numbered pages while they are found (the count "
           "only says whether to try), else the single page of a file written without page "
           "numbers: `" +
           CCompoundTemplate::FileNameKey(-1).str() + "` in the section, window sections `[" +
           single.str() + "]` with the keys `" + CCompoundWindowTemplate::ItemKey(-1).str() +
           "`, `" + CCompoundWindowTemplate::TemplateKey(-1).str() + "` and `" +
           CCompoundWindowTemplate::TraceKey(-1, single, 1).str() +
           "`. A save always writes numbered pages. Numbers are read and written in the C "
           "locale.\n\n";
}

} // namespace

std::string FormatSectionName(const FormatItem& item) {
    std::string name = item.section;
    if (item.kind == ItemKind::CompoundOptions) {
        name += "(CompoundHeadingOrder)";
    }
    return name;
}

std::string ReportFormatMarkdown() {
    const auto layout = CReportFormat::GetLayout();
    std::string out = kIntroduction;

    out += "## Sections\n\n| # | Section after the prefix | Content |\n|---|---|---|\n";
    std::vector<std::string> sections;
    for (const FormatItem& it : layout) {
        const std::string name = FormatSectionName(it);
        if (std::find(sections.begin(), sections.end(), name) != sections.end()) {
            continue;
        }
        sections.push_back(name);
        out += "| " + std::to_string(sections.size()) + " | `[" + name + "]` | " +
               (it.key ? "keys, below" : cell(subSectionText(it))) + " |\n";
    }

    out += "\n## Keys\n\nKeys in the order a save writes them; a sub-section is written at the "
           "place its row shows.\n";
    std::string last;
    for (const FormatItem& it : layout) {
        if (it.key == nullptr) {
            out += "| | | | *then section `[" + FormatSectionName(it) +
                   "]`: " + cell(subSectionText(it)) + "* |\n";
            continue;
        }
        if (last != it.section) {
            last = it.section;
            out +=
                "\n### `[" + last + "]`\n\n| Key | Type | Default | Meaning |\n|---|---|---|---|\n";
        }
        std::string meaning = it.meaning;
        if (it.kind == ItemKind::PageCount) {
            meaning += "; the pages follow, see Sample template pages below";
        }
        out += "| `" + std::string(it.key) + "` | " + typeName(it.type) + " | " + defaultText(it) +
               " | " + cell(meaning) + " |\n";
    }
    out += "\n";
    out += kSubSections;
    out += sampleTemplatePagesText();
    out += "## Reserved key names\n\nThese key names belong to the format's vocabulary but no "
           "file holds them; a load ignores them:\n\n";
    for (const char* key : CReportFormat::GetReservedKeys()) {
        out += "- `" + std::string(key) + "`\n";
    }
    return out;
}

} // namespace qr::format
