// quanreport format new FILE and quanreport format show FILE.
#pragma once

#include <string>

class CReportFormat;

namespace qr::cli {

// One line per key and sub-section of the report format, in file order:
// section (with the prefix), key, the format's value and the value of a new format, in
// aligned columns; lines whose value differs from the new format's are
// marked with "*".
std::string FormatSettingsTable(const CReportFormat& format, const std::string& prefix);

// "" when prefix can begin the format's section names ("[<prefix>(General)]");
// otherwise why not: brackets and control characters would break the
// section lines, and no section name starts with a blank.
std::string CheckSectionPrefix(const std::string& prefix);

// Writes a new report format to file; refuses to replace an existing file
// unless force, also one that another process creates meanwhile. Returns the
// exit code; messages go to standard error.
int WriteNewFormat(const std::string& file, const std::string& prefix, bool force);
// Prints the table of a format file's settings; exit code 1 when the file
// cannot be read.
int ShowFormat(const std::string& file, const std::string& prefix);

} // namespace qr::cli
