#include "host/dataset/JsonDocument.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <rapidjson/error/en.h>
#include <rapidjson/filereadstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace qr::dataset {

const JsonValue* JsonValue::Find(std::string_view key) const {
    for (const auto& [name, value] : members) {
        if (name == key) {
            return &value;
        }
    }
    return nullptr;
}

std::string JsonValue::Describe() const {
    char buffer[64];
    switch (type) {
    case Type::Null:
        return "null";
    case Type::Bool:
        return boolean ? "true" : "false";
    case Type::Integer:
        std::snprintf(buffer, sizeof buffer, "%" PRId64, integer);
        return buffer;
    case Type::Double:
        std::snprintf(buffer, sizeof buffer, "%.17g", number);
        return buffer;
    case Type::String:
        if (text.size() > 40) {
            return "\"" + text.substr(0, 40) + "...\"";
        }
        return "\"" + text + "\"";
    case Type::Array:
    case Type::Numbers:
        return "an array";
    case Type::Object:
        return "an object";
    }
    return "a value";
}

namespace {

constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag |
                                 rapidjson::kParseValidateEncodingFlag |
                                 rapidjson::kParseFullPrecisionFlag;

// Builds the tree from the reader's events. Containers being filled are on
// the stack; only the innermost one grows, so the pointers stay valid.
class TreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder> {
public:
    TreeBuilder(JsonValue& root, const JsonLimits& limits) : m_root(root), m_limits(limits) {}

    bool Null() { return add(JsonValue{}); }
    bool Bool(bool b) {
        JsonValue v;
        v.type = JsonValue::Type::Bool;
        v.boolean = b;
        return add(std::move(v));
    }
    bool Int(int i) { return integer(i); }
    bool Uint(unsigned u) { return integer(u); }
    bool Int64(int64_t i) { return integer(i); }
    bool Uint64(uint64_t u) {
        if (u > static_cast<uint64_t>(INT64_MAX)) {
            return Double(static_cast<double>(u));
        }
        return integer(static_cast<int64_t>(u));
    }
    bool Double(double d) {
        if (JsonValue* top = packedTop()) {
            return pushNumber(*top, d, false);
        }
        JsonValue v;
        v.type = JsonValue::Type::Double;
        v.number = d;
        return add(std::move(v));
    }
    bool String(const char* s, rapidjson::SizeType length, bool) {
        if (length > m_limits.maxStringLength) {
            return fail("a string is longer than the limit of " +
                        std::to_string(m_limits.maxStringLength) + " bytes");
        }
        JsonValue v;
        v.type = JsonValue::Type::String;
        v.text.assign(s, length);
        return add(std::move(v));
    }
    bool StartObject() { return open(JsonValue::Type::Object); }
    bool Key(const char* s, rapidjson::SizeType length, bool) {
        JsonValue& top = *m_stack.back();
        if (top.members.size() >= m_limits.maxElements) {
            return fail("an object has more than " + std::to_string(m_limits.maxElements) +
                        " members");
        }
        top.members.emplace_back(std::string(s, length), JsonValue{});
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(JsonValue::Type::Numbers); }
    bool EndArray(rapidjson::SizeType) { return close(); }

    const std::string& Error() const { return m_error; }

    // The path of the innermost open value, for messages.
    std::string Path() const {
        std::string path = "$";
        for (const JsonValue* v : m_stack) {
            if (v->type == JsonValue::Type::Object) {
                if (!v->members.empty()) {
                    path += "." + v->members.back().first;
                }
            } else {
                path += "[" + std::to_string(v->ArraySize()) + "]";
            }
        }
        return path;
    }

private:
    bool integer(int64_t i) {
        if (JsonValue* top = packedTop()) {
            return pushNumber(*top, static_cast<double>(i), true);
        }
        JsonValue v;
        v.type = JsonValue::Type::Integer;
        v.integer = i;
        return add(std::move(v));
    }

    JsonValue* packedTop() {
        if (m_stack.empty() || m_stack.back()->type != JsonValue::Type::Numbers) {
            return nullptr;
        }
        return m_stack.back();
    }

    bool pushNumber(JsonValue& array, double d, bool isInteger) {
        if (array.numbers.size() >= m_limits.maxElements) {
            return fail("an array has more than " + std::to_string(m_limits.maxElements) +
                        " elements");
        }
        array.numbers.push_back(d);
        array.numbersAreIntegers = array.numbersAreIntegers && isInteger;
        return true;
    }

    // An array that receives something other than a number stops being packed.
    static void unpack(JsonValue& array) {
        array.type = JsonValue::Type::Array;
        array.items.reserve(array.numbers.size() + 1);
        for (double d : array.numbers) {
            JsonValue v;
            if (array.numbersAreIntegers) {
                v.type = JsonValue::Type::Integer;
                v.integer = static_cast<int64_t>(d);
            } else {
                v.type = JsonValue::Type::Double;
                v.number = d;
            }
            array.items.push_back(std::move(v));
        }
        array.numbers = {};
    }

    JsonValue* place(JsonValue&& v) {
        if (m_stack.empty()) {
            if (m_haveRoot) {
                return nullptr;
            }
            m_root = std::move(v);
            m_haveRoot = true;
            return &m_root;
        }
        JsonValue& top = *m_stack.back();
        if (top.type == JsonValue::Type::Object) {
            top.members.back().second = std::move(v);
            return &top.members.back().second;
        }
        if (top.type == JsonValue::Type::Numbers) {
            unpack(top);
        }
        if (top.items.size() >= m_limits.maxElements) {
            fail("an array has more than " + std::to_string(m_limits.maxElements) + " elements");
            return nullptr;
        }
        top.items.push_back(std::move(v));
        return &top.items.back();
    }

    bool add(JsonValue&& v) { return place(std::move(v)) != nullptr; }

    bool open(JsonValue::Type type) {
        if (m_stack.size() >= m_limits.maxDepth) {
            return fail("nesting is deeper than the limit of " + std::to_string(m_limits.maxDepth) +
                        " levels");
        }
        JsonValue v;
        v.type = type;
        JsonValue* placed = place(std::move(v));
        if (placed == nullptr) {
            return false;
        }
        m_stack.push_back(placed);
        return true;
    }

    bool close() {
        m_stack.pop_back();
        return true;
    }

    bool fail(std::string message) {
        if (m_error.empty()) {
            m_error = std::move(message);
        }
        return false;
    }

    JsonValue& m_root;
    const JsonLimits& m_limits;
    std::vector<JsonValue*> m_stack;
    std::string m_error;
    bool m_haveRoot = false;
};

// Line and column (from 1) of a byte offset, counted over the given text.
struct Position {
    uint64_t line = 1;
    uint64_t column = 1;
};

void advance(Position& pos, const char* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            ++pos.line;
            pos.column = 1;
        } else {
            ++pos.column;
        }
    }
}

template <class Stream>
JsonParseResult parse(Stream& stream, const JsonLimits& limits,
                      Position (*locate)(const void*, uint64_t), const void* source) {
    JsonParseResult result;
    TreeBuilder builder(result.root, limits);
    rapidjson::Reader reader;
    rapidjson::ParseResult ok = reader.Parse<kParseFlags>(stream, builder);
    result.bytes = stream.Tell();
    if (ok) {
        result.ok = true;
        return result;
    }
    const Position pos = locate(source, ok.Offset());
    std::string problem = builder.Error().empty() ? std::string("invalid JSON: ") +
                                                        rapidjson::GetParseError_En(ok.Code())
                                                  : builder.Error();
    result.error = "line " + std::to_string(pos.line) + ", column " + std::to_string(pos.column) +
                   " (" + builder.Path() + "): " + problem;
    result.root = JsonValue{};
    return result;
}

Position locateInText(const void* source, uint64_t offset) {
    const auto* text = static_cast<const std::string_view*>(source);
    Position pos;
    advance(pos, text->data(), static_cast<size_t>(std::min<uint64_t>(offset, text->size())));
    return pos;
}

Position locateInFile(const void* source, uint64_t offset) {
    Position pos;
    std::FILE* f = std::fopen(static_cast<const std::string*>(source)->c_str(), "rb");
    if (f == nullptr) {
        return pos;
    }
    char buffer[65536];
    while (offset > 0) {
        const size_t n = std::fread(buffer, 1, std::min<uint64_t>(offset, sizeof buffer), f);
        if (n == 0) {
            break;
        }
        advance(pos, buffer, n);
        offset -= n;
    }
    std::fclose(f);
    return pos;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

JsonParseResult ParseJsonText(std::string_view text, const JsonLimits& limits) {
    if (text.size() > limits.maxFileSize) {
        JsonParseResult result;
        result.error =
            "the file is larger than the limit of " + std::to_string(limits.maxFileSize) + " bytes";
        return result;
    }
    rapidjson::MemoryStream stream(text.data(), text.size());
    return parse(stream, limits, locateInText, &text);
}

JsonParseResult ParseJsonFile(const std::string& path, const JsonLimits& limits) {
    JsonParseResult result;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        result.error = std::string("cannot open the file: ") + std::strerror(errno);
        return result;
    }
    if (std::fseek(file.get(), 0, SEEK_END) == 0) {
        const long size = std::ftell(file.get());
        if (size >= 0 && static_cast<uint64_t>(size) > limits.maxFileSize) {
            result.error = "the file is larger than the limit of " +
                           std::to_string(limits.maxFileSize) + " bytes";
            return result;
        }
        std::rewind(file.get());
    }
    std::vector<char> buffer(1 << 16);
    rapidjson::FileReadStream stream(file.get(), buffer.data(), buffer.size());
    return parse(stream, limits, locateInFile, &path);
}

} // namespace qr::dataset
