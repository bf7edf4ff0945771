/*
 * Adds group, sample and compound ranges to the framework's print dialog, holding them as text and
 * turning them into number lists on request. DoDataExchange moves values between controls and
 * members and, on a save, checks the numbers of each non-empty range against its limits. A click
 * on a mapped button runs such a save at once. SetLimits belongs before the first save, because
 * each upper limit starts at 1.
 */
#include "print/CSolvaneDialog.h"

#include "platform/app/CWinApp.h"
#include "print/CQuanReportInfo.h"
#include "resources/PrintDialogResources.h"

#include <vector>

using namespace qr::resources;

IMPLEMENT_DYNAMIC(CSolvaneDialog, CPrintDialog)

BEGIN_MESSAGE_MAP(CSolvaneDialog, CPrintDialog)
ON_BN_CLICKED(2000, &CSolvaneDialog::OnClickOption)
ON_BN_CLICKED(2001, &CSolvaneDialog::OnClickOption)
ON_BN_CLICKED(2002, &CSolvaneDialog::OnClickOption)
ON_BN_CLICKED(2011, &CSolvaneDialog::OnClickOption)
END_MESSAGE_MAP()

namespace {

// The framework's help ID of its integer-range prompt.
constexpr UINT kRangeHelpId = 0xF112;

bool parseList(const CString& text, CUIntArray& list) {
    CQuanReportInfo::ConvertStringToArray(text, list);
    return list.GetSize() > 0;
}

} // namespace

CSolvaneDialog::CSolvaneDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent)
    : CPrintDialog(printSetupOnly, flags, parent) {
}

bool CSolvaneDialog::GetGroups(CUIntArray& list) const {
    return parseList(m_strGroups, list);
}

bool CSolvaneDialog::GetSamples(CUIntArray& list) const {
    return parseList(m_strSamples, list);
}

bool CSolvaneDialog::GetCompounds(CUIntArray& list) const {
    return parseList(m_strCompounds, list);
}

void CSolvaneDialog::SetGroups(const CUIntArray& list) {
    m_strGroups = CQuanReportInfo::ConvertArrayToString(list);
}

void CSolvaneDialog::SetSamples(const CUIntArray& list) {
    m_strSamples = CQuanReportInfo::ConvertArrayToString(list);
}

void CSolvaneDialog::SetCompounds(const CUIntArray& list) {
    m_strCompounds = CQuanReportInfo::ConvertArrayToString(list);
}

void CSolvaneDialog::SetLimits(int groups, int samples, int compounds) {
    m_nGroupHigh = groups;
    m_nSampleHigh = samples;
    m_nCompoundHigh = compounds;
}

void CSolvaneDialog::DoDataExchange(CDataExchange* dx) {
    CPrintDialog::DoDataExchange(dx);
    int all = m_bAll;
    int separate = m_bPrintSeparate;
    DDX_Check(dx, kAllCheck, all);
    DDX_Check(dx, kSeparateCheck, separate);
    m_bAll = all;
    m_bPrintSeparate = separate;
    // Runs after m_bAll is written back, so on a save the edits follow the new state of the check
    // box. Disabled edits still take part in the exchange below.
    for (UINT id : {kGroupsEdit, kSamplesEdit, kCompoundsEdit}) {
        if (CWnd* edit = GetDlgItem(static_cast<int>(id))) {
            edit->EnableWindow(!m_bAll);
        }
    }
    exchangeRange(dx, kGroupsEdit, m_strGroups, m_nGroupLow, m_nGroupHigh);
    exchangeRange(dx, kSamplesEdit, m_strSamples, m_nSampleLow, m_nSampleHigh);
    exchangeRange(dx, kCompoundsEdit, m_strCompounds, m_nCompoundLow, m_nCompoundHigh);
}

void CSolvaneDialog::exchangeRange(CDataExchange* dx, int id, CString& text, int low, int high) {
    // Makes this edit the control that gets the focus back when Fail is called.
    dx->PrepareEditCtrl(id);
    DDX_Text(dx, id, text);
    if (!dx->m_bSaveAndValidate || text.IsEmpty()) {
        return;
    }
    // The first parse has no buffer and only counts; the second fills a vector of exactly that
    // size.
    const int count = CQuanReportInfo::ParseRangeText(text, nullptr, 0);
    if (count == 0) {
        AfxMessageBox("This is not a valid print range", MB_OK);
        // In MFC, Fail throws, so the code after it does not run.
        dx->Fail();
    }
    std::vector<UINT> numbers(static_cast<size_t>(count));
    CQuanReportInfo::ParseRangeText(text, numbers.data(), count);
    for (UINT n : numbers) {
        const int value = static_cast<int>(n);
        // With limits 1 to 8, the number 3 passes and 9 brings up the prompt. A number too large
        // for int turns negative in the cast and fails the lower limit.
        if (value < low || value > high) {
            CString prompt;
            prompt.Format("Please enter a range from %ld to %ld", static_cast<long>(low),
                          static_cast<long>(high));
            AfxMessageBox(prompt, MB_ICONEXCLAMATION, kRangeHelpId);
            dx->Fail();
        }
    }
}
