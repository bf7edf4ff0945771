// The matrix factor of one analyte from its responses in solvent and matrix
// samples. The two tables show one row per sample and three summary rows
// (mean, SD, %RSD), so a table has count + 3 rows; a count of −3 means the
// table has nothing to show (no sample of that kind, or not yet calculated).
#pragma once

#include "host/numerics/MatrixFactor.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"

#include <vector>

class CMatrixFactorData : public CObject {
public:
    static constexpr int kNoTable = -3;

    struct Item {
        CString description;
        double analyte = 0;
        double internalStandard = 0;
    };

    void SetDataTitle(const CString& title) { m_strTitle = title; }
    CString DataTitle() const { return m_strTitle; }
    void AddSolventItem(const CString& description, double analyte, double internalStandard);
    void AddMatrixItem(const CString& description, double analyte, double internalStandard);
    void UsesIS(bool uses) { m_bUsesIS = uses; }
    bool GetUsesIS() const { return m_bUsesIS; }
    bool Calculate();

    int GetSolventCount() const;
    int GetMatrixCount() const;
    const std::vector<Item>& GetSolventItems() const { return m_solvent; }
    const std::vector<Item>& GetMatrixItems() const { return m_matrix; }
    bool IsCalculated() const { return m_bCalculated; }
    const qr::numerics::MatrixFactorResult& GetResult() const { return m_result; }

private:
    CString m_strTitle;
    bool m_bUsesIS = false;
    bool m_bCalculated = false;
    std::vector<Item> m_solvent;
    std::vector<Item> m_matrix;
    qr::numerics::MatrixFactorResult m_result;
};
