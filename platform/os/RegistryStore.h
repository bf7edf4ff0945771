// The registry file's contents in memory: keys in file order, each with its
// typed values, parsed from and written back to the text format described in
// docs/configuration.md. Key paths and value names compare without regard to
// case and keep the spelling they were created with.
#pragma once

#include "platform/core/BaseTypes.h"

#include <string>
#include <string_view>
#include <vector>

namespace qr::os {

class RegistryStore {
public:
    struct Value {
        std::string name;
        DWORD type = 0;
        std::string data; // raw bytes; for REG_SZ the text without its terminator
    };
    struct Key {
        std::string path; // components joined by '\\'; "" is the root
        std::vector<Value> values;
    };

    // Reads the text; lines that do not parse are skipped and counted.
    void Parse(std::string_view text);
    std::string Serialize() const;
    size_t SkippedLines() const { return m_skipped; }

    Key* FindKey(std::string_view path);
    // Creates the key and its missing parents; created tells whether the key itself is new.
    Key& CreateKey(std::string_view path, bool& created);
    bool HasSubKeys(std::string_view path) const;
    void RemoveKey(std::string_view path);

    static Value* FindValue(Key& key, std::string_view name);
    static bool RemoveValue(Key& key, std::string_view name);
    // Joins a key path and a relative sub-key path, dropping empty components.
    static std::string JoinPath(std::string_view base, std::string_view sub);
    static bool SamePath(std::string_view a, std::string_view b);

private:
    std::vector<Key> m_keys;
    size_t m_skipped = 0;
};

} // namespace qr::os
