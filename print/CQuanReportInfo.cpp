/*
 * Converts between range text such as "1-3,5" and lists of numbers, and holds the report's groups,
 * samples and compounds as that text. The list and first/last setters turn their arguments into
 * text and pass it to the text setter; the list getters parse the stored text again on each call.
 * A separate-samples job starts with SetPrintSeparate, which rewinds the cursor; the first
 * GetNextPrintSample then parses the sample text into a list that later calls step through.
 */
#include "print/CQuanReportInfo.h"

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Runs the conversions under the "C" locale and puts the caller's back.
class ClassicLocale {
public:
    ClassicLocale() {
        // The name is copied before the switch because a later setlocale call may overwrite the
        // returned string. The locale belongs to the whole process, so other threads see "C" too
        // while this object lives.
        const char* current = std::setlocale(LC_ALL, nullptr);
        m_saved = current ? current : "C";
        std::setlocale(LC_ALL, "C");
    }
    ~ClassicLocale() { std::setlocale(LC_ALL, m_saved.c_str()); }
    ClassicLocale(const ClassicLocale&) = delete;
    ClassicLocale& operator=(const ClassicLocale&) = delete;

private:
    std::string m_saved;
};

// A range such as 1-4000000000 would otherwise expand into billions of
// entries; no selection of a real dataset comes near this.
constexpr int kMaxRangeNumbers = 1 << 20;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digit buffers are read with wrap-around like the unsigned list entries,
// so an overlong number cannot overflow.
UINT readNumber(const std::string& digits) {
    // Wraps modulo 2^32: "4294967297" reads as 1.
    UINT value = 0;
    for (char c : digits) {
        value = value * 10u + static_cast<UINT>(c - '0');
    }
    return value;
}

// Calls emit for each number of the text, in order.
template <class Emit>
void walkRangeText(const char* text, Emit&& emit) {
    std::string extended = text ? text : "";
    // The added ';' ends the last entry in the same branch as a comma does. A ';' inside the text
    // is skipped like a blank or a letter, so "1;2" reads as 12.
    extended += ';';
    std::string first;
    std::string second;
    bool inSecond = false;
    for (size_t i = 0; i < extended.size(); ++i) {
        const char c = extended[i];
        if (c == ',' || i + 1 == extended.size()) {
            // A run with one end missing still counts as a number: "5-" and "-5" both give 5. An
            // empty entry, as in "1,,2", gives nothing.
            if (!second.empty()) {
                // The ends are list entries, so a run is walked among them:
                // "2147483647-2147483648" is two entries, as written.
                const long long a = readNumber(first);
                const long long b = readNumber(second);
                const long long step = a <= b ? 1 : -1;
                // The end test follows emit so that both ends are included: "5-3" gives 5, 4, 3
                // and "4-4" gives 4 once. A false from emit ends this run, not the walk.
                for (long long n = a;; n += step) {
                    if (!emit(static_cast<UINT>(n)) || n == b) {
                        break;
                    }
                }
            } else if (!first.empty()) {
                emit(readNumber(first));
            }
            first.clear();
            second.clear();
            inSecond = false;
        } else if (c == '-') {
            if (!first.empty()) {
                inSecond = true;
            }
        } else if (isDigit(c)) {
            (inSecond ? second : first) += c;
        }
    }
}

std::vector<UINT> parseRange(const char* text) {
    // The counting and the filling pass stop at the same limit, so the vector has exactly the size
    // the second pass needs.
    const int count = CQuanReportInfo::ParseRangeText(text, nullptr, 0);
    std::vector<UINT> numbers(static_cast<size_t>(count));
    CQuanReportInfo::ParseRangeText(text, numbers.data(), count);
    return numbers;
}

size_t sizeOf(const std::shared_ptr<const std::vector<UINT>>& list) {
    return list ? list->size() : 0;
}

CString joinTable(const CUIntArray& list) {
    CString text;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        if (i > 0) {
            text += ",";
        }
        text.AppendFormat("%d", static_cast<int>(list[i]));
    }
    return text;
}

} // namespace

int CQuanReportInfo::ParseRangeText(const char* text, UINT* out, int capacity) {
    int count = 0;
    walkRangeText(text, [&](UINT n) {
        // The limit covers the whole text, not one run, and holds for counting as well as writing.
        if (count >= kMaxRangeNumbers) {
            return false;
        }
        if (out) {
            if (count >= capacity) {
                return false;
            }
            out[count] = n;
        }
        ++count;
        return true;
    });
    return count;
}

CString CQuanReportInfo::ConvertArrayToString(const CUIntArray& list) {
    ClassicLocale locale;
    CString text;
    const INT_PTR n = list.GetSize();
    INT_PTR start = 0;
    for (INT_PTR i = 0; i < n; ++i) {
        const bool last = i == n - 1;
        if (!last) {
            // Widened first: in unsigned arithmetic the step from 5 to 4 would be 4294967295, not
            // -1, and a falling run would not fold.
            const long long step = static_cast<long long>(list[i + 1]) - list[i];
            if (step == 1 || step == -1) {
                continue;
            }
        }
        // For {1, 2, 3, 5} the run breaks at i = 2 and gives "1-3"; start moves to 3, and the last
        // entry adds "5".
        if (start == i) {
            text.AppendFormat("%ld", static_cast<long>(list[i]));
        } else {
            text.AppendFormat("%ld-%ld", static_cast<long>(list[start]),
                              static_cast<long>(list[i]));
        }
        if (!last) {
            text += ",";
        }
        start = i + 1;
    }
    return text;
}

CString CQuanReportInfo::ConvertRangeToString(int first, int last) {
    ClassicLocale locale;
    CString text;
    // A reversed pair gives empty text, so SetGroups(5, 3) clears the groups, while the text "5-3"
    // is read as a falling run.
    if (last < first) {
        return text;
    }
    if (first == last) {
        text.Format("%ld", static_cast<long>(first));
    } else {
        text.Format("%ld-%ld", static_cast<long>(first), static_cast<long>(last));
    }
    return text;
}

void CQuanReportInfo::ConvertStringToArray(const char* text, CUIntArray& list) {
    ClassicLocale locale;
    list.RemoveAll();
    for (UINT n : parseRange(text)) {
        list.Add(n);
    }
}

bool CQuanReportInfo::SetGroups(const char* text) {
    m_strGroups.Empty();
    if (text) {
        m_strGroups = text;
    }
    return true;
}

bool CQuanReportInfo::SetGroups(const CUIntArray& list) {
    return SetGroups(ConvertArrayToString(list));
}

bool CQuanReportInfo::SetGroups(int first, int last) {
    return SetGroups(ConvertRangeToString(first, last));
}

void CQuanReportInfo::GetGroups(CUIntArray& list) const {
    ConvertStringToArray(m_strGroups, list);
}

bool CQuanReportInfo::SetSamples(const char* text) {
    // The cursor and parsed list of a separate-samples job stay as they are, so a job under way
    // keeps the samples it started with.
    m_strSamples.Empty();
    if (text) {
        m_strSamples = text;
    }
    return true;
}

bool CQuanReportInfo::SetSamples(const CUIntArray& list) {
    return SetSamples(ConvertArrayToString(list));
}

bool CQuanReportInfo::SetSamples(int first, int last) {
    return SetSamples(ConvertRangeToString(first, last));
}

void CQuanReportInfo::GetSamples(CUIntArray& list) const {
    ConvertStringToArray(m_strSamples, list);
}

bool CQuanReportInfo::SetCompounds(const char* text) {
    m_strCompounds.Empty();
    if (text) {
        m_strCompounds = text;
    }
    return true;
}

bool CQuanReportInfo::SetCompounds(const CUIntArray& list) {
    return SetCompounds(ConvertArrayToString(list));
}

bool CQuanReportInfo::SetCompounds(int first, int last) {
    return SetCompounds(ConvertRangeToString(first, last));
}

void CQuanReportInfo::GetCompounds(CUIntArray& list) const {
    ConvertStringToArray(m_strCompounds, list);
}

bool CQuanReportInfo::SetSamplesFromTable(CUIntArray* list) {
    // 1, 2, 3 is stored as "1,2,3", where SetSamples(list) would store "1-3". The pointer must not
    // be null.
    return SetSamples(joinTable(*list));
}

bool CQuanReportInfo::SetCompoundsFromTable(CUIntArray* list) {
    return SetCompounds(joinTable(*list));
}

void CQuanReportInfo::SetPrintSeparate(bool separate) {
    m_nSeparateCursor = 0;
    m_bPrintSeparate = separate;
    m_separateSamples.reset();
}

int CQuanReportInfo::GetNextPrintSample() {
    if (m_nSeparateCursor == 0) {
        // A new vector is made because copies of the request may still step through the old one
        // with their own cursors. For "4,7" the calls return 4, 7 and then 0.
        m_separateSamples = std::make_shared<const std::vector<UINT>>(parseRange(m_strSamples));
    }
    const auto cursor = static_cast<size_t>(m_nSeparateCursor);
    if (cursor >= sizeOf(m_separateSamples)) {
        return 0;
    }
    ++m_nSeparateCursor;
    return static_cast<int>((*m_separateSamples)[cursor]);
}

bool CQuanReportInfo::GetPrintSamplesRemain() const {
    // Right after SetPrintSeparate both sides are 0 and the answer is false, so a loop has to
    // fetch a sample before it asks.
    return static_cast<size_t>(m_nSeparateCursor) != sizeOf(m_separateSamples);
}
