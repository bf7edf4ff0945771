// The print dialog of a report job: the framework's print dialog on the
// library's template 200, with "&All", group, sample and compound range
// edits and "P&rint Separate Samples" in place of the page range.
#pragma once

#include "platform/app/CPrintDialog.h"
#include "platform/core/CArray.h"

class CSolvaneDialog : public CPrintDialog {
    DECLARE_DYNAMIC(CSolvaneDialog)
    DECLARE_MESSAGE_MAP()
public:
    CSolvaneDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent);
    ~CSolvaneDialog() override = default;

    // Each is true when the text gives at least one number.
    bool GetGroups(CUIntArray& list) const;
    bool GetSamples(CUIntArray& list) const;
    bool GetCompounds(CUIntArray& list) const;
    void SetGroups(const CUIntArray& list);
    void SetSamples(const CUIntArray& list);
    void SetCompounds(const CUIntArray& list);
    // The highest group, sample and compound the edits accept (the lowest is 1).
    void SetLimits(int groups, int samples, int compounds);

    CString m_strGroups;
    CString m_strCompounds;
    CString m_strSamples;
    BOOL m_bAll = FALSE;
    BOOL m_bPrintSeparate = FALSE;
    int m_nGroupLow = 1;
    int m_nGroupHigh = 1;
    int m_nSampleLow = 1;
    int m_nSampleHigh = 1;
    int m_nCompoundLow = 1;
    int m_nCompoundHigh = 1;

protected:
    void DoDataExchange(CDataExchange* dx) override;

private:
    void OnClickOption() { UpdateData(TRUE); }
    void exchangeRange(CDataExchange* dx, int id, CString& text, int low, int high);
};
