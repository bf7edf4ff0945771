#include "host/dataset/JsonDocument.h"
#include "tests/support/TestSupport.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

using namespace qr::dataset;

namespace {

// Numbers in every form JSON allows, with blanks of every kind around them.
std::vector<std::string> manyNumbers() {
    std::mt19937_64 random(42);
    std::vector<std::string> numbers = {"0",
                                        "-0",
                                        "0.0",
                                        "-0.0",
                                        "1e-400",
                                        "1e308",
                                        "2.5e-320",
                                        "1E+2",
                                        "9007199254740993",
                                        "123456789012345678901234567890",
                                        "0.1",
                                        "4.9406564584124654e-324",
                                        "1.7976931348623157e308"};
    for (int i = 0; i < 60000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 20);
        std::string mantissa = std::to_string(1 + random() % 9);
        for (int d = 1; d < digits; ++d) {
            mantissa += static_cast<char>('0' + random() % 10);
        }
        std::string text = random() % 3 == 0 ? "-" : "";
        const size_t point = random() % (mantissa.size() + 1);
        if (point == mantissa.size() || random() % 4 == 0) {
            text += mantissa;
        } else {
            text += mantissa.substr(0, point == 0 ? 1 : point) + "." +
                    mantissa.substr(point == 0 ? 1 : point) + (point == 0 ? "0" : "");
        }
        if (random() % 3 == 0) {
            // Drawn last to first, as they always were: the numbers stay the same.
            const std::string exponent = std::to_string(random() % 40);
            const char* const sign = random() % 2 ? "-" : "";
            text += random() % 2 ? "e" : "E";
            text.append(sign).append(exponent);
        }
        numbers.push_back(text);
    }
    return numbers;
}

std::string arrayText(const std::vector<std::string>& numbers) {
    const char* const blanks[] = {"", " ", "\n", "\t", "\r\n  "};
    std::string text = "{\"values\":[";
    for (size_t i = 0; i < numbers.size(); ++i) {
        text += std::string(i ? "," : "") + blanks[i % 5] + numbers[i] + blanks[(i / 5) % 5];
    }
    return text + "]}";
}

void expectSameAsStrtod(const JsonParseResult& parsed, const std::vector<std::string>& numbers) {
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const JsonValue* values = parsed.root.Find("values");
    ASSERT_NE(values, nullptr);
    ASSERT_EQ(values->type, JsonValue::Type::Numbers);
    ASSERT_EQ(values->Numbers().size(), numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i) {
        double expected = std::strtod(numbers[i].c_str(), nullptr);
        if (numbers[i] == "-0") {
            expected = 0.0; // an integer zero has no sign
        }
        ASSERT_EQ(std::memcmp(&values->Numbers()[i], &expected, sizeof expected), 0)
            << numbers[i] << " read as " << values->Numbers()[i];
    }
}

} // namespace

// Every number, wherever it falls against the read buffer's boundaries, is
// the correctly rounded double, in files and in text.
TEST(JsonNumbers, ArraysOfNumbersReadExactly) {
    const std::vector<std::string> numbers = manyNumbers();
    const std::string text = arrayText(numbers);
    ASSERT_GT(text.size(), 4u << 16);
    expectSameAsStrtod(ParseJsonText(text), numbers);
    qr::test::TempDir dir;
    qr::test::WriteFile(dir.file("n.json"), text);
    expectSameAsStrtod(ParseJsonFile(dir.file("n.json")), numbers);
}

TEST(JsonNumbers, ArraysOfNumbersFollowTheGrammar) {
    const std::string longBlank(200000, ' ');
    struct Case {
        std::string text;
        bool ok;
        JsonValue::Type type; // of the array when ok
        size_t size;
    };
    const Case cases[] = {
        {"[1,2,]", false, {}, 0},
        {"[1,2 3]", false, {}, 0},
        {"[1,,2]", false, {}, 0},
        {"[1,01]", false, {}, 0},
        {"[1,1.]", false, {}, 0},
        {"[1,.5]", false, {}, 0},
        {"[1,-]", false, {}, 0},
        {"[1,1e]", false, {}, 0},
        {"[1,+1]", false, {}, 0},
        {"[1,NaN]", false, {}, 0},
        {"[1,Infinity]", false, {}, 0},
        {"[1,1e400]", false, {}, 0},
        {"[1,2", false, {}, 0},
        {"[1," + longBlank + "]", false, {}, 0},
        {"[1," + longBlank + "2]", true, JsonValue::Type::Numbers, 2},
        {"[1,\"a\",2]", true, JsonValue::Type::Array, 3},
        {"[1,2,[3]]", true, JsonValue::Type::Array, 3},
        {"[1,2,3]", true, JsonValue::Type::Numbers, 3},
        {"[ ]", true, JsonValue::Type::Numbers, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size() > 40 ? c.text.substr(0, 10) + "..." : c.text);
        const JsonParseResult parsed = ParseJsonText(c.text);
        EXPECT_EQ(parsed.ok, c.ok) << parsed.error;
        if (c.ok && parsed.ok) {
            EXPECT_EQ(parsed.root.type, c.type);
            EXPECT_EQ(parsed.root.ArraySize(), c.size);
        }
    }
    // Numbers read before an array turns out mixed keep their values.
    const JsonParseResult integers = ParseJsonText("[1,-0,3,\"a\"]");
    ASSERT_TRUE(integers.ok);
    EXPECT_EQ(integers.root.Items()[1].type, JsonValue::Type::Integer);
    EXPECT_EQ(integers.root.Items()[2].integer, 3);
    const JsonParseResult mixed = ParseJsonText("[1,2.5,\"a\"]");
    ASSERT_TRUE(mixed.ok);
    EXPECT_EQ(mixed.root.Items()[0].AsDouble(), 1.0);
    EXPECT_EQ(mixed.root.Items()[1].AsDouble(), 2.5);
}

namespace {

// Where a number stands decides who reads it: as a member or the first of an
// array the reader hands over its text, after that the tree builder reads it
// from the buffer, and before a string its array is unpacked.
struct Place {
    const char* before;
    const char* after;
    const char* path;
    size_t index; // in the array
};

constexpr Place kPlaces[] = {
    {"{\"x\":", "}", "$.x", 0},
    {"[", "]", "$[0]", 0},
    {"[0,", "]", "$[1]", 1},
    {"[", ",\"a\"]", "$[0]", 0},
};

double valueAt(const JsonValue& root, const Place& place) {
    if (root.type == JsonValue::Type::Object) {
        return root.Find("x")->AsDouble();
    }
    return root.type == JsonValue::Type::Numbers ? root.Numbers()[place.index]
                                                 : root.Items()[place.index].AsDouble();
}

} // namespace

// Long mantissas with large exponents, which the reader's own conversion
// read out of bounds with, and numbers it converted wrongly: wherever they
// stand, each is strtod's double, and one too large for a double is refused.
TEST(JsonNumbers, LongMantissasAndExtremeExponentsReadAsStrtodOrAreRefused) {
    const std::string sixes = "6." + std::string(150, '6');
    const std::string zeros(400, '0');
    const std::string numbers[] = {
        sixes + "e-400",
        sixes + "e-330", // a denormal
        "-" + sixes + "e-320",
        sixes + "e150",
        sixes + "e400",
        "-" + sixes + "E+400",
        "0." + zeros + "1",
        "0." + zeros + "1e400",
        "1." + std::string(800, '3') + "e-300",
        "1e-400",
        "-1e-400",
        "1e-324",
        "2.4703282292062327e-324", // just under half the least denormal
        "2.4703282292062328e-324",
        "4.9406564584124654e-324",
        "2.2250738585072011e-308",
        "1.7976931348623158e308", // rounds down to the largest double
        "1.7976931348623159e308",
        "1.8e308",
        "40565294130787161682E298",
        "663332.6596442371239E+311",
        "0.000000000000000000043410E-317",
    };
    for (const std::string& number : numbers) {
        const double expected = std::strtod(number.c_str(), nullptr);
        for (const Place& place : kPlaces) {
            const std::string text = place.before + number + place.after;
            SCOPED_TRACE(text.size() > 60
                             ? text.substr(0, 30) + "..." + text.substr(text.size() - 20)
                             : text);
            const JsonParseResult parsed = ParseJsonText(text);
            if (std::isinf(expected)) {
                EXPECT_FALSE(parsed.ok);
                const std::string message =
                    std::string("(") + place.path +
                    "): invalid JSON: Number too big to be stored in double.";
                EXPECT_NE(parsed.error.find(message), std::string::npos) << parsed.error;
                continue;
            }
            ASSERT_TRUE(parsed.ok) << parsed.error;
            const double read = valueAt(parsed.root, place);
            EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << read << " for " << expected;
        }
    }
}

// Numbers the reader hands over, every form of them.
TEST(JsonNumbers, MemberValuesReadExactly) {
    const std::vector<std::string> numbers = manyNumbers();
    std::string text = "{";
    for (size_t i = 0; i < numbers.size(); ++i) {
        text += std::string(i ? ",\n" : "") + "\"n\": " + numbers[i];
    }
    const JsonParseResult parsed = ParseJsonText(text + "}");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    ASSERT_EQ(parsed.root.Members().size(), numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i) {
        const double expected = numbers[i] == "-0" ? 0.0 : std::strtod(numbers[i].c_str(), nullptr);
        const double read = parsed.root.Members()[i].value.AsDouble();
        ASSERT_EQ(std::memcmp(&read, &expected, sizeof read), 0)
            << numbers[i] << " read as " << read;
    }
}

// Integers that fit 64 bits keep their exact value, in an array that turns
// out mixed too; larger ones are the nearest double.
TEST(JsonNumbers, IntegersThatFit64BitsStayIntegers) {
    const struct {
        const char* text;
        JsonValue::Type type;
        int64_t integer;
        double number;
    } cases[] = {
        {"9223372036854775807", JsonValue::Type::Integer, INT64_MAX, 0},
        {"-9223372036854775808", JsonValue::Type::Integer, INT64_MIN, 0},
        {"-0", JsonValue::Type::Integer, 0, 0},
        {"9007199254740993", JsonValue::Type::Integer, 9007199254740993, 0},
        {"9223372036854775808", JsonValue::Type::Double, 0, 9223372036854775808.0},
        {"-9223372036854775809", JsonValue::Type::Double, 0, -9223372036854775808.0},
        {"18446744073709551616", JsonValue::Type::Double, 0, 18446744073709551616.0},
        {"123456789012345678901234567890", JsonValue::Type::Double, 0, 1.2345678901234568e29},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const JsonParseResult member = ParseJsonText(std::string("{\"x\":") + c.text + "}");
        ASSERT_TRUE(member.ok) << member.error;
        const JsonValue& x = *member.root.Find("x");
        EXPECT_EQ(x.type, c.type);
        EXPECT_EQ(x.integer, c.integer);
        EXPECT_EQ(x.number, c.number);
    }
    // Packed, the extremes round to plus or minus 2^63; unpacked, they stay in range.
    for (const int64_t extreme : {INT64_MAX, INT64_MIN}) {
        const JsonParseResult mixed =
            ParseJsonText(std::string("[").append(std::to_string(extreme)).append(",\"a\"]"));
        ASSERT_TRUE(mixed.ok) << mixed.error;
        EXPECT_EQ(mixed.root.Items()[0].type, JsonValue::Type::Integer);
        EXPECT_EQ(mixed.root.Items()[0].integer, extreme);
    }
}
