// Prints a sample's experiment record, the free text the dataset keeps about
// how the sample was acquired, as lines of fixed-pitch text, one line per
// Print call. The record is split into sections by marker lines
// ("-- HEADER --" ... "-- END HEADER --", INLET with its inner PUMP,
// AUTOSAMPLER, DETECTOR and GC blocks, ...); the report format's experiment
// settings choose which sections print and which header fields. Markers
// themselves never print.
#pragma once

#include "platform/core/CArray.h"
#include "platform/core/CString.h"
#include "platform/gdi/GdiObjects.h"

#include <memory>
#include <vector>

class CDC;
class CDatafileSampleInfo;
class CFormatInfo;
class CPrintInfo;
class CQuanDataManager;
class CReportFormat;

class CExperimentOutput : public CObject {
public:
    enum tagExperimentalRecordParseState {
        eBeforeFirstSection = -1,
        eSectionNotPrinted = 1,
        eInHeader = 2,
        eInInlet = 3,
        eSectionPrinted = 4,
        eInnerSectionPrinted = 5,
        eInnerSectionNotPrinted = 6,
        eAfterSection = 7
    };

    // Tab stops of a printed line: every 8 average character widths.
    static constexpr int kTabCount = 18;

    CExperimentOutput(CQuanDataManager* manager, CFormatInfo* formatInfo, bool viewPrint);
    ~CExperimentOutput() override;
    CExperimentOutput(const CExperimentOutput&) = delete;
    CExperimentOutput& operator=(const CExperimentOutput&) = delete;

    // The group's first reportable sample: with "whole record for the first
    // sample, selection for the rest" it prints unfiltered.
    void SetFirstSampleID(int id) { m_nFirstSampleID = id; }
    // Reads the sample's record and rebuilds the lines from it.
    void SetSampleID(int id);

    // Prints line `line` at (x, y) and sets done once line is past the last
    // one. A line wider than the drawing rectangle of info (the page when
    // it has none) from x is cut where it stops fitting; the rest becomes
    // the next line. Always returns 0.
    long Print(CDC* dc, CPrintInfo* info, int x, int y, int line, bool& done);
    // Height of a printed line: the cell of the fixed-pitch font the lines
    // print in, which the report's own fonts do not match.
    int GetLineHeight(CDC* dc);

    // The records of the samples (IDs) as text under the format's settings,
    // each a "Sample <ID>:  <raw file>" line, its lines and a blank line,
    // under the report's title; "" for no samples.
    CString FormOutput(const CUIntArray& samples);

    // The lines the record gives under the current settings.
    const CStringArray& GetLines() const { return m_Lines; }

    // True when pattern is empty or the first length characters of line
    // begin with the whole pattern.
    static bool MatchString(const char* pattern, const char* line, int length);
    // True when the line begins with one of the 22 section markers.
    static bool CheckForDisallowedLine(const char* line, int length);
    // Skips carriage returns and line feeds.
    static void MoveOverNewlines(const char*& text);
    // Advances to the next carriage return, line feed or the end of the text.
    static void MoveToNextNewline(const char*& text);
    // Keeps the lines of text that are not markers, each ended by "\r\n".
    static void RemoveDisallowedLines(CString& text);

private:
    void FillArray();
    // With user selections: advances the parse state over one line and says
    // whether the line is stored.
    bool storeSelectedLine(tagExperimentalRecordParseState& state, CString& outerEnd,
                           CString& innerEnd, const char* line, int length) const;
    void AddSectionToArray(int index, const char* text, int length);
    bool CheckForSectionStart(tagExperimentalRecordParseState& state, CString& endMarker,
                              const char* line, int length) const;
    static bool CheckForSectionEnd(const CString& endMarker, const char* line, int length);
    bool AllowedHeaderItem(const char* line, int length) const;
    static bool HeaderFieldNameFromLine(const char* line, int length, CString& name);
    bool ShouldApplyUserSelections(const CReportFormat* format) const;
    void CreateFont(CDC* dc);
    void CreateTabs(CDC* dc);
    CReportFormat* reportFormat() const;
    // Length of the longest start of line that fits in width (at least one
    // character, so that a line always makes progress).
    int fittingLength(CDC* dc, const CString& line, int width) const;

    CQuanDataManager* m_pDataManager; // not owned
    CFormatInfo* m_pFormatInfo;       // not owned
    std::unique_ptr<CDatafileSampleInfo> m_pSampleInfo;
    CStringArray m_Lines;
    int m_nTabCount = 0;
    std::vector<int> m_pTabs;
    CFont m_Font;
    bool m_bViewPrint;
    int m_nSampleID = 0;
    int m_nFirstSampleID = 0;
};
