#include "host/dataset/JsonDocument.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <type_traits>
#include <unistd.h>

namespace qr::dataset {

namespace {

template <class T>
const T& orEmpty(const T* held) {
    static const T kEmpty;
    return held ? *held : kEmpty;
}

} // namespace

JsonValue::JsonValue(const JsonValue& other)
    : type(other.type), boolean(other.boolean), numbersAreIntegers(other.numbersAreIntegers),
      integer(other.integer), number(other.number) {
    switch (other.m_kind) {
    case Payload::None:
        break;
    case Payload::Text:
        Text() = other.Text();
        break;
    case Payload::Items:
        Items() = other.Items();
        break;
    case Payload::Members:
        Members() = other.Members();
        break;
    case Payload::Numbers:
        Numbers() = other.Numbers();
        break;
    case Payload::InFile:
        InFile() = other.InFile();
        break;
    }
}

JsonValue& JsonValue::operator=(const JsonValue& other) {
    if (this != &other) {
        *this = JsonValue(other);
    }
    return *this;
}

void JsonValue::take(JsonValue& other) noexcept {
    switch (other.m_kind) {
    case Payload::None:
        return;
    case Payload::Text:
        std::construct_at(&m_held.text, std::move(other.m_held.text));
        break;
    case Payload::Items:
        std::construct_at(&m_held.items, std::move(other.m_held.items));
        break;
    case Payload::Members:
        std::construct_at(&m_held.members, std::move(other.m_held.members));
        break;
    case Payload::Numbers:
        std::construct_at(&m_held.numbers, std::move(other.m_held.numbers));
        break;
    case Payload::InFile:
        std::construct_at(&m_held.inFile, std::move(other.m_held.inFile));
        break;
    }
    m_kind = other.m_kind;
    other.release();
}

void JsonValue::release() {
    switch (m_kind) {
    case Payload::None:
        return;
    case Payload::Text:
        std::destroy_at(&m_held.text);
        break;
    case Payload::Items:
        std::destroy_at(&m_held.items);
        break;
    case Payload::Members:
        std::destroy_at(&m_held.members);
        break;
    case Payload::Numbers:
        std::destroy_at(&m_held.numbers);
        break;
    case Payload::InFile:
        std::destroy_at(&m_held.inFile);
        break;
    }
    m_kind = Payload::None;
}

template <class T>
const T* JsonValue::held(Payload kind, T Held::*member) const {
    return m_kind == kind ? &(m_held.*member) : nullptr;
}

template <class T>
T& JsonValue::holding(Payload kind, T Held::*member) {
    if (m_kind != kind) {
        release();
        std::construct_at(&(m_held.*member));
        m_kind = kind;
    }
    return m_held.*member;
}

const std::string& JsonValue::Text() const {
    return orEmpty(held(Payload::Text, &Held::text));
}
std::string& JsonValue::Text() {
    return holding(Payload::Text, &Held::text);
}
const std::vector<JsonValue>& JsonValue::Items() const {
    return orEmpty(held(Payload::Items, &Held::items));
}
std::vector<JsonValue>& JsonValue::Items() {
    return holding(Payload::Items, &Held::items);
}
const std::vector<JsonMember>& JsonValue::Members() const {
    return orEmpty(held(Payload::Members, &Held::members));
}
std::vector<JsonMember>& JsonValue::Members() {
    return holding(Payload::Members, &Held::members);
}
const std::vector<double>& JsonValue::Numbers() const {
    return orEmpty(held(Payload::Numbers, &Held::numbers));
}
std::vector<double>& JsonValue::Numbers() {
    return holding(Payload::Numbers, &Held::numbers);
}
const JsonNumbersInFile& JsonValue::InFile() const {
    const auto* stored = held(Payload::InFile, &Held::inFile);
    return orEmpty(stored ? stored->get() : nullptr);
}
JsonNumbersInFile& JsonValue::InFile() {
    std::unique_ptr<JsonNumbersInFile>& stored = holding(Payload::InFile, &Held::inFile);
    if (!stored) {
        stored = std::make_unique<JsonNumbersInFile>();
    }
    return *stored;
}

size_t JsonValue::ArraySize() const {
    switch (type) {
    case Type::Numbers:
        return Numbers().size();
    case Type::NumbersInFile:
        return InFile().range.count;
    default:
        return Items().size();
    }
}

size_t JsonKeys::slotOf(std::string_view key) {
    if (key.empty()) {
        return 0;
    }
    const auto first = static_cast<unsigned char>(key.front());
    const auto last = static_cast<unsigned char>(key.back());
    return (key.size() * 31 + first * 7 + last) % kRecentSlots;
}

std::string_view JsonKeys::Intern(std::string_view key) {
    std::string_view& recent = m_recent[slotOf(key)];
    if (recent.data() != nullptr && recent == key) {
        return recent;
    }
    auto found = m_keys.find(key);
    if (found == m_keys.end()) {
        found = m_keys.emplace(key).first;
    }
    recent = *found;
    return recent;
}

const JsonValue* JsonValue::Find(std::string_view key) const {
    for (const auto& [name, value] : Members()) {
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
    case Type::String: {
        const std::string& text = Text();
        if (text.size() > 40) {
            return "\"" + text.substr(0, 40) + "...\"";
        }
        return "\"" + text + "\"";
    }
    case Type::Array:
    case Type::Numbers:
    case Type::NumbersInFile:
        return "an array";
    case Type::Object:
        return "an object";
    }
    return "a value";
}

namespace {

// Numbers come from the reader as their text, checked against the grammar,
// and are converted here: the reader's own full-precision conversion reads
// out of bounds on long mantissas with large exponents.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag |
                                 rapidjson::kParseValidateEncodingFlag |
                                 rapidjson::kParseNumbersAsStringsFlag;

std::string invalidJson(rapidjson::ParseErrorCode code) {
    return std::string("invalid JSON: ") + rapidjson::GetParseError_En(code);
}

inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
inline bool isBlank(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The first byte from p that is not a blank. Indentation is often half of
// a file, so spaces are passed eight at a time.
inline const char* skipBlankRun(const char* p, const char* end) {
    constexpr uint64_t kSpaces = 0x2020202020202020;
    for (;;) {
        if (end - p >= 8) {
            uint64_t word;
            std::memcpy(&word, p, sizeof word);
            const uint64_t other = word ^ kSpaces;
            if (other == 0) {
                p += 8;
                continue;
            }
            p += (std::endian::native == std::endian::little ? std::countr_zero(other)
                                                             : std::countl_zero(other)) /
                 8;
        }
        if (p == end || !isBlank(*p)) {
            return p;
        }
        ++p;
    }
}

// Characters a string holds as they are: printable ASCII but the quote and
// the backslash.
constexpr auto kPlainText = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x7F; ++c) {
        plain[static_cast<size_t>(c)] = c != '"' && c != '\\';
    }
    return plain;
}();

// Input streams for the reader that also let the tree builder read a run of
// numbers straight from the buffer (see TreeBuilder::StartArray): the
// reader's own number parsing, exact but character by character, is most of
// the cost of a chromatogram-heavy file.
class TextStream {
public:
    using Ch = char;
    TextStream(const char* data, size_t size) : m_begin(data), m_cur(data), m_end(data + size) {}

    Ch Peek() const { return m_cur < m_end ? *m_cur : '\0'; }
    Ch Take() { return m_cur < m_end ? *m_cur++ : '\0'; }
    size_t Tell() const { return static_cast<size_t>(m_cur - m_begin); }
    Ch* PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    size_t PutEnd(Ch*) { return 0; }

    // At least `wanted` bytes from the cursor unless the input ends first.
    void Ensure(size_t) {}
    const char* Cursor() const { return m_cur; }
    const char* End() const { return m_end; }
    void Skip(size_t n) { m_cur += n; }
    void SkipBlanks() { m_cur = skipBlankRun(m_cur, m_end); }

private:
    const char* m_begin;
    const char* m_cur;
    const char* m_end;
};

class FileStream {
public:
    using Ch = char;
    static constexpr size_t kBufferSize = 1 << 16;

    explicit FileStream(std::FILE* file) : m_file(file), m_buffer(kBufferSize) { fill(); }

    // The reader calls these for almost every byte: the buffer's end is
    // the rare case, kept out of line so that they stay small.
    Ch Peek() {
        if (m_cur < m_end) [[likely]] {
            return *m_cur;
        }
        return refill() ? *m_cur : '\0';
    }
    Ch Take() {
        if (m_cur < m_end) [[likely]] {
            return *m_cur++;
        }
        return refill() ? *m_cur++ : '\0';
    }
    size_t Tell() const { return static_cast<size_t>(m_consumed + (m_cur - m_buffer.data())); }
    Ch* PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    size_t PutEnd(Ch*) { return 0; }

    void Ensure(size_t wanted) {
        if (static_cast<size_t>(m_end - m_cur) < wanted && !m_eof) {
            digestUpTo(m_cur);
            const size_t keep = static_cast<size_t>(m_end - m_cur);
            m_consumed += static_cast<uint64_t>(m_cur - m_buffer.data());
            std::memmove(m_buffer.data(), m_cur, keep);
            m_cur = m_buffer.data();
            m_end = m_cur + keep;
            read();
        }
    }
    const char* Cursor() const { return m_cur; }
    const char* End() const { return m_end; }
    void Skip(size_t n) { m_cur += n; }
    void SkipBlanks() {
        do {
            m_cur += skipBlankRun(m_cur, m_end) - m_cur;
        } while (m_cur == m_end && refill());
    }
    bool Failed() const { return m_failed; }

    // A digest of the bytes from the cursor up to and including the one
    // at the cursor when EndDigest is called; the buffer moves and refills
    // in between, so the bytes are digested as they leave it.
    void StartDigest() {
        m_digesting = true;
        m_mark = m_cur;
        m_digest = 0;
    }
    uint32_t EndDigest() {
        digestUpTo(m_cur + 1);
        m_digesting = false;
        return m_digest;
    }
    void StopDigest() { m_digesting = false; }

private:
    void digestUpTo(const char* end) {
        if (m_digesting) {
            m_digest = DigestBytes(m_digest, m_mark, static_cast<size_t>(end - m_mark));
            m_mark = m_buffer.data();
        }
    }
    [[gnu::noinline]] bool refill() {
        if (m_eof) {
            return false;
        }
        digestUpTo(m_end);
        m_consumed += static_cast<uint64_t>(m_end - m_buffer.data());
        fill();
        return m_cur < m_end;
    }
    void fill() {
        m_cur = m_end = m_buffer.data();
        read();
    }
    // Appends to the buffer after m_end as much as fits.
    void read() {
        char* const limit = m_buffer.data() + m_buffer.size();
        while (m_end < limit && !m_eof) {
            const size_t n = std::fread(m_end, 1, static_cast<size_t>(limit - m_end), m_file);
            m_end += n;
            if (n == 0) {
                m_eof = true;
                m_failed = std::ferror(m_file) != 0;
            }
        }
    }

    std::FILE* m_file;
    std::vector<char> m_buffer;
    char* m_cur = nullptr;
    char* m_end = nullptr;
    uint64_t m_consumed = 0; // bytes before the buffer's start
    bool m_eof = false;
    bool m_failed = false;
    bool m_digesting = false;
    const char* m_mark = nullptr; // digested up to here
    uint32_t m_digest = 0;
};

// The reader's own blank skipping goes a character at a time through
// Peek and Take; a dataset file is often half indentation. Found by
// argument-dependent lookup, these take the reader's place.
void SkipWhitespace(TextStream& stream) {
    stream.SkipBlanks();
}
void SkipWhitespace(FileStream& stream) {
    stream.SkipBlanks();
}

// A JSON number read from a buffer (RFC 8259 grammar).
struct ScannedNumber {
    size_t length = 0;   // 0: no number here
    bool integer = true; // neither fraction nor exponent
    bool exact = false;  // value holds the correctly rounded double
    double value = 0;
};

// Reads the number at p. Most numbers of a dataset have at most 15 digits
// and a small exponent; their value is one exact double multiplied or
// divided by an exact power of ten, a single correctly rounded operation.
// Other numbers are marked not exact and converted by toDouble.
[[gnu::always_inline]] inline ScannedNumber scanNumber(const char* p, const char* end) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    ScannedNumber n;
    const char* q = p;
    const bool negative = q < end && *q == '-';
    q += negative ? 1 : 0;
    if (q >= end || !isDigit(*q)) {
        return n;
    }
    uint64_t mantissa = 0;
    int digits = 0;
    auto digit = [&](char c) {
        if (digits < 19) {
            mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
        }
        ++digits;
    };
    if (*q == '0') {
        ++q;
    } else {
        while (q < end && isDigit(*q)) {
            digit(*q++);
        }
    }
    int exponent = 0;
    if (q < end && *q == '.') {
        ++q;
        if (q >= end || !isDigit(*q)) {
            return n;
        }
        while (q < end && isDigit(*q)) {
            digit(*q++);
            --exponent;
        }
        n.integer = false;
    }
    if (q < end && (*q == 'e' || *q == 'E')) {
        ++q;
        const bool negativeExponent = q < end && *q == '-';
        q += q < end && (*q == '+' || *q == '-') ? 1 : 0;
        if (q >= end || !isDigit(*q)) {
            return n;
        }
        int e = 0;
        while (q < end && isDigit(*q)) {
            e = std::min(e * 10 + (*q++ - '0'), 100000);
        }
        exponent += negativeExponent ? -e : e;
        n.integer = false;
    }
    n.length = static_cast<size_t>(q - p);
    if (digits <= 19 && mantissa <= (uint64_t{1} << 53) && exponent >= -22 && exponent <= 22) {
        const double m = static_cast<double>(mantissa);
        const double v = exponent >= 0 ? m * kPowers[exponent] : m / kPowers[-exponent];
        n.value = negative ? -v : v;
        n.exact = true;
    }
    return n;
}

// The nearest double (correctly rounded, as strtod); false when the number
// is too large for a double.
bool toDouble(const char* p, size_t length, double& value) {
    const auto [end, ec] = std::from_chars(p, p + length, value);
    if (ec == std::errc() && end == p + length) {
        return true;
    }
    // Out of range: a huge number is refused, a tiny one becomes 0 or a
    // denormal, as strtod rounds it.
    const std::string copy(p, length);
    value = std::strtod(copy.c_str(), nullptr);
    return !std::isinf(value);
}

// The value of a number scanned at p, as a run of numbers stores it:
// integers that fit 64 bits (RawNumber keeps them as integers) and 0 for
// -0; false when it is too large for a double.
[[gnu::always_inline]] inline bool runValue(const char* p, const ScannedNumber& number,
                                            double& value, bool& integer) {
    double d = number.value;
    if (!number.exact && !toDouble(p, number.length, d)) {
        return false;
    }
    integer = number.integer && std::fabs(d) < 9.2e18;
    value = integer && d == 0 ? 0.0 : d;
    return true;
}

// Whether text the reader decoded holds an encoded UTF-16 surrogate (ED A0
// to ED BF). Raw surrogate bytes in the file fail the reader's encoding
// check, so these come from an escape.
bool holdsSurrogate(const char* s, size_t length) {
    const char* const end = s + length;
    for (const char* p = s;
         (p = static_cast<const char*>(std::memchr(p, '\xED', static_cast<size_t>(end - p))));
         ++p) {
        if (p + 1 < end && static_cast<unsigned char>(p[1]) >= 0xA0) {
            return true;
        }
    }
    return false;
}

// Builds the tree from the reader's events. The values of the containers
// being read wait on three stacks (members, elements, packed numbers); a
// container takes its own off the stack when it closes, into a vector of
// exactly their number, and is then placed in its parent.
template <class Stream>
class TreeBuilder final
    : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder<Stream>>,
      public JsonOpenPath {
public:
    TreeBuilder(JsonValue& root, JsonKeys& keys, const JsonLimits& limits, Stream& stream,
                JsonObjectSink* sink, std::shared_ptr<const PointFile> file)
        : m_root(root), m_keys(keys), m_limits(limits), m_stream(stream), m_sink(sink),
          m_file(std::move(file)) {}

    size_t Depth() const override { return m_frames.size(); }
    std::span<const JsonMember> MembersAt(size_t level) const override {
        const Frame& f = m_frames.at(level);
        if (f.type != JsonValue::Type::Object) {
            return {};
        }
        return std::span<const JsonMember>(m_members).subspan(f.start, f.count);
    }
    size_t IndexAt(size_t level) const override { return m_frames.at(level).count; }

    bool Null() { return place(JsonValue{}); }
    bool Bool(bool b) {
        JsonValue v;
        v.type = JsonValue::Type::Bool;
        v.boolean = b;
        return place(std::move(v));
    }
    // A number as written (the reader has checked the grammar): integers
    // that fit 64 bits stay integers, any other number is the nearest double.
    bool RawNumber(const char* s, rapidjson::SizeType length, bool) {
        const ScannedNumber n = scanNumber(s, s + length);
        if (n.integer && n.exact) {
            return integer(static_cast<int64_t>(n.value));
        }
        if (n.integer) {
            int64_t i = 0;
            const auto [end, ec] = std::from_chars(s, s + length, i);
            if (ec == std::errc() && end == s + length) {
                return integer(i);
            }
        }
        double d = n.value;
        if (!n.exact && !toDouble(s, length, d)) {
            return fail(invalidJson(rapidjson::kParseErrorNumberTooBig));
        }
        return real(d);
    }
    bool String(const char* s, rapidjson::SizeType length, bool) {
        if (length > m_limits.maxStringLength) {
            return fail("a string is longer than the limit of " +
                        std::to_string(m_limits.maxStringLength) + " bytes");
        }
        if (holdsSurrogate(s, length)) {
            return refuseSurrogate();
        }
        JsonValue v;
        v.type = JsonValue::Type::String;
        v.Text().assign(s, length);
        return place(std::move(v));
    }
    bool StartObject() {
        if (!open(JsonValue::Type::Object)) {
            return false;
        }
        readFirstMembers(m_frames.back());
        return true;
    }
    bool Key(const char* s, rapidjson::SizeType length, bool) {
        if (holdsSurrogate(s, length)) {
            return refuseSurrogate();
        }
        Frame& top = m_frames.back();
        if (top.count >= m_limits.maxElements) {
            return fail("an object has more than " + std::to_string(m_limits.maxElements) +
                        " members");
        }
        ++top.count;
        m_members.emplace_back(m_keys.Intern(std::string_view(s, length)), JsonValue{});
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(JsonValue::Type::Numbers); }
    bool EndArray(rapidjson::SizeType) { return close(); }

    const std::string& Error() const { return m_error; }
    // A lone surrogate escape stopped the parse.
    bool RefusedSurrogate() const { return m_refusedSurrogate; }

    // The path of the innermost open value, for messages: an open object's
    // members are the last `count` on the member stack, its last key the
    // member being read; an array's count is the index of the element
    // being read.
    std::string Path() const {
        std::string path = "$";
        for (const Frame& f : m_frames) {
            if (f.type == JsonValue::Type::Object) {
                if (f.count > 0) {
                    path += '.';
                    path += m_members[f.start + f.count - 1].name;
                }
            } else {
                path += "[" + std::to_string(f.count) + "]";
            }
        }
        return path;
    }

private:
    // A container being read: its kind (Numbers while every element so far
    // is a number), where its values start on their stack, how many it has.
    struct Frame {
        JsonValue::Type type;
        size_t start;
        size_t count;
        bool integers;
        // Numbers left in the file: they wait on the stack only until the
        // array closes. The array's `[` is at `offset`.
        bool inFile;
        uint64_t offset;
    };

    // After the reader gave the first number of an array, reads the
    // following ", number" pairs straight from the stream, as long as each
    // number is followed by a comma or the closing bracket. The stream is
    // left on that comma or bracket, where the reader goes on as if it had
    // read the numbers itself; anything else (another kind of value, bad
    // syntax, a number cut by the buffer's end) is left to the reader.
    bool readMoreNumbers(Frame& array) {
        for (;;) {
            m_stream.Ensure(kLookahead);
            const char* const p = m_stream.Cursor();
            const char* const end = m_stream.End();
            const char* q = p;
            while (q < end && isBlank(*q)) {
                ++q;
            }
            if (q == end || *q != ',') {
                return true;
            }
            ++q;
            while (q < end && isBlank(*q)) {
                ++q;
            }
            ScannedNumber number = scanNumber(q, end);
            const size_t length = number.length;
            if (length == 0 || length > kLongestFastNumber) {
                return true;
            }
            const char* r = q + length;
            while (r < end && isBlank(*r)) {
                ++r;
            }
            if (r == end || (*r != ',' && *r != ']')) {
                return true;
            }
            double d = 0;
            bool integer = false;
            if (!runValue(q, number, d, integer)) {
                return fail(invalidJson(rapidjson::kParseErrorNumberTooBig));
            }
            if (!pushNumber(array, d, integer)) {
                return false;
            }
            m_stream.Skip(static_cast<size_t>(r - p));
            if (*r == ']') {
                return true;
            }
        }
    }

    // Members read straight from the stream, as readMoreNumbers reads
    // numbers: the reader's character-by-character strings are most of the
    // cost of a file of small objects. Only what the reader would surely
    // take as it is gets read here (see plainMember); anything else stops
    // the run where the reader, in the state it expects, goes on and
    // reports a problem as it always did.
    //
    // The reader tells of an object or array before it takes its opening or
    // closing bracket (`untaken` is then 1), so a run leaves the stream that
    // much before where the reader is to go on.
    //
    // At an object's opening brace, where the reader wants a key or the
    // closing brace: each member read is followed by the brace, or by a
    // comma and the next key's quote, where the reader goes on.
    void readFirstMembers(Frame& object) {
        const size_t untaken = 1;
        for (;;) {
            m_stream.Ensure(kMemberLookahead);
            const char* const p = m_stream.Cursor() + untaken;
            const char* const end = m_stream.End();
            std::string_view key;
            JsonValue value;
            const char* const r = memberEnd(p, end, key, value);
            if (r == nullptr) {
                return;
            }
            const char* next = r;
            if (*r == ',') {
                next = skipBlanks(r + 1, end);
                if (next == end || *next != '"') {
                    return;
                }
            }
            addMember(object, key, std::move(value));
            m_stream.Skip(static_cast<size_t>(next - p));
            if (*r == '}') {
                return;
            }
        }
    }

    // After a member's value, where the reader wants a comma or the closing
    // brace: reads `, member` pairs and leaves the stream on the comma or
    // brace after the last.
    void readMoreMembers(Frame& object, size_t untaken) {
        for (;;) {
            m_stream.Ensure(kMemberLookahead);
            const char* const p = m_stream.Cursor() + untaken;
            const char* const end = m_stream.End();
            const char* const q = skipBlanks(p, end);
            if (q == end || *q != ',') {
                return;
            }
            std::string_view key;
            JsonValue value;
            const char* const r = memberEnd(q + 1, end, key, value);
            if (r == nullptr) {
                return;
            }
            addMember(object, key, std::move(value));
            m_stream.Skip(static_cast<size_t>(r - p));
            if (*r == '}') {
                return;
            }
        }
    }

    void addMember(Frame& object, std::string_view key, JsonValue&& value) {
        ++object.count;
        m_members.emplace_back(m_keys.Intern(key), std::move(value));
    }

    // Reads a plain member at p (after blanks) and the blanks after it; gives
    // where the comma or closing brace that follows it is, or null.
    const char* memberEnd(const char* p, const char* end, std::string_view& key,
                          JsonValue& value) const {
        if (m_frames.back().count >= m_limits.maxElements) {
            return nullptr;
        }
        const char* q = plainMember(skipBlanks(p, end), end, key, value);
        if (q == nullptr) {
            return nullptr;
        }
        q = skipBlanks(q, end);
        return q != end && (*q == ',' || *q == '}') ? q : nullptr;
    }

    // `"key": value` at p, the key printable ASCII without escapes, the
    // value a plain string, an exactly read number or a literal; gives the
    // end of the value's text, or null for anything else.
    const char* plainMember(const char* p, const char* end, std::string_view& key,
                            JsonValue& value) const {
        if (p == end || *p != '"') {
            return nullptr;
        }
        const char* q = p + 1;
        while (q < end && kPlainText[static_cast<unsigned char>(*q)]) {
            ++q;
        }
        if (q == end || *q != '"') {
            return nullptr;
        }
        key = std::string_view(p + 1, static_cast<size_t>(q - p - 1));
        q = skipBlanks(q + 1, end);
        if (q == end || *q != ':') {
            return nullptr;
        }
        return plainScalar(skipBlanks(q + 1, end), end, value);
    }

    static const char* skipBlanks(const char* p, const char* end) { return skipBlankRun(p, end); }

    const char* plainScalar(const char* p, const char* end, JsonValue& value) const {
        if (p == end) {
            return nullptr;
        }
        if (*p == '"') {
            value.type = JsonValue::Type::String;
            return plainText(p, end, value.Text());
        }
        if (*p == '-' || isDigit(*p)) {
            const ScannedNumber n = scanNumber(p, end);
            if (n.length == 0 || !n.exact) {
                return nullptr;
            }
            // As RawNumber reads them.
            if (n.integer) {
                value.type = JsonValue::Type::Integer;
                value.integer = static_cast<int64_t>(n.value);
            } else {
                value.type = JsonValue::Type::Double;
                value.number = n.value;
            }
            return p + n.length;
        }
        if (const char* after = literal(p, end, "true")) {
            value.type = JsonValue::Type::Bool;
            value.boolean = true;
            return after;
        }
        if (const char* after = literal(p, end, "false")) {
            value.type = JsonValue::Type::Bool;
            return after;
        }
        if (const char* after = literal(p, end, "null")) {
            return after;
        }
        return nullptr;
    }

    // The end of `word` when the text at p starts with it, or null.
    template <size_t N>
    static const char* literal(const char* p, const char* end, const char (&word)[N]) {
        constexpr size_t length = N - 1;
        return static_cast<size_t>(end - p) >= length && std::memcmp(p, word, length) == 0
                   ? p + length
                   : nullptr;
    }

    // The string at p decoded into `text` when it is printable ASCII with
    // only single-character escapes (a \u escape or any other byte is left
    // to the reader, which validates UTF-8 and pairs surrogates) and within
    // the length limit; gives the end of its text, or null.
    const char* plainText(const char* p, const char* end, std::string& text) const {
        // The length first, then the text in place: notes of kilobytes
        // with an escape a line are not copied piece by piece.
        size_t length = 0;
        const char* q = p + 1;
        for (; q < end && *q != '"'; ++q, ++length) {
            if (!kPlainText[static_cast<unsigned char>(*q)]) {
                if (*q != '\\' || q + 1 == end || unescape(q[1]) == '\0') {
                    return nullptr;
                }
                ++q;
            }
        }
        if (q == end || length > m_limits.maxStringLength) {
            return nullptr;
        }
        text.resize(length);
        char* out = text.data();
        for (const char* r = p + 1; r < q; ++r) {
            *out++ = *r == '\\' ? unescape(*++r) : *r;
        }
        return q + 1;
    }

    static char unescape(char c) {
        switch (c) {
        case '"':
        case '\\':
        case '/':
            return c;
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        default:
            return '\0';
        }
    }

    // Long strings (a sample's acquisition record runs to kilobytes) are
    // read here too, so the window is generous.
    static constexpr size_t kMemberLookahead = 16 << 10;
    static constexpr size_t kLongestFastNumber = 64;
    // Fewer numbers stay in memory: as doubles they cost less than the
    // record of where they lie.
    static constexpr size_t kFewestInFile = 16;
    static constexpr size_t kLookahead = 256;

    bool integer(int64_t i) {
        if (Frame* top = packedTop()) {
            return pushNumber(*top, static_cast<double>(i), true) && readMoreNumbers(*top);
        }
        JsonValue v;
        v.type = JsonValue::Type::Integer;
        v.integer = i;
        return place(std::move(v));
    }

    bool real(double d) {
        if (Frame* top = packedTop()) {
            return pushNumber(*top, d, false) && readMoreNumbers(*top);
        }
        JsonValue v;
        v.type = JsonValue::Type::Double;
        v.number = d;
        return place(std::move(v));
    }

    // The reader refuses a high surrogate escape without its low half but
    // writes a lone low one (\udc00) out as the bytes of an encoded
    // surrogate, which is not UTF-8.
    bool refuseSurrogate() {
        m_refusedSurrogate = true;
        return fail(invalidJson(rapidjson::kParseErrorStringUnicodeSurrogateInvalid));
    }

    Frame* packedTop() {
        if (m_frames.empty() || m_frames.back().type != JsonValue::Type::Numbers) {
            return nullptr;
        }
        return &m_frames.back();
    }

    [[gnu::always_inline]] bool pushNumber(Frame& array, double d, bool isInteger) {
        if (array.count >= m_limits.maxElements) {
            return fail("an array has more than " + std::to_string(m_limits.maxElements) +
                        " elements");
        }
        ++array.count;
        m_numbers.push_back(d);
        array.integers = array.integers && isInteger;
        return true;
    }

    // An array that receives something other than a number stops being packed.
    void unpack(Frame& array) {
        if (array.inFile) {
            array.inFile = false;
            endDigest();
        }
        const size_t start = m_items.size();
        for (size_t i = array.start; i < m_numbers.size(); ++i) {
            JsonValue v;
            if (array.integers) {
                v.type = JsonValue::Type::Integer;
                // An integer near INT64_MAX was packed as 2^63, which
                // int64_t cannot hold.
                v.integer = m_numbers[i] < 0x1p63 ? static_cast<int64_t>(m_numbers[i]) : INT64_MAX;
            } else {
                v.type = JsonValue::Type::Double;
                v.number = m_numbers[i];
            }
            m_items.push_back(std::move(v));
        }
        m_numbers.resize(array.start);
        array.type = JsonValue::Type::Array;
        array.start = start;
    }

    // `untaken`: the reader has yet to take the closing bracket of `v`.
    bool place(JsonValue&& v, size_t untaken = 0) {
        if (m_frames.empty()) {
            if (m_haveRoot) {
                return false;
            }
            m_root = std::move(v);
            m_haveRoot = true;
            return true;
        }
        Frame& top = m_frames.back();
        if (top.type == JsonValue::Type::Object) {
            m_members.back().value = std::move(v);
            readMoreMembers(top, untaken);
            return true;
        }
        if (top.type == JsonValue::Type::Numbers) {
            unpack(top);
        }
        if (top.count >= m_limits.maxElements) {
            return fail("an array has more than " + std::to_string(m_limits.maxElements) +
                        " elements");
        }
        ++top.count;
        m_items.push_back(std::move(v));
        return true;
    }

    bool open(JsonValue::Type type) {
        if (m_frames.size() >= m_limits.maxDepth) {
            return fail("nesting is deeper than the limit of " + std::to_string(m_limits.maxDepth) +
                        " levels");
        }
        if (Frame* top = packedTop()) {
            unpack(*top);
        }
        const size_t start = type == JsonValue::Type::Object ? m_members.size() : m_numbers.size();
        const bool inFile = type == JsonValue::Type::Numbers && keepInFile();
        m_frames.push_back(Frame{type, start, 0, true, inFile, inFile ? m_stream.Tell() : 0});
        if constexpr (std::is_same_v<Stream, FileStream>) {
            if (inFile) {
                m_stream.StartDigest();
            }
        }
        return true;
    }

    void endDigest() {
        if constexpr (std::is_same_v<Stream, FileStream>) {
            m_stream.StopDigest();
        }
    }

    bool keepInFile() {
        if constexpr (std::is_same_v<Stream, FileStream>) {
            return m_file != nullptr && m_sink != nullptr && m_sink->KeepNumbersInFile(*this);
        } else {
            return false;
        }
    }

    // The closing array's numbers, left in the file: the reader is on its `]`.
    void keepInFile(const Frame& f, JsonValue& v) {
        if constexpr (std::is_same_v<Stream, FileStream>) {
            JsonNumbersInFile& stored = v.InFile();
            stored.file = m_file;
            stored.range.offset = f.offset;
            stored.range.length = m_stream.Tell() + 1 - f.offset;
            stored.range.count = f.count;
            stored.range.digest = m_stream.EndDigest();
            const std::span<const double> values(m_numbers.data() + f.start, f.count);
            const auto negative =
                std::find_if(values.begin(), values.end(), [](double d) { return d < 0; });
            if (negative != values.end()) {
                stored.belowZero = static_cast<size_t>(negative - values.begin());
                stored.belowZeroValue = *negative;
            }
            const auto decrease = std::adjacent_find(values.begin(), values.end(),
                                                     [](double a, double b) { return b < a; });
            if (decrease != values.end()) {
                stored.decrease = static_cast<size_t>(decrease - values.begin()) + 1;
            }
            if (!values.empty()) {
                stored.first = values.front();
                stored.last = values.back();
            }
            m_numbers.resize(f.start);
        }
    }

    template <class T>
    static void takeFrom(std::vector<T>& stack, size_t start, std::vector<T>& to) {
        to.assign(std::make_move_iterator(stack.begin() + static_cast<std::ptrdiff_t>(start)),
                  std::make_move_iterator(stack.end()));
        stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(start), stack.end());
    }

    bool close() {
        const Frame f = m_frames.back();
        m_frames.pop_back();
        JsonValue v;
        v.type = f.type;
        if (f.type == JsonValue::Type::Object) {
            takeFrom(m_members, f.start, v.Members());
            if (m_sink != nullptr) {
                m_sink->ObjectClosed(v, *this);
            }
        } else if (f.type == JsonValue::Type::Array) {
            takeFrom(m_items, f.start, v.Items());
        } else if (f.inFile && f.count >= kFewestInFile) {
            v.type = JsonValue::Type::NumbersInFile;
            keepInFile(f, v);
        } else {
            if (f.inFile) {
                endDigest();
            }
            takeFrom(m_numbers, f.start, v.Numbers());
            v.numbersAreIntegers = f.integers;
        }
        return place(std::move(v), 1);
    }

    bool fail(std::string message) {
        if (m_error.empty()) {
            m_error = std::move(message);
        }
        return false;
    }

    JsonValue& m_root;
    JsonKeys& m_keys;
    const JsonLimits& m_limits;
    Stream& m_stream;
    JsonObjectSink* m_sink;
    std::shared_ptr<const PointFile> m_file; // null when parsing text
    std::vector<Frame> m_frames;
    std::vector<JsonMember> m_members;
    std::vector<JsonValue> m_items;
    std::vector<double> m_numbers;
    std::string m_error;
    bool m_refusedSurrogate = false;
    bool m_haveRoot = false;
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The text parsed, read again for a message: Pieces hands the bytes before
// `end` to read(data, size) in pieces, in order, while it returns true.
class TextSource {
public:
    explicit TextSource(std::string_view text) : m_text(text) {}

    template <class Read>
    void Pieces(uint64_t end, Read read) const {
        read(m_text.data(), static_cast<size_t>(std::min<uint64_t>(end, m_text.size())));
    }

private:
    std::string_view m_text;
};

class FileSource {
public:
    explicit FileSource(const std::string& path) : m_path(path) {}

    template <class Read>
    void Pieces(uint64_t end, Read read) const {
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(m_path.c_str(), "rb"));
        if (!file) {
            return;
        }
        char buffer[65536];
        for (uint64_t at = 0; at < end;) {
            const size_t n =
                std::fread(buffer, 1, std::min<uint64_t>(end - at, sizeof buffer), file.get());
            if (n == 0 || !read(buffer, n)) {
                return;
            }
            at += n;
        }
    }

private:
    const std::string& m_path;
};

// Line and column (from 1) of a byte offset.
struct Position {
    uint64_t line = 1;
    uint64_t column = 1;
};

template <class Source>
Position locate(const Source& source, uint64_t offset) {
    Position pos;
    source.Pieces(offset, [&pos](const char* data, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            if (data[i] == '\n') {
                ++pos.line;
                pos.column = 1;
            } else {
                ++pos.column;
            }
        }
        return true;
    });
    return pos;
}

// The offset of the first \u escape of a lone low surrogate before `end`.
// The text before the string that holds it is valid JSON, where a backslash
// is found only in strings, and a high surrogate's escape is always
// followed by its low half's.
template <class Source>
uint64_t loneSurrogateEscape(const Source& source, uint64_t end) {
    uint64_t at = 0;
    uint64_t escape = 0;
    bool backslash = false;
    bool afterHigh = false;
    int hexLeft = 0;
    unsigned unit = 0;
    source.Pieces(end, [&](const char* data, size_t size) {
        for (size_t i = 0; i < size; ++i, ++at) {
            const char c = data[i];
            if (hexLeft > 0) {
                unit =
                    unit * 16 + static_cast<unsigned>(isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
                if (--hexLeft == 0) {
                    if (unit >= 0xDC00 && unit <= 0xDFFF && !afterHigh) {
                        return false;
                    }
                    afterHigh = unit >= 0xD800 && unit <= 0xDBFF;
                }
            } else if (backslash) {
                backslash = false;
                hexLeft = c == 'u' ? 4 : 0;
                unit = 0;
            } else if (c == '\\') {
                backslash = true;
                escape = at;
            }
        }
        return true;
    });
    return escape;
}

template <class Stream, class Source>
JsonParseResult parse(Stream& stream, const JsonLimits& limits, const Source& source,
                      JsonObjectSink* sink, std::shared_ptr<const PointFile> file = nullptr) {
    JsonParseResult result;
    TreeBuilder<Stream> builder(result.root, *result.keys, limits, stream, sink, std::move(file));
    rapidjson::Reader reader;
    rapidjson::ParseResult ok = reader.Parse<kParseFlags>(stream, builder);
    result.bytes = stream.Tell();
    if (ok) {
        result.ok = true;
        return result;
    }
    uint64_t offset = ok.Offset();
    if (builder.RefusedSurrogate()) {
        offset = loneSurrogateEscape(source, offset);
    }
    const Position pos = locate(source, offset);
    const std::string problem = builder.Error().empty() ? invalidJson(ok.Code()) : builder.Error();
    result.error = "line " + std::to_string(pos.line) + ", column " + std::to_string(pos.column) +
                   " (" + builder.Path() + "): " + problem;
    result.root = JsonValue{};
    return result;
}

} // namespace

JsonParseResult ParseJsonText(std::string_view text, const JsonLimits& limits,
                              JsonObjectSink* sink) {
    if (text.size() > limits.maxFileSize) {
        JsonParseResult result;
        result.error =
            "the file is larger than the limit of " + std::to_string(limits.maxFileSize) + " bytes";
        return result;
    }
    TextStream stream(text.data(), text.size());
    return parse(stream, limits, TextSource(text), sink);
}

JsonParseResult ParseJsonFile(const std::string& path, const JsonLimits& limits,
                              JsonObjectSink* sink) {
    JsonParseResult result;
    // The parse reads the file the points are read back from, through a
    // descriptor of its own (pread ignores the shared offset).
    const std::shared_ptr<const PointFile> points = PointFile::Open(path);
    const int fd = points ? ::dup(points->Descriptor()) : -1;
    std::unique_ptr<std::FILE, FileCloser> file(fd >= 0 ? ::fdopen(fd, "rb") : nullptr);
    if (!file) {
        result.error = std::string("cannot open the file: ") + std::strerror(errno);
        if (fd >= 0) {
            ::close(fd);
        }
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
    FileStream stream(file.get());
    result = parse(stream, limits, FileSource(path), sink, points);
    if (stream.Failed()) {
        result = JsonParseResult{};
        result.error = std::string("cannot read the file: ") + std::strerror(EIO);
    }
    return result;
}

bool ReadNumberArray(std::string_view text, std::vector<double>& values) {
    values.clear();
    const char* p = text.data();
    const char* const end = p + text.size();
    auto skipBlanks = [&] {
        while (p < end && isBlank(*p)) {
            ++p;
        }
    };
    skipBlanks();
    if (p == end || *p++ != '[') {
        return false;
    }
    skipBlanks();
    if (p < end && *p == ']') {
        ++p;
    } else {
        for (;;) {
            const ScannedNumber number = scanNumber(p, end);
            double d = 0;
            bool integer = false;
            if (number.length == 0 || !runValue(p, number, d, integer)) {
                return false;
            }
            values.push_back(d);
            p += number.length;
            skipBlanks();
            if (p == end || (*p != ',' && *p != ']')) {
                return false;
            }
            if (*p++ == ']') {
                break;
            }
            skipBlanks();
        }
    }
    skipBlanks();
    return p == end;
}

} // namespace qr::dataset
