// A compact JSON document tree for the dataset loader: read in one streaming
// pass (the file is never held in memory whole), with arrays of numbers kept
// packed as doubles so that chromatograms cost eight bytes a point. Nesting
// depth, string length and element counts are capped; a value that breaks a
// cap or the JSON grammar gives a message with its line, column and path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace qr::dataset {

struct JsonLimits {
    size_t maxDepth = 64;
    size_t maxStringLength = 16u << 20;
    size_t maxElements = 16u << 20; // per array or object
    uint64_t maxFileSize = 4ull << 30;
};

struct JsonMember;

// One value of the tree. A dataset file holds hundreds of thousands of
// values, so a value is small: the scalars, and one payload for the kind
// that has one (a string, elements, members or packed numbers), sized
// exactly when its container closes.
class JsonValue {
public:
    enum class Type : uint8_t { Null, Bool, Integer, Double, String, Array, Object, Numbers };

    Type type = Type::Null;
    bool boolean = false;
    // Type::Numbers: an array whose elements are all numbers.
    bool numbersAreIntegers = true;
    int64_t integer = 0;
    double number = 0;

    bool IsNumber() const { return type == Type::Integer || type == Type::Double; }
    bool IsArray() const { return type == Type::Array || type == Type::Numbers; }
    size_t ArraySize() const { return type == Type::Numbers ? Numbers().size() : Items().size(); }
    double AsDouble() const {
        return type == Type::Integer ? static_cast<double>(integer) : number;
    }

    // The payload; the const forms give an empty one for a value of another
    // kind, the others make the value hold that kind.
    const std::string& Text() const;
    std::string& Text();
    const std::vector<JsonValue>& Items() const;
    std::vector<JsonValue>& Items();
    // An object's members in file order.
    const std::vector<JsonMember>& Members() const;
    std::vector<JsonMember>& Members();
    const std::vector<double>& Numbers() const;
    std::vector<double>& Numbers();

    const JsonValue* Find(std::string_view key) const;
    // A short description for messages: "x" quoted, numbers as written, "an object".
    std::string Describe() const;

private:
    std::variant<std::monostate, std::string, std::vector<JsonValue>, std::vector<JsonMember>,
                 std::vector<double>>
        m_payload;
};

struct JsonMember {
    JsonMember(std::string memberName, JsonValue memberValue)
        : name(std::move(memberName)), value(std::move(memberValue)) {}
    std::string name;
    JsonValue value;
};

struct JsonParseResult {
    bool ok = false;
    JsonValue root;
    std::string error; // "line L, column C ($.path): problem" when not ok
    uint64_t bytes = 0;
};

// Reads a file; errors name the problem but not the file (the caller adds it).
JsonParseResult ParseJsonFile(const std::string& path, const JsonLimits& limits = {});
JsonParseResult ParseJsonText(std::string_view text, const JsonLimits& limits = {});

} // namespace qr::dataset
