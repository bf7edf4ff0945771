// The page printer of one pass of a print job: it owns a section object per
// enabled section type and the page header, lays the sections out in print
// order (each on a new page, in its orientation, inside the margins), gives
// the printer settings of every page and prints the page numbers.
#pragma once

#include "format/SectionType.h"
#include "host/report/CKROPrintBase.h"
#include "platform/core/CArray.h"
#include "platform/gdi/PrinterTypes.h"
#include "sections/RequestLists.h"

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CDocument;
class CFormatInfo;
class CQuanDataManager;
class CReportFormat;
class CReportPageHeader;
class CReportSection;
class CSamplesAndCompounds;
class CSummaryOutput;

class CReportDriver : public CKROPrintBase, public qr::sections::RequestLists {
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
    void GetGroups(CUIntArray& list) const override { list.Copy(m_Groups); }
    void GetSamples(CUIntArray& list) const override { list.Copy(m_Samples); }
    void GetCompounds(CUIntArray& list) const override { list.Copy(m_Compounds); }
    void SetCalculateUsingTLOD(bool tlod) { m_bCalculateUsingTLOD = tlod; }
    bool GetCalculateUsingTLOD() const { return m_bCalculateUsingTLOD; }

    // The printer's settings with the orientation of the page's section;
    // released by the caller with free(). Null when none can be read.
    DEVMODE* GetPageDevMode(const char* printerName, int page);
    void PrintPageNumbers(CDC* dc, CPrintInfo* info);

    // Bookmarks: one per section, a child per group and, in the sections
    // that mark them, per compound or sample, each at its first page.
    struct OutlineMark {
        int page;
        int level;
        std::string title;
    };
    void MarkStart(Start what, int id) override;
    const std::vector<OutlineMark>& GetOutline() const { return m_outline; }
    // Gives the printer the bookmarks of the page it prints and, where page
    // numbers restart per section, the section's own number as its label.
    void MarkPage(CDC* dc, int page);
    // The display names of the sections the report prints, in print order.
    std::vector<std::string> GetSectionNames() const;

    CDocument* GetDocument() const { return m_pDocument; }
    CReportPageHeader* GetPageHeader() const { return m_pPageHeader; }
    int GetSectionEndPage(SectionType type) const { return m_nSectionEndPages[index(type)]; }

private:
    template <class T>
    using PerType = std::array<T, qr::format::kSectionTypeCount>;

    static size_t index(SectionType type) { return static_cast<size_t>(type); }
    CReportFormat* reportFormat() const;
    void createSections();
    // The first enabled type in type order; its orientation is the first page's.
    std::optional<SectionType> firstEnabledType() const;
    // Turns the attribute device's extents to the orientation.
    void turnExtents(CDC* dc, short orientation);
    // Orientation and current type of a section about to be laid out.
    void prepareSection(SectionType type, CDC* dc);
    // The section's body from y; returns where the next section starts.
    int printSection(SectionType type, CDC* dc, CPrintInfo* info, int y, CSummaryOutput* summary);
    // The first page and the page count of the section page lies in; false
    // when no section holds it.
    bool sectionPages(int page, int& first, int& count);
    void markSection(SectionType type);
    CString groupTitle(int group) const;
    CString itemTitle(Start what, int id) const;

    PerType<bool> m_bSectionEnabled = {};
    // The sections whose class exists; an enabled type without one prints
    // its first page under the page header.
    PerType<std::unique_ptr<CReportSection>> m_pSections;
    CQuanDataManager* m_pDataManager;
    CFormatInfo* m_pFormatInfo;
    CDocument* m_pDocument = nullptr;
    std::unique_ptr<CSamplesAndCompounds> m_pSelection;
    std::optional<SectionType> m_currentSectionType;
    PerType<int> m_nSectionEndPages = {};
    CUIntArray m_Groups;
    CUIntArray m_Samples;
    CUIntArray m_Compounds;
    bool m_bCalculateUsingTLOD = false;
    bool m_bViewPrint;
    CReportPageHeader* m_pPageHeader = nullptr;
    std::vector<OutlineMark> m_outline;
    // The group marked last in the current section, and what it has marked.
    int m_nOutlineGroup = 0;
    std::set<int> m_markedGroups;
    std::set<std::pair<Start, int>> m_markedItems;
};
