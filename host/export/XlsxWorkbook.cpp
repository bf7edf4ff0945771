/*
 * Turns the info lines and export tables into a workbook in a scratch file, then copies the
 * finished bytes to the target path. Save drives it: sheetName prepares each name, Writer fills
 * the sheets through libxlsxwriter, and Writer::close produces the file that is then read back.
 * Cells go through one of two routes, as a number with a format from ReadCellNumber or as a
 * cleaned string. Writer keeps the first problem it meets and goes on, so failures come out at
 * close rather than at each call.
 */
#include "host/export/XlsxWorkbook.h"

#include "host/export/CellNumber.h"
#include "platform/os/AtomicFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <unistd.h>
#include <xlsxwriter.h>

namespace qr::exporter {
namespace {

constexpr size_t kMaxSheetName = 31;
constexpr size_t kMaxCellText = 32767; // a workbook cell's limit, in characters
constexpr double kMinWidth = 6;
constexpr double kMaxWidth = 60;

// Characters, not bytes: UTF-8 continuation bytes do not count.
size_t characters(std::string_view text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char ch) {
        return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    }));
}

// Text a workbook can hold: bytes that are not UTF-8 become U+FFFD (the
// sheet XML would otherwise not parse) and text beyond a cell's limit is cut
// at a whole character.
std::string cellText(std::string_view text) {
    std::string out;
    size_t count = 0;
    // Each pass adds one character, whether copied or replaced, so count is in characters while at
    // is in bytes.
    for (size_t at = 0; at < text.size() && count < kMaxCellText; ++count) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The lead byte's high bits give the sequence's length; 0 marks a byte that cannot start
        // one, such as a stray continuation byte.
        const size_t length = lead < 0x80         ? 1
                              : (lead >> 5) == 6  ? 2
                              : (lead >> 4) == 14 ? 3
                              : (lead >> 3) == 30 ? 4
                                                  : 0;
        bool valid = length > 0 && at + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            valid = (static_cast<unsigned char>(text[at + k]) & 0xC0) == 0x80;
        }
        if (valid) {
            out.append(text.substr(at, length));
            at += length;
        } else {
            out += "\xEF\xBF\xBD";
            // Only one byte is skipped, so a readable character after a broken lead byte survives:
            // C3 followed by "(" becomes U+FFFD and "(".
            ++at;
        }
    }
    return out;
}

// Takes its own copy of the name to edit. The map is shared by the sheets of one workbook, so the
// info sheet's name counts as used for the tables as well.
std::string sheetName(std::string name, std::map<std::string, int>& used) {
    for (char& ch : name) {
        ch = std::string_view("[]:*?/\\").find(ch) == std::string_view::npos ? ch : ' ';
    }
    name = cellText(name);
    std::string candidate = name;
    // A third "Run" finds "Run" and "Run (2)" taken and becomes "Run (3)". An empty name also
    // enters the loop, since a sheet needs some name.
    for (int n = 2; used.count(candidate) > 0 || candidate.empty(); ++n) {
        candidate = name + " (" + std::to_string(n) + ")";
    }
    if (characters(candidate) > kMaxSheetName) {
        std::string cut;
        for (size_t at = 0, count = 0; at < candidate.size(); ++at) {
            count += (static_cast<unsigned char>(candidate[at]) & 0xC0) != 0x80;
            // The count rises only at a character's first byte, so the cut falls before the 32nd
            // character and never inside one.
            if (count > kMaxSheetName) {
                break;
            }
            cut += candidate[at];
        }
        candidate = cut;
    }
    used[candidate] = 1;
    return candidate;
}

// Writes through libxlsxwriter into a file of its own, closing it on every
// path; the first failure is kept with the sheet it happened on.
class Writer {
public:
    // A failed start leaves m_book null; add and close check for that. The formats made here and
    // in cell belong to the workbook, which frees them when it is closed.
    Writer(const std::string& path, std::time_t created) {
        lxw_workbook_options options{};
        m_book = workbook_new_opt(path.c_str(), &options);
        if (m_book) {
            lxw_doc_properties properties{};
            properties.created = created;
            workbook_set_properties(m_book, &properties);
            m_bold = workbook_add_format(m_book);
            format_set_bold(m_bold);
        }
    }
    ~Writer() {
        if (m_book) {
            workbook_close(m_book);
        }
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    const std::string& problem() const { return m_problem; }

    void info(const std::string& name, const std::vector<InfoLine>& lines) {
        lxw_worksheet* sheet = add(name);
        std::vector<std::string_view> labels, values;
        for (size_t r = 0; sheet && r < lines.size(); ++r) {
            text(sheet, name, r, 0, lines[r].first, m_bold);
            text(sheet, name, r, 1, lines[r].second, nullptr);
            labels.push_back(lines[r].first);
            values.push_back(lines[r].second);
        }
        // The views in labels and values point into lines, which outlives this call, so no text is
        // copied to measure it.
        if (sheet) {
            worksheet_set_column(sheet, 0, 0, XlsxWorkbook::FittedWidth(labels), nullptr);
            worksheet_set_column(sheet, 1, 1, XlsxWorkbook::FittedWidth(values), nullptr);
        }
    }

    void table(const std::string& name, const ExportTable& table) {
        lxw_worksheet* sheet = add(name);
        if (!sheet) {
            return;
        }
        for (size_t c = 0; c < table.columns.size(); ++c) {
            const ExportColumn& column = table.columns[c];
            text(sheet, name, 0, c, column.title, m_bold);
            // The title is measured along with the cells, so a long heading widens its column.
            std::vector<std::string_view> texts{column.title};
            for (size_t r = 0; r < table.rows.size(); ++r) {
                if (c >= table.rows[r].size()) {
                    continue;
                }
                const std::string& cell = table.rows[r][c];
                texts.push_back(cell);
                // Data starts one row down because the header fills row 0.
                this->cell(sheet, name, r + 1, c, cell, column.numeric);
            }
            worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                 XlsxWorkbook::FittedWidth(texts), nullptr);
        }
        // Freezes one row and no columns, so the header stays in view while scrolling.
        worksheet_freeze_panes(sheet, 1, 0);
    }

    // Closes the workbook, which writes the file.
    bool close() {
        if (!m_book) {
            // Replaces the message that add recorded when it found no workbook, as this one names
            // the cause.
            m_problem = "cannot start a workbook";
            return false;
        }
        const lxw_error closed = workbook_close(m_book);
        // workbook_close frees the workbook even when it reports an error, so the pointer is
        // cleared to keep the destructor from closing it again.
        m_book = nullptr;
        if (closed != LXW_NO_ERROR && m_problem.empty()) {
            m_problem = lxw_strerror(closed);
        }
        // False also when the file closed well but an earlier sheet or cell failed.
        return m_problem.empty();
    }

private:
    lxw_worksheet* add(const std::string& name) {
        lxw_worksheet* sheet = m_book ? workbook_add_worksheet(m_book, name.c_str()) : nullptr;
        if (!sheet && m_problem.empty()) {
            m_problem = "cannot add the sheet \"" + name + "\"";
        }
        return sheet;
    }

    void cell(lxw_worksheet* sheet, const std::string& name, size_t row, size_t column,
              const std::string& value, bool numeric) {
        if (value.empty()) {
            return;
        }
        const std::optional<CellNumber> number =
            numeric ? ReadCellNumber(value) : std::optional<CellNumber>();
        if (!number) {
            text(sheet, name, row, column, value, nullptr);
            return;
        }
        // One workbook format per format string: the lookup inserts a null pointer for a new
        // string, filled in below, and later cells with the same format reuse it.
        lxw_format*& format = m_numberFormats[number->format];
        if (!format) {
            format = workbook_add_format(m_book);
            format_set_num_format(format, number->format.c_str());
        }
        check(worksheet_write_number(sheet, static_cast<lxw_row_t>(row),
                                     static_cast<lxw_col_t>(column), number->value, format),
              name, row);
    }

    // Strings are always written as strings, never as formulas, whatever
    // they begin with.
    void text(lxw_worksheet* sheet, const std::string& name, size_t row, size_t column,
              std::string_view value, lxw_format* format) {
        if (value.empty()) {
            return;
        }
        // The temporary string from cellText lives until the whole call ends, long enough for
        // libxlsxwriter to read it.
        check(worksheet_write_string(sheet, static_cast<lxw_row_t>(row),
                                     static_cast<lxw_col_t>(column), cellText(value).c_str(),
                                     format),
              name, row);
    }

    void check(lxw_error result, const std::string& name, size_t row) {
        if (result != LXW_NO_ERROR && m_problem.empty()) {
            // Rows are counted from 0 here; the message counts from 1, as a spreadsheet shows
            // them.
            m_problem = "sheet \"" + name + "\", row " + std::to_string(row + 1) + ": " +
                        lxw_strerror(result);
        }
    }

    lxw_workbook* m_book = nullptr;
    lxw_format* m_bold = nullptr;
    std::map<std::string, lxw_format*> m_numberFormats;
    std::string m_problem;
};

// A private file for libxlsxwriter to write, removed when done.
class ScratchFile {
public:
    // An unset or empty TMPDIR means /tmp. When no file can be made, the path stays empty, which
    // is how Save learns of it.
    ScratchFile() {
        const char* folder = std::getenv("TMPDIR");
        std::string pattern =
            std::string(folder && *folder ? folder : "/tmp") + "/quanreport-workbook-XXXXXX";
        // mkstemp creates the file and writes its real name over the X's, hence the writable
        // buffer. The descriptor is closed at once because libxlsxwriter opens the file by its
        // path.
        const int fd = mkstemp(pattern.data());
        if (fd >= 0) {
            close(fd);
            m_path = pattern;
        }
    }
    ~ScratchFile() {
        if (!m_path.empty()) {
            std::remove(m_path.c_str());
        }
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace

void XlsxWorkbook::SetInfoSheet(std::string name, std::vector<InfoLine> lines) {
    m_infoName = std::move(name);
    m_info = std::move(lines);
}

void XlsxWorkbook::AddTableSheet(ExportTable table) {
    m_tables.push_back(std::move(table));
}

double XlsxWorkbook::FittedWidth(const std::vector<std::string_view>& texts) {
    size_t widest = 0;
    for (std::string_view text : texts) {
        // An empty text still gets one pass, with width 0. The min turns "no further line break"
        // into the text's end, and the next start then lies past it and ends the loop.
        for (size_t start = 0; start <= text.size();) {
            const size_t end = std::min(text.find('\n', start), text.size());
            widest = std::max(widest, characters(text.substr(start, end - start)));
            start = end + 1;
        }
    }
    // The lines "ab" and "abcd" give 4, raised to 6, so the width is 8; a line of 75 characters
    // gives 62.
    return std::clamp(static_cast<double>(widest), kMinWidth, kMaxWidth) + 2;
}

bool XlsxWorkbook::Save(const std::string& path, std::string& error) const {
    // Declared before the writer, so the file is removed only after the writer has let go of it,
    // on the failing paths too.
    const ScratchFile scratch;
    if (scratch.path().empty()) {
        error = "Cannot write " + path + ": no temporary file for the workbook";
        return false;
    }
    std::map<std::string, int> used;
    {
        Writer writer(scratch.path(), m_created);
        // Without a name there is no info sheet, and the tables start the workbook.
        if (!m_infoName.empty()) {
            writer.info(sheetName(m_infoName, used), m_info);
        }
        for (const ExportTable& table : m_tables) {
            writer.table(sheetName(table.name, used), table);
        }
        // Must come before the file is read back: the workbook is written out only on closing. On
        // failure the target path has not been touched.
        if (!writer.close()) {
            error = "Cannot write " + path + ": " + writer.problem();
            return false;
        }
    }
    std::string content;
    // The target is replaced only if the scratch file was read back in full.
    return qr::os::ReadWholeFile(scratch.path(), content, error) &&
           qr::os::WriteFileAtomically(path, content, error);
}

} // namespace qr::exporter
