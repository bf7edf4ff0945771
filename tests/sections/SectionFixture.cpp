/*
 * Turns a few switches into a dataset's JSON text, loads it, lays out report sections on an
 * off-screen image device and reads the drawn result back as texts, PNG or PDF. A test first loads
 * data with Use or UseFile, may narrow the sections with OnlySections, and then calls Layout;
 * PageTexts and RenderPng read the driver that Layout creates, so they need it to have run.
 * PrintPdf goes through CWorkspacePrint instead of that driver. The numbers in the generated data
 * are computed from sample and compound, so a drawn value can be traced to its source.
 */
#include "tests/sections/SectionFixture.h"

#include "host/dataset/DatasetLoader.h"
#include "host/quan/CSummaryTable.h"
#include "platform/app/CPrintInfo.h"
#include "platform/gdi/Devices.h"
#include "print/CWorkspacePrint.h"
#include "tests/host/graph/ChartTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace qr::test {

namespace {

const char* const kCompoundNames[] = {"Alphazine", "Betamide", "Gammanol", "Deltafen",
                                      "Epsilorin", "Zetaprol", "Etazone",  "Thetacil"};

// Escapes the newline, the quote and the backslash. Other control characters pass through as they
// are and JSON does not allow them raw, so the texts given here must not hold any.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else {
            if (c == '"' || c == '\\') {
                out += '\\';
            }
            out += c;
        }
    }
    return out + "\"";
}

std::string event(const char* who) {
    return std::string("{\"signed\": true, \"dateTime\": \"02-Dec-2025 11:00\", \"name\": \"") +
           who + "\"}";
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

bool hasPair(const std::vector<std::pair<int, int>>& list, int sample, int compound) {
    return std::find(list.begin(), list.end(), std::make_pair(sample, compound)) != list.end();
}

// Four ions a compound's spectra share, the found one's ratios a little
// off the library's; as a profile, a peak of five points round each.
std::string spectrum(int compound, bool found, bool continuum) {
    const double mz[] = {58.0 + compound, 91.0, 119.0, 150.0 + 10 * compound};
    const double library[] = {30, 100, 45, 70};
    // The found spectrum reads 33, 100, 36 and 73.5 against the library's 30, 100, 45 and 70, so
    // the base peak agrees and the other three differ.
    const double scale[] = {1.1, 1.0, 0.8, 1.05};
    std::string masses;
    std::string intensities;
    const auto add = [&](double m, double i) {
        masses += (masses.empty() ? "" : ", ") + number(m);
        intensities += (intensities.empty() ? "" : ", ") + number(i);
    };
    for (int ion = 0; ion < 4; ++ion) {
        const double top = library[ion] * (found ? scale[ion] : 1.0);
        if (!continuum) {
            add(mz[ion], top);
            continue;
        }
        // An ion of 100 at mass 91 becomes 20, 50, 100, 50, 20 at 90.5, 90.75, 91, 91.25 and 91.5.
        for (int step = -2; step <= 2; ++step) {
            add(mz[ion] + 0.25 * step, top / (1 + step * step));
        }
    }
    return std::string("{\"continuum\": ") + (continuum ? "true" : "false") + ", \"mz\": [" +
           masses + "], \"intensities\": [" + intensities + "]}";
}

} // namespace

std::string SmallDataset::CompoundName(int compound) {
    // Compounds count from 1 and the eight names repeat, so compound 9 is called Alphazine again;
    // below 1 the index would be negative.
    return kCompoundNames[(compound - 1) % 8];
}

std::string SmallDataset::SampleName(int group, int sample) {
    char name[32];
    std::snprintf(name, sizeof name, "G%dS%03d", group, sample);
    return name;
}

void SmallDataset::writeChromatograms(std::ostream& out, int sampleID) const {
    bool firstTrace = true;
    for (int c = 1; c <= compounds; ++c) {
        // The same retention time as the peak written in Json. The trace runs from 0 to 4 minutes,
        // so the apex and its integration window of 0.2 either side lie wholly inside it for
        // compounds 1 to 5.
        const double rt = 1 + 0.5 * c;
        for (size_t i = 0; i < chromatogramIons.size(); ++i) {
            const int ion = chromatogramIons[i];
            // A zero chromatogramTrace gives each ion trace 0; otherwise the ions take consecutive
            // numbers, so 5 with three ions gives 5, 6 and 7.
            const int trace = chromatogramTrace == 0 ? 0 : chromatogramTrace + static_cast<int>(i);
            // Each sample's apex is its own, so a cell's scale tells whose it is.
            const double apex = (1000.0 + 100.0 * sampleID + 10.0 * c) / (1 + ion);
            out << (firstTrace ? "\n" : ",\n") << "{\"compound\": " << c << ", \"trace\": " << trace
                << ", \"ion\": " << ion << ", \"description\": \"ion " << ion << "\", \"times\": [";
            firstTrace = false;
            std::ostringstream intensities;
            for (int p = 0; p <= 200; ++p) {
                const double t = p * 0.02;
                const double d = (t - rt) / 0.05;
                out << (p ? ", " : "") << number(t);
                // A bell curve on a baseline of 50. Sample 2, compound 3, ion 0 peaks at 1000 +
                // 200 + 30 = 1230 above it, and ion 1 at half that, 615.
                intensities << (p ? ", " : "") << number(50 + apex * std::exp(-d * d / 2));
            }
            out << "], \"intensities\": [" << intensities.str()
                << "], \"integration\": {\"start\": " << number(rt - 0.2)
                << ", \"end\": " << number(rt + 0.2) << "}}";
        }
    }
}

std::string SmallDataset::Json() const {
    std::ostringstream out;
    out << "{\"format\": \"quanreport-dataset\", \"version\": 1,\n"
        << "\"dataset\": {\"created\": \"2025-12-01T09:00:00Z\", "
        << "\"modified\": \"2025-12-01T10:00:00Z\"";
    if (accepted) {
        out << ", \"accepted\": " << event("A. Approver");
    }
    if (reviewed) {
        out << ", \"reviewed\": " << event("R. Reviewer");
    }
    out << "},\n\"methods\": [{\"id\": 1, \"name\": \"Panel\", \"created\": "
        << "\"2025-11-01T08:00:00Z\", \"modified\": \"2025-11-02T08:30:00Z\", \"compounds\": [";
    const auto listed = [](const std::vector<int>& list, int item) {
        return std::find(list.begin(), list.end(), item) != list.end();
    };
    // The solvent list wins over the matrix list, and both win over the default, which marks
    // positions 1, 5, 9 and so on with 1 and the rest with 0.
    const auto sampleType = [&](int s) {
        return listed(solventSamples, s) ? 7 : listed(matrixSamples, s) ? 3 : s % 4 == 1 ? 1 : 0;
    };
    for (int c = 1; c <= compounds; ++c) {
        out << (c > 1 ? ", " : "") << "{\"id\": " << c << ", \"name\": \"" << CompoundName(c)
            << "\"";
        if (!listed(withoutUnits, c)) {
            out << ", \"units\": \"ng/mL\"";
        }
        if (listed(uncalibrated, c)) {
            out << ", \"calCompound\": \"not calibrated\"";
        }
        if (static_cast<size_t>(c) <= totalsGroups.size()) {
            out << ", \"totalsGroup\": " << quoted(totalsGroups[static_cast<size_t>(c - 1)]);
        }
        if (listed(totalsEntries, c)) {
            out << ", \"totalsEntry\": true";
        }
        if (listed(spectra.alwaysPrint, c)) {
            out << ", \"alwaysPrint\": true";
        }
        if (spectra.enabled && !listed(spectra.withoutReference, c)) {
            out << ", \"referenceSpectrum\": " << spectrum(c, false, false);
        }
        out << ", \"reportLimit\": 0.5}";
    }
    out << "]}],\n\"calibrations\": [{\"id\": 1, \"title\": \"Curve A\", \"compounds\": [";
    for (int c = 1; c <= compounds; ++c) {
        out << (c > 1 ? ", " : "") << "{\"id\": " << c << ", \"name\": \"" << CompoundName(c)
            << "\"";
        if (!description.empty()) {
            out << ", \"description\": " << quoted(description);
        }
        out << ", \"points\": [";
        // The points lie near a line of slope 100 + c, bent by 0, +1, -1, 0 and +1 percent. For
        // compound 1 the y values are 1010, 2040.2, 2999.7, 4040 and 5100.5.
        for (int level = 1; level <= 5; ++level) {
            const double x = level * 10.0;
            out << (level > 1 ? ", " : "") << "{\"x\": " << x
                << ", \"y\": " << number(x * (100 + c) * (1 + 0.01 * (level % 3 - 1)))
                << ", \"level\": \"STD " << level << "\"}";
        }
        out << "]}";
    }
    out << "]}],\n\"groups\": [";
    // Runs on across the groups: with five samples in each, group 2 starts at ID 6. Levels and the
    // switch lists use the position s instead, so they repeat in each group.
    int sampleID = 0;
    for (size_t g = 0; g < groupNames.size(); ++g) {
        const int group = static_cast<int>(g) + 1;
        out << (g ? ",\n" : "") << "{\"id\": " << group << ", \"name\": " << quoted(groupNames[g])
            << ", \"method\": 1, \"calibration\": 1, \"samples\": [";
        const int samples = g < samplesInGroup.size() ? samplesInGroup[g] : samplesPerGroup;
        for (int s = 1; s <= samples; ++s) {
            ++sampleID;
            const bool low = listed(unreportable, s);
            out << (s > 1 ? ",\n" : "\n") << "{\"id\": " << sampleID << ", \"rawFile\": \""
                << SampleName(group, s) << "\", \"sampleId\": \"ID-" << sampleID
                << "\", \"type\": " << sampleType(s);
            if (sampleID <= static_cast<int>(experimentRecords.size())) {
                out << ", \"experiment\": "
                    << quoted(experimentRecords[static_cast<size_t>(sampleID - 1)]);
            }
            if (s <= static_cast<int>(levels.size()) &&
                !levels[static_cast<size_t>(s - 1)].empty()) {
                out << ", \"level\": " << quoted(levels[static_cast<size_t>(s - 1)]);
            }
            out << ", \"peaks\": [";
            // The first peak written need not be compound 1, since noPeak can skip it, so the
            // comma depends on a flag.
            bool firstPeak = true;
            for (int c = 1; c <= compounds; ++c) {
                if (hasPair(spectra.noPeak, s, c)) {
                    continue;
                }
                // Sample 2 and compound 3 give an area of 102111 and a concentration of 102.141.
                // Below 1000 compounds no two cells share an area, so a drawn area tells which
                // cell it came from.
                const int area = 100000 + 1000 * sampleID + 37 * c;
                double conc = low ? 0.1 : area / 1000.0 + 0.01 * c;
                // The report limit is 0.5, so 0.1 falls under it and 0.5 sits exactly on it.
                // belowLimit is tested first and wins over atLimit, and either one overrides the
                // concentration set for the whole sample.
                if (hasPair(spectra.belowLimit, s, c)) {
                    conc = 0.1;
                } else if (hasPair(spectra.atLimit, s, c)) {
                    conc = 0.5;
                }
                out << (firstPeak ? "" : ", ") << "{\"compound\": " << c << ", \"area\": " << area
                    << ", \"height\": " << area / 10 << ", \"rt\": " << number(1 + 0.5 * c)
                    << ", \"conc\": " << number(conc);
                // Follows the position and not the sample type, so a solvent or matrix sample at
                // position 1 or 5 has an expected value as well.
                if (s % 4 == 1) {
                    out << ", \"expectedConc\": " << number(conc * 1.02);
                }
                if (spectra.enabled) {
                    const auto fit = static_cast<size_t>(c) <= spectra.fits.size()
                                         ? spectra.fits[static_cast<size_t>(c - 1)]
                                         : std::make_pair(0.0, 0.0);
                    out << ", \"picsForward\": " << number(fit.first)
                        << ", \"picsReverse\": " << number(fit.second);
                    if (!listed(spectra.withoutPics, c)) {
                        out << ", \"picsSpectrum\": "
                            << spectrum(c, true, listed(spectra.continuum, c));
                    }
                }
                out << "}";
                firstPeak = false;
            }
            out << "]";
            if (listed(qualityReferences, s)) {
                out << ", \"qualityReference\": \"QR-" << sampleID << "\"";
            }
            if (!chromatogramIons.empty()) {
                out << ", \"chromatograms\": [";
                writeChromatograms(out, sampleID);
                out << "]";
            }
            out << "}";
        }
        out << "]}";
    }
    out << "]";
    if (auditEntries > 0) {
        out << ",\n\"audit\": [";
        for (int e = 1; e <= auditEntries; ++e) {
            char time[32];
            // One entry a minute from 07:01, so entry 60 is at 08:00. The hour stays a valid one
            // up to entry 1019 at 23:59.
            std::snprintf(time, sizeof time, "2025-12-01T%02d:%02d:00Z", 7 + e / 60, e % 60);
            out << (e > 1 ? ",\n" : "\n") << "{\"time\": \"" << time
                << "\", \"user\": \"ana\", \"action\": \"Step " << e << "\", \"item\": \"Item " << e
                << "\", \"reason\": \"Reason " << e << "\"}";
        }
        out << "]";
    }
    out << "}\n";
    return out.str();
}

CColumns AllSummaryColumns(bool byCompound, int widthPixels) {
    CColumns defaults;
    CSummaryTable::GetDefaultColumns(defaults, byCompound);
    CColumns all;
    CColumn area;
    for (int i = 0; i < defaults.GetTotal(); ++i) {
        CColumn column;
        defaults.Get(i, column);
        column.SetShown(true);
        column.SetWidth(widthPixels);
        if (column.GetIdentifier() == CSummaryTable::eColArea) {
            area = column;
        } else {
            all.Add(column);
        }
    }
    // The area column is held back and added last, whatever its place in the defaults. It is added
    // even if the loop never met it, so the defaults must contain one.
    all.Add(area);
    return all;
}

struct SectionFixture::Device {
    Device(bool wide)
        : hdc(gdi::CreateImageDC(wide ? 3508 : 2480, wide ? 2480 : 3508, kDpi, 30.0)) {
        dc.Attach(hdc);
    }
    ~Device() {
        // Detach first, so that dc's destructor does not touch a handle that is already deleted.
        dc.Detach();
        DeleteDC(hdc);
    }
    HDC hdc;
    CDC dc;
};

SectionFixture::SectionFixture() = default;
SectionFixture::~SectionFixture() = default;

void SectionFixture::Use(const SmallDataset& dataset) {
    const auto loaded = dataset::LoadDatasetFromText(dataset.Json(), "small.json");
    // A failed ASSERT returns from Use alone; the test goes on with the manager as it was.
    ASSERT_TRUE(loaded) << loaded.error;
    m_manager.Attach(loaded.dataset);
}

void SectionFixture::UseFile(const std::string& name) {
    const std::string path = SourceDir() + "/tests/sections/data/" + name;
    const auto loaded = dataset::LoadDatasetFromText(ReadFile(path), path);
    ASSERT_TRUE(loaded) << loaded.error;
    m_manager.Attach(loaded.dataset);
}

void SectionFixture::OnlySections(std::initializer_list<SectionType> types) {
    m_format.m_dwSectionMask = 0;
    for (SectionType type : types) {
        m_format.m_dwSectionMask |= format::SectionMaskBit(type);
    }
    // Undoes what a wide Layout sets. Layout turns these off and never on again, so a test that
    // goes from wide back to upright must call this in between.
    m_format.m_bReportSummaryByCompoundOrient = true;
    m_format.m_bReportSummaryBySampleOrient = true;
    m_format.m_bReportCalibrationOrient = true;
}

int SectionFixture::Layout(bool wide, std::vector<UINT> samples, std::vector<UINT> compounds) {
    if (wide) {
        m_format.m_bReportSummaryByCompoundOrient = false;
        m_format.m_bReportSummaryBySampleOrient = false;
        m_format.m_bReportCalibrationOrient = false;
    }
    m_device = std::make_unique<Device>(wide);
    m_driver = std::make_unique<CReportDriver>(&m_manager, &m_formatInfo, 0, m_viewPrint);
    CUIntArray groups;
    for (int g = 1; g <= m_manager.GetNumberOfGroups(); ++g) {
        groups.Add(static_cast<UINT>(m_manager.GetGroupID(CQuanDataManager::RelThis, g)));
    }
    // The dataset must have at least one group. Empty sample and compound lists default to each
    // position of the first group, so samples a later group has beyond that count are not
    // selected.
    const int firstGroup = static_cast<int>(groups[0]);
    if (samples.empty()) {
        for (int s = 1; s <= m_manager.GetNumberOfSamples(firstGroup); ++s) {
            samples.push_back(static_cast<UINT>(s));
        }
    }
    if (compounds.empty()) {
        const int method = m_manager.GetGroupMethodID(firstGroup);
        for (int c = 1; c <= m_manager.GetNumberOfCompounds(method); ++c) {
            compounds.push_back(static_cast<UINT>(c));
        }
    }
    CUIntArray sampleList;
    CUIntArray compoundList;
    for (UINT s : samples) {
        sampleList.Add(s);
    }
    for (UINT c : compounds) {
        compoundList.Add(c);
    }
    m_driver->SetGroups(groups);
    m_driver->SetSamples(sampleList);
    m_driver->SetCompounds(compoundList);
    return m_driver->Generate(&m_device->dc, &m_info);
}

int SectionFixture::LaidOutPages() const {
    return m_driver ? static_cast<int>(m_driver->GetPages().size()) : 0;
}

std::vector<DrawnText> SectionFixture::PageTexts(int page) const {
    // Pages count from 1; a page out of range gives no texts, but Layout must have made the
    // driver.
    const auto& pages = m_driver->GetPages();
    if (page < 1 || page > static_cast<int>(pages.size())) {
        return {};
    }
    return TextsOf(pages[static_cast<size_t>(page - 1)]);
}

std::vector<DrawnText> TextsOf(const gdi::RecordedPage& page) {
    std::vector<DrawnText> out;
    const std::string dump = gdi::Dump(page);
    // A text command names its font by index only, so a first pass over the dump notes in order
    // which fonts are bold and the second looks them up. An index past the list counts as not
    // bold.
    std::vector<bool> boldFonts;
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("font ", 0) == 0) {
            boldFonts.push_back(line.find(" Bold ") != std::string::npos);
        }
    }
    for (const DumpedCommand& command : ParseDump(dump)) {
        if (command.name != "Text") {
            continue;
        }
        const auto font = static_cast<size_t>(command.Field("font"));
        out.push_back(DrawnText{command.text, static_cast<int>(command.Field("x")),
                                static_cast<int>(command.Field("baseline")),
                                font < boldFonts.size() && boldFonts[font]});
    }
    return out;
}

// Finds the first text in the list that starts with the prefix. The result points into the list,
// so with a temporary list it can only be tested for null.
const DrawnText* FindText(const std::vector<DrawnText>& texts, const std::string& prefix) {
    for (const DrawnText& text : texts) {
        if (text.text.rfind(prefix, 0) == 0) {
            return &text;
        }
    }
    return nullptr;
}

int SectionFixture::CountTexts(const std::string& prefix, bool exact) const {
    int count = 0;
    for (int page = 1; page <= LaidOutPages(); ++page) {
        for (const DrawnText& text : PageTexts(page)) {
            count += exact ? text.text == prefix : text.text.rfind(prefix, 0) == 0;
        }
    }
    return count;
}

std::vector<int> SectionFixture::PagesWith(const std::string& prefix) const {
    std::vector<int> pages;
    for (int page = 1; page <= LaidOutPages(); ++page) {
        const auto texts = PageTexts(page);
        if (FindText(texts, prefix)) {
            pages.push_back(page);
        }
    }
    return pages;
}

std::string SectionFixture::RenderPng(int page, const std::string& name) const {
    const std::string path = m_output.file(name);
    std::string error;
    // The page must exist, as there is no range check here. A failed render is recorded and the
    // path is still returned.
    EXPECT_TRUE(gdi::RenderPageToPng(m_driver->GetPages()[static_cast<size_t>(page - 1)], path,
                                     100.0, error))
        << error;
    return path;
}

std::string SectionFixture::PrintPdf(CQuanReportInfo request) {
    CWorkspacePrint::DoPrinting(request, true, false, true);
    const auto files = PdfFiles();
    // More or fewer than one PDF is recorded as a failure, but the test goes on with the first
    // file or an empty text.
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? std::string() : files.front();
}

std::vector<std::string> SectionFixture::BodyLines(const std::string& pdf) const {
    static const char* const kStarts[] = {"Method:", "Compound name:", "Group "};
    std::vector<std::string> body;
    for (int page = 1; page <= PageCount(pdf); ++page) {
        std::istringstream lines(PageText(pdf, page));
        std::string line;
        // Starts again as false on each page, so the lines above the first title line are dropped
        // page by page; once a start is seen, the rest of the page is kept, blank lines and footer
        // included.
        bool inBody = false;
        while (std::getline(lines, line)) {
            const size_t first = line.find_first_not_of(' ');
            const std::string trimmed = first == std::string::npos ? "" : line.substr(first);
            for (const char* start : kStarts) {
                inBody = inBody || trimmed.rfind(start, 0) == 0;
            }
            if (inBody) {
                body.push_back(trimmed);
            }
        }
    }
    return body;
}

} // namespace qr::test
