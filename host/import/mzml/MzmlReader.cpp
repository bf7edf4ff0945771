/*
 * Reads mzML chromatograms as a stream: pieces of the input go to expat, whose callbacks drive one
 * MzmlParser that holds the place in the document and the chromatogram being built. Terms and
 * base64 text gather until an end tag settles them: an array is decoded when its element closes,
 * and a chromatogram goes to the sink when its own does. Outside chromatograms only the version,
 * count, parameter groups, index and checksum are taken. The first failure stops the parse, while
 * milder oddities become warnings. The last piece must be fed as final, which triggers the index
 * check.
 */
#include "host/import/mzml/MzmlReader.h"

#include "host/import/mzml/BinaryArray.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <expat.h>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace qr::mzml {
namespace {

// 1 MiB (1048576 bytes). It must fit an int, since XML_Parse takes its length as one.
constexpr std::size_t kReadPiece = std::size_t{1} << 20;

// Names are compared as written, prefix included, because the parser is created without namespace
// handling: x:mzML would not match mzML.
bool is(const XML_Char* name, const char* expected) {
    return std::strcmp(name, expected) == 0;
}

const XML_Char* attribute(const XML_Char** attributes, const char* name) {
    // expat passes names and values alternately, ended by a null name, hence the step of two.
    for (const XML_Char** a = attributes; *a; a += 2) {
        if (is(a[0], name)) {
            return a[1];
        }
    }
    return nullptr;
}

std::optional<double> number(const char* text) {
    if (!text) {
        return std::nullopt;
    }
    const char* end = text + std::strlen(text);
    // from_chars accepts neither a leading space nor a plus sign, so "+1.5" would be refused
    // without this.
    while (text < end && (*text == ' ' || *text == '+')) {
        ++text;
    }
    double value = 0;
    const auto [at, code] = std::from_chars(text, end, value);
    if (code != std::errc() || at == text) {
        return std::nullopt;
    }
    return value;
}

// Unlike number, takes the text only when it is an integer through to its end: " 42 " gives 42,
// "42x" gives nothing, and "-1" gives nothing for an unsigned T. A value too large for T is
// refused as well, not clipped.
template <typename T>
std::optional<T> integer(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\n' || text.front() == '\t' ||
                             text.front() == '\r')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\t' ||
                             text.back() == '\r')) {
        text.remove_suffix(1);
    }
    T value = 0;
    const auto [at, code] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || code != std::errc() || at != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

struct CvParam {
    std::string accession;
    std::string value;
    std::string unitAccession;
};

enum class ArrayRole { Unknown, Time, Intensity, Extra };

// What is known of one binaryDataArray while it is read. length stays empty when the element
// declares none, and the chromatogram's default then applies.
struct PendingArray {
    ArrayEncoding encoding;
    ArrayRole role = ArrayRole::Unknown;
    std::string name;
    std::optional<TimeUnit> unit;
    std::string unitAccession;
    std::optional<std::size_t> length;
    std::string base64;
};

// Window terms by accession: the target and the two offsets.
enum class WindowTerm { Target, Lower, Upper };

struct Window {
    std::optional<double> target, lower, upper, selectedIon;
};

// The expat handlers' state: where in the document the parser is and the
// chromatogram being read.
class MzmlParser {
public:
    // Both arguments are kept as references, so the caller's name and sink must outlive the
    // parser. expat gets this object's address as user data, which is how the static handlers find
    // their way back to it.
    MzmlParser(const std::string& name, const ChromatogramSink& sink) : m_name(name), m_sink(sink) {
        m_parser = XML_ParserCreate(nullptr);
        XML_SetUserData(m_parser, this);
        XML_SetElementHandler(m_parser, &MzmlParser::onStart, &MzmlParser::onEnd);
        XML_SetCharacterDataHandler(m_parser, &MzmlParser::onText);
        XML_SetStartDoctypeDeclHandler(m_parser, &MzmlParser::onDoctype);
        XML_SetParamEntityParsing(m_parser, XML_PARAM_ENTITY_PARSING_NEVER);
    }
    ~MzmlParser() { XML_ParserFree(m_parser); }
    // A copy would free the same expat parser twice, and expat holds this object's address, so the
    // object must stay where it is.
    MzmlParser(const MzmlParser&) = delete;
    MzmlParser& operator=(const MzmlParser&) = delete;

    // Feeds the next piece (final: the last); false once the file is refused.
    bool Feed(const char* data, std::size_t size, bool final) {
        // Counted before parsing, because position() may need the total while this piece is being
        // handled.
        m_fed += size;
        if (XML_Parse(m_parser, data, static_cast<int>(size), final) == XML_STATUS_ERROR) {
            // When a handler called fail, expat reports only that it was aborted; the handler's
            // message is already in m_error and must not be replaced. expat's own text serves for
            // faults it found itself, such as a mismatched tag.
            if (m_error.empty()) {
                fail(XML_ErrorString(XML_GetErrorCode(m_parser)));
            }
            return false;
        }
        // The closing checks run once, after the last piece has parsed without error.
        return !final || finish();
    }

    // Gives no position, as no place in the document is to blame when a file cannot be opened or
    // read.
    void FailIo(const std::string& message) { m_error = m_name + ": " + message; }

    // Moves the summary out, so call it once, at the end. After a failure the summary still holds
    // what was gathered up to then, and chromatograms already given to the sink are not taken
    // back.
    MzmlReadResult Result() {
        MzmlReadResult result;
        result.ok = m_error.empty();
        result.error = m_error;
        result.summary = std::move(m_summary);
        return result;
    }

private:
    static void XMLCALL onStart(void* self, const XML_Char* name, const XML_Char** attributes) {
        static_cast<MzmlParser*>(self)->start(name, attributes);
    }
    static void XMLCALL onEnd(void* self, const XML_Char* name) {
        static_cast<MzmlParser*>(self)->end(name);
    }
    static void XMLCALL onText(void* self, const XML_Char* text, int length) {
        static_cast<MzmlParser*>(self)->text(text, static_cast<std::size_t>(length));
    }
    static void XMLCALL onDoctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*,
                                  int) {
        // expat calls this before it reads the DOCTYPE's declarations, so stopping here keeps
        // entities declared by the file from being expanded.
        static_cast<MzmlParser*>(self)->fail("a DOCTYPE is not accepted (mzML declares none)");
    }

    // Where expat is; past the end of what it was fed (a document that ends
    // too early) it knows no byte, and the end is the place.
    std::string position() const {
        const XML_Index byte = XML_GetCurrentByteIndex(m_parser);
        return m_name + ":" + std::to_string(XML_GetCurrentLineNumber(m_parser)) + ":" +
               std::to_string(XML_GetCurrentColumnNumber(m_parser) + 1) + " (byte " +
               std::to_string(byte >= 0 ? static_cast<unsigned long long>(byte) : m_fed) + ")";
    }

    void fail(const std::string& message) {
        // The first fault is the one kept: its position is taken while expat still stands at it,
        // then the parser is stopped for good (XML_FALSE means it cannot be resumed).
        if (m_error.empty()) {
            m_error = position() + ": " + message;
            XML_StopParser(m_parser, XML_FALSE);
        }
    }

    void warn(unsigned long line, const std::string& message) {
        m_summary.warnings.push_back(m_name + ":" + std::to_string(line) + ": " + message);
    }

    std::string chromatogramName() const { return "chromatogram \"" + m_chromatogram.id + "\""; }

    void start(const XML_Char* name, const XML_Char** attributes) {
        // expat may still deliver some callbacks after XML_StopParser, so start, end and text
        // leave the state alone once an error is set.
        if (!m_error.empty()) {
            return;
        }
        // The first element seen is the root. A bare mzML root goes on to the branch below that
        // reads its version, just as one inside indexedmzML does.
        if (!m_sawRoot) {
            m_sawRoot = true;
            if (!is(name, "mzML") && !is(name, "indexedmzML")) {
                fail(std::string("not an mzML file: the root element is <") + name + ">");
                return;
            }
        }
        // Comes first, so elements inside a chromatogram go to startInChromatogram, while the same
        // names elsewhere, such as a spectrum's binaryDataArray, find no branch here and are
        // skipped.
        if (m_inChromatogram) {
            startInChromatogram(name, attributes);
        } else if (is(name, "chromatogram")) {
            startChromatogram(attributes);
        } else if (is(name, "mzML")) {
            const XML_Char* version = attribute(attributes, "version");
            m_summary.version = version ? version : "";
        } else if (is(name, "chromatogramList")) {
            const XML_Char* count = attribute(attributes, "count");
            m_summary.declaredCount = count ? integer<long>(count) : std::nullopt;
            m_countLine = XML_GetCurrentLineNumber(m_parser);
        } else if (is(name, "referenceableParamGroup")) {
            const XML_Char* id = attribute(attributes, "id");
            m_group = id ? id : "";
            m_inGroup = true;
        } else if (is(name, "cvParam") && m_inGroup) {
            // Kept until a referenceableParamGroupRef names the group, so a group must precede the
            // chromatograms that refer to it.
            m_groups[m_group].push_back(cvParamOf(attributes));
        } else if (is(name, "index")) {
            const XML_Char* which = attribute(attributes, "name");
            // An indexedmzML can also index spectra; their offsets are passed over because this
            // flag is set for the chromatogram index alone.
            m_inChromatogramIndex = which && is(which, "chromatogram");
        } else if (is(name, "offset") && m_inChromatogramIndex) {
            const XML_Char* idRef = attribute(attributes, "idRef");
            m_offsetId = idRef ? idRef : "";
            startText();
        } else if (is(name, "indexList")) {
            m_indexListAt = XML_GetCurrentByteIndex(m_parser);
        } else if (is(name, "indexListOffset") || is(name, "fileChecksum")) {
            startText();
        }
    }

    void end(const XML_Char* name) {
        if (!m_error.empty()) {
            return;
        }
        if (m_inChromatogram) {
            endInChromatogram(name);
        } else if (is(name, "chromatogramList")) {
            checkCount();
        } else if (is(name, "referenceableParamGroup")) {
            m_inGroup = false;
        } else if (is(name, "index")) {
            m_inChromatogramIndex = false;
        } else if (is(name, "offset") && m_collecting) {
            m_collecting = false;
            if (m_inChromatogramIndex) {
                // An offset that is not a number is kept as an empty value, so finish counts it as
                // stale instead of losing it.
                m_index.push_back({m_offsetId, integer<long long>(m_text)});
            }
        } else if (is(name, "indexListOffset") && m_collecting) {
            m_collecting = false;
            m_indexListOffset = integer<long long>(m_text);
        } else if (is(name, "fileChecksum") && m_collecting) {
            m_collecting = false;
            m_summary.checksum = std::string(m_text);
        }
    }

    void startText() {
        m_collecting = true;
        m_text.clear();
    }

    void text(const XML_Char* data, std::size_t length) {
        if (!m_collecting || !m_error.empty()) {
            return;
        }
        // expat may deliver one element's text in several calls, so the limit applies to the
        // running total. Only a binary element may grow large: an offset with 4000 bytes collected
        // is refused when 100 more arrive.
        const std::size_t limit = m_inBinary ? kMaxBinaryText : 4096;
        if (m_text.size() + length > limit) {
            fail("the element's text exceeds " + std::to_string(limit) + " bytes");
            return;
        }
        m_text.append(data, length);
    }

    static CvParam cvParamOf(const XML_Char** attributes) {
        const XML_Char* accession = attribute(attributes, "accession");
        const XML_Char* value = attribute(attributes, "value");
        const XML_Char* unit = attribute(attributes, "unitAccession");
        return {accession ? accession : "", value ? value : "", unit ? unit : ""};
    }

    void startChromatogram(const XML_Char** attributes) {
        // The previous chromatogram was moved to the sink, and its windows, arrays and flags must
        // not leak into this one. m_depth counts the elements open below the chromatogram, so it
        // starts at 0.
        m_chromatogram = MzmlChromatogram{};
        m_inChromatogram = true;
        m_depth = 0;
        m_where = Where::Chromatogram;
        m_inWindow = false;
        m_inSelectedIon = false;
        m_inArray = false;
        m_inBinary = false;
        m_precursorWindow = {};
        m_productWindow = {};
        m_arrays.clear();
        // The byte of the element's opening bracket, counted from the start of the input; finish
        // compares the index offsets with it.
        m_chromatogram.byteOffset = static_cast<std::uint64_t>(XML_GetCurrentByteIndex(m_parser));
        m_chromatogram.line = XML_GetCurrentLineNumber(m_parser);
        const XML_Char* id = attribute(attributes, "id");
        m_chromatogram.id = id ? id : "";
        const XML_Char* index = attribute(attributes, "index");
        m_chromatogram.index = index ? integer<long>(index).value_or(-1) : -1;
        m_defaultLength.reset();
        if (const XML_Char* length = attribute(attributes, "defaultArrayLength")) {
            // Without the attribute, an array that gives no arrayLength expects 0 values. One that
            // is present must be a count within kMaxArrayPoints, which is settled here before any
            // array of the chromatogram is decoded.
            m_defaultLength = integer<std::size_t>(length);
            if (!m_defaultLength) {
                fail(chromatogramName() + ": defaultArrayLength \"" + length + "\" is not a count");
            } else if (*m_defaultLength > kMaxArrayPoints) {
                fail(chromatogramName() + ": defaultArrayLength " + length + " exceeds the " +
                     std::to_string(kMaxArrayPoints) + " points a chromatogram may have");
            }
        }
    }

    void startInChromatogram(const XML_Char* name, const XML_Char** attributes) {
        ++m_depth;
        if (is(name, "cvParam")) {
            cvParam(cvParamOf(attributes));
        } else if (is(name, "userParam")) {
            // A userParam names only an array that has no name yet; a term taken by the last
            // branch of arrayTerm replaces that name later.
            if (m_inArray && m_arrays.back().name.empty()) {
                const XML_Char* userName = attribute(attributes, "name");
                m_arrays.back().name = userName ? userName : "";
            }
        } else if (is(name, "referenceableParamGroupRef")) {
            const XML_Char* ref = attribute(attributes, "ref");
            const auto found = m_groups.find(ref ? ref : "");
            if (found == m_groups.end()) {
                fail(std::string("referenceableParamGroupRef \"") + (ref ? ref : "") +
                     "\" names no group of the file");
                return;
            }
            // Applied as if the group's terms stood here, so the place of the reference decides
            // whether they describe an array, a window or the chromatogram.
            for (const CvParam& param : found->second) {
                cvParam(param);
            }
        } else if (is(name, "precursor")) {
            m_where = Where::Precursor;
        } else if (is(name, "product")) {
            m_where = Where::Product;
        } else if (is(name, "isolationWindow")) {
            m_inWindow = true;
        } else if (is(name, "selectedIon")) {
            m_inSelectedIon = true;
        } else if (is(name, "binaryDataArray")) {
            startArray(attributes);
        } else if (is(name, "binary") && m_inArray) {
            m_inBinary = true;
            startText();
        }
    }

    void startArray(const XML_Char** attributes) {
        m_inArray = true;
        m_arrays.emplace_back();
        if (const XML_Char* length = attribute(attributes, "arrayLength")) {
            m_arrays.back().length = integer<std::size_t>(length);
            if (!m_arrays.back().length || *m_arrays.back().length > kMaxArrayPoints) {
                fail(chromatogramName() + ": arrayLength \"" + length + "\" is not a count up to " +
                     std::to_string(kMaxArrayPoints));
            }
        }
    }

    void endInChromatogram(const XML_Char* name) {
        // Compares before decrementing. With one cvParam inside, its start makes the depth 1, its
        // end compares 1 and leaves 0, and the next end tag compares 0: it is the chromatogram's
        // own.
        if (m_depth-- == 0) {
            finishChromatogram();
            return;
        }
        if (is(name, "precursor") || is(name, "product")) {
            m_where = Where::Chromatogram;
        } else if (is(name, "isolationWindow")) {
            m_inWindow = false;
        } else if (is(name, "selectedIon")) {
            m_inSelectedIon = false;
        } else if (is(name, "binary") && m_inBinary) {
            m_inBinary = false;
            m_collecting = false;
            // Swapping hands the text over without copying it, which counts for large arrays.
            m_arrays.back().base64.swap(m_text);
            m_text.clear();
        } else if (is(name, "binaryDataArray")) {
            m_inArray = false;
            // Done at the end of the array, not of its binary, so the terms are complete wherever
            // they stand in the element.
            decodeArray();
        }
    }

    void cvParam(const CvParam& param) {
        // The place of a term decides its meaning: an open array comes first, then precursor or
        // product, and what remains describes the chromatogram itself.
        if (m_inArray) {
            arrayTerm(param);
        } else if (m_where != Where::Chromatogram) {
            Window& window = m_where == Where::Precursor ? m_precursorWindow : m_productWindow;
            windowTerm(param, window);
        } else {
            kindTerm(param.accession);
        }
    }

    void kindTerm(const std::string& accession) {
        static const std::map<std::string, ChromatogramKind, std::less<>> kKinds = {
            {"MS:1000235", ChromatogramKind::Tic}, {"MS:1000627", ChromatogramKind::Sic},
            {"MS:1001472", ChromatogramKind::Sim}, {"MS:1001473", ChromatogramKind::Srm},
            {"MS:1001474", ChromatogramKind::Crm}, {"MS:1000628", ChromatogramKind::BasePeak},
        };
        // Terms not in the table leave the kind as it is, so a chromatogram without a known one
        // stays Other; of several known ones the last wins.
        const auto found = kKinds.find(accession);
        if (found != kKinds.end()) {
            m_chromatogram.kind = found->second;
        }
    }

    void windowTerm(const CvParam& param, Window& window) {
        const std::optional<double> value = number(param.value.c_str());
        // The selected ion's m/z stands in for a missing target (see windowOf). A selectedIon is
        // not part of the isolationWindow, so this is tested before m_inWindow.
        if (m_inSelectedIon && param.accession == "MS:1000744") {
            window.selectedIon = value;
            return;
        }
        if (!m_inWindow) {
            return;
        }
        std::optional<double>* slot = param.accession == "MS:1000827"   ? &window.target
                                      : param.accession == "MS:1000828" ? &window.lower
                                      : param.accession == "MS:1000829" ? &window.upper
                                                                        : nullptr;
        if (!slot) {
            return;
        }
        // Only the three window terms get this far, so a value that is no number in some other
        // term does not refuse the file.
        if (!value) {
            fail(chromatogramName() + ": the isolation window's " + param.accession + " value \"" +
                 param.value + "\" is not a number");
            return;
        }
        *slot = value;
    }

    void arrayTerm(const CvParam& param) {
        PendingArray& array = m_arrays.back();
        // Type and compression terms are taken out first; otherwise the last branch would take
        // them for the name of an extra array.
        if (ApplyEncodingTerm(param.accession, array.encoding)) {
            return;
        }
        if (param.accession == "MS:1000595") {
            array.role = ArrayRole::Time;
            array.unitAccession = param.unitAccession;
            array.unit = unitOf(param.unitAccession);
            // A unit that is named but unknown is fatal, since the times could not be converted. A
            // missing one is let through, and convertTimes reads the times as seconds.
            if (!array.unit && !param.unitAccession.empty()) {
                fail(chromatogramName() + ": the time array's unit " + param.unitAccession +
                     " is not a unit of time");
            }
        } else if (param.accession == "MS:1000515") {
            // Time and intensity set the role whatever came before, but the last branch needs
            // Unknown, so a further term cannot turn a time array into an extra one.
            array.role = ArrayRole::Intensity;
        } else if (param.accession.starts_with("MS:") && array.role == ArrayRole::Unknown) {
            // Any other array term (m/z, flow rate, non-standard ...): kept by
            // its value as name (the non-standard array's name) or accession.
            array.role = ArrayRole::Extra;
            array.name = param.value.empty() ? param.accession : param.value;
        }
    }

    static std::optional<TimeUnit> unitOf(const std::string& accession) {
        if (accession == "UO:0000010" || accession == "MS:1000039") {
            return TimeUnit::Seconds;
        }
        if (accession == "UO:0000031" || accession == "MS:1000038") {
            return TimeUnit::Minutes;
        }
        if (accession == "UO:0000032") {
            return TimeUnit::Hours;
        }
        return std::nullopt;
    }

    void decodeArray() {
        PendingArray& array = m_arrays.back();
        // The array's own length wins over the default: with defaultArrayLength 100 and
        // arrayLength 20, 20 values are expected.
        const std::size_t expected = array.length ? *array.length : m_defaultLength.value_or(0);
        std::vector<double> values;
        std::string error;
        if (!DecodeBinaryArray(array.base64, array.encoding, expected, values, error)) {
            fail(chromatogramName() + ": " + roleName(array) + ": " + error);
            return;
        }
        // Lets go of the encoded text now, since m_arrays is cleared only when the next
        // chromatogram starts.
        array.base64 = std::string();
        // A wrong declared length alone is not fatal. What must hold is that times and intensities
        // pair up, and finishChromatogram checks that once both are in.
        if (values.size() != expected) {
            warn(XML_GetCurrentLineNumber(m_parser),
                 chromatogramName() + ": " + roleName(array) + " holds " +
                     std::to_string(values.size()) + " values, its declared length is " +
                     std::to_string(expected) + "; the values are taken");
        }
        switch (array.role) {
        case ArrayRole::Time:
            if (!m_chromatogram.times.empty()) {
                fail(chromatogramName() + " has a second time array");
                return;
            }
            m_chromatogram.times = std::move(values);
            m_timeUnit = array.unit;
            break;
        case ArrayRole::Intensity:
            if (!m_chromatogram.intensities.empty()) {
                fail(chromatogramName() + " has a second intensity array");
                return;
            }
            m_chromatogram.intensities = std::move(values);
            break;
        case ArrayRole::Unknown:
        case ArrayRole::Extra:
            m_chromatogram.extraArrays.push_back(
                {array.name.empty() ? "unnamed array" : array.name, std::move(values)});
            break;
        }
    }

    static std::string roleName(const PendingArray& array) {
        switch (array.role) {
        case ArrayRole::Time:
            return "time array";
        case ArrayRole::Intensity:
            return "intensity array";
        case ArrayRole::Unknown:
        case ArrayRole::Extra:
            break;
        }
        return "array \"" + (array.name.empty() ? std::string("unnamed") : array.name) + "\"";
    }

    // Offsets meant as bounds: both "offsets" lie on either side of the
    // target and are larger than half of it, which no real half-width is.
    static IsolationWindow windowOf(const Window& w) {
        IsolationWindow window;
        window.target = w.target ? w.target : w.selectedIon;
        // With one side missing neither bound is set and only the target, if there is one,
        // remains.
        if (!w.lower || !w.upper) {
            return window;
        }
        const double lower = *w.lower;
        const double upper = *w.upper;
        // Target 500 with 499 and 501: 499 exceeds 250 and the two enclose 500, so they are
        // bounds. Target 500 with 0.5 and 0.5 fails the first test and gives 499.5 to 500.5 below.
        // Without a target the pair must rise and lie closer together than lower is to zero: 499
        // and 501 differ by 2, so they pass.
        const bool bounds = window.target ? lower > *window.target / 2 && lower <= *window.target &&
                                                upper >= *window.target
                                          : lower > 0 && lower < upper && upper - lower < lower;
        window.absoluteBounds = bounds;
        if (bounds) {
            window.low = lower;
            window.high = upper;
        } else if (window.target) {
            window.low = *window.target - lower;
            window.high = *window.target + upper;
        }
        return window;
    }

    void finishChromatogram() {
        m_inChromatogram = false;
        MzmlChromatogram& c = m_chromatogram;
        const bool bothMissing = c.times.empty() && c.intensities.empty();
        // Each time needs its intensity. A chromatogram with neither passes and is still
        // delivered, empty.
        if (c.times.size() != c.intensities.size() && !bothMissing) {
            fail(chromatogramName() + " has " + std::to_string(c.times.size()) + " times and " +
                 std::to_string(c.intensities.size()) + " intensities");
            return;
        }
        // Settled only now, because target, offsets and selected ion can arrive in any order.
        c.precursor = windowOf(m_precursorWindow);
        c.product = windowOf(m_productWindow);
        for (const IsolationWindow* w : {&c.precursor, &c.product}) {
            if (w->absoluteBounds) {
                warn(c.line, chromatogramName() + ": the isolation window's offsets are absolute "
                                                  "bounds; read as the window's bounds");
            }
        }
        convertTimes();
        // The loop stops at the first step back, so a chromatogram gets one such warning at most.
        // Times 1, 2, 1.5 are reported at point 3, counted from 1; equal neighbours pass, and the
        // points keep their order.
        for (std::size_t i = 1; i < c.times.size(); ++i) {
            if (c.times[i] < c.times[i - 1]) {
                warn(c.line,
                     chromatogramName() + ": the times go back at point " + std::to_string(i + 1));
                break;
            }
        }
        ++m_summary.chromatograms;
        // Recorded before the hand-over below, because c may be left empty by the move.
        m_offsets[c.id] = c.byteOffset;
        std::string error;
        if (!m_sink(std::move(c), error)) {
            fail("reading stopped: " + error);
        }
    }

    void convertTimes() {
        MzmlChromatogram& c = m_chromatogram;
        if (!m_timeUnit && !c.times.empty()) {
            warn(c.line, chromatogramName() + ": the time array names no unit; read as seconds");
        }
        c.fileUnit = m_timeUnit.value_or(TimeUnit::Seconds);
        // Factor to minutes: 90 seconds times 1/60 is 1.5, half an hour times 60 is 30.
        const double factor = c.fileUnit == TimeUnit::Seconds ? 1.0 / 60
                              : c.fileUnit == TimeUnit::Hours ? 60.0
                                                              : 1.0;
        if (factor != 1.0) {
            for (double& t : c.times) {
                t *= factor;
            }
        }
        // startChromatogram does not clear this, so without the reset a following chromatogram
        // that has no time array would report this one's unit.
        m_timeUnit.reset();
    }

    void checkCount() {
        const std::size_t read = m_summary.chromatograms;
        // Runs at the list's end tag, when the chromatograms inside have been counted. A count
        // that is missing or not a number is not compared.
        if (m_summary.declaredCount && *m_summary.declaredCount != static_cast<long>(read)) {
            warn(m_countLine, "chromatogramList count=\"" +
                                  std::to_string(*m_summary.declaredCount) + "\", but " +
                                  std::to_string(read) + " chromatograms follow; all are read");
        }
    }

    // The index is checked, never followed: every chromatogram is read in
    // the stream anyway, and a stale index is only worth a warning.
    bool finish() {
        if (!m_sawRoot) {
            fail("the file holds no XML element");
            return false;
        }
        // Without entries the state stays Absent, and indexListOffset is not looked at either.
        if (m_index.empty()) {
            return true;
        }
        for (const auto& [id, offset] : m_index) {
            const auto found = m_offsets.find(id);
            // An entry is stale when its offset is no number, when no chromatogram with its id was
            // read, or when that chromatogram starts at another byte. For an id that occurs twice,
            // m_offsets holds the later position.
            if (!offset || found == m_offsets.end() ||
                found->second != static_cast<std::uint64_t>(*offset)) {
                ++m_summary.staleOffsets;
            }
        }
        m_summary.index = m_summary.staleOffsets == 0 ? IndexState::Valid : IndexState::Stale;
        if (m_summary.staleOffsets > 0) {
            warn(XML_GetCurrentLineNumber(m_parser),
                 "the index is stale: " + std::to_string(m_summary.staleOffsets) + " of " +
                     std::to_string(m_index.size()) +
                     " chromatogram offsets do not point at their chromatogram; the file was "
                     "read from start to end");
        }
        // Adds a warning only; the index state set above depends on the entries alone.
        // m_indexListAt is still -1 if no indexList was met.
        if (m_indexListOffset && *m_indexListOffset != m_indexListAt) {
            warn(XML_GetCurrentLineNumber(m_parser),
                 "indexListOffset " + std::to_string(*m_indexListOffset) +
                     " does not point at <indexList> (byte " + std::to_string(m_indexListAt) + ")");
        }
        return true;
    }

    enum class Where { Chromatogram, Precursor, Product };

    const std::string& m_name;
    const ChromatogramSink& m_sink;
    XML_Parser m_parser = nullptr;
    std::string m_error;
    unsigned long long m_fed = 0;
    MzmlSummary m_summary;
    bool m_sawRoot = false;
    unsigned long m_countLine = 0;

    std::map<std::string, std::vector<CvParam>, std::less<>> m_groups;
    std::string m_group;
    bool m_inGroup = false;

    // True from startText to the matching end tag; character data elsewhere, such as line breaks
    // between elements, is dropped.
    bool m_collecting = false;
    std::string m_text;

    bool m_inChromatogram = false;
    int m_depth = 0;
    Where m_where = Where::Chromatogram;
    bool m_inWindow = false;
    bool m_inSelectedIon = false;
    bool m_inArray = false;
    bool m_inBinary = false;
    MzmlChromatogram m_chromatogram;
    Window m_precursorWindow;
    Window m_productWindow;
    std::vector<PendingArray> m_arrays;
    std::optional<std::size_t> m_defaultLength;
    std::optional<TimeUnit> m_timeUnit;

    bool m_inChromatogramIndex = false;
    std::string m_offsetId;
    std::vector<std::pair<std::string, std::optional<long long>>> m_index;
    std::map<std::string, std::uint64_t, std::less<>> m_offsets;
    std::optional<long long> m_indexListOffset;
    long long m_indexListAt = -1;
};

} // namespace

MzmlReadResult ReadMzml(const std::string& path, const ChromatogramSink& sink) {
    // Built before the file is opened, so a failed open is reported through the same kind of
    // result.
    MzmlParser parser(path, sink);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    if (!file) {
        parser.FailIo(std::string("cannot open: ") + std::strerror(errno));
        return parser.Result();
    }
    std::vector<char> buffer(kReadPiece);
    while (true) {
        const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file.get());
        // A short read means either the end or an error, so ferror must be asked before n is taken
        // to mark the last piece.
        if (n < buffer.size() && std::ferror(file.get())) {
            parser.FailIo(std::string("cannot read: ") + std::strerror(errno));
            break;
        }
        // A file of exactly 1 MiB fills the buffer once and is not yet final; the next read
        // returns 0 bytes, and that empty piece ends the document.
        const bool final = n < buffer.size();
        if (!parser.Feed(buffer.data(), n, final) || final) {
            break;
        }
    }
    return parser.Result();
}

MzmlReadResult ReadMzmlText(std::string_view text, const std::string& name,
                            const ChromatogramSink& sink) {
    MzmlParser parser(name, sink);
    // Strictly greater, so the last piece, even a full one, is left for the final call below: 2.5
    // MiB goes in as 1, 1 and 0.5. An empty text skips the loop and is still fed once as final.
    while (text.size() > kReadPiece) {
        if (!parser.Feed(text.data(), kReadPiece, false)) {
            return parser.Result();
        }
        text.remove_prefix(kReadPiece);
    }
    parser.Feed(text.data(), text.size(), true);
    return parser.Result();
}

} // namespace qr::mzml
