// The compact JSON tree: values hold their payload inside them, so copies,
// moves and kind changes must each keep exactly one owner, and member names
// are kept once per document for as long as its result lives.
#include "host/dataset/JsonDocument.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using qr::dataset::JsonParseResult;
using qr::dataset::JsonValue;
using qr::dataset::ParseJsonText;

TEST(JsonTree, CopiesAreDeepAndMovesLeaveNothingBehind) {
    const JsonParseResult parsed =
        ParseJsonText(R"({"name": "Atrazine", "points": [1, 2.5], "peaks": [{"rt": 1}, "x"]})");
    ASSERT_TRUE(parsed.ok) << parsed.error;

    JsonValue copy = parsed.root;
    copy.Members()[0].value.Text() = "changed";
    copy.Members()[1].value.Numbers().push_back(9);
    copy.Members()[2].value.Items()[1].Text() += "y";
    EXPECT_EQ(parsed.root.Find("name")->Text(), "Atrazine");
    EXPECT_EQ(parsed.root.Find("points")->Numbers().size(), 2u);
    EXPECT_EQ(parsed.root.Find("peaks")->Items()[1].Text(), "x");
    EXPECT_EQ(copy.Find("peaks")->Items()[0].Find("rt")->integer, 1);

    JsonValue moved = std::move(copy);
    EXPECT_EQ(moved.Find("name")->Text(), "changed");
    EXPECT_TRUE(copy.Members().empty()); // a moved-from value holds no payload
    EXPECT_EQ(copy.Find("name"), nullptr);

    JsonValue assigned;
    assigned = moved;
    assigned = std::move(assigned);
    EXPECT_EQ(assigned.Find("points")->Numbers().back(), 9);
    moved = JsonValue{};
    EXPECT_EQ(assigned.Find("peaks")->Items()[1].Text(), "xy");
}

// Asking for another payload replaces the one held; the const forms never do.
TEST(JsonTree, APayloadOfAnotherKindReplacesTheOneHeld) {
    JsonValue v;
    v.Numbers() = {1, 2, 3};
    const JsonValue& view = v;
    EXPECT_TRUE(view.Text().empty());
    EXPECT_TRUE(view.Items().empty());
    EXPECT_EQ(view.Numbers().size(), 3u);
    v.Text() = "a string long enough to live on the heap";
    EXPECT_TRUE(view.Numbers().empty());
    v.Items().resize(2);
    EXPECT_TRUE(view.Text().empty());
    EXPECT_EQ(view.Items().size(), 2u);
}

// Values move whenever their container grows; each payload kind, short
// text kept inside the string included, must arrive whole, and a payload
// moved out of its value keeps its storage (the loader takes text and
// numbers so, without copying them).
TEST(JsonTree, PayloadsSurviveEveryMoveAndLeaveTheirValueWhole) {
    const std::string longText(100, 'x');
    std::vector<JsonValue> values;
    for (int i = 0; i < 1000; ++i) {
        JsonValue v;
        switch (i % 5) {
        case 0:
            v.Text() = std::to_string(i);
            break;
        case 1:
            v.Text() = longText + std::to_string(i);
            break;
        case 2:
            v.Numbers() = {static_cast<double>(i), 0.5};
            break;
        case 3:
            v.Members().emplace_back("n", JsonValue(values.back()));
            break;
        default:
            v.type = JsonValue::Type::Integer;
            v.integer = i;
            break;
        }
        values.push_back(std::move(v));
        EXPECT_TRUE(v.Text().empty() && v.Numbers().empty() && v.Members().empty());
    }
    for (int i = 0; i < 1000; ++i) {
        const JsonValue& v = values[static_cast<size_t>(i)];
        switch (i % 5) {
        case 0:
            EXPECT_EQ(v.Text(), std::to_string(i));
            break;
        case 1:
            EXPECT_EQ(v.Text(), longText + std::to_string(i));
            break;
        case 2:
            EXPECT_EQ(v.Numbers(), (std::vector<double>{static_cast<double>(i), 0.5}));
            break;
        case 3:
            ASSERT_EQ(v.Members().size(), 1u);
            EXPECT_EQ(v.Members()[0].value.Numbers()[0], i - 1);
            break;
        default:
            EXPECT_EQ(v.integer, i);
            break;
        }
    }

    JsonValue& text = values[1];
    const char* const chars = text.Text().data();
    const std::string taken = std::move(text.Text());
    EXPECT_EQ(taken.data(), chars);
    const double* const numbers = values[2].Numbers().data();
    const std::vector<double> numbersTaken = std::move(values[2].Numbers());
    EXPECT_EQ(numbersTaken.data(), numbers);

    values[3] = values[0]; // members replaced by a copy of short text
    values[0] = std::move(values[2]);
    EXPECT_EQ(values[3].Text(), "0");
    EXPECT_TRUE(values[3].Members().empty());
    EXPECT_TRUE(values[0].Text().empty());
}

TEST(JsonTree, MemberNamesAreKeptOnceAndLiveWithTheResult) {
    JsonParseResult parsed = ParseJsonText(R"([{"compound": 1, "area": 2}, {"compound": 3}])");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    JsonParseResult kept = std::move(parsed);
    const auto& items = kept.root.Items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Members()[0].name, "compound");
    EXPECT_EQ(items[0].Members()[1].name, "area");
    EXPECT_EQ(items[0].Members()[0].name.data(), items[1].Members()[0].name.data());
    // Paths in messages are made from the kept names, as C strings too.
    EXPECT_EQ(items[1].Members()[0].name.data()[8], '\0');
    EXPECT_EQ(items[1].Find("compound")->integer, 3);

    const JsonParseResult bad = ParseJsonText(R"({"groups": [{"samples": [1, }]})");
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.error.find("($.groups[0].samples[1])"), std::string::npos) << bad.error;
}

} // namespace
