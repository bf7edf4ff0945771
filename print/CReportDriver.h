// The page printer of one pass of a print job: it owns a section object per
// enabled section type and the page header, lays the sections out in print
// order (each on a new page, in its orientation, inside the margins), gives
// the printer settings of every page and prints the page numbers.
#pragma once

#include "host/report/CKROPrintBase.h"
#include "platform/core/CArray.h"
#include "platform/gdi/PrinterTypes.h"
#include "print/SectionTypes.h"

#include <memory>

class CDocument;
class CFormatInfo;
class CQuanDataManager;
class CReportFormat;
class CReportPageHeader;
class CReportSection;
class CSamplesAndCompounds;
class CSummaryOutput;

class CReportDriver : public CKROPrintBase {
public:
    CReportDriver(CQuanDataManager* manager, CFormatInfo* formatInfo, int unused, bool viewPrint);
    ~CReportDriver() override;

    void SetContext(CDC* dc, CPrintInfo* info) override;
    // Lays out the whole report; the number of pages, 0 without a report
    // format, -1 when the margins leave no room on the paper.
    int Generate(CDC* dc, CPrintInfo* info) override;
    int HeaderHeight() override;
    int DoHeader(int y) override;

    void SetGroups(const CUIntArray& list) { m_Groups.Copy(list); }
    void SetSamples(const CUIntArray& list) { m_Samples.Copy(list); }
    void SetCompounds(const CUIntArray& list) { m_Compounds.Copy(list); }
    void GetGroups(CUIntArray& list) const { list.Copy(m_Groups); }
    void GetSamples(CUIntArray& list) const { list.Copy(m_Samples); }
    void GetCompounds(CUIntArray& list) const { list.Copy(m_Compounds); }
    void SetCalculateUsingTLOD(bool tlod) { m_bCalculateUsingTLOD = tlod; }
    bool GetCalculateUsingTLOD() const { return m_bCalculateUsingTLOD; }

    // The printer's settings with the orientation of the page's section;
    // released by the caller with free(). Null when none can be read.
    DEVMODE* GetPageDevMode(const char* printerName, int page);
    void PrintPageNumbers(CDC* dc, CPrintInfo* info);

    CDocument* GetDocument() const { return m_pDocument; }
    CReportPageHeader* GetPageHeader() const { return m_pPageHeader; }
    int GetSectionEndPage(int type) const { return m_nSectionEndPages[type]; }
    bool HasSection(int type) const { return m_bSectionEnabled[type]; }

private:
    CReportFormat* reportFormat() const;
    void createSections();
    // Turns the attribute device's extents to the orientation.
    void turnExtents(CDC* dc, short orientation);
    // Orientation and current type of a section about to be laid out.
    void prepareSection(int type, CDC* dc);
    // The section's body from y; returns where the next section starts.
    int printSection(int type, CDC* dc, CPrintInfo* info, int y, CSummaryOutput* summary);

    bool m_bSectionEnabled[qr::print::kSectionTypes] = {};
    // The sections whose class exists; an enabled type without one prints
    // its first page under the page header.
    std::unique_ptr<CReportSection> m_pSections[qr::print::kSectionTypes];
    CQuanDataManager* m_pDataManager;
    CFormatInfo* m_pFormatInfo;
    CDocument* m_pDocument = nullptr;
    std::unique_ptr<CSamplesAndCompounds> m_pSelection;
    int m_nCurrentSectionType = -1;
    int m_nSectionEndPages[qr::print::kSectionTypes] = {};
    CUIntArray m_Groups;
    CUIntArray m_Samples;
    CUIntArray m_Compounds;
    bool m_bCalculateUsingTLOD = false;
    bool m_bViewPrint;
    CReportPageHeader* m_pPageHeader = nullptr;
};
