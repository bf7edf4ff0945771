#include "print/CQuanReportInfo.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<UINT> toVector(const CUIntArray& list) {
    return {list.begin(), list.end()};
}

CUIntArray toArray(const std::vector<UINT>& values) {
    CUIntArray list;
    for (UINT v : values) {
        list.Add(v);
    }
    return list;
}

} // namespace

TEST(RangeText, TextToList) {
    struct Case {
        const char* text;
        std::vector<UINT> expected;
    } cases[] = {
        {"", {}},
        {"1-3,5,7-8", {1, 2, 3, 5, 7, 8}},
        {"5-3", {5, 4, 3}},
        {"2-2", {2}},
        {"5-", {5}},
        {"-5", {5}},
        {"1 - 3", {1, 2, 3}},
        {"1 2", {12}},
        {"1,,2", {1, 2}},
        {"abc", {}},
        {"7,3,3", {7, 3, 3}},
        {"1-1", {1}},
        {"1;2", {12}},
    };
    for (const Case& c : cases) {
        CUIntArray list;
        list.Add(99); // the conversion empties the list first
        CQuanReportInfo::ConvertStringToArray(c.text, list);
        EXPECT_EQ(toVector(list), c.expected) << '"' << c.text << '"';
    }
}

TEST(RangeText, SecondDashJoinsTheDigitsOfTheSecondNumber) {
    CUIntArray list;
    CQuanReportInfo::ConvertStringToArray("1-2-3", list);
    ASSERT_EQ(list.GetSize(), 23);
    EXPECT_EQ(list[0], 1u);
    EXPECT_EQ(list[22], 23u);
}

TEST(RangeText, HugeRangesAreCappedInsteadOfExhaustingMemory) {
    CUIntArray list;
    CQuanReportInfo::ConvertStringToArray("1-4000000000", list);
    EXPECT_EQ(list.GetSize(), 1 << 20);
    EXPECT_EQ(CQuanReportInfo::ParseRangeText("1-4000000000", nullptr, 0), 1 << 20);
}

TEST(RangeText, ListToText) {
    struct Case {
        std::vector<UINT> list;
        const char* expected;
    } cases[] = {
        {{}, ""},
        {{1, 2, 3, 5, 7, 8}, "1-3,5,7-8"},
        {{3, 2, 1}, "3-1"},
        {{4}, "4"},
        {{7, 3, 3}, "7,3,3"},
        {{2, 3, 4, 3}, "2-3"},
        {{1, 2, 1}, "1-1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CQuanReportInfo::ConvertArrayToString(toArray(c.list)), c.expected);
    }
}

TEST(RangeText, WrittenListsReadBackTheSameUpToTheLargestEntry) {
    const std::vector<UINT> cases[] = {
        {1, 2, 3, 5},
        {2147483647, 2147483648}, // a run across the sign bit of an int
        {2147483648, 2147483647},
        {4294967294, 4294967295},
        {4294967295, 0},
    };
    for (const std::vector<UINT>& list : cases) {
        const CString text = CQuanReportInfo::ConvertArrayToString(toArray(list));
        CUIntArray reread;
        CQuanReportInfo::ConvertStringToArray(text, reread);
        EXPECT_EQ(toVector(reread), list) << text.GetString();
    }
}

TEST(RangeText, RangeToString) {
    EXPECT_EQ(CQuanReportInfo::ConvertRangeToString(5, 3), "");
    EXPECT_EQ(CQuanReportInfo::ConvertRangeToString(4, 4), "4");
    EXPECT_EQ(CQuanReportInfo::ConvertRangeToString(1, 6), "1-6");
}

TEST(CQuanReportInfo, SettersStoreTextAsGiven) {
    CQuanReportInfo info;
    EXPECT_TRUE(info.SetGroups("x,1-"));
    EXPECT_EQ(info.GetGroups(), "x,1-");
    EXPECT_TRUE(info.SetGroups(static_cast<const char*>(nullptr)));
    EXPECT_EQ(info.GetGroups(), "");
    CUIntArray table = toArray({1, 2, 3});
    info.SetSamplesFromTable(&table);
    EXPECT_EQ(info.GetSamples(), "1,2,3");
    info.SetCompounds(table);
    EXPECT_EQ(info.GetCompounds(), "1-3");
    info.SetGroups(2, 4);
    CUIntArray groups;
    info.GetGroups(groups);
    EXPECT_EQ(toVector(groups), (std::vector<UINT>{2, 3, 4}));
    EXPECT_TRUE(info.GetCalculateUsingTLOD());
}

TEST(CQuanReportInfo, SeparateSamplesWalkTheSelectionCapturedAtTheFirstCall) {
    CQuanReportInfo info;
    info.SetSamples("3,5,9");
    info.SetPrintSeparate(true);
    EXPECT_EQ(info.GetNextPrintSample(), 3);
    info.SetSamples("3"); // the job narrows the text per pass
    EXPECT_TRUE(info.GetPrintSamplesRemain());
    CQuanReportInfo copy(info); // a copy continues where its source stands
    EXPECT_EQ(copy.GetNextPrintSample(), 5);
    EXPECT_TRUE(copy.GetPrintSamplesRemain());
    EXPECT_EQ(copy.GetNextPrintSample(), 9);
    EXPECT_FALSE(copy.GetPrintSamplesRemain());
    EXPECT_EQ(copy.GetNextPrintSample(), 0);

    info.SetSamples("7,8");
    info.SetPrintSeparate(true); // restarts: captures the text of this moment
    EXPECT_EQ(info.GetNextPrintSample(), 7);
    info.ClearPrintSeparate();
    EXPECT_TRUE(info.GetPrintSeparate());
}
