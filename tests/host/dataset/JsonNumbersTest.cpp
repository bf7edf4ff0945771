#include "host/dataset/JsonDocument.h"
#include "tests/support/TestSupport.h"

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
