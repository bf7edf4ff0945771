// A mass spectrum: intensity against m/z, as sticks (centroided data) or a
// continuum profile (a line, filled down to zero when solid). Intensities
// are drawn relative to the spectrum's base peak (0-100 %), the form in
// which a found spectrum is compared with a reference; the base peak's
// absolute intensity is in the process description. The most intense
// peaks carry their m/z with the annotation decimal places, placed so no
// label touches another, another peak's stick or the plot's edge. A
// mirrored graph draws downwards from the zero line, for the lower half
// of a head-to-head chart (CQuanSpectrumCtrl).
#pragma once

#include "host/graph/CPeakGraph.h"
#include "host/graph/MzChartData.h"
#include "platform/core/BaseTypes.h"

#include <vector>

class CSpectrumGraph : public CPeakGraph {
public:
    // Display style bits (SetDisplayStyle), as the report format stores
    // them: each adds a header line above the plot, in this order.
    enum DisplayStyle : DWORD {
        StyleGraphHeader = 0x01, // the graph's title (with what a derived graph adds)
        StyleSampleData = 0x04,  // where the spectrum comes from (its source's caption)
        StyleProcessDesc = 0x02, // centroid or continuum, points, base peak m/z and intensity
    };

    // A label as last printed: its text and where it went.
    struct PeakLabel {
        CString text;
        CRect rect;
    };

    CSpectrumGraph();

    // Starts the graph's one data set: 1 sticks, 2 continuum. Another type
    // is refused (false) and changes nothing.
    bool AddData(int type);
    bool HasDataSet() const { return m_bHasDataSet; }
    const CSpectrumData& GetData() const { return m_data; }
    // The points of the data set (see CSpectrumData::SetPoints).
    void SetSpectrumData(const std::vector<double>& masses, const std::vector<double>& intensities);

    // Decimal places of the m/z labels, 0 to 6.
    void SetAnnotationDP(int dp) { m_nAnnotationDP = dp < 0 ? 0 : (dp > 6 ? 6 : dp); }
    int GetAnnotationDP() const { return m_nAnnotationDP; }
    void SetDisplayStyle(DWORD style) { m_dwStyle = style; }
    DWORD GetDisplayStyle() const { return m_dwStyle; }
    void SetMirrored(bool mirrored);
    bool GetMirrored() const { return m_bMirrored; }

    std::vector<CString> GetHeaderLines() const override;
    // Sticks hold no values between them: only the points in the window count.
    bool GetVerticalExtent(const qr::graph::Range& horizontal,
                           qr::graph::Range& extent) const override;
    // The m/z labels of the last print, for a caller laying out more text.
    const std::vector<PeakLabel>& GetPeakLabels() const { return m_labels; }

protected:
    void DrawData(const qr::graph::PrintContext& context,
                  const qr::graph::PlotFrame& frame) const override;
    // The header line of StyleGraphHeader, and the text of StyleSampleData
    // ("" leaves its line out).
    virtual CString headerTitle() const { return GetTitle(); }
    virtual CString sampleText() const { return CString(); }

private:
    // Why nothing can be drawn, or "" when the data can be.
    CString emptyNote() const;
    CString processDescription() const;
    void updateTrace();
    // The plot on this graph's side of the zero line (its half of a
    // head-to-head chart): where its labels and notes go.
    CRect ownSide(const qr::graph::PlotFrame& frame) const;
    void drawSticks(CDC* dc, const qr::graph::PlotFrame& frame, int penWidth) const;
    // The title in the plot's corner away from the zero line; its rectangle.
    CRect drawCornerTitle(const qr::graph::PrintContext& context,
                          const qr::graph::PlotFrame& frame) const;
    void drawPeakLabels(const qr::graph::PrintContext& context, const qr::graph::PlotFrame& frame,
                        const CRect& keepOut) const;

    CSpectrumData m_data;
    int m_nAnnotationDP = 1;
    DWORD m_dwStyle = 0;
    bool m_bHasDataSet = false;
    bool m_bMirrored = false;
    mutable std::vector<PeakLabel> m_labels;
};
