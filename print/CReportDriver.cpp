/*
 * Lays out a report as a series of sections and answers questions about its pages afterwards. The
 * constructor creates the enabled sections; Generate prints them in kSectionPrintOrder on one
 * device context and records the page each one ends on. During that pass MarkStart adds groups and
 * items to the outline below the section being printed. GetPageDevMode, PrintPageNumbers and
 * MarkPage work from these records, so Generate has to run before them.
 */
#include "print/CReportDriver.h"

#include "format/CFormatInfo.h"
#include "format/CReportFormat.h"
#include "host/dataset/CQuanDataManager.h"
#include "host/dataset/CSamplesAndCompounds.h"
#include "host/quan/CSummaryTable.h"
#include "outputs/CSummaryOutput.h"
#include "platform/app/CDocTemplate.h"
#include "platform/app/CDocument.h"
#include "platform/app/CPrintInfo.h"
#include "platform/app/CWinApp.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/spool/Spooler.h"
#include "print/CReportPageHeader.h"
#include "sections/CReportSection.h"
#include "sections/SectionRegistry.h"

#include <algorithm>
#include <cstdlib>

using qr::format::kSectionPrintOrder;
using qr::format::SectionOrientation;
using qr::sections::SectionDisplayName;

namespace {

// The first document of the application's first document template.
bool firstDocument(CDocument*& document) {
    CWinApp* app = AfxGetApp();
    if (!app) {
        return false;
    }
    POSITION pos = app->GetFirstDocTemplatePosition();
    if (!pos) {
        return false;
    }
    CDocTemplate* docTemplate = app->GetNextDocTemplate(pos);
    POSITION docPos = docTemplate->GetFirstDocPosition();
    // A template without an open document gives true with a null document, and the constructor
    // then still makes a page header.
    document = docPos ? docTemplate->GetNextDoc(docPos) : nullptr;
    return true;
}

// Keeps the wait cursor up for the duration of a layout pass.
class WaitCursor {
public:
    WaitCursor() : m_app(AfxGetApp()) {
        if (m_app) {
            m_app->BeginWaitCursor();
        }
    }
    // Ending the cursor here covers every return from Generate, the early ones included.
    ~WaitCursor() {
        if (m_app) {
            m_app->EndWaitCursor();
        }
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    CWinApp* m_app;
};

} // namespace

CReportDriver::CReportDriver(CQuanDataManager* manager, CFormatInfo* formatInfo, int,
                             bool viewPrint)
    : m_pDataManager(manager), m_pFormatInfo(formatInfo), m_bViewPrint(viewPrint) {
    // The sections receive a pointer to this driver while it is still being constructed and before
    // the page header is made, so their constructors can't count on either.
    createSections();
    CDocument* document = nullptr;
    if (firstDocument(document)) {
        m_pDocument = document;
        m_pPageHeader = new CReportPageHeader(document, manager, formatInfo, this);
    }
}

CReportDriver::~CReportDriver() {
    delete m_pPageHeader;
}

CReportFormat* CReportDriver::reportFormat() const {
    return m_pFormatInfo ? m_pFormatInfo->GetReportFormat() : nullptr;
}

void CReportDriver::createSections() {
    const CReportFormat* format = reportFormat();
    const qr::sections::SectionArgs args{m_pDataManager, m_pFormatInfo, this, m_bViewPrint};
    for (SectionType type : kSectionPrintOrder) {
        // A view print enables Experiment alone, whatever the format says. Otherwise the format
        // decides, and without one no section is enabled.
        const bool enabled = m_bViewPrint ? type == SectionType::Experiment
                                          : format && qr::format::IsSectionEnabled(*format, type);
        m_bSectionEnabled[index(type)] = enabled;
        if (enabled) {
            m_pSections[index(type)] = qr::sections::CreateSection(type, args);
        }
    }
}

std::optional<SectionType> CReportDriver::firstEnabledType() const {
    // Goes by enum value, not by kSectionPrintOrder. With no section enabled, Generate leaves the
    // device's orientation alone.
    for (int i = 0; i < qr::format::kSectionTypeCount; ++i) {
        if (m_bSectionEnabled[static_cast<size_t>(i)]) {
            return static_cast<SectionType>(i);
        }
    }
    return std::nullopt;
}

void CReportDriver::SetContext(CDC* dc, CPrintInfo* info) {
    CKROPrintBase::SetContext(dc, info);
    // The page header draws with its own copy of the context, so it has to follow each change or
    // it would go on using the previous one.
    if (m_pPageHeader) {
        m_pPageHeader->SetContext(dc, info, this);
    }
}

int CReportDriver::HeaderHeight() {
    return CKROOutputBase::HeaderHeight() + (m_pPageHeader ? m_pPageHeader->HeaderHeight() : 0);
}

int CReportDriver::DoHeader(int y) {
    if (!m_pPageHeader) {
        return y;
    }
    const CReportFormat* format = reportFormat();
    const CString headerText =
        format && format->m_bReportHeaderEnable ? format->m_strReportHeader : CString();
    // prepareSection sets the type, so the name is empty until the first section has been
    // prepared.
    const char* name = m_currentSectionType ? SectionDisplayName(*m_currentSectionType) : "";
    return m_pPageHeader->PrintHeader(GetDC(), GetPrintInfo(), y, this, name, headerText);
}

void CReportDriver::turnExtents(CDC* dc, short orientation) {
    CSize window = dc->GetWindowExt();
    CSize viewport = dc->GetViewportExt();
    const bool wide = window.cx > window.cy;
    const bool high = window.cy > window.cx;
    // Swaps only when the shape contradicts the orientation, so a repeated call changes nothing
    // and a square page stays as it is. A landscape section on a 2100 x 2970 window gets 2970 x
    // 2100; the viewport turns with it, or the two axes would be scaled differently.
    if ((orientation == DMORIENT_PORTRAIT && wide) || (orientation == DMORIENT_LANDSCAPE && high)) {
        dc->SetWindowExt(window.cy, window.cx);
        dc->SetViewportExt(viewport.cy, viewport.cx);
    }
}

int CReportDriver::Generate(CDC* dc, CPrintInfo* info) {
    WaitCursor wait;
    DEVMODE* settings = info && info->m_pPD ? info->m_pPD->GetDevMode() : nullptr;
    CReportFormat* format = reportFormat();
    if (!format) {
        return 0;
    }
    if (const std::optional<SectionType> first = firstEnabledType(); settings && first) {
        // The device is turned before the margin check below reads its resolution. DM_ORIENTATION
        // must be flagged, since dmFields tells the device which members of the structure to use.
        settings->dmOrientation = SectionOrientation(*format, *first);
        settings->dmFields |= DM_ORIENTATION;
        ::ResetDC(dc->m_hAttribDC, settings);
    }
    CKROPrintBase::Generate(dc, info);
    // Without this a second layout pass would add its entries to those of the first.
    m_outline.clear();
    // Sections start from the default left and top alignment; the caller's setting is put back on
    // both returns that follow.
    const UINT savedAlign = dc->SetTextAlign(0);
    SetMargin(CRect(format->m_nReportLeftMargin, format->m_nReportTopMargin,
                    format->m_nReportRightMargin, format->m_nReportBottomMargin));

    if (IsPrinting()) {
        // Margins are hundredths of an inch and are scaled by the dots per inch. With a width of
        // 4960, margins of 50 and 50 and 600 dots per inch, 4960 - 100 * 600 / 100 leaves 4360.
        const CSize extent = dc->GetWindowExt();
        const int widthLeft =
            extent.cx - (format->m_nReportLeftMargin + format->m_nReportRightMargin) *
                            dc->GetDeviceCaps(LOGPIXELSX) / 100;
        const int heightLeft =
            extent.cy - (format->m_nReportTopMargin + format->m_nReportBottomMargin) *
                            dc->GetDeviceCaps(LOGPIXELSY) / 100;
        if (widthLeft <= 0 || heightLeft <= 0) {
            GetPageCount(dc);
            dc->SetTextAlign(savedAlign);
            // When the margins leave no room, the caller gets this rectangle and -1, which differs
            // from the 0 returned for a missing format.
            info->m_rectDraw.SetRect(-1, -1, -1, -1);
            return -1;
        }
    }

    // The selection is built once and kept, so a later pass reuses it even if the groups,
    // compounds or samples have changed. When it is not built, the sections get a null selection.
    if (format->m_bReportGeneralDontPrint && !m_pSelection && m_pDataManager) {
        m_pSelection = std::make_unique<CSamplesAndCompounds>();
        m_pDataManager->GetListOfReportableSamplesAndCompound(m_Groups, m_Compounds, m_Samples,
                                                              *m_pSelection);
    }

    std::unique_ptr<CSummaryOutput> summary;
    if (std::any_of(kSectionPrintOrder.begin(), kSectionPrintOrder.end(), [this](SectionType type) {
            return m_bSectionEnabled[index(type)] && qr::sections::SectionUsesSummary(type);
        })) {
        // One summary serves all sections of the pass and is built only if an enabled section uses
        // it. It is destroyed when Generate returns, so a section must not keep the pointer.
        summary = std::make_unique<CSummaryOutput>(m_pDataManager, m_pFormatInfo, true, 0,
                                                   m_pSelection.get());
        if (CSummaryTable* table = summary->GetTable()) {
            table->SetCalculateUsingTLOD(m_bCalculateUsingTLOD);
        }
    }

    // Every section after the first starts on a new page.
    int y = 0;
    bool first = true;
    for (SectionType type : kSectionPrintOrder) {
        if (!m_bSectionEnabled[index(type)]) {
            continue;
        }
        // Has to come before the page is started: it turns the extents and sets the type from
        // which DoHeader takes the section name.
        prepareSection(type, dc);
        if (first) {
            SetCurrentReport(m_pSections[index(type)].get());
            y = DoHeader(0);
            first = false;
        } else {
            // The page the previous section ended on carries its footer
            // already (a section draws it at the bottom when it ends), so
            // the page is closed without drawing one again.
            SetCurrentReport(nullptr);
            NewPage(y);
            SetCurrentReport(m_pSections[index(type)].get());
        }
        // Called once the section's page is open, so the entry gets the right page number, and
        // before printing, so that group and item entries follow it.
        markSection(type);
        y = printSection(type, dc, info, y, summary.get());
        // The end page is inclusive, and a section's first page is the previous end plus one: ends
        // of 3 and 5 mean pages 1 to 3 and 4 to 5.
        m_nSectionEndPages[index(type)] = GetCurrentPage();
    }
    dc->SetTextAlign(savedAlign);
    return GetPageCount(dc);
}

int CReportDriver::printSection(SectionType type, CDC* dc, CPrintInfo* info, int y,
                                CSummaryOutput* summary) {
    CReportSection* section = m_pSections[index(type)].get();
    if (!section) {
        // A type without its class yet: the page started for it, under the
        // page header, is all it prints.
        return y;
    }
    return section->Print({type, dc, info, y, this, summary, m_pSelection.get()});
}

void CReportDriver::prepareSection(SectionType type, CDC* dc) {
    // The format is used unchecked here; Generate has already returned if there is none.
    const short orientation = SectionOrientation(*reportFormat(), type);
    CPrintInfo* info = GetPrintInfo();
    if (DEVMODE* settings = info && info->m_pPD ? info->m_pPD->GetDevMode() : nullptr) {
        settings->dmOrientation = orientation;
    }
    turnExtents(dc, orientation);
    m_currentSectionType = type;
    if (CWinApp* app = AfxGetApp()) {
        CString progress;
        progress.Format("Laying out %s", SectionDisplayName(type));
        app->ReportProgress(progress.str());
    }
}

DEVMODE* CReportDriver::GetPageDevMode(const char* printerName, int page) {
    HANDLE printer = nullptr;
    if (!printerName || !OpenPrinter(const_cast<char*>(printerName), &printer, nullptr)) {
        return nullptr;
    }
    char* name = const_cast<char*>(printerName);
    // The size has to be asked for, because the driver may keep extra data behind the fixed part
    // of DEVMODE.
    const LONG size = DocumentProperties(nullptr, printer, name, nullptr, nullptr, 0);
    // The block comes from malloc and is handed to the caller, who has to release it with free.
    auto* settings =
        size > 0 ? static_cast<DEVMODE*>(std::malloc(static_cast<size_t>(size))) : nullptr;
    if (!settings ||
        DocumentProperties(nullptr, printer, name, settings, nullptr, DM_OUT_BUFFER) < 0) {
        std::free(settings);
        ClosePrinter(printer);
        return nullptr;
    }
    const CReportFormat* format = reportFormat();
    // A printer that does not flag orientation keeps its settings, and so does a page that lies in
    // no section.
    if ((settings->dmFields & DM_ORIENTATION) && format) {
        int previous = 0;
        for (SectionType type : kSectionPrintOrder) {
            int& end = m_nSectionEndPages[index(type)];
            if (m_bSectionEnabled[index(type)]) {
                if (previous < page && page <= end) {
                    settings->dmOrientation = SectionOrientation(*format, type);
                }
            } else {
                // A disabled section takes over the previous end, which makes its range empty.
                // With ends of 3, 3 (disabled) and 5, page 4 fails 3 < 4 <= 3 and matches the
                // third section.
                end = previous;
            }
            previous = end;
        }
    }
    // Passes the changed orientation through the printer's own merge, so the result is what the
    // printer makes of it. Input and output are the same buffer.
    DocumentProperties(nullptr, printer, name, settings, settings, DM_IN_BUFFER | DM_OUT_BUFFER);
    ClosePrinter(printer);
    return settings;
}

bool CReportDriver::sectionPages(int page, int& first, int& count) {
    bool found = false;
    int previous = 0;
    for (SectionType type : kSectionPrintOrder) {
        // The loop runs on after a match so that the ends of later disabled sections are brought
        // up to date as well. For ends of 3 and 5, page 4 gives first = 4 and count = 5 - 3 = 2.
        // When nothing matches, first and count are left untouched.
        int& end = m_nSectionEndPages[index(type)];
        if (!m_bSectionEnabled[index(type)]) {
            end = previous;
        } else if (previous < page && page <= end && !found) {
            first = previous + 1;
            count = end - previous;
            found = true;
        }
        previous = end;
    }
    return found;
}

void CReportDriver::PrintPageNumbers(CDC* dc, CPrintInfo* info) {
    const CReportFormat* format = reportFormat();
    if (!m_pPageHeader || !info) {
        return;
    }
    const bool show = format && format->m_bReportPageNumbers;
    int first = 0;
    int count = 0;
    // A page outside every section gets no call at all, whereas a format with page numbers turned
    // off still gets one, with show false.
    if (sectionPages(static_cast<int>(info->m_nCurPage), first, count)) {
        m_pPageHeader->PrintPageNumber(dc, info, this, first, count, show);
    }
}

void CReportDriver::markSection(SectionType type) {
    m_outline.push_back({GetCurrentPage(), 0, SectionDisplayName(type)});
    // Each section starts afresh, so a group already listed under an earlier section is listed
    // again under this one.
    m_nOutlineGroup = 0;
    m_markedGroups.clear();
    m_markedItems.clear();
}

void CReportDriver::MarkStart(Start what, int id) {
    // A title repeated on the pages a group or item runs on to is no start.
    if (what == Start::Group) {
        // insert reports true for a new id only, so a group is listed once per section.
        if (m_markedGroups.insert(id).second) {
            m_outline.push_back({GetCurrentPage(), 1, groupTitle(id).str()});
            m_nOutlineGroup = id;
            // Items are counted per group: a compound that occurs in two groups gets an entry
            // under each.
            m_markedItems.clear();
        }
        return;
    }
    // The key includes the kind, so a sample and a compound with the same id don't hide each
    // other. Items go to level 2 below a group, or to level 1 directly below the section while no
    // group has been marked.
    if (m_markedItems.insert({what, id}).second) {
        m_outline.push_back({GetCurrentPage(), m_nOutlineGroup ? 2 : 1, itemTitle(what, id).str()});
    }
}

CString CReportDriver::groupTitle(int group) const {
    CQuanGroup record;
    CString title;
    // A group that can't be found or has no name is titled by its number alone, as in "Group 2".
    if (m_pDataManager && m_pDataManager->GetGroup(group, record) && !record.GetName().IsEmpty()) {
        title.Format("Group %d - %s", group, record.GetName().GetString());
    } else {
        title.Format("Group %d", group);
    }
    return title;
}

CString CReportDriver::itemTitle(Start what, int id) const {
    CString name;
    if (m_pDataManager && what == Start::Compound) {
        CMethodData method;
        // Compound names come from the method of the group marked last, so MarkStart must have
        // seen the group before its compounds.
        if (m_pDataManager->GetMethodCompound(m_pDataManager->GetGroupMethodID(m_nOutlineGroup), id,
                                              method)) {
            name = method.GetName();
        }
    } else if (m_pDataManager) {
        CDatafileSampleInfo info;
        if (m_pDataManager->GetSampleInfo(id, info)) {
            name = info.GetInfo(CDatafileSampleInfo::Name);
        }
    }
    // Covers a failed lookup as well as an empty name, so an outline entry is not left blank.
    if (name.IsEmpty()) {
        name.Format(what == Start::Compound ? "Compound %d" : "Sample %d", id);
    }
    return name;
}

void CReportDriver::MarkPage(CDC* dc, int page) {
    qr::gdi::DeviceContext* device = dc ? qr::gdi::Device(dc->m_hDC) : nullptr;
    if (!device) {
        return;
    }
    // Marks are replayed in the order they were recorded, which puts a section before its groups
    // and a group before its items.
    for (const OutlineMark& mark : m_outline) {
        if (mark.page == page) {
            device->MarkOutline(mark.level, mark.title);
        }
    }
    const CReportFormat* format = reportFormat();
    int first = 0;
    int count = 0;
    if (format && format->m_bReportGeneralIndividualNumbering && sectionPages(page, first, count)) {
        // Numbers restart in each section: page 5 of a section that begins on page 4 is labelled 5
        // - 4 + 1 = 2.
        device->LabelPage(std::to_string(page - first + 1));
    }
}

std::vector<std::string> CReportDriver::GetSectionNames() const {
    std::vector<std::string> names;
    for (SectionType type : kSectionPrintOrder) {
        // Goes by the enabled flag, so a type for which no section object was created is still
        // named; it has a page of its own in the report.
        if (m_bSectionEnabled[index(type)]) {
            names.emplace_back(SectionDisplayName(type));
        }
    }
    return names;
}
