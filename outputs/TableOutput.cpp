#include "outputs/TableOutput.h"

#include "host/table/CTable.h"
#include "platform/app/CWinApp.h"
#include "platform/gdi/CDC.h"

namespace qr::outputs {

bool CreateTableWindow(CTable& table) {
    CWinThread* thread = AfxGetThread();
    CWnd* parent = thread ? thread->GetMainWnd() : nullptr;
    return table.Create("Norvell Table Control", WS_CHILD, CRect(0, 0, 1, 1), parent, 0, nullptr,
                        0) != FALSE;
}

long TableRowHeight(const CTable& table, CDC* dc) {
    if (!dc) {
        return 0;
    }
    CSize size(static_cast<int>(table.GetLineRowHeight() * CTable::m_dTWIPStoHIMETRIC), 0);
    dc->HIMETRICtoDP(&size);
    return size.cx;
}

} // namespace qr::outputs
