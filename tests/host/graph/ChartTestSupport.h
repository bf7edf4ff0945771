// Charts drawn the way reports draw them: into a recording device that
// measures like a printer page, so tests read back every command (points,
// texts, colours) from the dump, render the page to PNG and compare a
// replay with direct drawing.
#pragma once

#include "platform/gdi/CDC.h"
#include "platform/gdi/Devices.h"
#include "platform/gdi/RecordingDevice.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace qr::test {

struct DumpedCommand {
    std::string name; // Polyline, Polygon, Ellipse, Text, ...
    std::string line; // the whole dump line
    std::vector<POINT> points;
    std::string text;

    // The value of a numeric field ("penColor=#808080" gives 0x808080).
    long long Field(const std::string& field) const {
        const auto at = line.find(" " + field + "=");
        if (at == std::string::npos) {
            return -1;
        }
        std::string value = line.substr(at + field.size() + 2);
        value = value.substr(0, value.find(' '));
        return value[0] == '#' ? std::stoll(value.substr(1), nullptr, 16) : std::stoll(value);
    }
};

inline std::vector<DumpedCommand> ParseDump(const std::string& dump) {
    std::vector<DumpedCommand> out;
    std::istringstream in(dump);
    std::string line;
    while (std::getline(in, line)) {
        DumpedCommand c;
        c.line = line;
        c.name = line.substr(0, line.find(' '));
        if (const auto p = line.find(" points="); p != std::string::npos) {
            std::istringstream pts(line.substr(line.find(':', p) + 1));
            std::string pair;
            while (pts >> pair) {
                const auto comma = pair.find(',');
                c.points.push_back(
                    POINT{std::stoi(pair.substr(0, comma)), std::stoi(pair.substr(comma + 1))});
            }
        }
        if (const auto t = line.find(" text=\""); t != std::string::npos) {
            c.text = line.substr(t + 7, line.size() - t - 8);
        }
        out.push_back(c);
    }
    return out;
}

// A page of widthUnits × heightUnits at dpi whose drawing is recorded.
class RecordedChartPage {
public:
    RecordedChartPage(int widthUnits, int heightUnits, int dpi)
        : m_reference(gdi::CreateImageDC(widthUnits, heightUnits, dpi, dpi)) {
        dc.Attach(gdi::CreateRecordingDC(m_reference));
    }
    ~RecordedChartPage() {
        HDC recording = dc.Detach();
        DeleteDC(recording);
        DeleteDC(m_reference);
    }
    RecordedChartPage(const RecordedChartPage&) = delete;
    RecordedChartPage& operator=(const RecordedChartPage&) = delete;

    // Closes the page drawn so far.
    gdi::RecordedPage Close() { return gdi::CloseRecordedPage(dc.m_hDC); }

    CDC dc;

private:
    HDC m_reference;
};

inline std::vector<DumpedCommand> Commands(const gdi::RecordedPage& page) {
    return ParseDump(gdi::Dump(page));
}

inline std::vector<std::string> Texts(const std::vector<DumpedCommand>& commands) {
    std::vector<std::string> out;
    for (const auto& c : commands) {
        if (c.name == "Text") {
            out.push_back(c.text);
        }
    }
    return out;
}

// Vertical axis lines (black, two points, one x, longer than 100 units) of
// a recorded chart, one per plot.
inline std::vector<DumpedCommand> VerticalAxes(const std::vector<DumpedCommand>& commands) {
    std::vector<DumpedCommand> out;
    for (const auto& c : commands) {
        if (c.name == "Polyline" && c.Field("penColor") == 0 && c.points.size() == 2 &&
            c.points[0].x == c.points[1].x && std::abs(c.points[0].y - c.points[1].y) > 100) {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace qr::test
