/*
 * Tests how a print request turns selections such as "1-3,5" into lists of numbers and back, and
 * how a job with separate samples walks through such a list. Both directions are static
 * conversions that keep no state. A request stores its selections as text and parses them when a
 * list is asked for, whereas the walk keeps a captured list and a position, which copies of the
 * request carry on. Table-driven cases fix the handling of odd text, wrapping numbers and very
 * long ranges.
 */
#include "print/CQuanReportInfo.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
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

// Only digits, commas and dashes have a meaning. Other characters are skipped without ending a
// number, so "1 2" and "1;2" both give 12. A range may run downwards, a dash with one side missing
// leaves a single number, and empty items between commas add nothing. Order and repeats are kept.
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

// Numbers wrap around as unsigned entries, ranges run down as well as up,
// and a list longer than the cap stops at it.
TEST(RangeText, EdgesOfNumbersAndRanges) {
    // Numbers wrap at 2 to the power of 32, so 4294967297 becomes 1. The cap limits the length of
    // the list and not its values: 1048570-1048580 and 1-9 give 11 + 9 = 20 entries. In the last
    // row three entries come first, so the long range stops at 1048576 - 3 = 1048573.
    struct Case {
        const char* text;
        INT_PTR count;
        std::vector<UINT> first; // up to six
        UINT last;
    } cases[] = {
        {"4294967297", 1, {1u}, 1u},
        {"4294967295", 1, {4294967295u}, 4294967295u},
        {"2147483648-2147483650", 3, {2147483648u, 2147483649u, 2147483650u}, 2147483650u},
        {"99999999999999999999", 1, {1661992959u}, 1661992959u},
        {"0-2", 3, {0u, 1u, 2u}, 2u},
        {"1-0", 2, {1u, 0u}, 0u},
        {"12-10", 3, {12u, 11u, 10u}, 10u},
        {"007", 1, {7u}, 7u},
        {"3-1,1-3", 6, {3u, 2u, 1u, 1u, 2u, 3u}, 3u},
        {"2,2,2", 3, {2u, 2u, 2u}, 2u},
        {"1-3-", 3, {1u, 2u, 3u}, 3u},
        {"1--2", 2, {1u, 2u}, 2u},
        {"--1", 1, {1u}, 1u},
        {"5-,-7", 2, {5u, 7u}, 7u},
        {"1-2,-,3", 3, {1u, 2u, 3u}, 3u},
        {"x1-y3", 3, {1u, 2u, 3u}, 3u},
        {"1\n2", 1, {12u}, 12u},
        {"-", 0, {}, 0u},
        {",", 0, {}, 0u},
        {"1,", 1, {1u}, 1u},
        {",1", 1, {1u}, 1u},
        {"1048570-1048580,1-9",
         20,
         {1048570u, 1048571u, 1048572u, 1048573u, 1048574u, 1048575u},
         9u},
        {"1-3,1-1048576", 1 << 20, {1u, 2u, 3u, 1u, 2u, 3u}, 1048573u},
    };
    for (const Case& c : cases) {
        CUIntArray list;
        CQuanReportInfo::ConvertStringToArray(c.text, list);
        // Stops here on a wrong count, because the iterator arithmetic below relies on it.
        ASSERT_EQ(list.GetSize(), c.count) << '"' << c.text << '"';
        // Without a buffer the parser only counts, and it has to agree with the filled list.
        EXPECT_EQ(CQuanReportInfo::ParseRangeText(c.text, nullptr, 0), c.count) << c.text;
        const std::vector<UINT> all = toVector(list);
        // Compares at most six entries, so that the rows with a million entries stay readable.
        EXPECT_EQ(std::vector<UINT>(all.begin(), all.begin() + std::min<INT_PTR>(c.count, 6)),
                  c.first)
            << c.text;
        // An empty list has no last entry, and back() must not be called on it.
        if (c.count > 0) {
            EXPECT_EQ(all.back(), c.last) << c.text;
        }
    }
}

// The second dash does not start a new range, and the digits after it go on with the number before
// it. "1-2-3" therefore reads as 1 to 23, which is 23 entries.
TEST(RangeText, SecondDashJoinsTheDigitsOfTheSecondNumber) {
    CUIntArray list;
    CQuanReportInfo::ConvertStringToArray("1-2-3", list);
    ASSERT_EQ(list.GetSize(), 23);
    EXPECT_EQ(list[0], 1u);
    EXPECT_EQ(list[22], 23u);
}

// Four billion entries of four bytes would need about 16 GB; the cap of 1048576 entries keeps the
// list at 4 MB. The counting call applies the same cap, so a caller can allocate by its result.
TEST(RangeText, HugeRangesAreCappedInsteadOfExhaustingMemory) {
    CUIntArray list;
    CQuanReportInfo::ConvertStringToArray("1-4000000000", list);
    EXPECT_EQ(list.GetSize(), 1 << 20);
    EXPECT_EQ(CQuanReportInfo::ParseRangeText("1-4000000000", nullptr, 0), 1 << 20);
}

// Neighbours that differ by one, up or down, join a run, and a run is written as its first and
// last entry. Equal neighbours do not join, so 7, 3, 3 stays a plain list. A turn inside a run
// does not end it: 2, 3, 4, 3 is written as "2-3".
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

// The last case guards the wrap from the largest number to 0. The two must not count as
// neighbours: "4294967295-0" would read back as a long downward range cut off at the cap.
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
    // A range that ends before it starts gives no text here, although the parser reads "5-3" as
    // counting down.
    EXPECT_EQ(CQuanReportInfo::ConvertRangeToString(5, 3), "");
    EXPECT_EQ(CQuanReportInfo::ConvertRangeToString(4, 4), "4");
    EXPECT_EQ(CQuanReportInfo::ConvertRangeToString(1, 6), "1-6");
}

TEST(CQuanReportInfo, SettersStoreTextAsGiven) {
    CQuanReportInfo info;
    // Text that is not a clean list is stored unchanged; parsing waits until a list is asked for.
    EXPECT_TRUE(info.SetGroups("x,1-"));
    EXPECT_EQ(info.GetGroups(), "x,1-");
    // The cast picks the text overload, since a bare nullptr does not say which one is meant. Null
    // is stored as empty text.
    EXPECT_TRUE(info.SetGroups(static_cast<const char*>(nullptr)));
    EXPECT_EQ(info.GetGroups(), "");
    CUIntArray table = toArray({1, 2, 3});
    info.SetSamplesFromTable(&table);
    // The table setter writes each entry out, while the array setter below shortens runs to
    // ranges.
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
    // The walk is not disturbed by the new text, because 5 and 9 are still to come from the
    // captured list.
    EXPECT_TRUE(info.GetPrintSamplesRemain());
    CQuanReportInfo copy(info); // a copy continues where its source stands
    EXPECT_EQ(copy.GetNextPrintSample(), 5);
    EXPECT_TRUE(copy.GetPrintSamplesRemain());
    EXPECT_EQ(copy.GetNextPrintSample(), 9);
    EXPECT_FALSE(copy.GetPrintSamplesRemain());
    // Zero means that nothing is left to hand out.
    EXPECT_EQ(copy.GetNextPrintSample(), 0);

    info.SetSamples("7,8");
    info.SetPrintSeparate(true); // restarts: captures the text of this moment
    EXPECT_EQ(info.GetNextPrintSample(), 7);
    info.ClearPrintSeparate();
    EXPECT_TRUE(info.GetPrintSeparate());
}

// A separate-samples job hands out the parsed selection one sample a pass,
// repeated and capped entries too, reading the text only once: a long
// selection of repeated samples walks through in one go.
TEST(CQuanReportInfo, SeparateSamplesHandOutTheWholeSelectionInOrder) {
    // Builds 60000 entries in about 120000 characters. Parsing that again for each sample would
    // read some seven billion characters.
    std::string repeated;
    for (int i = 0; i < 60000; ++i) {
        repeated += i > 0 ? ",2" : "2";
    }
    for (const std::string& text :
         {std::string("3-1,1-3,2,2"), std::string("1-3,1-1048576"), repeated}) {
        CUIntArray expected;
        CQuanReportInfo::ConvertStringToArray(text.c_str(), expected);
        CQuanReportInfo info;
        info.SetSamples(text.c_str());
        info.SetPrintSeparate(true);
        std::vector<UINT> handedOut;
        // Takes a sample before it asks whether more remain, because the first call is what
        // captures the selection.
        do {
            handedOut.push_back(static_cast<UINT>(info.GetNextPrintSample()));
            CQuanReportInfo pass(info); // the print loop goes on with a copy
            info = pass;
        } while (info.GetPrintSamplesRemain());
        EXPECT_EQ(handedOut, toVector(expected)) << text.substr(0, 20);
        EXPECT_EQ(info.GetNextPrintSample(), 0);
        // The extra call above returned 0 without moving the position past the end.
        EXPECT_EQ(info.GetSeparateCursor(), expected.GetSize());
    }
}
