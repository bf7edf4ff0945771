/*
 * Turns a sample's experiment record into lines, then prints or exports them. SetSampleID fetches
 * the record and rebuilds m_Lines, where a state machine driven by two tables of markers decides
 * line by line what is kept. Print draws one stored line per call and may split a long one, so the
 * number of lines can grow while printing. SetFirstSampleID has to come before SetSampleID,
 * because the choice between whole record and selection is made while the lines are built. The
 * font and tab stops are made on first use and kept.
 */
#include "outputs/CExperimentOutput.h"

#include "format/CFormatInfo.h"
#include "format/CReportFormat.h"
#include "host/dataset/CQuanDataManager.h"
#include "host/dataset/DatasetRecords.h"
#include "outputs/TableOutputParts.h"
#include "platform/app/CPrintInfo.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/DeviceGuards.h"

#include <algorithm>
#include <cstring>

namespace {

using State = CExperimentOutput::tagExperimentalRecordParseState;

// An outer section of the record and the state its start leads to under the
// format's settings.
struct OuterSection {
    const char* start;
    const char* end;
    // Called when the start marker is met, so the switches of the format in use at that moment
    // decide.
    State (*state)(const CReportFormat& format);
};

// A section that is switched off still gets a state of its own: its lines are then skipped up to
// its end marker instead of being searched for other starts.
State printedIf(bool enabled, State printed) {
    return enabled ? printed : CExperimentOutput::eSectionNotPrinted;
}

// Searched from the top, first match wins; no start marker is the beginning of another, so the
// order has no effect on the result. FRACTION is listed so that its lines are recognised and
// skipped when selections apply.
constexpr OuterSection kOuterSections[] = {
    {"-- HEADER --", "-- END HEADER --",
     [](const CReportFormat& f) {
         return printedIf(f.m_bReportExperimentHeaderEnable, CExperimentOutput::eInHeader);
     }},
    {"-- CALIBRATION --", "-- END CALIBRATION --",
     [](const CReportFormat& f) {
         return printedIf(f.m_bReportExperimentCalibrationEnable,
                          CExperimentOutput::eSectionPrinted);
     }},
    {"-- TUNE --", "-- END TUNE --",
     [](const CReportFormat& f) {
         // TUNE follows the same switch as MS.
         return printedIf(f.m_bReportExperimentMSEnable, CExperimentOutput::eSectionPrinted);
     }},
    {"-- MS --", "-- END MS --",
     [](const CReportFormat& f) {
         return printedIf(f.m_bReportExperimentMSEnable, CExperimentOutput::eSectionPrinted);
     }},
    {"-- FUNCTION --", "-- END FUNCTION --",
     [](const CReportFormat& f) {
         return printedIf(f.m_bReportExperimentFunctionEnable, CExperimentOutput::eSectionPrinted);
     }},
    {"-- INLET --", "-- END INLET --",
     [](const CReportFormat& f) {
         // One wanted inner block is enough to enter INLET. With only GC on, the other three
         // blocks are dropped later through kInnerSections; with all four off the whole section
         // goes, including the text outside its blocks.
         return printedIf(f.m_bReportExperimentPumpEnable ||
                              f.m_bReportExperimentAutoSamplerEnable ||
                              f.m_bReportExperimentDetectorsEnable || f.m_bReportExperimentGCEnable,
                          CExperimentOutput::eInInlet);
     }},
    {"-- FRACTION --", "-- END FRACTION --",
     [](const CReportFormat&) { return CExperimentOutput::eSectionNotPrinted; }},
};

// An inner section of INLET and the setting that prints it.
struct InnerSection {
    const char* start;
    const char* end;
    // A pointer to member, applied to the current format when the block starts.
    bool CReportFormat::*enable;
};

constexpr InnerSection kInnerSections[] = {
    {"-- PUMP --", "-- END PUMP --", &CReportFormat::m_bReportExperimentPumpEnable},
    {"-- AUTOSAMPLER --", "-- END AUTOSAMPLER --",
     &CReportFormat::m_bReportExperimentAutoSamplerEnable},
    {"-- DETECTOR --", "-- END DETECTOR --", &CReportFormat::m_bReportExperimentDetectorsEnable},
    {"-- GC --", "-- END GC --", &CReportFormat::m_bReportExperimentGCEnable},
};

bool isNewline(char ch) {
    return ch == '\r' || ch == '\n';
}

// A marker line is at least this long and starts with '-'.
bool mayBeMarker(const char* line, int length) {
    // A cheap test that spares ordinary lines the comparisons with all the markers. The length is
    // tested first, so line[0] is not read for an empty line.
    return length >= 3 && line[0] == '-';
}

} // namespace

CExperimentOutput::CExperimentOutput(CQuanDataManager* manager, CFormatInfo* formatInfo,
                                     bool viewPrint)
    : m_pDataManager(manager), m_pFormatInfo(formatInfo), m_bViewPrint(viewPrint) {
}

// The sample information, tab stops, font and lines go with their members.
CExperimentOutput::~CExperimentOutput() = default;

void CExperimentOutput::SetSampleID(int id) {
    // A new object each time, so nothing of the previous sample remains when there is no manager
    // to fill it.
    m_pSampleInfo = std::make_unique<CDatafileSampleInfo>();
    if (m_pDataManager) {
        m_pDataManager->GetSampleInfo(id, *m_pSampleInfo);
    }
    // Set before FillArray, which compares it with the first sample's ID to choose the filter.
    m_nSampleID = id;
    FillArray();
}

long CExperimentOutput::Print(CDC* dc, CPrintInfo* info, int x, int y, int line, bool& done) {
    // Compared with the current size, which has grown if an earlier call split a line; a caller
    // must therefore go by done and not by a count taken beforehand.
    done = dc == nullptr || line < 0 || line >= m_Lines.GetSize();
    if (done) {
        return 0;
    }
    // The font has to be selected before CreateTabs, which takes the stops from the character
    // width of whatever font dc holds.
    CreateFont(dc);
    const qr::gdi::SelectedObject font(*dc, m_Font.GetSafeHandle() ? &m_Font : nullptr);
    CreateTabs(dc);

    // A line ends at the drawing rectangle's right when the caller set one:
    // the device's full width runs past the right margin, off the paper.
    const int right = info && !info->m_rectDraw.IsRectEmpty() ? info->m_rectDraw.right
                                                              : dc->GetDeviceCaps(HORZRES);
    const int width = right - x;
    CString text = m_Lines[line];
    if (!text.IsEmpty() && dc->GetTabbedTextExtent(text, m_nTabCount, m_pTabs.data()).cx > width) {
        const int keep = fittingLength(dc, text, width);
        // When 120 of 200 characters fit, the first 120 stay at this index and the other 80 become
        // the next line, which its own call measures and may cut again. A single character wider
        // than the space has keep equal to its length, so it prints whole and no empty line is
        // inserted.
        if (keep < text.GetLength()) {
            m_Lines.InsertAt(line + 1, text.Mid(keep));
            text = text.Left(keep);
            m_Lines[line] = text;
        }
    }
    // The last argument counts the tab stops from x, so columns line up whatever the left margin
    // is.
    dc->TabbedTextOut(x, y, text, m_nTabCount, m_pTabs.data(), x);
    return 0;
}

int CExperimentOutput::GetLineHeight(CDC* dc) {
    if (!dc) {
        return 0;
    }
    CreateFont(dc);
    const qr::gdi::SelectedObject font(*dc, m_Font.GetSafeHandle() ? &m_Font : nullptr);
    // One letter is enough, since the height of a text extent comes from the font and not from the
    // characters.
    return dc->GetTextExtent(CString("X")).cy;
}

CString CExperimentOutput::FormOutput(const CUIntArray& samples) {
    if (samples.IsEmpty()) {
        return CString();
    }
    CString text = qr::outputs::SoftCopyTitle("Tallisor Experiment Report \r\n\r\n");
    for (UINT id : samples) {
        // Declared inside the loop, so a failed lookup cannot show the file name of the sample
        // before.
        CQuanSampleData sample;
        if (m_pDataManager) {
            m_pDataManager->GetSample(static_cast<int>(id), sample);
        }
        CString heading;
        heading.Format("Sample %u:  %s\r\n", id, sample.GetRawDataFileName().GetString());
        text += heading;
        // This replaces m_Lines, so after the export the object holds the lines of the last sample
        // in the list.
        SetSampleID(static_cast<int>(id));
        for (const CString& line : m_Lines) {
            text += line + "\r\n";
        }
        text += "\r\n";
    }
    return text;
}

bool CExperimentOutput::MatchString(const char* pattern, const char* line, int length) {
    const size_t patternLength = std::strlen(pattern);
    // The sign of length is tested before the cast, which would turn a negative value into a huge
    // one. The pattern must fit into length because the line does not end with a terminator there:
    // with length 5 the 8 characters of "-- MS --" are refused without reading into the next line.
    return patternLength == 0 || (length >= 0 && patternLength <= static_cast<size_t>(length) &&
                                  std::strncmp(pattern, line, patternLength) == 0);
}

bool CExperimentOutput::CheckForDisallowedLine(const char* line, int length) {
    if (!mayBeMarker(line, length)) {
        return false;
    }
    // Only the beginning is compared, so a marker followed by more text on its line counts as a
    // marker too.
    const auto matches = [&](const char* marker) { return MatchString(marker, line, length); };
    return std::any_of(std::begin(kOuterSections), std::end(kOuterSections),
                       [&](const OuterSection& s) { return matches(s.start) || matches(s.end); }) ||
           std::any_of(std::begin(kInnerSections), std::end(kInnerSections),
                       [&](const InnerSection& s) { return matches(s.start) || matches(s.end); });
}

void CExperimentOutput::MoveOverNewlines(const char*& text) {
    // The terminator is not a newline character, so the loop also stops at the end of the text.
    while (isNewline(*text)) {
        ++text;
    }
}

void CExperimentOutput::MoveToNextNewline(const char*& text) {
    while (*text != '\0' && !isNewline(*text)) {
        ++text;
    }
}

void CExperimentOutput::RemoveDisallowedLines(CString& text) {
    CString kept;
    const char* p = text.GetString();
    // Runs of newlines are skipped as one, so blank lines vanish: "a\r\n\r\nb" becomes
    // "a\r\nb\r\n".
    for (MoveOverNewlines(p); *p != '\0'; MoveOverNewlines(p)) {
        const char* line = p;
        MoveToNextNewline(p);
        const int length = static_cast<int>(p - line);
        if (!CheckForDisallowedLine(line, length)) {
            kept.Append(line, length);
            kept += "\r\n";
        }
    }
    // Assigned only after the scan, because p walks through the buffer of text itself.
    text = kept;
}

void CExperimentOutput::FillArray() {
    m_Lines.RemoveAll();
    const CString record = m_pSampleInfo ? m_pSampleInfo->GetExperimentInfo() : CString();
    const auto& chars = record.str();
    // One entry more than there are line feeds: "a\r\nb" gives 2. A record that parts its lines
    // with carriage returns alone gets too few, and AddSectionToArray then grows the array.
    m_Lines.SetSize(1 + std::count(chars.begin(), chars.end(), '\n'));

    // Decided once for the whole record. With selections only lines inside enabled sections can
    // pass; without them every line but the markers does, including text outside the sections.
    const bool selected = ShouldApplyUserSelections(reportFormat());
    State state = eBeforeFirstSection;
    CString outerEnd;
    CString innerEnd;
    int index = 0;
    const char* p = record.GetString();
    for (MoveOverNewlines(p); *p != '\0'; MoveOverNewlines(p)) {
        const char* line = p;
        MoveToNextNewline(p);
        const int length = static_cast<int>(p - line);
        const bool store = selected ? storeSelectedLine(state, outerEnd, innerEnd, line, length)
                                    : !CheckForDisallowedLine(line, length);
        // The index moves on only for a stored line, so the stored lines lie together at the front
        // and the unused entries at the end.
        if (store) {
            AddSectionToArray(index++, line, length);
        }
    }

    // The array was sized by line feeds; drop what no stored line filled
    // (the first entry stays, so an empty record prints one empty line).
    CStringArray lines;
    for (INT_PTR i = 0; i < m_Lines.GetSize(); ++i) {
        // Stored lines have at least one character, as newlines were skipped before each, so an
        // empty entry is one that was not filled.
        if (i == 0 || !m_Lines[i].IsEmpty()) {
            lines.Add(m_Lines[i]);
        }
    }
    m_Lines.Copy(lines);
}

// One step of the parse. The state goes from eBeforeFirstSection into a section, then to
// eAfterSection and into the next; within INLET it passes through an inner state and back to
// eInInlet. The two end markers are kept apart so that outerEnd is still known when an inner block
// closes. The lines that open or close a section give false.
bool CExperimentOutput::storeSelectedLine(State& state, CString& outerEnd, CString& innerEnd,
                                          const char* line, int length) const {
    switch (state) {
    case eBeforeFirstSection:
    case eAfterSection:
        // The result is not needed: the line is dropped whether it opens a section or is text
        // between two of them.
        CheckForSectionStart(state, outerEnd, line, length);
        return false;
    case eSectionNotPrinted:
        // Only the remembered end marker leads out; start markers met in a skipped section have no
        // effect.
        if (CheckForSectionEnd(outerEnd, line, length)) {
            state = eAfterSection;
        }
        return false;
    case eInHeader:
        if (CheckForSectionEnd(outerEnd, line, length)) {
            state = eAfterSection;
            return false;
        }
        return AllowedHeaderItem(line, length);
    case eInInlet:
        if (CheckForSectionEnd(outerEnd, line, length)) {
            state = eAfterSection;
            return false;
        }
        // When a block starts, the call has already moved the state and set innerEnd. Any other
        // line is INLET's own text and is stored.
        return !CheckForSectionStart(state, innerEnd, line, length);
    case eSectionPrinted:
        if (CheckForSectionEnd(outerEnd, line, length)) {
            state = eAfterSection;
            return false;
        }
        return true;
    case eInnerSectionPrinted:
        if (CheckForSectionEnd(innerEnd, line, length)) {
            state = eInInlet;
            return false;
        }
        return true;
    case eInnerSectionNotPrinted:
        if (CheckForSectionEnd(innerEnd, line, length)) {
            state = eInInlet;
        }
        return false;
    }
    // Every enumerator returns above; this is for a value outside the enumeration.
    return false;
}

void CExperimentOutput::AddSectionToArray(int index, const char* text, int length) {
    m_Lines.SetAtGrow(index, CString(text, length));
}

// The state chooses the table: inner starts inside INLET, outer ones elsewhere. A match sets end
// marker and state together, and without one both stay as they were.
bool CExperimentOutput::CheckForSectionStart(State& state, CString& endMarker, const char* line,
                                             int length) const {
    const CReportFormat* format = reportFormat();
    if (!mayBeMarker(line, length) || !format) {
        return false;
    }
    if (state != eInInlet) {
        for (const OuterSection& section : kOuterSections) {
            if (MatchString(section.start, line, length)) {
                endMarker = section.end;
                state = section.state(*format);
                return true;
            }
        }
        return false;
    }
    for (const InnerSection& section : kInnerSections) {
        if (MatchString(section.start, line, length)) {
            endMarker = section.end;
            state = format->*section.enable ? eInnerSectionPrinted : eInnerSectionNotPrinted;
            return true;
        }
    }
    return false;
}

bool CExperimentOutput::CheckForSectionEnd(const CString& endMarker, const char* line, int length) {
    // MatchString accepts an empty pattern, so without the first test an unset end marker would
    // close the section at the next line.
    return !endMarker.IsEmpty() && MatchString(endMarker, line, length);
}

bool CExperimentOutput::AllowedHeaderItem(const char* line, int length) const {
    const CReportFormat* format = reportFormat();
    if (!format) {
        return true;
    }
    const CColumns& columns = format->m_ExperimentHeadingColumns;
    bool anyShown = false;
    CColumn column;
    for (int i = 0; i < columns.GetTotal() && !anyShown; ++i) {
        anyShown = columns.Get(i, column) && column.GetShown();
    }
    // With no column shown there is nothing to select by, and the whole header prints.
    if (!anyShown) {
        return true;
    }
    CString name;
    if (!HeaderFieldNameFromLine(line, length, name)) {
        return false;
    }
    // The first column of that name decides, whatever the case of the letters. With "Operator"
    // shown and "Vial" hidden, "operator : A" prints and "Vial: 7" does not; a field that no
    // column names is dropped too.
    for (int i = 0; i < columns.GetTotal(); ++i) {
        if (columns.Get(i, column) && column.GetName().CompareNoCase(name) == 0) {
            return column.GetShown();
        }
    }
    return false;
}

bool CExperimentOutput::HeaderFieldNameFromLine(const char* line, int length, CString& name) {
    // The first colon ends the name, so "Time: 10:42" gives "Time". The search is bounded by
    // length because the rest of the record follows the line directly.
    const char* colon =
        static_cast<const char*>(std::memchr(line, ':', static_cast<size_t>(length)));
    if (!colon) {
        return false;
    }
    name = CString(line, static_cast<int>(colon - line));
    name.Trim();
    return true;
}

bool CExperimentOutput::ShouldApplyUserSelections(const CReportFormat* format) const {
    if (!format || m_bViewPrint) {
        return false;
    }
    // With only the last switch on and 12 as the first sample, sample 12 prints whole and sample
    // 13 by selection. With none of the three on, the whole record prints.
    return format->m_bReportExperimentPrintSelectionForAllSamples ||
           format->m_bReportExperimentPrintSelectionForFirstSample ||
           (format->m_bReportExperimentPrintForFirstSampleSelectionForRest &&
            m_nSampleID != m_nFirstSampleID);
}

void CExperimentOutput::CreateFont(CDC* dc) {
    if (m_Font.GetSafeHandle()) {
        return;
    }
    // Ten points in pixels of the device: at 600 per inch, 10 * 600 / 72 is 83.3, rounded to 83.
    // The minus sign asks for that character height, not cell height.
    const int height = -MulDiv(10, dc->GetDeviceCaps(LOGPIXELSY), 72);
    m_Font.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_MODERN, "Courier New");
}

void CExperimentOutput::CreateTabs(CDC* dc) {
    if (m_nTabCount != 0) {
        return;
    }
    TEXTMETRIC metrics;
    dc->GetTextMetrics(&metrics);
    m_pTabs.resize(kTabCount);
    for (int i = 0; i < kTabCount; ++i) {
        // Positions from the origin, not gaps: with an average width of 50 they run 400, 800 and
        // so on to 7200 for the 18th.
        m_pTabs[static_cast<size_t>(i)] = 8 * (i + 1) * metrics.tmAveCharWidth;
    }
    m_nTabCount = kTabCount;
}

CReportFormat* CExperimentOutput::reportFormat() const {
    return m_pFormatInfo ? m_pFormatInfo->GetReportFormat() : nullptr;
}

int CExperimentOutput::fittingLength(CDC* dc, const CString& line, int width) const {
    // The width of a start of the line grows with its length, so the longest
    // start that fits is found by bisection rather than one character at a
    // time, which keeps very long lines cheap.
    int best = 1;
    int low = 1;
    // The caller has found the whole line too wide, so the longest candidate is one character
    // shorter. For 10 characters of which 6 fit, the search tries 5, 7 and 6, then ends with low
    // at 7 and best at 6.
    int high = line.GetLength() - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        if (dc->GetTabbedTextExtent(line.GetString(), middle, m_nTabCount, m_pTabs.data()).cx <=
            width) {
            best = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return best;
}
