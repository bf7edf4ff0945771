/*
 * Checks the streaming JSON writer by the exact text it hands to a sink callback and by the errors
 * it reports at the end. Calls on the writer build the document, the sink receives it in pieces,
 * and Finish closes the run and tells whether it succeeded.
 */
#include "host/demo/JsonStreamWriter.h"

#include <cmath>
#include <gtest/gtest.h>

namespace qr::demo {
namespace {

// Finish comes before the text is returned, so that what the writer still holds has reached the
// sink.
std::string write(const std::function<void(JsonStreamWriter&)>& body, size_t buffer = 1 << 20) {
    std::string text;
    JsonStreamWriter w(
        [&](std::string_view piece, std::string&) {
            text.append(piece);
            return true;
        },
        buffer);
    body(w);
    std::string error;
    EXPECT_TRUE(w.Finish(error)) << error;
    return text;
}

TEST(JsonStreamWriter, LayoutEscapesAndNumbers) {
    const auto body = [](JsonStreamWriter& w) {
        w.BeginObject();
        w.Key("text");
        w.String("a\"b\\c\n\t\x01");
        w.Key("values");
        w.BeginArray(true);
        // The double nearest 1.005 lies just below it, hence 1.00 and not 1.01; the small negative
        // number after it loses its sign along with its digits.
        w.Fixed(1.005, 2);
        w.Fixed(-0.0001, 2);
        w.Significant(123456789.0, 4);
        w.Int(-7);
        w.Bool(false);
        w.EndArray();
        w.Key("empty");
        w.BeginArray();
        w.EndArray();
        w.EndObject();
    };
    const std::string expected = "{\n  \"text\": \"a\\\"b\\\\c\\n\\t\\u0001\",\n"
                                 "  \"values\": [1.00, 0.00, 1.235e+08, -7, false],\n"
                                 "  \"empty\": []\n}\n";
    EXPECT_EQ(write(body), expected);
    // A tiny buffer hands the same text over in many pieces.
    EXPECT_EQ(write(body, 3), expected);
}

TEST(JsonStreamWriter, RoundingGivesTheWrittenValue) {
    EXPECT_EQ(JsonStreamWriter::RoundFixed(2.345678, 2), 2.35);
    EXPECT_EQ(JsonStreamWriter::RoundSignificant(0.000123456, 3), 0.000123);
}

TEST(JsonStreamWriter, FailuresAreReported) {
    // This sink accepts everything, so the failure can come only from the number.
    JsonStreamWriter notFinite([](std::string_view, std::string&) { return true; });
    notFinite.BeginArray();
    notFinite.Fixed(NAN, 2);
    notFinite.EndArray();
    std::string error;
    EXPECT_FALSE(notFinite.Finish(error));
    EXPECT_EQ(error, "a number to write is not finite");

    // The sink's own message must come back through Finish.
    JsonStreamWriter full([](std::string_view, std::string& e) {
        e = "disk full";
        return false;
    });
    full.Int(1);
    EXPECT_FALSE(full.Finish(error));
    EXPECT_EQ(error, "disk full");
}

} // namespace
} // namespace qr::demo
