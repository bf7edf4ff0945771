// A compact JSON document tree for the dataset loader: read in one streaming
// pass (the file is never held in memory whole), with arrays of numbers kept
// packed as doubles so that chromatograms cost eight bytes a point. Nesting
// depth, string length and element counts are capped; a value that breaks a
// cap or the JSON grammar gives a message with its line, column and path.
#pragma once

#include "host/dataset/PointFile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qr::dataset {

struct JsonLimits {
    size_t maxDepth = 64;
    size_t maxStringLength = 16u << 20;
    size_t maxElements = 16u << 20; // per array or object
    uint64_t maxFileSize = 4ull << 30;
};

struct JsonMember;

// An array of numbers the parse left in the file (JsonObjectSink::
// KeepNumbersInFile): where it lies, and what the loader checks of its
// numbers, gathered while they passed.
struct JsonNumbersInFile {
    static constexpr size_t kNone = SIZE_MAX;

    std::shared_ptr<const PointFile> file;
    NumberRange range;
    double first = 0;
    double last = 0;
    size_t belowZero = kNone; // the first number below 0
    double belowZeroValue = 0;
    size_t decrease = kNone; // the first number below the one before it
};

// One value of the tree. A dataset file holds hundreds of thousands of
// values, most of them read into the model a moment later, so a value holds
// its payload itself (a string, elements, members or packed numbers, sized
// exactly when its container closes) rather than through an allocation of
// its own: a short string costs no allocation at all, a container only
// that of its contents, and the loader moves the payload out as it is.
class JsonValue {
public:
    enum class Type : uint8_t {
        Null,
        Bool,
        Integer,
        Double,
        String,
        Array,
        Object,
        Numbers,
        NumbersInFile
    };

    Type type = Type::Null;
    bool boolean = false;
    // Type::Numbers: an array whose elements are all numbers.
    bool numbersAreIntegers = true;
    int64_t integer = 0;
    double number = 0;

    JsonValue() = default;
    JsonValue(const JsonValue& other);
    // Most values are scalars: their moves and destruction stay inline.
    JsonValue(JsonValue&& other) noexcept
        : type(other.type), boolean(other.boolean), numbersAreIntegers(other.numbersAreIntegers),
          integer(other.integer), number(other.number) {
        if (other.m_kind != Payload::None) {
            take(other);
        }
    }
    JsonValue& operator=(const JsonValue& other);
    JsonValue& operator=(JsonValue&& other) noexcept {
        if (this != &other) {
            if (m_kind != Payload::None) {
                release();
            }
            type = other.type;
            boolean = other.boolean;
            numbersAreIntegers = other.numbersAreIntegers;
            integer = other.integer;
            number = other.number;
            if (other.m_kind != Payload::None) {
                take(other);
            }
        }
        return *this;
    }
    ~JsonValue() {
        if (m_kind != Payload::None) {
            release();
        }
    }

    bool IsNumber() const { return type == Type::Integer || type == Type::Double; }
    bool IsArray() const {
        return type == Type::Array || type == Type::Numbers || type == Type::NumbersInFile;
    }
    size_t ArraySize() const;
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
    const JsonNumbersInFile& InFile() const;
    JsonNumbersInFile& InFile();

    const JsonValue* Find(std::string_view key) const;
    // A short description for messages: "x" quoted, numbers as written, "an object".
    std::string Describe() const;

private:
    enum class Payload : uint8_t { None, Text, Items, Members, Numbers, InFile };

    // The payload of the kind m_kind names, constructed in place; the
    // value's special members construct and destroy it. The rare record of
    // numbers left in the file, larger than the rest, is held apart.
    union Held {
        Held() {}
        ~Held() {}
        std::string text;
        std::vector<JsonValue> items;
        std::vector<JsonMember> members;
        std::vector<double> numbers;
        std::unique_ptr<JsonNumbersInFile> inFile;
    };

    template <class T>
    const T* held(Payload kind, T Held::*member) const;
    template <class T>
    T& holding(Payload kind, T Held::*member);
    // Takes other's payload, leaving other without one.
    void take(JsonValue& other) noexcept;
    void release();

    Payload m_kind = Payload::None;
    Held m_held;
};

// Member names, each kept once for the whole document: a dataset file
// repeats a few dozen keys hundreds of thousands of times, so the last key
// seen of each length and first and last character is tried before the
// set is searched.
class JsonKeys {
public:
    JsonKeys() = default;
    // The recent keys point into this object's own set.
    JsonKeys(const JsonKeys&) = delete;
    JsonKeys& operator=(const JsonKeys&) = delete;

    // The kept copy of `key`; its text is terminated, so data() is a C string.
    std::string_view Intern(std::string_view key);

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    static constexpr size_t kRecentSlots = 256;
    static size_t slotOf(std::string_view key);

    std::unordered_set<std::string, Hash, std::equal_to<>> m_keys;
    std::array<std::string_view, kRecentSlots> m_recent{};
};

struct JsonMember {
    JsonMember(std::string_view memberName, JsonValue&& memberValue)
        : name(memberName), value(std::move(memberValue)) {}
    std::string_view name; // kept by the document's JsonKeys
    JsonValue value;
};

struct JsonParseResult {
    bool ok = false;
    // The member names of `root`; declared first, so it outlives the tree.
    std::shared_ptr<JsonKeys> keys = std::make_shared<JsonKeys>();
    JsonValue root;
    std::string error; // "line L, column C ($.path): problem" when not ok
    uint64_t bytes = 0;
};

// The containers open around a value being read, from the root in.
class JsonOpenPath {
public:
    virtual ~JsonOpenPath() = default;
    virtual size_t Depth() const = 0;
    // The members read so far of the object open at `level`, the last
    // one being the member being read; empty for an array.
    virtual std::span<const JsonMember> MembersAt(size_t level) const = 0;
    // The index of the element being read of the array open at `level`.
    virtual size_t IndexAt(size_t level) const = 0;
};

// Told of each object as it closes, before it goes into its container; it
// may take the object's content and leave any value in its place, so a
// reader can turn parts of a large file into its own records while the
// rest is still read.
class JsonObjectSink {
public:
    virtual ~JsonObjectSink() = default;
    virtual void ObjectClosed(JsonValue& object, const JsonOpenPath& within) = 0;
    // Asked as an array opens in a file being parsed (never for text): true
    // leaves the array's numbers in the file when it holds only numbers,
    // at least 16 of them, the value then being a Type::NumbersInFile.
    virtual bool KeepNumbersInFile(const JsonOpenPath& within) {
        (void)within;
        return false;
    }
};

// Reads a file; errors name the problem but not the file (the caller adds it).
JsonParseResult ParseJsonFile(const std::string& path, const JsonLimits& limits = {},
                              JsonObjectSink* sink = nullptr);
JsonParseResult ParseJsonText(std::string_view text, const JsonLimits& limits = {},
                              JsonObjectSink* sink = nullptr);

// The numbers of the JSON array `text` (from its `[` to its `]`), each
// converted as the parse converts a run of numbers; false when the text is
// anything else.
bool ReadNumberArray(std::string_view text, std::vector<double>& values);

} // namespace qr::dataset
