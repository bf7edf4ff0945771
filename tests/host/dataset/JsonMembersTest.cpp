// Object members: plain ones are read straight from the read buffer, the
// rest by the JSON reader, and which of the two reads a member must never
// show. Each case runs as text, as a file, and as a file with the case
// moved across the end of the file reader's 64 KiB buffer at every byte.
#include "host/dataset/JsonDocument.h"
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

using namespace qr::dataset;

namespace {

constexpr size_t kBuffer = 64 << 10;

// `check(result, linesBefore)` on the text as it is and from files in which
// it follows enough newlines to put each of its bytes first after the
// buffer's end.
template <class Check>
void everywhere(const std::string& text, const JsonLimits& limits, Check check) {
    check(ParseJsonText(text, limits), 0);
    qr::test::TempDir dir;
    for (size_t split = 0; split <= text.size(); ++split) {
        const size_t lines = kBuffer - split;
        qr::test::WriteFile(dir.file("m.json"), std::string(lines, '\n') + text);
        check(ParseJsonFile(dir.file("m.json"), limits), lines);
    }
}

struct Refusal {
    std::string text;
    size_t line;
    std::string rest; // the message after "line L, "
    size_t maxStringLength = JsonLimits{}.maxStringLength;
    size_t maxElements = JsonLimits{}.maxElements;
};

} // namespace

// Malformed members after a plain one: the problem and its place are the
// reader's, as if it had read every member.
TEST(JsonMembers, MalformedMembersAreRefusedAtTheirPlace) {
    const std::string bad = "invalid JSON: ";
    const Refusal cases[] = {
        {R"({"a": 1, "b": 2,})", 1,
         "column 17 ($.b): " + bad + "Missing a name for object member."},
        {R"({"a": 1, , "b": 2})", 1,
         "column 10 ($.a): " + bad + "Missing a name for object member."},
        {R"({"a": 1,})", 1, "column 9 ($.a): " + bad + "Missing a name for object member."},
        {R"({"a": 1, "b": {"c": 2,}})", 1,
         "column 23 ($.b.c): " + bad + "Missing a name for object member."},
        {R"({"a": 1, "b" 2})", 1,
         "column 14 ($.b): " + bad + "Missing a colon after a name of object member."},
        {R"({"a": 1 "b": 2})", 1,
         "column 9 ($.a): " + bad + "Missing a comma or '}' after an object member."},
        {R"({"a": 1, "b": tru})", 1, "column 18 ($.b): " + bad + "Invalid value."},
        {R"({"a": 1, "b": truex})", 1,
         "column 19 ($.b): " + bad + "Missing a comma or '}' after an object member."},
        {R"({"a": 1, "b": nul, "c": 1})", 1, "column 18 ($.b): " + bad + "Invalid value."},
        {R"({"a": 1, "b": 01})", 1,
         "column 16 ($.b): " + bad + "Missing a comma or '}' after an object member."},
        {R"({"a": 1, "b": 1.})", 1, "column 17 ($.b): " + bad + "Miss fraction part in number."},
        {R"({"a": 1, "b": -})", 1, "column 16 ($.b): " + bad + "Invalid value."},
        {R"({"a": 1, "b": 1e400})", 1,
         "column 15 ($.b): " + bad + "Number too big to be stored in double."},
        {"{\"a\": 1, \"b\": \"x\ty\"}", 1,
         "column 17 ($.b): " + bad + "Invalid escape character in string."},
        {R"({"a": 1, "b": "xy)", 1,
         "column 18 ($.b): " + bad + "Missing a closing quotation mark in string."},
        {R"({"a": 1, "b": "x\qy"})", 1,
         "column 17 ($.b): " + bad + "Invalid escape character in string."},
        {R"({"a": 1, "b": "x\udc00"})", 1,
         "column 17 ($.b): " + bad + "The surrogate pair in string is invalid."},
        {R"({"a": 1, "b\ud800": 2})", 1,
         "column 12 ($.a): " + bad + "The surrogate pair in string is invalid."},
        {"{\"a\": 1, \"b\": \"\xC3\x28\"}", 1,
         "column 16 ($.b): " + bad + "Invalid encoding in string."},
        {R"({"a": 1, "b": 2, "c")", 1,
         "column 21 ($.c): " + bad + "Missing a colon after a name of object member."},
        {R"({"a": {"b": 1}, "c": 2, "d": [1, 2], "e": x})", 1,
         "column 43 ($.e): " + bad + "Invalid value."},
        {"{\n  \"a\": 1,\n  \"b\": 2\n  \"c\": 3\n}", 4,
         "column 3 ($.b): " + bad + "Missing a comma or '}' after an object member."},
        {R"({"a": "abcde", "b": 1})", 1,
         "column 14 ($.a): a string is longer than the limit of 4 bytes", 4},
        {R"({"a": 1, "b": "abcde"})", 1,
         "column 22 ($.b): a string is longer than the limit of 4 bytes", 4},
        {R"({"a": 1, "b": 2, "c": 3, "d": 4})", 1,
         "column 29 ($.c): an object has more than 3 members", JsonLimits{}.maxStringLength, 3},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.text);
        JsonLimits limits;
        limits.maxStringLength = c.maxStringLength;
        limits.maxElements = c.maxElements;
        everywhere(c.text, limits, [&](const JsonParseResult& parsed, size_t linesBefore) {
            EXPECT_FALSE(parsed.ok);
            EXPECT_EQ(parsed.error, "line " + std::to_string(c.line + linesBefore) + ", " + c.rest)
                << linesBefore;
        });
    }
}

// Every kind of member value, plain or not, reads as written; names come
// in file order, a repeated one as often as it is written (the loader
// refuses it, naming the key).
TEST(JsonMembers, EveryKindOfValueReadsAsWritten) {
    const std::string text = R"({"s": "plain text", "e": "a\"b\\c\/d\b\f\n\r\t", )"
                             R"("u": "\u00e9\ud83d\ude00", "n": "caf)"
                             "\xC3\xA9"
                             R"(", "i": -12, "z": -0, "d": 2.5e-3, )"
                             R"("big": 12345678901234567890, "pi": 3.14159265358979323846, )"
                             R"("t": true, "f": false, "0": null, "del": ")"
                             "\x7F"
                             R"(", "o": {"x": 1, "y": "z"}, "arr": [1, 2], "i": 7, "": "end"})";
    everywhere(text, {}, [](const JsonParseResult& parsed, size_t) {
        ASSERT_TRUE(parsed.ok) << parsed.error;
        const auto& m = parsed.root.Members();
        const char* const names[] = {"s", "e", "u", "n",   "i", "z",   "d", "big", "pi",
                                     "t", "f", "0", "del", "o", "arr", "i", ""};
        ASSERT_EQ(m.size(), std::size(names));
        for (size_t i = 0; i < m.size(); ++i) {
            EXPECT_EQ(m[i].name, names[i]);
        }
        EXPECT_EQ(m[0].value.Text(), "plain text");
        EXPECT_EQ(m[1].value.Text(), "a\"b\\c/d\b\f\n\r\t");
        EXPECT_EQ(m[2].value.Text(), "\xC3\xA9\xF0\x9F\x98\x80");
        EXPECT_EQ(m[3].value.Text(), "caf\xC3\xA9");
        EXPECT_EQ(m[4].value.type, JsonValue::Type::Integer);
        EXPECT_EQ(m[4].value.integer, -12);
        EXPECT_EQ(m[5].value.type, JsonValue::Type::Integer);
        EXPECT_EQ(m[5].value.integer, 0);
        EXPECT_EQ(m[6].value.type, JsonValue::Type::Double);
        EXPECT_EQ(m[6].value.number, std::strtod("2.5e-3", nullptr));
        EXPECT_EQ(m[7].value.type, JsonValue::Type::Double);
        EXPECT_EQ(m[7].value.number, std::strtod("12345678901234567890", nullptr));
        EXPECT_EQ(m[8].value.number, std::strtod("3.14159265358979323846", nullptr));
        EXPECT_EQ(m[9].value.type, JsonValue::Type::Bool);
        EXPECT_TRUE(m[9].value.boolean);
        EXPECT_EQ(m[10].value.type, JsonValue::Type::Bool);
        EXPECT_FALSE(m[10].value.boolean);
        EXPECT_EQ(m[11].value.type, JsonValue::Type::Null);
        EXPECT_EQ(m[12].value.Text(), "\x7F");
        EXPECT_EQ(m[13].value.Find("y")->Text(), "z");
        EXPECT_EQ(m[14].value.Numbers().size(), 2u);
        EXPECT_EQ(m[15].value.integer, 7);
        EXPECT_EQ(m[16].value.Text(), "end");
    });
}

// Strings longer than the part of the buffer looked at for a member, with
// and without escapes, and keys that share a slot of the recent keys.
TEST(JsonMembers, LongStringsAndLookalikeKeysReadWhole) {
    const std::string plain(20000, 'p');
    std::string escaped;
    for (int i = 0; i < 3000; ++i) {
        escaped += "line\\n";
    }
    const std::string text = R"({"k": 1, "plain": ")" + plain + R"(", "escaped": ")" + escaped +
                             R"(", "axxb": 1, "ayyb": 2, "axxb": 3, "azzb": 4})";
    JsonParseResult parsed = ParseJsonText(text);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    std::string decoded;
    for (int i = 0; i < 3000; ++i) {
        decoded += "line\n";
    }
    const auto& m = parsed.root.Members();
    ASSERT_EQ(m.size(), 7u);
    EXPECT_EQ(m[1].value.Text(), plain);
    EXPECT_EQ(m[2].value.Text(), decoded);
    const char* const names[] = {"axxb", "ayyb", "axxb", "azzb"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(m[3 + i].name, names[i]);
        EXPECT_EQ(m[3 + i].value.integer, static_cast<int64_t>(i + 1));
    }
    EXPECT_EQ(m[3].name.data(), m[5].name.data());

    qr::test::TempDir dir;
    qr::test::WriteFile(dir.file("long.json"), text);
    parsed = ParseJsonFile(dir.file("long.json"));
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.root.Members()[1].value.Text(), plain);
    EXPECT_EQ(parsed.root.Members()[2].value.Text(), decoded);
}

// Objects of plain members nested to the limit: the limit holds however the
// members are read, and the message names the level that breaks it.
TEST(JsonMembers, NestedObjectsOfMembersKeepTheDepthLimit) {
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) {
            text += R"({"x": 1, "a": )";
        }
        return text + "2" + std::string(static_cast<size_t>(depth), '}');
    };
    const JsonParseResult deepest = ParseJsonText(nested(64));
    ASSERT_TRUE(deepest.ok) << deepest.error;
    const JsonValue* v = &deepest.root;
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(v->Members().size(), 2u);
        EXPECT_EQ(v->Find("x")->integer, 1);
        v = v->Find("a");
    }
    EXPECT_EQ(v->integer, 2);

    std::string path = "$";
    for (int i = 0; i < 64; ++i) {
        path += ".a";
    }
    const JsonParseResult tooDeep = ParseJsonText(nested(65));
    EXPECT_FALSE(tooDeep.ok);
    EXPECT_EQ(tooDeep.error,
              "line 1, column 897 (" + path + "): nesting is deeper than the limit of 64 levels");
}
