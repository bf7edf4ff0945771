/*
 * Models a synthetic LC-MS run as numbers, from the seed and the options alone. BuildCompounds
 * fixes what belongs to a compound (retention, response, noise, ions, time axis) and BuildSamples
 * lays out the run of one group with the amount in each sample. ApexHeight combines the two into a
 * peak height, which SynthesiseTrace draws as a noisy chromatogram, while SynthesiseFoundSpectrum
 * and SpectrumFit make and score a measured spectrum. No state is kept between calls: random
 * values come from streams keyed by seed, kind of draw and ids, so functions can be called again
 * or in another order and still agree.
 */
#include "host/demo/DemoModel.h"

#include "host/demo/JsonStreamWriter.h"
#include "host/demo/Random.h"

#include <algorithm>
#include <cmath>

namespace qr::demo {

namespace {

struct KnownCompound {
    const char* name;
    const char* cas;
};

// Real compounds of a typical LC-MS/MS panel, with their CAS numbers.
constexpr KnownCompound kCompounds[] = {
    {"Carbamazepine", "298-46-4"},    {"Caffeine", "58-08-2"},         {"Diazepam", "439-14-5"},
    {"Atrazine", "1912-24-9"},        {"Bisphenol A", "80-05-7"},      {"Ibuprofen", "15687-27-1"},
    {"Paracetamol", "103-90-2"},      {"Naproxen", "22204-53-1"},      {"Diclofenac", "15307-86-5"},
    {"Sulfamethoxazole", "723-46-6"}, {"Trimethoprim", "738-70-5"},    {"Simazine", "122-34-9"},
    {"Metoprolol", "37350-58-6"},     {"Propranolol", "525-66-6"},     {"Testosterone", "58-22-0"},
    {"Cortisol", "50-23-7"},          {"Progesterone", "57-83-0"},     {"Estradiol", "50-28-2"},
    {"Nicotine", "54-11-5"},          {"Cotinine", "486-56-6"},        {"Morphine", "57-27-2"},
    {"Codeine", "76-57-3"},           {"Lidocaine", "137-58-6"},       {"Ketamine", "6740-88-1"},
    {"Amphetamine", "300-62-9"},      {"Methamphetamine", "537-46-2"}, {"Fluoxetine", "54910-89-3"},
    {"Sertraline", "79617-96-2"},     {"Venlafaxine", "93413-69-5"},   {"Tramadol", "27203-92-5"},
    {"Atenolol", "29122-68-7"},       {"Clozapine", "5786-21-0"},      {"Haloperidol", "52-86-8"},
    {"Warfarin", "81-81-2"},          {"Theophylline", "58-55-9"},     {"Metformin", "657-24-9"},
    {"Gabapentin", "60142-96-3"},     {"Lamotrigine", "84057-84-1"},   {"Omeprazole", "73590-58-6"},
    {"Verapamil", "52-53-9"},
};
// Taken from the table itself, so entries can be added freely; names and CAS numbers wrap around
// at this count.
constexpr int kKnown = static_cast<int>(sizeof kCompounds / sizeof kCompounds[0]);

// Standard amounts (ng/mL before a compound's scale); n standards take n
// of them spread over the whole ladder.
constexpr double kLadder[] = {1, 2, 5, 10, 25, 50, 100};
// Must equal the number of kLadder entries: the last one is the top standard, against which
// ApexHeight scales saturation.
constexpr int kLadderSize = 7;
// Indexed by Slot::qcLevel in step with kQcNames. All three lie inside the ladder's range of 1 to
// 100.
constexpr double kQcAmounts[] = {3, 40, 80};
constexpr double kMatrixAmount = 40;

// Stream keys, one per kind of draw, so that the streams never overlap.
enum StreamKey : uint64_t {
    // The values are part of the seeding, so renumbering or reordering them changes every dataset.
    // Add new keys at the end.
    kCompoundKey = 1,
    kSampleKey,
    kTraceKey,
    kRetentionKey,
    kOutlierKey,
    kSpectrumKey,
    kMatrixKey,
};

// Roughly one compound in five, and none below three compounds: 3 gives 6 / 5 = 1, 8 gives 11 / 5
// = 2. The result never exceeds half the compounds, so each internal standard has an analyte of
// its own to pair with.
int internalStandardCount(int compounds) {
    return compounds >= 3 ? (compounds + 3) / 5 : 0;
}

// Past the end of the table the names start again with a number, which keeps them distinct: with
// 40 entries, index 40 becomes "Carbamazepine 2".
std::string analyteName(int index) {
    const std::string base = kCompounds[index % kKnown].name;
    return index < kKnown ? base : base + " " + std::to_string(index / kKnown + 1);
}

// Cycles through four calibration settings so that a method of four or more analytes shows them
// all. Only remainder 1 is quadratic, and BuildCompounds gives just those analytes a curved
// response.
numerics::FitOptions fitFor(int analyte) {
    using numerics::FitType;
    using numerics::OriginMode;
    using numerics::Weighting;
    switch (analyte % 4) {
    case 0:
        return {FitType::Linear, OriginMode::Free, Weighting::InverseX};
    case 1:
        return {FitType::Quadratic, OriginMode::Free, Weighting::InverseXSquared};
    case 2:
        return {FitType::Linear, OriginMode::Include, Weighting::None};
    default:
        return {FitType::Linear, OriginMode::Force, Weighting::InverseXSquared};
    }
}

// Spreads the points evenly over 0.6 either side of the retention time, cut off at zero. Needs at
// least two points, because the step divides by points - 1, and the final c.rt.
void buildAcquisitionWindow(const GeneratorOptions& options, CompoundModel& c) {
    const double start = std::max(0.0, c.rt - 0.6);
    const double end = c.rt + 0.6;
    const double step = (end - start) / (options.points - 1);
    // Two decimals finer than the step, so that rounding cannot merge neighbouring times. A window
    // of 1.2 with 500 points has a step of 0.0024; -log10 is 2.62, rounded up to 3, which gives 5
    // decimals.
    c.timeDecimals = std::max(4, static_cast<int>(std::ceil(-std::log10(step))) + 2);
    c.times.resize(options.points);
    for (int i = 0; i < options.points; ++i) {
        c.times[i] = JsonStreamWriter::RoundFixed(start + step * i, c.timeDecimals);
    }
}

// Mixes 5 to 11 random fragments with the product ions and the precursor. Runs after the precursor
// and the transitions are set and needs at least one transition; it continues the compound's own
// random stream.
void buildReferenceSpectrum(Random& random, CompoundModel& c) {
    const int fragments = 5 + static_cast<int>(random.Below(7));
    std::vector<double> mz;
    for (int i = 0; i < fragments; ++i) {
        mz.push_back(JsonStreamWriter::RoundFixed(random.Uniform(40, c.precursorMz - 15), 1));
    }
    mz.insert(mz.end(), c.transitionsMz.begin(), c.transitionsMz.end());
    mz.push_back(c.precursorMz);
    std::sort(mz.begin(), mz.end());
    // A random fragment may land on a product ion. Exact comparison finds such duplicates because
    // these values are all rounded to one decimal in the same way.
    mz.erase(std::unique(mz.begin(), mz.end()), mz.end());
    c.reference.mz = mz;
    c.reference.intensities.clear();
    for (double m : mz) {
        const bool product =
            std::find(c.transitionsMz.begin(), c.transitionsMz.end(), m) != c.transitionsMz.end();
        c.reference.intensities.push_back(product ? random.Uniform(400, 900)
                                                  : random.Uniform(15, 350));
    }
    // The quantitation product ion is the base peak.
    const auto base = std::find(mz.begin(), mz.end(), c.transitionsMz[0]) - mz.begin();
    // The other product ions stay below 900 and the fragments below 350, so nothing else reaches
    // this height.
    c.reference.intensities[base] = 1000;
}

} // namespace

// Internal standards take the first places in the vector and the analytes follow. The first loop
// draws each compound from its own stream; later passes pair the standards with their analytes and
// then build the time axes, in that order.
std::vector<CompoundModel> BuildCompounds(const GeneratorOptions& options) {
    const int standards = internalStandardCount(options.compounds);
    std::vector<CompoundModel> compounds(options.compounds);
    for (int e = 0; e < options.compounds; ++e) {
        // One stream per compound: adding, removing or moving a draw below shifts the later values
        // of that compound but leaves the others alone.
        Random random = Random::ForKeys(options.seed, kCompoundKey, static_cast<uint64_t>(e));
        CompoundModel& c = compounds[e];
        c.id = kFirstCompoundId + e;
        c.internalStandard = e < standards;
        // Negative for an internal standard, which is why the uses below test internalStandard or
        // clamp it to zero.
        const int analyte = e - standards;
        // An internal standard is the labelled form of the analyte it serves first.
        const int named = c.internalStandard ? e : analyte;
        c.name = analyteName(named) + (c.internalStandard ? "-d4" : "");
        c.cas = c.internalStandard ? "" : kCompounds[named % kKnown].cas;
        // An index into this same vector, valid because the internal standards come first; -1
        // means none. With two standards, analytes 0, 1, 2, 3 use 0, 1, 0, 1.
        c.istd = !c.internalStandard && standards > 0 ? analyte % standards : -1;
        c.qualifierTraces = e % 2 == 0;
        const int position = c.internalStandard ? e : analyte;
        // Spaces the analytes evenly over 10 units with a little jitter. Six analytes sit near
        // 2.03, 3.70 and so on up to 10.37. The value set here for an internal standard is
        // replaced further down.
        c.rt = JsonStreamWriter::RoundFixed(
            1.2 + 10.0 * (position + 0.5) / std::max(1, options.compounds - standards) +
                random.Uniform(-0.15, 0.15),
            3);
        c.sigma = random.Uniform(0.018, 0.032);
        c.heightPerAmount =
            c.internalStandard ? random.Uniform(800, 2500) : random.Uniform(400, 6000);
        // The fraction of the response lost at the top standard. At no more than 0.2 the curve
        // still rises up to 2.5 times the top amount, beyond the largest unknown at 1.4 times, so
        // a larger amount always gives a higher ideal response.
        c.saturation = fitFor(analyte).type == numerics::FitType::Quadratic && !c.internalStandard
                           ? random.Uniform(0.1, 0.2)
                           : 0.0;
        static constexpr double kScales[] = {0.5, 1, 2, 5};
        c.scale = kScales[random.Below(4)];
        c.matrixExponent = random.Uniform(0.6, 1.4);
        c.baseline = random.Uniform(80, 600);
        c.noise = random.Uniform(6, 25);
        c.heightResponse = !c.internalStandard && analyte % 5 == 3;
        c.fit = fitFor(std::max(analyte, 0));
        c.precursorMz = JsonStreamWriter::RoundFixed(random.Uniform(150, 480), 1);
        for (int t = 0; t < options.traces; ++t) {
            // Trace 0 is the quantitation trace and the reference for the others, so its ratio is
            // exactly 1.
            c.ionRatios.push_back(t == 0 ? 1.0 : random.Uniform(0.15, 0.85));
            // Drawn again until it differs from the earlier ones, since each trace needs its own
            // product ion. The upper limit keeps it at least 20 below the precursor.
            double product;
            do {
                product = JsonStreamWriter::RoundFixed(random.Uniform(45, c.precursorMz - 20), 1);
            } while (std::find(c.transitionsMz.begin(), c.transitionsMz.end(), product) !=
                     c.transitionsMz.end());
            c.transitionsMz.push_back(product);
        }
        buildReferenceSpectrum(random, c);
    }
    // A labelled internal standard co-elutes with its analyte.
    for (int e = 0; e < standards; ++e) {
        // A separate pass, because the analytes stand later in the vector and have no retention
        // time while the internal standards are being drawn.
        const int analyte = standards + e;
        compounds[e].rt = analyte < options.compounds
                              ? JsonStreamWriter::RoundFixed(compounds[analyte].rt - 0.01, 3)
                              : JsonStreamWriter::RoundFixed(3.0 + e, 3);
        // Sharing the exponent makes a matrix lot suppress both peaks by the same factor, so it
        // cancels in their ratio. Other analytes served by this standard keep their own exponent
        // and a remaining matrix effect.
        compounds[e].matrixExponent =
            analyte < options.compounds ? compounds[analyte].matrixExponent : 1.0;
    }
    // Must come last: the window is centred on c.rt, which the loop above has just changed for the
    // internal standards.
    for (auto& c : compounds) {
        buildAcquisitionWindow(options, c);
    }
    return compounds;
}

namespace {

// For a standard, qcLevel holds its place in the series instead, counted from 0; BuildSamples
// turns that into a ladder amount.
struct Slot {
    SampleKind kind;
    int qcLevel; // 0 low, 1 mid, 2 high
};

// The run after the standards: first a blank and one of everything, then
// mostly unknowns bracketed by QCs, with matrix and solvent samples.
constexpr Slot kFirstPass[] = {
    {SampleKind::Blank, 0},   {SampleKind::QC, 0},      {SampleKind::QC, 1},
    {SampleKind::QC, 2},      {SampleKind::Solvent, 0}, {SampleKind::Matrix, 0},
    {SampleKind::Solvent, 0}, {SampleKind::Matrix, 0},  {SampleKind::Unknown, 0},
    {SampleKind::QC, 0},      {SampleKind::QC, 1},      {SampleKind::QC, 2},
    {SampleKind::Matrix, 0},  {SampleKind::Solvent, 0}, {SampleKind::Unknown, 0},
    {SampleKind::Unknown, 0}, {SampleKind::Matrix, 0},  {SampleKind::Unknown, 0},
};
// Repeated as often as needed to fill a long run; 8 of its 14 slots are unknowns.
constexpr Slot kRepeat[] = {
    {SampleKind::Unknown, 0}, {SampleKind::Unknown, 0}, {SampleKind::QC, 0},
    {SampleKind::Unknown, 0}, {SampleKind::Unknown, 0}, {SampleKind::QC, 1},
    {SampleKind::Unknown, 0}, {SampleKind::Unknown, 0}, {SampleKind::QC, 2},
    {SampleKind::Matrix, 0},  {SampleKind::Solvent, 0}, {SampleKind::Blank, 0},
    {SampleKind::Unknown, 0}, {SampleKind::Unknown, 0},
};
constexpr const char* kQcNames[] = {"QC Low", "QC Mid", "QC High"};

// Pads to three digits so that names sort in run order: 7 becomes "007". Longer numbers are left
// whole.
std::string threeDigits(int n) {
    std::string s = std::to_string(n);
    return s.size() < 3 ? std::string(3 - s.size(), '0') + s : s;
}

} // namespace

// Plans the sequence of sample kinds first, then fills in each sample. With 12 samples, 4 are
// standards and the other 8 come from kFirstPass: the blank is injected first, then the standards,
// then three QCs and two solvent and matrix pairs.
std::vector<SampleModel> BuildSamples(const GeneratorOptions& options, int group, int firstSampleId,
                                      int64_t startTime) {
    const int total = options.samples;
    // A third of the run, between 2 and the full ladder; a run of one or two samples gets a single
    // standard.
    const int standards = total >= 3 ? std::clamp(total / 3, 2, kLadderSize) : 1;
    std::vector<Slot> rest;
    for (int i = 0; static_cast<int>(rest.size()) < total - standards; ++i) {
        constexpr int first = static_cast<int>(sizeof kFirstPass / sizeof kFirstPass[0]);
        constexpr int repeat = static_cast<int>(sizeof kRepeat / sizeof kRepeat[0]);
        rest.push_back(i < first ? kFirstPass[i] : kRepeat[(i - first) % repeat]);
    }
    std::vector<Slot> run;
    size_t next = 0;
    // The blank moves ahead of the standards, and next makes sure it is not inserted a second time
    // below.
    if (!rest.empty() && rest[0].kind == SampleKind::Blank) {
        run.push_back(rest[next++]);
    }
    for (int s = 0; s < standards; ++s) {
        run.push_back({SampleKind::Standard, s});
    }
    run.insert(run.end(), rest.begin() + static_cast<long>(next), rest.end());

    std::vector<SampleModel> samples;
    // Counts the samples of each kind for the numbered descriptions. Indexed by the enum value, so
    // it must stay larger than the highest SampleKind.
    int counts[6] = {};
    for (size_t i = 0; i < run.size(); ++i) {
        Random random = Random::ForKeys(options.seed, kSampleKey, group, i);
        SampleModel s;
        s.id = firstSampleId + static_cast<int>(i);
        s.kind = run[i].kind;
        s.runNumber = static_cast<int>(i) + 1;
        const int ordinal = ++counts[static_cast<int>(s.kind)];
        // One factor for the whole injection: it scales the peaks of analytes and internal
        // standards alike and so cancels in their ratio.
        s.injection = random.Normal(1.0, 0.03);
        switch (s.kind) {
        // Picks evenly spaced ladder steps that include both ends: 4 standards take indexes 0, 2,
        // 4, 6, which are 1, 5, 25 and 100. A lone standard takes 10, which also avoids dividing
        // by zero.
        case SampleKind::Standard: {
            const int index =
                standards == 1 ? 3 : run[i].qcLevel * (kLadderSize - 1) / (standards - 1);
            s.typeCode = 1;
            s.ladderAmount = kLadder[index];
            s.hasExpected = true;
            s.level = "STD " + std::to_string(run[i].qcLevel + 1);
            s.description = "Calibration standard " + std::to_string(run[i].qcLevel + 1);
            break;
        }
        case SampleKind::QC:
            s.typeCode = 2;
            s.ladderAmount = kQcAmounts[run[i].qcLevel];
            s.hasExpected = true;
            s.level = kQcNames[run[i].qcLevel];
            s.description = s.level + " replicate";
            break;
        case SampleKind::Blank:
            s.typeCode = 4;
            s.description = "Blank with internal standard";
            break;
        case SampleKind::Solvent:
            s.typeCode = 7;
            s.ladderAmount = kMatrixAmount;
            s.hasExpected = true;
            s.level = "Solvent";
            s.description = "Solvent standard " + std::to_string(ordinal);
            break;
        case SampleKind::Matrix:
            s.typeCode = 3;
            s.ladderAmount = kMatrixAmount;
            s.hasExpected = true;
            s.level = "Matrix";
            s.description = "Matrix lot " + std::to_string(ordinal);
            // Drawn from a stream of its own, keyed by group and lot number, so a lot keeps its
            // strength wherever it stands in the run.
            s.matrixLot =
                Random::ForKeys(options.seed, kMatrixKey, group, ordinal).Uniform(0.62, 0.95);
            break;
        // Amounts are drawn evenly on a log scale, so half of those above zero fall below about
        // 7.5. The range of 0.4 to 140 reaches past both ends of the ladder, giving results
        // outside the calibrated range.
        case SampleKind::Unknown:
            s.typeCode = 0;
            // One unknown in five holds none of the analytes.
            s.ladderAmount =
                random.Below(5) == 0 ? 0 : std::exp(random.Uniform(std::log(0.4), std::log(140)));
            s.description = "Plasma sample " + std::to_string(ordinal);
            break;
        }
        s.rawFile = "QR" + std::to_string(group) + "_" + threeDigits(s.runNumber);
        s.sampleId.assign("G").append(std::to_string(group)).append("-S");
        s.sampleId.append(threeDigits(s.runNumber));
        s.acquired = startTime + static_cast<int64_t>(i) * 14 * 60;
        samples.push_back(s);
    }
    // Only the first mid QC of the group becomes the reference; a run too short to hold one has
    // none.
    for (auto& s : samples) {
        if (s.kind == SampleKind::QC && s.level == kQcNames[1]) {
            s.qualityReference = "Mid QC reference";
            break;
        }
    }
    return samples;
}

// Internal standards are added in the same amount to every sample, blanks included, and ignore the
// ladder and the scale.
double AmountOf(const CompoundModel& compound, const SampleModel& sample) {
    if (compound.internalStandard) {
        return kInternalStandardAmount;
    }
    return sample.ladderAmount * compound.scale;
}

// For example, 1000 per amount, scale 2 and ladder amount 50 give amount 100 and top 200; a
// saturation of 0.2 leaves 1000 * 100 * 0.9 = 90000, before the injection, matrix and ion ratio
// factors.
double ApexHeight(const GeneratorOptions& options, const CompoundModel& compound,
                  const SampleModel& sample, int group, int trace) {
    const double amount = AmountOf(compound, sample);
    if (amount <= 0) {
        return 0;
    }
    const double top = kLadder[kLadderSize - 1] * compound.scale;
    double height = compound.heightPerAmount * amount * (1 - compound.saturation * amount / top);
    height *= sample.injection * std::pow(sample.matrixLot, compound.matrixExponent);
    // Now and then a standard is prepared badly; the fit leaves it out.
    if (sample.kind == SampleKind::Standard && !compound.internalStandard) {
        // Keyed by group and compound but not by trace, so all traces of the compound show the
        // same error. About one analyte in seven is affected per group. The text compared must
        // match the level set in BuildSamples.
        Random random = Random::ForKeys(options.seed, kOutlierKey, group, compound.id);
        if (random.Below(7) == 0 && sample.level == "STD 2") {
            height *= 1.4;
        }
    }
    return std::max(0.0, height) * compound.ionRatios[trace];
}

// Gives the same answer on every call for the same sample and compound. The trace is deliberately
// not a key, so all traces of a compound peak at the same time.
double FoundRetention(const GeneratorOptions& options, const CompoundModel& compound, int group,
                      int sampleId) {
    Random random = Random::ForKeys(options.seed, kRetentionKey, group, sampleId, compound.id);
    return compound.rt + random.Normal(0, 0.006);
}

// The far side reaches further because the peak tails: 5.5 sigma is about 4 of the trailing widths
// of 1.35 sigma. With rt 5 and sigma 0.02 the range is 4.92 to 5.11.
void IntegrationRange(const CompoundModel& compound, double rt, double& start, double& end) {
    start = JsonStreamWriter::RoundFixed(rt - 4 * compound.sigma, 4);
    end = JsonStreamWriter::RoundFixed(rt + 5.5 * compound.sigma, 4);
}

std::vector<double> SynthesiseTrace(const GeneratorOptions& options, const CompoundModel& compound,
                                    const SampleModel& sample, int group, int trace) {
    // Packs compound and trace into one key, unique only while there are at most 16 traces; trace
    // 16 would repeat the stream of the next compound id's trace 0.
    Random random = Random::ForKeys(options.seed, kTraceKey, group, sample.id,
                                    static_cast<uint64_t>(compound.id) * 16 + trace);
    const double height = ApexHeight(options, compound, sample, group, trace);
    const double rt = FoundRetention(options, compound, group, sample.id);
    const double baseline = compound.baseline * (trace == 0 ? 1.0 : 0.6);
    // The total change of the baseline from the first point to the last, up or down, typically
    // within a few percent of it.
    const double drift = random.Normal(0, 0.05) * baseline;
    const double first = compound.times.front();
    const double span = std::max(1e-9, compound.times.back() - first);
    // The trailing half is wider: real peaks tail.
    const double lead = compound.sigma;
    const double tail = compound.sigma * 1.35;
    std::vector<double> y(compound.times.size());
    for (size_t i = 0; i < y.size(); ++i) {
        const double t = compound.times[i];
        double signal = 0;
        const double z = (t - rt) / (t < rt ? lead : tail);
        // Beyond 8 widths the Gaussian is under 1e-13 of its height, so skipping it changes
        // nothing after rounding to whole counts.
        if (height > 0 && std::fabs(z) < 8) {
            signal = height * std::exp(-0.5 * z * z);
        }
        const double level = baseline + drift * (t - first) / span;
        // Constant detector noise plus a part that grows with the signal, 0.4 % of it, so tall
        // peaks look rougher at the top.
        const double noise = random.Normal(0, compound.noise) + signal * 0.004 * random.Normal();
        y[i] = std::max(0.0, std::nearbyint(level + signal + noise));
    }
    return y;
}

// Distorts the reference spectrum, more so for weak peaks, and adds up to three foreign ions. An
// added ion may share an m/z with a reference ion; both entries are then kept.
dataset::Spectrum SynthesiseFoundSpectrum(const GeneratorOptions& options,
                                          const CompoundModel& compound, int group, int sampleId,
                                          double height) {
    Random random = Random::ForKeys(options.seed, kSpectrumKey, group, sampleId, compound.id);
    // Relative error per ion: height 10000 gives 0.03 + 0.06 = 0.09, while height 100 or less
    // reaches the limit of 0.6. The inner max keeps a missing peak from dividing by zero.
    const double relative = std::clamp(0.03 + 6.0 / std::sqrt(std::max(height, 1.0)), 0.03, 0.6);
    std::vector<std::pair<double, double>> peaks;
    const dataset::Spectrum& reference = compound.reference;
    for (size_t i = 0; i < reference.mz.size(); ++i) {
        peaks.push_back({reference.mz[i], std::max(0.0, reference.intensities[i] *
                                                            (1 + random.Normal(0, relative)))});
    }
    const int interferences = static_cast<int>(random.Below(4));
    for (int i = 0; i < interferences; ++i) {
        peaks.push_back({JsonStreamWriter::RoundFixed(random.Uniform(40, compound.precursorMz), 1),
                         random.Uniform(10, 250 * relative * 4)});
    }
    std::sort(peaks.begin(), peaks.end());
    double top = 0;
    for (const auto& p : peaks) {
        top = std::max(top, p.second);
    }
    dataset::Spectrum s;
    for (const auto& p : peaks) {
        s.mz.push_back(p.first);
        // Scales the tallest ion to 1000, which may be another one than in the reference. A
        // spectrum without any intensity stays at zero.
        s.intensities.push_back(top > 0 ? std::nearbyint(p.second / top * 1000) : 0);
    }
    return s;
}

namespace {

// Sums duplicate entries and gives 0 for an ion that is absent. Exact comparison works because the
// found spectrum copies the reference values and rounds its added ions the same way.
double intensityAt(const dataset::Spectrum& s, double m) {
    double sum = 0;
    for (size_t i = 0; i < s.mz.size(); ++i) {
        if (s.mz[i] == m) {
            sum += s.intensities[i];
        }
    }
    return sum;
}

// Cosine similarity × 1000 over the given m/z values.
double cosineFit(const std::vector<double>& over, const CompoundModel& c,
                 const dataset::Spectrum& found) {
    double dot = 0, ref = 0, obs = 0;
    for (double m : over) {
        const double a = intensityAt(c.reference, m);
        const double b = intensityAt(found, m);
        dot += a * b;
        ref += a * a;
        obs += b * b;
    }
    // Without intensity on either side there is no angle to measure, and the fit is 0 instead of a
    // division by zero.
    return ref > 0 && obs > 0 ? std::nearbyint(1000 * dot / std::sqrt(ref * obs)) : 0;
}

} // namespace

// With reference ions 1000 and 500 found unchanged plus a foreign ion of 400, reverse is 1000 and
// forward 942. A foreign ion that falls on a reference m/z is added to that ion and changes both
// fits.
void SpectrumFit(const CompoundModel& compound, const dataset::Spectrum& found, double& forward,
                 double& reverse) {
    std::vector<double> all = compound.reference.mz;
    all.insert(all.end(), found.mz.begin(), found.mz.end());
    std::sort(all.begin(), all.end());
    // Ions present in both spectra must appear once, or they would count twice in the sums.
    all.erase(std::unique(all.begin(), all.end()), all.end());
    // Forward compares everything found; reverse only the reference's ions,
    // so interferences lower the forward fit alone.
    forward = std::min(1000.0, cosineFit(all, compound, found));
    reverse = std::min(1000.0, cosineFit(compound.reference.mz, compound, found));
}

} // namespace qr::demo
