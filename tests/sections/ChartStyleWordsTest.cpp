// The style and annotation words of the chart sections: each setting gives
// its one bit, under its own section's keys only.
#include "sections/ChartStyleWords.h"

#include "format/CReportFormat.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using qr::sections::ChroKeys;
using qr::sections::ChromatogramLook;
using qr::sections::ChromatogramLookOf;
using qr::sections::PicsGraph;
using qr::sections::PicsStyleWord;

namespace {

using Flag = bool CReportFormat::*;

// A setting of one section's keys and the bit it gives.
struct FlagBit {
    // Used only in failure messages; the settings themselves are reached through the member
    // pointers.
    const char* key;
    Flag compounds;
    Flag samples;
    // Null where the Sample Template section lacks the setting, so it has to be tested before it
    // is applied to a format.
    Flag sampleTemplate;
    // The bit within the table's own word. Style and annotation are separate words, so both tables
    // can use 0x01.
    int bit;
};

// The bits 0x04, 0x08 and 0x10 are left out on purpose: they come from the base-zero number, not
// from a flag, and have a test of their own.
const std::vector<FlagBit> kStyleBits = {
    {"ChroStyleGraphHeader", &CReportFormat::m_bReportCompoundsChroStyleGraphHeader,
     &CReportFormat::m_bReportSamplesChroStyleGraphHeader,
     &CReportFormat::m_bReportSampleTemplateChroStyleGraphHeader, 0x01},
    {"ChroStyleProcessDesc", &CReportFormat::m_bReportCompoundsChroStyleProcessDesc,
     &CReportFormat::m_bReportSamplesChroStyleProcessDesc,
     &CReportFormat::m_bReportSampleTemplateChroStyleProcessDesc, 0x02},
    {"ChroStyleOrigPeakBaselines", &CReportFormat::m_bReportCompoundsChroStyleOrigPeakBaselines,
     &CReportFormat::m_bReportSamplesChroStyleOrigPeakBaselines,
     &CReportFormat::m_bReportSampleTemplateChroStyleOrigPeakBaselines, 0x20},
    {"ChroStyleSampleData", &CReportFormat::m_bReportCompoundsChroStyleSampleData,
     &CReportFormat::m_bReportSamplesChroStyleSampleData,
     &CReportFormat::m_bReportSampleTemplateChroStyleSampleData, 0x40},
};

// Ten bits without a gap, 0x001 to 0x200. The Sample Template section has the first eight of them.
const std::vector<FlagBit> kAnnotationBits = {
    {"PeakTopTime", &CReportFormat::m_bReportCompoundsChroAnnotationPeakTopTime,
     &CReportFormat::m_bReportSamplesChroAnnotationPeakTopTime,
     &CReportFormat::m_bReportSampleTemplateChroAnnotationPeakTopTime, 0x001},
    {"PeakResponseArea", &CReportFormat::m_bReportCompoundsChroAnnotationPeakResponseArea,
     &CReportFormat::m_bReportSamplesChroAnnotationPeakResponseArea,
     &CReportFormat::m_bReportSampleTemplateChroAnnotationPeakResponseArea, 0x002},
    {"PeakResponseHeight", &CReportFormat::m_bReportCompoundsChroAnnotationPeakResponseHeight,
     &CReportFormat::m_bReportSamplesChroAnnotationPeakResponseHeight,
     &CReportFormat::m_bReportSampleTemplateChroAnnotationPeakResponseHeight, 0x004},
    {"PeakDetectionFlags", &CReportFormat::m_bReportCompoundsChroAnnotationPeakDetectionFlags,
     &CReportFormat::m_bReportSamplesChroAnnotationPeakDetectionFlags,
     &CReportFormat::m_bReportSampleTemplateChroAnnotationPeakDetectionFlags, 0x008},
    {"Compound", &CReportFormat::m_bReportCompoundsChroAnnotationCompound,
     &CReportFormat::m_bReportSamplesChroAnnotationCompound,
     &CReportFormat::m_bReportSampleTemplateChroAnnotationCompound, 0x010},
    {"PeakRatio", &CReportFormat::m_bReportCompoundsChroAnnotationPeakRatio,
     &CReportFormat::m_bReportSamplesChroAnnotationPeakRatio,
     &CReportFormat::m_bReportSampleTemplateChroAnnotationPeakRatio, 0x020},
    {"PeakConcentration", &CReportFormat::m_bReportCompoundsChroAnnotationPeakConcentration,
     &CReportFormat::m_bReportSamplesChroAnnotationPeakConcentration,
     &CReportFormat::m_bReportSampleTemplateChroAnnotationPeakConcentration, 0x040},
    {"PeakResponseAreaScientific",
     &CReportFormat::m_bReportCompoundsChroAnnotationPeakResponseAreaScientific,
     &CReportFormat::m_bReportSamplesChroAnnotationPeakResponseAreaScientific,
     &CReportFormat::m_bReportSampleTemplateChroAnnotationPeakResponseAreaScientific, 0x080},
    // The Sample Template section has no S/N or symmetry setting.
    {"PeakSN", &CReportFormat::m_bReportCompoundsChroAnnotationPeakSN,
     &CReportFormat::m_bReportSamplesChroAnnotationPeakSN, nullptr, 0x100},
    {"PeakSymmetry", &CReportFormat::m_bReportCompoundsChroAnnotationPeakSymmetry,
     &CReportFormat::m_bReportSamplesChroAnnotationPeakSymmetry, nullptr, 0x200},
};

// The tests set a value under one of these keys and read it back under all of them. A section
// added to ChroKeys has to be added here too, or it goes untested.
const std::vector<ChroKeys> kAllKeys = {ChroKeys::Compounds, ChroKeys::Samples,
                                        ChroKeys::SampleTemplate};

// Picks the member pointer for a section. The result can be null, so callers check it before use.
Flag flagOf(const FlagBit& setting, ChroKeys keys) {
    switch (keys) {
    case ChroKeys::Samples:
        return setting.samples;
    case ChroKeys::SampleTemplate:
        return setting.sampleTemplate;
    // Leaves the switch for the return at the end, which gives the function a result on every
    // path. With no default label, a compiler that warns about unhandled enumerators can point out
    // a new key.
    case ChroKeys::Compounds:
        break;
    }
    return setting.compounds;
}

// The base-zero setting of keys.
int& baseZero(CReportFormat& format, ChroKeys keys) {
    switch (keys) {
    case ChroKeys::Samples:
        return format.m_nReportSamplesChroNormalizeBaseZero;
    case ChroKeys::SampleTemplate:
        return format.m_nReportSampleTemplateChroNormalizeBaseZero;
    case ChroKeys::Compounds:
        break;
    }
    return format.m_nReportCompoundsChroNormalizeBaseZero;
}

// Every style and annotation setting off and base-zero settings that give
// no bit (a new format has some on), so a word holds only what a test
// turns on.
void quiet(CReportFormat& format) {
    for (ChroKeys keys : kAllKeys) {
        // Zero would not do as the quiet value, since 0 is itself a choice and sets 0x04.
        baseZero(format, keys) = -1;
        for (const auto* table : {&kStyleBits, &kAnnotationBits}) {
            for (const FlagBit& setting : *table) {
                // Skips the two settings that the Sample Template section does not have.
                if (const Flag flag = flagOf(setting, keys)) {
                    format.*flag = false;
                }
            }
        }
    }
}

std::string name(ChroKeys keys) {
    return keys == ChroKeys::Compounds ? "Compounds"
           : keys == ChroKeys::Samples ? "Samples"
                                       : "SampleTemplate";
}

} // namespace

// Turns on one setting at a time and reads the format under all three keys. PeakRatio of Samples,
// for example, must give annotation 0x020 when read as Samples and 0 when read as Compounds or
// SampleTemplate, with the style word 0 each time. This catches a wrong bit, a key read from the
// wrong section and a setting that lands in the wrong word.
TEST(ChartStyleWords, EachSettingSetsItsBitUnderItsOwnSectionsKeysOnly) {
    for (const auto& [table, annotation] :
         {std::pair{&kStyleBits, false}, std::pair{&kAnnotationBits, true}}) {
        for (const FlagBit& setting : *table) {
            for (ChroKeys on : kAllKeys) {
                const Flag flag = flagOf(setting, on);
                // Applying a null member pointer to a format is undefined behaviour, so a setting
                // the section lacks is passed over.
                if (!flag) {
                    continue;
                }
                CReportFormat format;
                // Needed before the flag is set: a new format has some settings on, and their bits
                // would mix with the one under test.
                quiet(format);
                format.*flag = true;
                for (ChroKeys read : kAllKeys) {
                    const ChromatogramLook look = ChromatogramLookOf(format, read);
                    // The table a setting comes from decides which word must hold its bit; the
                    // other word must stay 0.
                    const int word = annotation ? look.annotation : look.style;
                    const int other = annotation ? look.style : look.annotation;
                    EXPECT_EQ(word, read == on ? setting.bit : 0)
                        << setting.key << " of " << name(on) << " read as " << name(read);
                    EXPECT_EQ(other, 0) << setting.key << " of " << name(on);
                }
            }
        }
    }
}

// The setting is a choice and not a set of flags: 0, 1 and 2 each give one bit, while 3 and -1 lie
// outside the choices and give none.
TEST(ChartStyleWords, BaseZeroGivesOneOfThreeBits) {
    struct Case {
        int baseZero;
        int bit;
    };
    const std::vector<Case> cases = {{0, 0x04}, {1, 0x08}, {2, 0x10}, {3, 0}, {-1, 0}};
    for (ChroKeys keys : kAllKeys) {
        for (const Case& c : cases) {
            CReportFormat format;
            // Has to come before the assignment below, as quiet() sets the base zero of every
            // section to -1.
            quiet(format);
            baseZero(format, keys) = c.baseZero;
            for (ChroKeys read : kAllKeys) {
                EXPECT_EQ(ChromatogramLookOf(format, read).style, read == keys ? c.bit : 0)
                    << name(keys) << " base zero " << c.baseZero << " read as " << name(read);
            }
        }
    }
}

// Checks that bits add up and do not replace one another, which the tests with a single setting
// cannot show.
TEST(ChartStyleWords, EverySettingOnGivesTheWholeWords) {
    struct Case {
        ChroKeys keys;
        int annotation;
    };
    // 0x3FF is all ten annotation bits. The Sample Template section lacks 0x100 and 0x200, which
    // leaves 0x0FF.
    for (const Case& c : {Case{ChroKeys::Compounds, 0x3FF}, Case{ChroKeys::Samples, 0x3FF},
                          Case{ChroKeys::SampleTemplate, 0x0FF}}) {
        CReportFormat format;
        quiet(format);
        for (const auto* table : {&kStyleBits, &kAnnotationBits}) {
            for (const FlagBit& setting : *table) {
                if (const Flag flag = flagOf(setting, c.keys)) {
                    format.*flag = true;
                }
            }
        }
        // Only one base-zero bit can be on at a time, so the full style word holds 0x10 but
        // neither 0x04 nor 0x08, 0x73 in all.
        baseZero(format, c.keys) = 2;
        const ChromatogramLook look = ChromatogramLookOf(format, c.keys);
        EXPECT_EQ(look.style, 0x01 | 0x02 | 0x10 | 0x20 | 0x40) << name(c.keys);
        EXPECT_EQ(look.annotation, c.annotation) << name(c.keys);
    }
}

// Covers the members of the look that are not bits of a word. The flags are opposite and the
// numbers differ between Samples and Compounds, so a value read under the wrong prefix fails
// whatever a new format holds by default.
TEST(ChartStyleWords, TheOtherGraphSettingsComeFromTheSameKeys) {
    // Opposite settings under the two prefixes.
    CReportFormat format;
    format.m_bReportSamplesChroStyleFillTrace = true;
    format.m_bReportSamplesChroStylePeakEndMarkers = true;
    format.m_bReportSamplesChroStyleZeroLevel = false;
    format.m_bReportSamplesChroStyleFillPeaks = false;
    format.m_nReportSamplesChroNormalizeBasePercent = 7;
    format.m_nReportSamplesChroAnnotationPeakDP = 3;
    format.m_bReportCompoundsChroStyleFillTrace = false;
    format.m_bReportCompoundsChroStylePeakEndMarkers = false;
    format.m_bReportCompoundsChroStyleZeroLevel = true;
    format.m_bReportCompoundsChroStyleFillPeaks = true;
    format.m_nReportCompoundsChroNormalizeBasePercent = 11;
    format.m_nReportCompoundsChroAnnotationPeakDP = 4;
    // A third value, unlike the 3 and the 4 above, so that the last check can tell this section
    // from both others.
    format.m_nReportSampleTemplateChroAnnotationPeakDP = 5;
    const ChromatogramLook samples = ChromatogramLookOf(format, ChroKeys::Samples);
    EXPECT_TRUE(samples.fillTrace);
    EXPECT_TRUE(samples.peakEndMarkers);
    EXPECT_FALSE(samples.zeroLevel);
    EXPECT_FALSE(samples.fillPeaks);
    EXPECT_EQ(samples.baselinePercent, 7);
    EXPECT_EQ(samples.annotationDP, 3);
    const ChromatogramLook compounds = ChromatogramLookOf(format, ChroKeys::Compounds);
    EXPECT_FALSE(compounds.fillTrace);
    EXPECT_FALSE(compounds.peakEndMarkers);
    EXPECT_TRUE(compounds.zeroLevel);
    EXPECT_TRUE(compounds.fillPeaks);
    EXPECT_EQ(compounds.baselinePercent, 11);
    EXPECT_EQ(compounds.annotationDP, 4);
    EXPECT_EQ(ChromatogramLookOf(format, ChroKeys::SampleTemplate).annotationDP, 5);
}

// Both graphs read the same three settings, but the reference graph drops the header bit: with
// everything on, the first gets 0x01 | 0x02 | 0x04 = 0x07 and the reference 0x06.
TEST(ChartStyleWords, PicsStyleBitsAndTheHeaderOnThePicsGraphOnly) {
    struct Case {
        bool header;
        bool processDesc;
        bool sampleData;
        int pics;
        int reference;
    };
    // Each setting is tried alone and then all together, so a wrong bit can be traced to its
    // setting.
    const std::vector<Case> cases = {
        {false, false, false, 0, 0},      {true, false, false, 0x01, 0},
        {false, true, false, 0x02, 0x02}, {false, false, true, 0x04, 0x04},
        {true, true, true, 0x07, 0x06},
    };
    for (const Case& c : cases) {
        CReportFormat format;
        format.m_bReportPICSSpectrumStyleGraphHeader = c.header;
        format.m_bReportPICSSpectrumStyleProcessDesc = c.processDesc;
        format.m_bReportPICSSpectrumStyleSampleData = c.sampleData;
        // The chromatogram sections' settings are not the spectrum's.
        format.m_bReportCompoundsChroStyleSampleData = true;
        // These stay on in every case, also in the first one, where both words must still be 0.
        format.m_bReportSamplesChroStyleGraphHeader = true;
        EXPECT_EQ(PicsStyleWord(format, PicsGraph::Pics), c.pics) << c.header << c.processDesc;
        EXPECT_EQ(PicsStyleWord(format, PicsGraph::Reference), c.reference)
            << c.header << c.processDesc;
    }
}
