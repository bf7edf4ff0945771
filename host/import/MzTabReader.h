// Streaming reader of mzTab-M files (2.0.0-M and 2.1.0-M): the file is read
// through a fixed buffer and handed over a line at a time, split at tabs, so
// a file of any size needs only the memory of its longest line. The reader
// holds the format's own rules (the version line first, a section's header
// before its rows, a row as wide as its header); what the values mean is
// the handler's. Every error names the file and the line, and the column
// where the handler says which.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qr::import {

enum class MzTabSection { SmallMolecule, Feature, Evidence };

// "SMH", "SFH", "SEH" and "SML", "SMF", "SME".
const char* HeaderPrefix(MzTabSection section);
const char* RowPrefix(MzTabSection section);

enum class MzTabVersion { V2_0, V2_1 };

class MzTabHandler {
public:
    virtual ~MzTabHandler() = default;
    // Each returns false with `error` set to stop the read; the reader puts
    // the file and line before it. Row sets `column` (from 1) to name the
    // field at fault, or leaves it 0.
    virtual bool Metadata(std::string_view key, std::string_view value, std::string& error) = 0;
    // Before the first table header, once the metadata is in. Its error
    // is whole (it names the line of the metadata at fault).
    virtual bool MetadataDone(std::string& error) = 0;
    virtual bool Header(MzTabSection section, const std::vector<std::string>& columns,
                        std::string& error) = 0;
    virtual bool Row(MzTabSection section, const std::vector<std::string_view>& fields,
                     size_t& column, std::string& error) = 0;
};

struct MzTabLimits {
    size_t maxLineBytes = 64u << 20;
    uint64_t maxFileBytes = uint64_t{16} << 30;
};

class MzTabReader {
public:
    // `name` stands for the file in messages.
    MzTabReader(MzTabHandler& handler, std::string name, const MzTabLimits& limits = {});

    bool ReadFile(const std::string& path, std::string& error);
    bool ReadText(std::string_view text, std::string& error);

    MzTabVersion Version() const { return m_version; }
    uint64_t Bytes() const { return m_bytes; }
    // The line being handed over, from 1.
    uint64_t Line() const { return m_line; }

    // "null" and the empty field are no value.
    static bool IsNull(std::string_view field) { return field.empty() || field == "null"; }

private:
    struct Section {
        std::vector<std::string> columns;
        bool seen = false;
    };

    bool line(std::string_view text, std::string& error);
    bool metadata(std::string& error);
    bool header(MzTabSection section, std::string& error);
    bool row(MzTabSection section, std::string& error);
    bool fail(std::string_view problem, std::string& error) const;
    // The next line, which runs past the limit.
    bool lineTooLong(std::string& error);
    bool finish(std::string& error);

    MzTabHandler& m_handler;
    std::string m_name;
    MzTabLimits m_limits;
    MzTabVersion m_version = MzTabVersion::V2_0;
    bool m_versionRead = false;
    bool m_metadataDone = false;
    uint64_t m_line = 0;
    uint64_t m_bytes = 0;
    std::vector<std::string_view> m_fields;
    Section m_sections[3];
};

} // namespace qr::import
