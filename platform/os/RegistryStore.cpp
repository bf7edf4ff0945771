/*
 * Turns the registry text into keys and values and back. Parse goes through the text line by line,
 * making a key for a section line and adding the value lines that follow to it; Serialize writes
 * the same forms, so its output can be parsed again. Paths pass through JoinPath before they are
 * looked up, and names are compared with equalNoCase. The pointers and references handed out point
 * into the store's vectors, so adding or removing a key or value can invalidate them.
 */
#include "platform/os/RegistryStore.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace qr::os {

namespace {

// The same numbers as REG_SZ and REG_DWORD in Registry.h, which is not included here. They have to
// stay equal, as Registry.cpp puts its types into the store unconverted.
constexpr DWORD kTypeString = 1;
constexpr DWORD kTypeDword = 4;

// The sizes are compared first, which also keeps std::equal from running past the end of b. The
// casts are needed because tolower is undefined for negative char values.
bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Both cases are accepted: 'B' becomes 'b' and gives 11. The -1 for other characters lets callers
// check and convert with the same function.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Keeps a text on one line of the file: a tab becomes \x09, a quote gets a backslash before it,
// and bytes from 0x80 up pass through as they are. unquote reverses this.
std::string quote(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7F) {
            // Room for the backslash, the x, two hex digits and the terminator.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", u);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Reads a quoted string at text[pos]; pos ends after the closing quote.
bool unquote(std::string_view text, size_t& pos, std::string& out) {
    if (pos >= text.size() || text[pos] != '"') {
        return false;
    }
    out.clear();
    for (++pos; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash at the very end has nothing to escape, so the text is refused.
        if (++pos >= text.size()) {
            return false;
        }
        if (text[pos] == 'x') {
            if (pos + 2 >= text.size() || hexDigit(text[pos + 1]) < 0 ||
                hexDigit(text[pos + 2]) < 0) {
                return false;
            }
            // For \x41 this gives 4 * 16 + 1 = 65, the letter A. Adding 2 leaves pos on the last
            // digit, and the loop's own step moves past it.
            out += static_cast<char>(hexDigit(text[pos + 1]) * 16 + hexDigit(text[pos + 2]));
            pos += 2;
        } else if (text[pos] == '"' || text[pos] == '\\') {
            out += text[pos];
        } else {
            return false;
        }
    }
    // The text ended before a closing quote.
    return false;
}

// Reads pairs of hex digits separated by commas: "0a,ff" gives the bytes 10 and 255. An empty text
// succeeds with no bytes, which is how a value without data is read back.
bool parseHexBytes(std::string_view text, std::string& out) {
    out.clear();
    size_t pos = 0;
    while (pos < text.size()) {
        if (pos + 1 >= text.size() || hexDigit(text[pos]) < 0 || hexDigit(text[pos + 1]) < 0) {
            return false;
        }
        out += static_cast<char>(hexDigit(text[pos]) * 16 + hexDigit(text[pos + 1]));
        pos += 2;
        if (pos < text.size() && text[pos++] != ',') {
            return false;
        }
    }
    return true;
}

// The start of the text selects the form, and the form has to use up the rest; left-over
// characters make the line invalid. On failure value may be partly filled, and Parse drops it.
bool parseValueData(std::string_view text, RegistryStore::Value& value) {
    size_t pos = 0;
    if (!text.empty() && text[0] == '"') {
        value.type = kTypeString;
        return unquote(text, pos, value.data) && pos == text.size();
    }
    if (text.starts_with("dword:")) {
        const std::string_view digits = text.substr(6);
        if (digits.size() != 8 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return hexDigit(c) >= 0; })) {
            return false;
        }
        DWORD number = 0;
        for (const char c : digits) {
            number = number * 16 + static_cast<DWORD>(hexDigit(c));
        }
        value.type = kTypeDword;
        // The bytes are stored lowest first whatever the machine's byte order: dword:00000102 is
        // 258 and becomes 02 01 00 00. serializeData puts them together in the same order.
        value.data.resize(4);
        for (int i = 0; i < 4; ++i) {
            value.data[static_cast<size_t>(i)] = static_cast<char>((number >> (8 * i)) & 0xFF);
        }
        return true;
    }
    if (text.starts_with("hex(")) {
        // The digits of the type start at index 4, so a close of 4 means there are none. In
        // "hex(3):0a,ff" close is 5, the type is 3 and the bytes start at index 7.
        const size_t close = text.find("):");
        if (close == std::string_view::npos || close == 4 || close > 14) {
            return false;
        }
        DWORD type = 0;
        for (const char c : text.substr(4, close - 4)) {
            if (hexDigit(c) < 0) {
                return false;
            }
            type = type * 16 + static_cast<DWORD>(hexDigit(c));
        }
        value.type = type;
        return parseHexBytes(text.substr(close + 2), value.data);
    }
    return false;
}

std::string serializeData(const RegistryStore::Value& value) {
    if (value.type == kTypeString) {
        return quote(value.data);
    }
    char buffer[32];
    // A value of this type with another length does not fit the eight digits, so it takes the
    // "hex(4):" form below and keeps its bytes.
    if (value.type == kTypeDword && value.data.size() == 4) {
        DWORD number = 0;
        for (int i = 3; i >= 0; --i) {
            number = (number << 8) | static_cast<unsigned char>(value.data[static_cast<size_t>(i)]);
        }
        std::snprintf(buffer, sizeof buffer, "dword:%08x", static_cast<unsigned>(number));
        return buffer;
    }
    std::snprintf(buffer, sizeof buffer, "hex(%x):", static_cast<unsigned>(value.type));
    std::string out = buffer;
    for (size_t i = 0; i < value.data.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, i == 0 ? "%02x" : ",%02x",
                      static_cast<unsigned char>(value.data[i]));
        out += buffer;
    }
    return out;
}

bool validKeyPath(std::string_view path) {
    return std::none_of(path.begin(), path.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == '[' || c == ']';
    });
}

} // namespace

void RegistryStore::Parse(std::string_view text) {
    m_keys.clear();
    m_skipped = 0;
    Key* current = nullptr;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        // Lies past the end of the text when the last line has no line break, which ends the loop.
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line[0] == ';' || line[0] == '#') {
            continue;
        }
        // Having both brackets means at least two characters, so the length given to substr cannot
        // wrap below zero. "[]" names the root.
        if (line[0] == '[' && line.back() == ']' && validKeyPath(line.substr(1, line.size() - 2))) {
            bool created = false;
            // A section that appears twice continues the same key. The pointer stays valid until
            // the next section line, since nothing else in this loop adds to m_keys.
            current = &CreateKey(line.substr(1, line.size() - 2), created);
            continue;
        }
        Value value;
        size_t pos = 0;
        // A value line before the first section has no key to go to and is counted as skipped.
        if (current && unquote(line, pos, value.name) && pos < line.size() && line[pos] == '=' &&
            parseValueData(line.substr(pos + 1), value)) {
            // Of two lines with the same name the later one wins, its spelling included, in the
            // place of the first.
            if (Value* existing = FindValue(*current, value.name)) {
                *existing = std::move(value);
            } else {
                current->values.push_back(std::move(value));
            }
            continue;
        }
        ++m_skipped;
    }
}

std::string RegistryStore::Serialize() const {
    // Comment lines are not kept in the store; this one is written anew each time, and Parse
    // passes over it because of the semicolon.
    std::string out = "; quanreport registry of the current user (HKEY_CURRENT_USER)\n";
    for (const Key& key : m_keys) {
        if (key.path.empty() && key.values.empty()) {
            continue; // the root exists anyway
        }
        out += "\n[" + key.path + "]\n";
        for (const Value& value : key.values) {
            out += quote(value.name) + "=" + serializeData(value) + "\n";
        }
    }
    return out;
}

// The path is normalised first, so stray separators do not matter. The result points into m_keys
// and holds until a key is added or removed; a call for the root may itself add one.
RegistryStore::Key* RegistryStore::FindKey(std::string_view path) {
    const std::string normal = JoinPath("", path);
    if (normal.empty()) {
        // The root always exists, even before anything was written to it.
        bool created = false;
        return &CreateKey("", created);
    }
    for (Key& key : m_keys) {
        if (SamePath(key.path, normal)) {
            return &key;
        }
    }
    return nullptr;
}

RegistryStore::Key& RegistryStore::CreateKey(std::string_view path, bool& created) {
    const std::string normal = JoinPath("", path);
    created = false;
    std::string prefix;
    Key* key = nullptr;
    size_t pos = 0;
    // Walk the components so every missing parent is made too, each keeping
    // the spelling of the first path that created it.
    for (;;) {
        const size_t slash = normal.find('\\', pos);
        const std::string component =
            normal.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        // With "Software" stored, creating "SOFTWARE\App" finds the first component, takes the
        // stored spelling as prefix and adds "Software\App".
        const std::string candidate = prefix.empty() ? component : prefix + "\\" + component;
        auto found = std::find_if(m_keys.begin(), m_keys.end(),
                                  [&](const Key& k) { return SamePath(k.path, candidate); });
        if (found == m_keys.end()) {
            m_keys.push_back(Key{candidate, {}});
            key = &m_keys.back();
            // Set again on each pass, so the value left at the end speaks for the last component
            // alone.
            created = true;
        } else {
            key = &*found;
            created = false;
        }
        prefix = key->path;
        if (slash == std::string::npos) {
            break;
        }
        pos = slash + 1;
    }
    return *key;
}

bool RegistryStore::HasSubKeys(std::string_view path) const {
    const std::string normal = JoinPath("", path);
    return std::any_of(m_keys.begin(), m_keys.end(), [&](const Key& key) {
        // The separator has to come right after the path: for "Soft" the key "Soft\App" counts,
        // but "Software\App" does not.
        return key.path.size() > normal.size() + 1 && key.path[normal.size()] == '\\' &&
               equalNoCase(std::string_view(key.path).substr(0, normal.size()), normal);
    });
}

// Removes the key with its values but not the keys under it. RegDeleteKey asks HasSubKeys first,
// as they would otherwise stay behind without their parent.
void RegistryStore::RemoveKey(std::string_view path) {
    const std::string normal = JoinPath("", path);
    std::erase_if(m_keys, [&](const Key& key) { return SamePath(key.path, normal); });
}

RegistryStore::Value* RegistryStore::FindValue(Key& key, std::string_view name) {
    for (Value& value : key.values) {
        if (equalNoCase(value.name, name)) {
            return &value;
        }
    }
    return nullptr;
}

bool RegistryStore::RemoveValue(Key& key, std::string_view name) {
    return std::erase_if(key.values, [&](const Value& v) { return equalNoCase(v.name, name); }) > 0;
}

// With an empty base this serves as the normaliser for a single path. "Software" and "\App\\Key\"
// give "Software\App\Key".
std::string RegistryStore::JoinPath(std::string_view base, std::string_view sub) {
    std::string out;
    for (const std::string_view part : {base, sub}) {
        size_t pos = 0;
        // Also runs with pos equal to the size, where find returns npos and nothing is added, so
        // empty parts and trailing separators need no special case.
        while (pos <= part.size()) {
            size_t slash = part.find('\\', pos);
            if (slash == std::string_view::npos) {
                slash = part.size();
            }
            if (slash > pos) {
                if (!out.empty()) {
                    out += '\\';
                }
                out += part.substr(pos, slash - pos);
            }
            pos = slash + 1;
        }
    }
    return out;
}

bool RegistryStore::SamePath(std::string_view a, std::string_view b) {
    return equalNoCase(a, b);
}

} // namespace qr::os
