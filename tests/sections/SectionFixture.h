// Report sections laid out the way a print job lays them out: a small
// dataset written as JSON for each test, a report driver on an A4 page in
// memory whose recorded pages the tests read back (texts with their fonts
// and positions), and whole jobs through the PDF printer read with
// pdftotext.
#pragma once

#include "format/SectionType.h"
#include "platform/app/CPrintInfo.h"
#include "platform/gdi/RecordingDevice.h"
#include "print/CReportDriver.h"
#include "tests/print/PrintFixture.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qr::test {

// A dataset of one method, one calibration and a few groups. Every peak's
// area is unique in the file, so a value on a page tells which cell it is.
struct SmallDataset {
    std::vector<std::string> groupNames{"Batch A"};
    int samplesPerGroup = 5;
    int compounds = 3;
    // Calibration description of every compound; empty: made from the fit.
    std::string description;
    bool accepted = false;
    bool reviewed = false;
    // Run positions (from 1) of samples whose concentrations are all below
    // the report limit, so no pair of theirs is reportable.
    std::vector<int> unreportable;
    // Compounds (from 1) whose method entry has no units.
    std::vector<int> withoutUnits;
    // Compounds whose method entry names a calibration compound that the
    // calibration does not hold.
    std::vector<int> uncalibrated;
    // Entries of the audit trail, a minute apart, action "Step <n>"; none
    // leaves the dataset without one.
    int auditEntries = 0;
    // Experiment record of each sample, by sample ID through the file (the
    // first record is sample 1's); a sample past the list has none.
    std::vector<std::string> experimentRecords;
    // Totals groups of compounds 1, 2, ... (none past the list's end), the
    // compounds flagged as their totals entries, and the samples of the
    // first groups (the others have samplesPerGroup).
    std::vector<std::string> totalsGroups;
    std::vector<int> totalsEntries;
    std::vector<int> samplesInGroup;
    // Run positions (from 1) of solvent samples and of matrix samples (one
    // matrix lot each), in every group.
    std::vector<int> solventSamples;
    std::vector<int> matrixSamples;
    // Levels of the samples by run position (from 1), the same in every
    // group: the samples of a level are a replicate set. Samples past the
    // list have none.
    std::vector<std::string> levels;
    // Chromatograms of every sample and compound: one a listed method entry
    // ion (0 the quantitation trace), each of trace number chromatogramTrace
    // plus its place in the list when that is not 0, with a peak at the
    // compound's retention time on 0 to 4 minutes and an integration range
    // of 0.2 minutes either side; none when the list is empty.
    std::vector<int> chromatogramIons;
    int chromatogramTrace = 0;
    // Run positions (from 1) of samples with a quality reference.
    std::vector<int> qualityReferences;
    // PICS spectra and the peaks the PICS section tells apart. Samples are
    // run positions (from 1) of every group, compounds count from 1.
    struct Spectra {
        // Every compound a reference spectrum and every peak a found one.
        bool enabled = false;
        std::vector<int> withoutReference;
        // Compounds whose peaks have no found spectrum.
        std::vector<int> withoutPics;
        // Compounds whose found spectra are profiles rather than sticks.
        std::vector<int> continuum;
        // Compound c's forward and reverse fit: fits[c - 1]; 0 past the end.
        std::vector<std::pair<double, double>> fits;
        // (sample, compound) without a peak, and peaks below the report
        // limit (0.5) or exactly at it.
        std::vector<std::pair<int, int>> noPeak;
        std::vector<std::pair<int, int>> belowLimit;
        std::vector<std::pair<int, int>> atLimit;
        std::vector<int> alwaysPrint;
    } spectra;

    std::string Json() const;
    static std::string CompoundName(int compound);
    static std::string SampleName(int group, int sample);

private:
    void writeChromatograms(std::ostream& out, int sampleID) const;
};

// One drawn text of a recorded page.
struct DrawnText {
    std::string text;
    int x = 0;
    int baseline = 0;
    bool bold = false;
};

// The texts of a recorded page, in drawing order.
std::vector<DrawnText> TextsOf(const gdi::RecordedPage& page);
// The first text starting with prefix; null if none.
const DrawnText* FindText(const std::vector<DrawnText>& texts, const std::string& prefix);

// Every summary column of a display type shown, each widthPixels screen
// pixels wide (0: fitted to its text), the area column last.
CColumns AllSummaryColumns(bool byCompound, int widthPixels);

class SectionFixture : public PrintFixture {
protected:
    SectionFixture();
    ~SectionFixture() override;

    void Use(const SmallDataset& dataset);
    // A dataset file of the source tree's tests/sections/data.
    void UseFile(const std::string& name);
    // Lays the report out with the driver on an A4 page of dpi (portrait,
    // or landscape when wide), every group, sample and compound requested
    // unless the lists are given. Returns the number of pages.
    int Layout(bool wide = false, std::vector<UINT> samples = {}, std::vector<UINT> compounds = {});
    std::vector<DrawnText> PageTexts(int page) const;
    // Texts of the layout that start with prefix (or are exactly it),
    // counted over every page.
    int CountTexts(const std::string& prefix, bool exact = false) const;
    // 1-based pages of the layout holding text that starts with prefix.
    std::vector<int> PagesWith(const std::string& prefix) const;
    int LaidOutPages() const;
    // The page rendered to a PNG in the output folder; its path.
    std::string RenderPng(int page, const std::string& name) const;

    // Prints the whole request to the PDF printer; the PDF's name.
    std::string PrintPdf(CQuanReportInfo request);
    // Every page's text, without the page header above the first line that
    // starts with one of the section's own line starts.
    std::vector<std::string> BodyLines(const std::string& pdf) const;

    // Only these section types, portrait.
    void OnlySections(std::initializer_list<SectionType> types);

    static constexpr int kDpi = 300;
    std::unique_ptr<CReportDriver> m_driver;
    // Layout prints the experiment view only.
    bool m_viewPrint = false;

private:
    struct Device;
    std::unique_ptr<Device> m_device;
    CPrintInfo m_info;
};

} // namespace qr::test
