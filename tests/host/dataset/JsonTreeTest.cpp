// The compact JSON tree: values own their payload through one pointer, so
// copies, moves and kind changes must each keep exactly one owner, and
// member names are kept once per document for as long as its result lives.
#include "host/dataset/JsonDocument.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>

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
