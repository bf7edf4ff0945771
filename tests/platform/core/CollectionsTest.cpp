/*
 * Tests the containers, global memory handles, rectangles and MulDiv. The cases concentrate on the
 * edges that callers depend on: growth and range errors in arrays, the order of a map walk, list
 * positions that stay valid, freed handles and rounding.
 */
#include "platform/core/CArray.h"
#include "platform/core/CMap.h"
#include "platform/core/CPtrList.h"
#include "platform/core/Geometry.h"
#include "platform/core/GlobalMemory.h"

#include <gtest/gtest.h>

TEST(CArray, AddInsertRemove) {
    CUIntArray a;
    EXPECT_EQ(a.Add(3), 0);
    a.Add(5);
    a.InsertAt(1, 4);
    ASSERT_EQ(a.GetSize(), 3);
    EXPECT_EQ(a[0], 3u);
    EXPECT_EQ(a[1], 4u);
    EXPECT_EQ(a[2], 5u);
    // The arguments are an index and a count, so 3 and 4 go and 5 moves to the front.
    a.RemoveAt(0, 2);
    EXPECT_EQ(a.GetSize(), 1);
    EXPECT_EQ(a.GetAt(0), 5u);
    EXPECT_THROW(a.GetAt(1), std::out_of_range);
    // One element is left, so a count of two runs past the end and throws.
    EXPECT_THROW(a.RemoveAt(0, 2), std::out_of_range);
    CUIntArray b;
    b.Copy(a);
    EXPECT_TRUE(a == b);
}

TEST(CArray, StringArrayTakesCharPointers) {
    CStringArray a;
    a.Add("one");
    // Writing at index 2 of an array with one element grows it to three, and the skipped slot
    // becomes an empty string.
    a.SetAtGrow(2, "three");
    ASSERT_EQ(a.GetSize(), 3);
    EXPECT_TRUE(a[1].IsEmpty());
    EXPECT_EQ(a[2], "three");
}

TEST(CMap, IteratesInKeyOrder) {
    CMap<int, int, CString, const char*> m;
    m.SetAt(3, "c");
    m.SetAt(1, "a");
    m[2] = "b";
    CString value;
    EXPECT_TRUE(m.Lookup(2, value));
    EXPECT_EQ(value, "b");
    EXPECT_FALSE(m.Lookup(4, value));
    std::string walked;
    // The keys went in as 3, 1, 2. The expected text holds only if the walk is sorted by key,
    // which a hashed map would not promise.
    for (POSITION pos = m.GetStartPosition(); pos;) {
        int key;
        m.GetNextAssoc(pos, key, value);
        walked += std::to_string(key) + value.str();
    }
    EXPECT_EQ(walked, "1a2b3c");
    EXPECT_TRUE(m.RemoveKey(2));
    EXPECT_EQ(m.GetCount(), 2);
}

TEST(CPtrList, PositionsSurviveOtherRemovals) {
    int a = 1, b = 2, c = 3;
    CPtrList list;
    list.AddTail(&b);
    POSITION pa = list.AddHead(&a);
    list.AddTail(&c);
    // Removes the middle element while pa still points at the head. The walk from pa must then
    // step straight from a to c.
    list.RemoveAt(list.Find(&b));
    EXPECT_EQ(list.GetCount(), 2);
    POSITION pos = pa;
    EXPECT_EQ(list.GetNext(pos), &a);
    EXPECT_EQ(list.GetNext(pos), &c);
    EXPECT_EQ(pos, nullptr);
    EXPECT_EQ(list.FindIndex(1), list.GetTailPosition());
    EXPECT_EQ(list.FindIndex(2), nullptr);
}

TEST(GlobalMemory, ZeroInitialisedAndFreedHandlesAreRefused) {
    HGLOBAL h = GlobalAlloc(GHND, 16);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 16u);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(h));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(bytes[i], 0);
    }
    GlobalUnlock(h);
    // GlobalFree returns null on success and the handle itself on failure, as the second call
    // below shows.
    EXPECT_EQ(GlobalFree(h), nullptr);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalFree(h), h);
}

TEST(Geometry, RectOperations) {
    CRect r(10, 20, 110, 70);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 50);
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    // The left and top edges belong to the rectangle, the right and bottom edges do not.
    EXPECT_FALSE(r.PtInRect(CPoint(110, 20)));
    CRect i;
    EXPECT_TRUE(i.IntersectRect(r, CRect(100, 0, 200, 30)));
    // The overlap takes the larger left and top and the smaller right and bottom: 100, 20, 110,
    // 30.
    EXPECT_EQ(i, CRect(100, 20, 110, 30));
    EXPECT_FALSE(i.IntersectRect(r, CRect(200, 0, 300, 10)));
    EXPECT_TRUE(i.IsRectNull());
    CRect n(5, 5, 1, 1);
    n.NormalizeRect();
    EXPECT_EQ(n, CRect(1, 1, 5, 5));
}

TEST(MulDiv, RoundsHalfAwayFromZero) {
    struct Case {
        int number, numerator, denominator, expected;
    } cases[] = {{10, 600, 72, 83},
                 {-10, 600, 72, -83},
                 {1, 1, 2, 1},
                 {-1, 1, 2, -1},
                 {5, 3, 0, -1},
                 {7, 1, 7, 1},
                 {2147483647, 2, 2, 2147483647}};
    // For example 10 * 600 / 72 is 83.33 and gives 83, while 1 / 2 gives 1. A zero denominator
    // gives -1, and the last case needs a product wider than 32 bits.
    for (const Case& c : cases) {
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << "*" << c.numerator << "/" << c.denominator;
    }
}
