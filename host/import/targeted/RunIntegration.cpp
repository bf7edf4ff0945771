/*
 * Turns one run file into the chromatograms and peaks of a target table. Traces that some ion may
 * match are streamed into a Run, each ion is given the nearest of its matches, the chosen traces
 * are checked, and only then are the targets integrated. Positions in the Run tie the steps
 * together: chosen holds one for each ion of each target, in table order. The first failing step
 * stops the work with error set, and result may by then hold warnings and the count of
 * chromatograms read.
 */
#include "host/import/targeted/RunIntegration.h"

#include "host/import/mzml/MzmlReader.h"
#include "host/import/mzml/TransitionMatcher.h"
#include "host/import/targeted/PeakFinder.h"

#include <cmath>
#include <cstdio>

namespace qr::targeted {

namespace {

// The two vectors run in parallel: keys[k] describes traces[k]. They must grow together, since the
// matcher sees only the keys and its positions are then used on the traces.
struct Run {
    std::vector<mzml::MzmlChromatogram> traces;
    std::vector<mzml::ChromatogramKey> keys;
};

std::string mzText(double mz) {
    char text[32];
    // Up to ten significant digits without trailing zeros: 179.0 gives "179" and 0.00075 gives
    // "0.00075".
    std::snprintf(text, sizeof text, "%.10g", mz);
    return text;
}

// Whether any ion of the targets lies within the tolerance of the m/z, in
// the matcher's own terms.
bool wanted(const TargetTable& targets, double precursor, double product, double tolerance) {
    for (const Target& t : targets.targets) {
        for (const TargetIon& ion : t.ions) {
            // Written with the same sums and comparisons as MatchTransitions, because rounding
            // could make another form differ at the very edge, and a trace dropped here can no
            // longer be matched.
            if (precursor >= ion.precursorMz - tolerance &&
                precursor <= ion.precursorMz + tolerance &&
                std::fabs(product - ion.productMz) <= tolerance) {
                return true;
            }
        }
    }
    return false;
}

// Keeps only the chromatograms some ion may match, so memory holds the
// run's targeted traces, not the whole run.
bool readRun(const std::string& path, const TargetTable& targets, double tolerance, Run& run,
             RunResult& result, std::string& error) {
    const mzml::MzmlReadResult read =
        mzml::ReadMzml(path, [&](mzml::MzmlChromatogram&& c, std::string&) {
            // Counted before the filter, so the number covers the chromatograms that are not kept
            // as well.
            ++result.chromatogramsRead;
            const auto precursor = c.precursor.Mz();
            const auto product = c.product.Mz();
            if (precursor && product && *product > 0 &&
                wanted(targets, *precursor, *product, tolerance)) {
                // The key copies the id before the next line moves the chromatogram away.
                run.keys.push_back({c.id, *precursor, *product});
                run.traces.push_back(std::move(c));
            }
            return true;
        });
    // Taken over before the result is tested, so a failed read still passes on its warnings.
    result.warnings.insert(result.warnings.end(), read.summary.warnings.begin(),
                           read.summary.warnings.end());
    if (!read) {
        error = read.error;
    }
    return read.ok;
}

// The match of an ion nearest its m/z when the tolerance lets several in.
std::size_t nearest(const std::vector<std::size_t>& matches, const TargetIon& ion, const Run& run) {
    // The list must not be empty; matchIons reports an ion without matches before it calls this.
    std::size_t best = matches.front();
    // Both differences are added: for an ion 179 > 136, a trace at 179.0002 > 136.0001 (0.0003
    // away) beats one at 179.0005 > 136 (0.0005 away).
    auto distance = [&](std::size_t k) {
        return std::fabs(run.keys[k].precursorMz - ion.precursorMz) +
               std::fabs(run.keys[k].productMz - ion.productMz);
    };
    for (const std::size_t k : matches) {
        // On a tie the earlier one stays, which is the first in the run because the matches are
        // sorted by position.
        best = distance(k) < distance(best) ? k : best;
    }
    return best;
}

// Per target and ion, the chromatogram (position in run) it reads.
bool matchIons(const std::string& path, const TargetTable& targets, double tolerance,
               const Run& run, std::vector<std::vector<std::size_t>>& chosen, RunResult& result,
               std::string& error) {
    std::vector<mzml::Transition> transitions;
    for (const Target& t : targets.targets) {
        for (const TargetIon& ion : t.ions) {
            transitions.push_back(
                {ion.name, t.name, ion.precursorMz, ion.productMz, {}, {}, false});
        }
    }
    const mzml::TransitionMatches m = mzml::MatchTransitions(transitions, run.keys, tolerance);
    // Counts ions across targets in the order the transitions were added above, so matches[flat]
    // belongs to t.ions[i]. If the first target has two ions, they are 0 and 1 and the second
    // target starts at 2. Both loops must keep the same order.
    std::size_t flat = 0;
    for (const Target& t : targets.targets) {
        chosen.emplace_back();
        for (std::size_t i = 0; i < t.ions.size(); ++i, ++flat) {
            const TargetIon& ion = t.ions[i];
            const std::string what = "compound \"" + t.name + "\" " +
                                     (i == 0 ? "quantifier" : "qualifier") + " " +
                                     mzText(ion.precursorMz) + " > " + mzText(ion.productMz);
            const auto& matches = m.matches[flat];
            if (matches.empty()) {
                error = targets.Where(ion.line, ion.name) + ": " + what +
                        " matches no chromatogram of " + path + " within " + mzText(tolerance) +
                        " m/z";
                return false;
            }
            // One entry per ion, in ion order, so the quantifier's trace is at the front, where
            // integrateTarget looks for it.
            chosen.back().push_back(nearest(matches, ion, run));
            if (matches.size() > 1) {
                result.warnings.push_back(targets.Where(ion.line, ion.name) + ": " + what +
                                          " matches " + std::to_string(matches.size()) +
                                          " chromatograms of " + path + "; the nearest, \"" +
                                          run.keys[chosen.back().back()].id + "\", is read");
            }
        }
    }
    return true;
}

// What keeps a trace out of a dataset (whose traces run forward in time
// from 0, with finite values), "" for nothing.
std::string traceProblem(const mzml::MzmlChromatogram& c) {
    for (std::size_t i = 0; i < c.times.size(); ++i) {
        if (!std::isfinite(c.times[i]) || c.times[i] < 0) {
            return "time " + std::to_string(i + 1) + " is not a time of 0 or more";
        }
        // Equal times pass: 0, 0.1, 0.1 is accepted, while 0, 0.2, 0.1 is reported as time 3.
        if (i > 0 && c.times[i] < c.times[i - 1]) {
            return "time " + std::to_string(i + 1) + " is before the one before it";
        }
        if (!std::isfinite(c.intensities[i])) {
            return "intensity " + std::to_string(i + 1) + " is not a finite number";
        }
    }
    return "";
}

bool checkTraces(const std::string& path, const Run& run,
                 const std::vector<std::vector<std::size_t>>& chosen, std::string& error) {
    // Only traces an ion reads are checked, so a bad one that was kept but not chosen does not
    // fail the run.
    for (const auto& ions : chosen) {
        for (const std::size_t k : ions) {
            const mzml::MzmlChromatogram& c = run.traces[k];
            if (const std::string problem = traceProblem(c); !problem.empty()) {
                error = path + ":" + std::to_string(c.line) + ": chromatogram \"" + c.id +
                        "\": " + problem;
                return false;
            }
        }
    }
    return true;
}

dataset::Peak peakOf(const Target& t, int compound, int trace, const numerics::PeakIntegration& p) {
    dataset::Peak peak;
    peak.name = t.name;
    peak.compound = compound;
    peak.trace = trace;
    peak.area = p.area;
    peak.height = p.height;
    peak.rt = p.apexTime;
    return peak;
}

void integrateTarget(const Target& t, int compound, const std::vector<std::size_t>& chosen,
                     Run& run, RunResult& result) {
    // The target needs at least one ion, as the front entry is read without a test.
    const mzml::MzmlChromatogram& quantifier = run.traces[chosen.front()];
    const std::optional<FoundPeak> found =
        FindPeak(quantifier.times, quantifier.intensities, t.rt, t.window);
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        const mzml::MzmlChromatogram& c = run.traces[chosen[i]];
        dataset::Chromatogram trace;
        trace.compound = compound;
        trace.trace = static_cast<int>(i);
        trace.description = mzText(t.ions[i].precursorMz) + " > " + mzText(t.ions[i].productMz);
        // Copied, not moved: two ions may have been given the same trace, and the quantifier's
        // data is still referred to.
        trace.times = c.times;
        trace.intensities = c.intensities;
        // Without a peak the range is the whole trace, or 0 to 0 for an empty one, and the
        // chromatogram is still added.
        trace.integrationStart = found ? found->start : (c.times.empty() ? 0 : c.times.front());
        trace.integrationEnd = found ? found->end : (c.times.empty() ? 0 : c.times.back());
        // The quantifier was already integrated by FindPeak, so that result is used as it is.
        if (found && i == 0) {
            result.peaks.push_back(peakOf(t, compound, 0, found->integration));
        } else if (found) {
            const auto q =
                numerics::IntegratePeak(c.times, c.intensities, found->start, found->end);
            // A qualifier with no area or height adds its chromatogram but no peak. Peaks can
            // therefore be fewer than chromatograms and must be paired by compound and trace, not
            // by position.
            if (q && q->area > 0 && q->height > 0) {
                result.peaks.push_back(peakOf(t, compound, static_cast<int>(i), *q));
            }
        }
        result.chromatograms.push_back(std::move(trace));
    }
}

} // namespace

bool IntegrateRun(const std::string& run, const TargetTable& targets, double tolerance,
                  RunResult& result, std::string& error) {
    result = RunResult{};
    Run read;
    std::vector<std::vector<std::size_t>> chosen;
    // The order matters: matching needs the keys that were read, the check needs the matches, and
    // integration relies on the finite, ordered times the check ensures.
    if (!readRun(run, targets, tolerance, read, result, error) ||
        !matchIons(run, targets, tolerance, read, chosen, result, error) ||
        !checkTraces(run, read, chosen, error)) {
        return false;
    }
    for (std::size_t t = 0; t < targets.targets.size(); ++t) {
        // chosen has one entry per target in table order, so t indexes both; the compound ID is t
        // + 1.
        integrateTarget(targets.targets[t], static_cast<int>(t) + 1, chosen[t], read, result);
    }
    return true;
}

} // namespace qr::targeted
