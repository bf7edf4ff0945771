/*
 * Collects analyte and internal standard responses in two lists and computes matrix factors from
 * them on request. Adding an item marks the result as out of date, so Calculate has to run again
 * before the counts report a table.
 */
#include "host/dataset/CMatrixFactorData.h"

void CMatrixFactorData::AddSolventItem(const CString& description, double analyte,
                                       double internalStandard) {
    m_solvent.push_back({description, analyte, internalStandard});
    m_bCalculated = false;
}

void CMatrixFactorData::AddMatrixItem(const CString& description, double analyte,
                                      double internalStandard) {
    m_matrix.push_back({description, analyte, internalStandard});
    m_bCalculated = false;
}

bool CMatrixFactorData::Calculate() {
    std::vector<qr::numerics::MatrixResponse> solvent, matrix;
    for (const auto& i : m_solvent) {
        solvent.push_back({i.analyte, i.internalStandard});
    }
    for (const auto& i : m_matrix) {
        matrix.push_back({i.analyte, i.internalStandard});
    }
    m_result = qr::numerics::ComputeMatrixFactors(solvent, matrix, m_bUsesIS);
    // Set even when no factor results, so the sample rows can still be shown while the return
    // value is false.
    m_bCalculated = true;
    return m_result.matrixFactor.has_value();
}

int CMatrixFactorData::GetSolventCount() const {
    return m_bCalculated && !m_solvent.empty() ? static_cast<int>(m_solvent.size()) : kNoTable;
}

int CMatrixFactorData::GetMatrixCount() const {
    return m_bCalculated && !m_matrix.empty() ? static_cast<int>(m_matrix.size()) : kNoTable;
}
