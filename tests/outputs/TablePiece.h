// What one PrintTable call of a table output puts on a recorded page.
#pragma once

#include "platform/app/CPrintInfo.h"
#include "tests/host/graph/ChartTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qr::test {

struct TablePiece {
    std::vector<std::string> names; // the texts naming rows, in printed order
    std::vector<std::string> texts;
    long height = 0;
    bool done = false;

    bool Has(const std::string& text) const {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

// One piece of rows 1..rows of output in a width by height rectangle of
// page; the texts starting with namePrefix name the rows.
template <class Output>
TablePiece PrintTablePiece(Output& output, long rows, RecordedChartPage& page, CPrintInfo& info,
                           int width, int height, const std::string& namePrefix) {
    info.m_rectDraw.SetRect(0, 0, width, height);
    TablePiece piece;
    piece.height = output.PrintTable(&page.dc, &info, 1, rows, piece.done);
    for (const DumpedCommand& command : ParseDump(gdi::Dump(page.Close()))) {
        if (command.name != "Text") {
            continue;
        }
        piece.texts.push_back(command.text);
        if (command.text.rfind(namePrefix, 0) == 0) {
            piece.names.push_back(command.text);
        }
    }
    return piece;
}

} // namespace qr::test
