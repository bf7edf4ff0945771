// The block at the top of every report page (title, header text, dataset,
// signature or last change, print time, between two rules) and the page
// number on its first line.
#pragma once

#include "host/report/CKROReportBase.h"
#include "host/security/Signature.h"

#include <ctime>

class CQuanDataManager;
class CFormatInfo;
class CReportDriver;
class CReportFormat;

class CReportPageHeader : public CKROReportBase {
public:
    CReportPageHeader(CDocument* document, CQuanDataManager* manager, CFormatInfo* formatInfo,
                      CReportDriver* driver);
    ~CReportPageHeader() override;

    int HeaderHeight() override { return m_nHeaderBottom; }

    // Prints the header of a page from y and returns the y below it.
    virtual int PrintHeader(CDC* dc, CPrintInfo* info, int y, CKROOutputBase* output,
                            CString sectionName, CString headerText);
    // "Page %d of %d" at the right end of the header's first line.
    void PrintPageNumber(CDC* dc, CPrintInfo* info, CReportDriver* driver, int firstPage,
                         int pageCount, bool show);
    // One header item at (x, y); returns the next y.
    int PrintItem(const char* item, int x, int y);
    // A rule across the page at y; returns y + bold height.
    int DrawRule(int y);
    void SetPrintedTime();

    const CString& GetPrintedTime() const { return m_strPrintedTime; }
    // The clock reading the printed time shows (the job's provenance keeps it).
    std::time_t GetPrintedAt() const { return m_printedAt; }
    int GetFirstLineY() const { return m_nFirstLineY; }

private:
    CReportFormat* reportFormat() const;
    int printDefaultHeader(int y);
    int printOrderedHeader(int y);
    int closingRule(int y);
    int printSignature(int x, int y);
    int printLine(const CString& text, int x, int y);
    bool securedHeader() const;

    CString m_strPrintedTime;
    std::time_t m_printedAt = 0;
    int m_nFirstLineY = 0;
    CQuanDataManager* m_pDataManager;
    int m_nHeaderBottom = 0;
    CString m_strDatasetFile;
    SIGNATUREClass m_Signature;
    CFormatInfo* m_pFormatInfo;
    CReportDriver* m_pDriver;
    int m_nTabCount = 0;
    int* m_pTabStops = nullptr;
    int m_nPageWidth = 0;
    int m_nPageHeight = 0;
    int m_nBoldHeight = 0;
    int m_nTitleHeight = 0;
    int m_nNormalHeight = 0;
    CString m_strHeaderText;
    CString m_strSectionName;
};
