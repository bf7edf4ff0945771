// The reportable selection applied to an item's members: every listed
// member is kept in the section's order, however the IDs are ordered.
#include "sections/SelectionFilter.h"

#include "host/dataset/CSamplesAndCompounds.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

using qr::sections::kPageBreakEntry;
using qr::sections::NarrowToCompound;
using qr::sections::NarrowToSample;

namespace {

CUIntArray array(const std::vector<UINT>& ids) {
    CUIntArray out;
    for (UINT id : ids) {
        out.Add(id);
    }
    return out;
}

// Back to a standard vector, so that EXPECT_EQ compares element by element, order included, and
// prints both lists when they differ.
std::vector<UINT> vector(const CUIntArray& ids) {
    return {ids.begin(), ids.end()};
}

// Pairs of (sample, compound).
CSamplesAndCompounds selection(const std::vector<std::pair<int, int>>& pairs) {
    // Pairs are added in the order given, so a case can hand the selection its IDs out of order.
    CSamplesAndCompounds out;
    for (const auto& [sample, compound] : pairs) {
        out.Add(sample, compound);
    }
    return out;
}

} // namespace

TEST(SelectionFilter, KeepsEveryListedMemberInTheSectionsOrder) {
    // The members list serves twice, as samples of compound 1 and as compounds of sample 1. The
    // pairs therefore hold each expected ID n both as (n, 1) and as (1, n); (1, 1) covers both.
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> pairs;
        std::vector<UINT> members;
        std::vector<UINT> samplesOfCompound1;
        std::vector<UINT> compoundsOfSample1;
    };
    const std::vector<Case> cases = {
        // Positions picked 3, 1, 7: a merge in ascending ID order would
        // stop at 1 and drop 7.
        {"members out of ID order",
         {{3, 1}, {1, 1}, {7, 1}, {1, 3}, {1, 7}},
         {3, 1, 7},
         {3, 1, 7},
         {3, 1, 7}},
        {"unlisted members go", {{7, 1}, {1, 7}}, {3, 1, 7}, {7}, {7}},
        {"members the selection lists in another order",
         {{7, 1}, {3, 1}, {1, 7}, {1, 3}},
         {3, 7},
         {3, 7},
         {3, 7}},
        {"an item the selection does not name", {{3, 2}, {2, 3}}, {3, 1, 7}, {}, {}},
    };
    for (const Case& c : cases) {
        const CSamplesAndCompounds listed = selection(c.pairs);
        // Narrowing edits the array in place, so each call starts from a fresh copy of the
        // members.
        CUIntArray samples = array(c.members);
        NarrowToCompound(&listed, 1, samples);
        EXPECT_EQ(vector(samples), c.samplesOfCompound1) << c.what;
        CUIntArray compounds = array(c.members);
        NarrowToSample(&listed, 1, compounds);
        EXPECT_EQ(vector(compounds), c.compoundsOfSample1) << c.what;
    }
}

TEST(SelectionFilter, PageBreaksStayBetweenTheCompoundsOfAListedSample) {
    const CSamplesAndCompounds listed = selection({{1, 3}, {1, 7}, {2, 3}});
    // Compound 5 is dropped because (1, 5) is not listed, while the breaks on either side of it
    // both stay and end up adjacent: they are not merged.
    CUIntArray compounds = array({3, kPageBreakEntry, 5, kPageBreakEntry, 7});
    NarrowToSample(&listed, 1, compounds);
    EXPECT_EQ(vector(compounds), (std::vector<UINT>{3, kPageBreakEntry, kPageBreakEntry, 7}));
    // A sample outside the selection prints no cells at all.
    CUIntArray outside = array({3, kPageBreakEntry, 7});
    // Sample 4 is in no pair, so the break entry goes too, and the caller gets an empty array.
    NarrowToSample(&listed, 4, outside);
    EXPECT_TRUE(outside.IsEmpty());
}

TEST(SelectionFilter, NoSelectionKeepsEveryMember) {
    CUIntArray samples = array({3, 1, 7});
    // A null selection means no filtering, unlike a selection that lacks the item, which empties
    // the array.
    NarrowToCompound(nullptr, 1, samples);
    EXPECT_EQ(vector(samples), (std::vector<UINT>{3, 1, 7}));
    CUIntArray compounds = array({3, kPageBreakEntry, 7});
    NarrowToSample(nullptr, 9, compounds);
    EXPECT_EQ(vector(compounds), (std::vector<UINT>{3, kPageBreakEntry, 7}));
}
