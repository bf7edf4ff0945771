#include "host/dataset/JsonDocument.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace qr::dataset;

namespace {

const std::string kSurrogate = "invalid JSON: The surrogate pair in string is invalid.";

// The same text parsed as text and from a file.
template <class Check>
void inTextAndFile(const std::string& text, Check check) {
    check(ParseJsonText(text));
    qr::test::TempDir dir;
    qr::test::WriteFile(dir.file("s.json"), text);
    check(ParseJsonFile(dir.file("s.json")));
}

} // namespace

// A surrogate escape without its other half is not a character: either
// half alone is refused at its escape, in a value or a key.
TEST(JsonStrings, LoneSurrogatesAreRefusedAtTheirEscape) {
    const std::string longString(70000, 'y'); // past the file reader's buffer
    const struct {
        std::string text;
        std::string where;
    } cases[] = {
        {R"({"a":"x\udc00"})", "line 1, column 8 ($.a)"},
        {R"({"a":"x\ud800"})", "line 1, column 8 ($.a)"},
        {R"({"a":"\ud800x"})", "line 1, column 7 ($.a)"},
        {R"({"a":"\uDFFF"})", "line 1, column 7 ($.a)"},
        {R"({"a":"\ud83d\ude00\ude00"})", "line 1, column 19 ($.a)"},
        // An escaped backslash before "udc00" is text, not an escape.
        {R"(["\\udc00\\","\n\udc00"])", "line 1, column 17 ($[1])"},
        {R"({"a":1,"\udc00":2})", "line 1, column 9 ($.a)"},
        {"{\n  \"a\": [\"\\uDC01\"]\n}", "line 2, column 10 ($.a[0])"},
        {"{\"pad\":\"" + longString + "\",\n\"a\":\"" + longString + "\\udc00\"}",
         "line 2, column 70006 ($.a)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        inTextAndFile(c.text, [&](const JsonParseResult& parsed) {
            EXPECT_FALSE(parsed.ok);
            EXPECT_EQ(parsed.error, c.where + ": " + kSurrogate);
        });
    }
}

TEST(JsonStrings, SurrogatePairsAndEscapesReadAsUtf8) {
    inTextAndFile(R"({"\ud83d\ude00":"\uD800\uDC00 \u00e9\u20ac \udbff\udfff\n"})",
                  [](const JsonParseResult& parsed) {
                      ASSERT_TRUE(parsed.ok) << parsed.error;
                      ASSERT_EQ(parsed.root.Members().size(), 1u);
                      EXPECT_EQ(parsed.root.Members()[0].name, "\xF0\x9F\x98\x80");
                      EXPECT_EQ(parsed.root.Members()[0].value.Text(),
                                "\xF0\x90\x80\x80 \xC3\xA9\xE2\x82\xAC \xF4\x8F\xBF\xBF\n");
                  });
}
