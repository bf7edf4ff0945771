// The scoped guards of a CDC's state: what they put back, when, and on
// which devices.
#include "platform/gdi/DeviceGuards.h"

#include "platform/gdi/DeviceContext.h"
#include "tests/platform/gdi/GdiTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using qr::gdi::ObjectKind;
using qr::gdi::SavedDC;
using qr::gdi::SelectedObject;

// A layout CDC as reports use it: drawing recorded, measured on a printer.
// Guards must act on both devices alike.
class GuardFixture : public ::testing::Test {
protected:
    // Wires up m_dc by hand rather than through Attach, because its two handles must be different
    // devices: the recording DC takes the drawing and the printer answers the measuring. The
    // recording is created from the printer, so the printer has to exist first.
    void SetUp() override {
        m_printer = qr::test::MakePdfJob("/dev/null");
        m_dc.m_hAttribDC = m_printer;
        m_dc.m_hDC = qr::gdi::CreateRecordingDC(m_printer);
        const LOGFONT normal = qr::test::MakeLogFont(-50, "Arial");
        const LOGFONT bold = qr::test::MakeLogFont(-50, "Arial", FW_BOLD);
        ASSERT_TRUE(m_normal.CreateFontIndirect(&normal));
        ASSERT_TRUE(m_bold.CreateFontIndirect(&bold));
    }
    // Stock objects go in before the devices are deleted, so that no font, pen or brush of a test
    // is still selected in them. Both handles are then cleared, since m_dc is destroyed after this
    // and must not be left holding deleted devices.
    void TearDown() override {
        m_dc.SelectStockObject(SYSTEM_FONT);
        m_dc.SelectStockObject(BLACK_PEN);
        m_dc.SelectStockObject(WHITE_BRUSH);
        ::DeleteDC(m_dc.m_hDC);
        ::DeleteDC(m_printer);
        m_dc.m_hDC = m_dc.m_hAttribDC = nullptr;
    }
    // The object of this kind selected into both devices; null when they differ.
    HGDIOBJ Selected(ObjectKind kind) const {
        // Null therefore means that the two devices have drifted apart, so a test comparing the
        // result with a real handle checks both devices at once.
        const HGDIOBJ output = m_dc.m_hDC->Selected(kind);
        return output == m_dc.m_hAttribDC->Selected(kind) ? output : nullptr;
    }
    std::string Dump() { return qr::gdi::Dump(qr::gdi::CloseRecordedPage(m_dc.m_hDC)); }

    HDC m_printer = nullptr;
    CDC m_dc;
    CFont m_normal;
    CFont m_bold;
};

// Selects object for a step that leaves early or runs to its end; answers
// what the step found selected.
template <typename T>
HGDIOBJ selectForAStep(CDC& dc, T* object, ObjectKind kind, bool leaveEarly) {
    // Lives until the function returns, so both return paths run its destructor. What was selected
    // has to be read into a local before that happens.
    const SelectedObject selected(dc, object);
    const HGDIOBJ during = dc.m_hAttribDC->Selected(kind);
    if (leaveEarly) {
        return during;
    }
    dc.MoveTo(0, 0);
    return during;
}

TEST_F(GuardFixture, SelectedObjectPutsThePreviousObjectBackHoweverTheStepEnds) {
    CPen pen(PS_SOLID, 3, RGB(255, 0, 0));
    CBrush brush(RGB(0, 0, 255));
    // Makes the font to be put back one of the test's own, while the pen and brush to be put back
    // are those a fresh device starts with.
    m_dc.SelectObject(&m_normal);
    for (const bool leaveEarly : {false, true}) {
        SCOPED_TRACE(leaveEarly ? "early return" : "to the end");
        const HGDIOBJ font = Selected(ObjectKind::Font);
        const HGDIOBJ oldPen = Selected(ObjectKind::Pen);
        const HGDIOBJ oldBrush = Selected(ObjectKind::Brush);
        // Selected answers null when the devices disagree. Without this check, a disagreement both
        // before and after the step would compare null with null and pass.
        ASSERT_NE(oldPen, nullptr);
        ASSERT_NE(oldBrush, nullptr);
        EXPECT_EQ(selectForAStep(m_dc, &m_bold, ObjectKind::Font, leaveEarly), m_bold.m_hObject);
        EXPECT_EQ(Selected(ObjectKind::Font), font);
        EXPECT_EQ(selectForAStep(m_dc, &pen, ObjectKind::Pen, leaveEarly), pen.m_hObject);
        EXPECT_EQ(Selected(ObjectKind::Pen), oldPen);
        EXPECT_EQ(selectForAStep(m_dc, &brush, ObjectKind::Brush, leaveEarly), brush.m_hObject);
        EXPECT_EQ(Selected(ObjectKind::Brush), oldBrush);
    }
}

TEST_F(GuardFixture, NestedSelectionsUnwindInnermostFirst) {
    CPen thin(PS_SOLID, 1, RGB(0, 0, 0));
    CPen thick(PS_SOLID, 9, RGB(0, 0, 0));
    const HGDIOBJ original = Selected(ObjectKind::Pen);
    {
        const SelectedObject outer(m_dc, &thin);
        {
            const SelectedObject inner(m_dc, &thick);
            // A guard on a brush, declared among guards on pens: each kind of object is put back
            // independently of the others. It is destroyed before inner, being declared after it.
            const auto hollow = SelectedObject::Stock(m_dc, NULL_BRUSH);
            EXPECT_EQ(Selected(ObjectKind::Pen), thick.m_hObject);
            EXPECT_EQ(Selected(ObjectKind::Brush), ::GetStockObject(NULL_BRUSH));
        }
        EXPECT_EQ(Selected(ObjectKind::Pen), thin.m_hObject);
        // A new device starts with the white brush, and nothing in this test selected another
        // before the hollow one.
        EXPECT_EQ(Selected(ObjectKind::Brush), ::GetStockObject(WHITE_BRUSH));
    }
    EXPECT_EQ(Selected(ObjectKind::Pen), original);
}

TEST_F(GuardFixture, AGuardOnNoObjectNeitherSelectsNorPutsBack) {
    m_dc.SelectObject(&m_normal);
    {
        // The cast gives the null pointer the type of a font, which a bare nullptr would not have.
        const SelectedObject none(m_dc, static_cast<CFont*>(nullptr));
        EXPECT_EQ(Selected(ObjectKind::Font), m_normal.m_hObject);
        // A step may select on its own; a guard that selected nothing keeps out of it.
        m_dc.SelectObject(&m_bold);
    }
    // Had the guard remembered m_normal and put it back, the step's own choice of m_bold would be
    // lost here.
    EXPECT_EQ(Selected(ObjectKind::Font), m_bold.m_hObject);
}

TEST_F(GuardFixture, DrawingAfterTheGuardUsesThePreviousObjectAgain) {
    CPen wide(PS_SOLID, 7, RGB(255, 0, 0));
    const POINT line[] = {{0, 0}, {100, 0}};
    {
        const SelectedObject selected(m_dc, &wide);
        m_dc.Polyline(line, 2);
    }
    m_dc.Polyline(line, 2);
    const std::string dump = Dump();
    // The colour is dumped as the COLORREF value, which keeps red in the low byte: RGB(255, 0, 0)
    // reads #0000ff, not #ff0000.
    const size_t first = dump.find("Polyline penStyle=0 penWidth=7 penColor=#0000ff");
    ASSERT_NE(first, std::string::npos) << dump;
    // Searching on from first proves the order too: the black line of width 0, drawn with the
    // default pen, must come after the wide one.
    EXPECT_NE(dump.find("Polyline penStyle=0 penWidth=0 penColor=#000000", first),
              std::string::npos)
        << dump;
}

// A step that saves the state, changes it and selects a font of its own in
// the middle, leaving early or running to its end.
void changeStateInAStep(CDC& dc, CFont& font, bool leaveEarly) {
    const SavedDC saved(dc);
    dc.SetTextColor(RGB(9, 9, 9));
    dc.IntersectClipRect(0, 0, 10, 10);
    dc.SelectObject(&font);
    if (leaveEarly) {
        return;
    }
    // Reached in the full run alone, so the two ways of leaving have different amounts of state to
    // undo.
    dc.SetTextAlign(TA_RIGHT);
}

TEST_F(GuardFixture, SavedDCRestoresEverythingTheStepChanged) {
    m_dc.SelectObject(&m_normal);
    m_dc.SetTextColor(RGB(1, 2, 3));
    m_dc.SetTextAlign(TA_BASELINE);
    // The state is set up once, before the loop, so anything the first pass failed to restore
    // would also show in the second.
    for (const bool leaveEarly : {false, true}) {
        SCOPED_TRACE(leaveEarly ? "early return" : "to the end");
        changeStateInAStep(m_dc, m_bold, leaveEarly);
        EXPECT_EQ(Selected(ObjectKind::Font), m_normal.m_hObject)
            << "the font of the save, not the one selected after it";
        for (HDC device : {m_dc.m_hDC, m_dc.m_hAttribDC}) {
            EXPECT_EQ(::GetTextColor(device), RGB(1, 2, 3));
            EXPECT_EQ(::GetTextAlign(device), UINT{TA_BASELINE});
        }
        CRect clip;
        m_dc.GetClipBox(&clip);
        // The full page width: A4 is 210 mm, and 210 / 25.4 * 600 dpi = 4960.6, rounded to 4961. A
        // clip left over from the step would be 10 wide.
        EXPECT_EQ(clip.Width(), 4961);
    }
}

TEST_F(GuardFixture, NestedSavesRestoreInnermostFirst) {
    m_dc.SetTextColor(RGB(1, 1, 1));
    {
        const SavedDC outer(m_dc);
        m_dc.SetTextColor(RGB(2, 2, 2));
        {
            const SavedDC inner(m_dc);
            m_dc.SetTextColor(RGB(3, 3, 3));
            m_dc.SelectObject(&m_bold);
        }
        EXPECT_EQ(m_dc.GetTextColor(), RGB(2, 2, 2));
        // No font was selected before the inner save, so restoring it brings back the device's
        // initial one.
        EXPECT_EQ(Selected(ObjectKind::Font), ::GetStockObject(SYSTEM_FONT));
    }
    EXPECT_EQ(m_dc.GetTextColor(), RGB(1, 1, 1));
    // -1 asks for the most recent save. It must fail, because the two guards have already used up
    // both saves.
    EXPECT_FALSE(m_dc.RestoreDC(-1)) << "every save was restored once";
}

} // namespace
