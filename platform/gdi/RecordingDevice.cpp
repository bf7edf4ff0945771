/*
 * Records drawing calls as a compact byte stream, one page at a time, which can be drawn again on
 * another device context or dumped as text. A recording context answers with the capabilities of a
 * reference device, and its draw overrides encode each primitive through Writer into the current
 * page's data. Closing the page hands that data over as a RecordedPage and starts a fresh one on
 * the same context. Replay and Dump walk the bytes with Reader, which has to take operation,
 * fields and tail in the order they were written. One macro table generates both sides, so encoder
 * and decoder agree on field order and types.
 */
#include "platform/gdi/RecordingDevice.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/DeviceContext.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace qr::gdi {

// Every command a page can hold, listed once: X(name, tail, fields). The
// list generates the command structures, their encoding, the replay switch
// (no default: a command that is added and not replayed does not compile)
// and the text dump. Fields are device units and resolved colours.
#define QR_PEN_FIELDS F(std::int32_t, penStyle) F(std::int32_t, penWidth) F(std::uint32_t, penColor)
// brushNull holds 1 for a null brush and 0 otherwise; the colour is stored in both cases.
#define QR_BRUSH_FIELDS F(std::int32_t, brushNull) F(std::uint32_t, brushColor)
#define QR_RECT_FIELDS                                                                             \
    F(std::int32_t, left) F(std::int32_t, top) F(std::int32_t, right) F(std::int32_t, bottom)
// The field order here is also the order of the brace initialisers in RecordingDevice, so moving a
// field means changing the matching Draw override too.
#define QR_RECORDED_COMMANDS(X)                                                                    \
    X(SetClip, NoTail, F(std::int32_t, active) QR_RECT_FIELDS)                                     \
    X(FillRect, NoTail, QR_RECT_FIELDS F(std::uint32_t, color))                                    \
    X(Polyline, Points, QR_PEN_FIELDS)                                                             \
    X(Polygon, Points, QR_PEN_FIELDS QR_BRUSH_FIELDS)                                              \
    X(Ellipse, NoTail, QR_RECT_FIELDS QR_PEN_FIELDS QR_BRUSH_FIELDS)                               \
    X(Text, Chars,                                                                                 \
      F(std::uint32_t, font) F(std::int32_t, x) F(std::int32_t, baseline) F(std::uint32_t, color))

namespace {

// What follows a command's fields.
struct NoTail {};
// Borrowed points: the caller's array when recording, Reader's own buffer when replaying.
struct Points {
    const POINT* points = nullptr;
    size_t count = 0;
};
// Borrowed characters, which a replay reads straight out of the page's bytes.
struct Chars {
    std::string_view text;
};

// Values follow the table's order from zero: SetClip is 0, FillRect 1, Text 5.
enum class Op : std::uint8_t {
#define X(name, tail, fields) name,
    QR_RECORDED_COMMANDS(X)
#undef X
};

// The members have no initialisers, so a command declared without braces holds indeterminate
// values until Reader::Get fills it.
#define F(type, field) type field;
#define X(name, tail, fields)                                                                      \
    struct name##Cmd {                                                                             \
        static constexpr Op kOp = Op::name;                                                        \
        using Tail = tail;                                                                         \
        fields                                                                                     \
    };
QR_RECORDED_COMMANDS(X)
#undef X
#undef F

static_assert(sizeof(POINT) == 8, "points are stored as two 32-bit numbers");

} // namespace

// The content of one page. The fonts are plain pointers that the page does not own, so they must
// stay alive as long as it is replayed or dumped; a Text command names its font by index into this
// list.
struct RecordedPageData {
    std::vector<std::uint8_t> bytes;
    std::vector<const SizedFont*> fonts;
    // Counts every command written, clip changes included.
    size_t commands = 0;
    SIZE page;
    int dpiX = 0;
    int dpiY = 0;
};

namespace {

// Commands are stored compactly: every field and point coordinate as a
// variable-length number (seven bits a byte, signed ones zigzagged), points
// as steps from the point before, and a command whose fields are all zero
// (a table cell's "no clip") as its operation byte alone, flagged, so a
// page of table text and grid lines takes a third of the bytes fixed-width
// fields would.
constexpr std::uint8_t kZeroFields = 0x80;
// Each table entry expands to +1, so the sum is the number of commands. Up to 128 fit, since their
// values 0 to 127 leave the top bit free for the flag.
#define X(name, tail, fields) +1
static_assert(0 QR_RECORDED_COMMANDS(X) <= kZeroFields, "the flag is an operation byte's top bit");
#undef X

// Appends commands to a page's bytes. It keeps nothing but the reference, so a temporary one per
// command is enough.
class Writer {
public:
    explicit Writer(RecordedPageData& data) : m_data(data) {}

    template <typename Cmd>
    void Put(const Cmd& cmd, NoTail) {
        head(cmd);
    }
    // Writes the count, then each point as a step from the one before, the first from (0,0).
    // Points (100,50) and (103,48) become the steps 100, 50, 3, -2, zigzagged to 200, 100, 6, 3,
    // which take five bytes instead of sixteen.
    template <typename Cmd>
    void Put(const Cmd& cmd, Points tail) {
        head(cmd);
        number(static_cast<std::uint32_t>(tail.count));
        POINT last{0, 0};
        for (size_t i = 0; i < tail.count; ++i) {
            // The subtraction is unsigned so that far-apart coordinates wrap instead of
            // overflowing a signed number; the reader adds modulo 2^32 too and gets the exact
            // point back.
            number(
                static_cast<std::int32_t>(std::uint32_t(tail.points[i].x) - std::uint32_t(last.x)));
            number(
                static_cast<std::int32_t>(std::uint32_t(tail.points[i].y) - std::uint32_t(last.y)));
            last = tail.points[i];
        }
    }
    // The length goes first and the bytes follow unchanged, so the text may hold any byte, zero
    // included.
    template <typename Cmd>
    void Put(const Cmd& cmd, Chars tail) {
        head(cmd);
        number(static_cast<std::uint32_t>(tail.text.size()));
        const auto* b = reinterpret_cast<const std::uint8_t*>(tail.text.data());
        m_data.bytes.insert(m_data.bytes.end(), b, b + tail.text.size());
    }

private:
    template <typename Cmd>
    void head(const Cmd& cmd) {
        // The flag drops the fields only; a tail is still written after it. Removing the clip has
        // five zero fields and becomes the single byte 0x80.
        const bool zero = allZero(cmd);
        m_data.bytes.push_back(static_cast<std::uint8_t>(Cmd::kOp) | (zero ? kZeroFields : 0));
        if (!zero) {
            fields(cmd);
        }
        ++m_data.commands;
    }
#define F(type, field) number(cmd.field);
// The parameter is called fieldList because the generated method is called fields, and a macro
// parameter of that name would replace it.
#define X(name, tail, fieldList)                                                                   \
    void fields(const name##Cmd& cmd) {                                                            \
        fieldList                                                                                  \
    }
    // Overloading on the field's type picks the encoding: signed fields are zigzagged, while
    // unsigned ones such as colours and font indexes are written as they are.
    QR_RECORDED_COMMANDS(X)
#undef X
#undef F
#define F(type, field) &&cmd.field == 0
#define X(name, tail, fieldList)                                                                   \
    static bool allZero(const name##Cmd& cmd) {                                                    \
        return true fieldList;                                                                     \
    }
    QR_RECORDED_COMMANDS(X)
#undef X
#undef F
    void number(std::int32_t value) {
        // Zigzag moves the sign to the lowest bit so small negative numbers stay short: 0, -1, 1,
        // -2 become 0, 1, 2, 3. The right shift yields all ones for a negative value and zero
        // otherwise.
        number(
            static_cast<std::uint32_t>((std::uint32_t(value) << 1) ^ std::uint32_t(value >> 31)));
    }
    void number(std::uint32_t value) {
        // The lowest seven bits go first, with the top bit set on every byte but the last: 300 is
        // written as AC 02. A 32-bit value takes at most five bytes.
        while (value >= 0x80) {
            m_data.bytes.push_back(static_cast<std::uint8_t>(value | 0x80));
            value >>= 7;
        }
        m_data.bytes.push_back(static_cast<std::uint8_t>(value));
    }
    RecordedPageData& m_data;
};

// Decodes what Writer wrote. For each command call NextOp, then Get, then GetTail, even where the
// tail is NoTail; skipping one leaves the position in the middle of a command. Counts and lengths
// are taken as stored, so the bytes must come from Writer.
class Reader {
public:
    explicit Reader(const RecordedPageData& data) : m_data(data) {}
    bool AtEnd() const { return m_at >= m_data.bytes.size(); }
    Op NextOp() {
        const std::uint8_t op = m_data.bytes[m_at++];
        // Remembered for the Get that follows, which then consumes no bytes.
        m_zeroFields = (op & kZeroFields) != 0;
        return static_cast<Op>(op & ~kZeroFields);
    }

#define F(type, field) number(cmd.field);
#define X(name, tail, fieldList)                                                                   \
    void Get(name##Cmd& cmd) {                                                                     \
        if (m_zeroFields) {                                                                        \
            cmd = name##Cmd{};                                                                     \
            return;                                                                                \
        }                                                                                          \
        fieldList                                                                                  \
    }
    // One Get per command, reading the fields in table order as Writer's fields method wrote them.
    QR_RECORDED_COMMANDS(X)
#undef X
#undef F
    void GetTail(NoTail&) {
    }
    // The points land in a buffer that is reused, so the tail is valid only until the next Points
    // tail is read.
    void GetTail(Points& tail) {
        std::uint32_t count = 0;
        number(count);
        m_points.resize(count);
        POINT last{0, 0};
        for (POINT& p : m_points) {
            std::int32_t dx = 0;
            std::int32_t dy = 0;
            number(dx);
            number(dy);
            // Undoes the wrapped subtraction in Writer, again in unsigned arithmetic.
            p.x = static_cast<LONG>(std::uint32_t(last.x) + std::uint32_t(dx));
            p.y = static_cast<LONG>(std::uint32_t(last.y) + std::uint32_t(dy));
            last = p;
        }
        tail = Points{m_points.data(), count};
    }
    // The view points into the page's bytes without a copy and lasts as long as they stay
    // unchanged.
    void GetTail(Chars& tail) {
        std::uint32_t length = 0;
        number(length);
        tail.text =
            std::string_view(reinterpret_cast<const char*>(m_data.bytes.data() + m_at), length);
        m_at += length;
    }

private:
    void number(std::uint32_t& value) {
        value = 0;
        // Puts the seven-bit groups back together, lowest first: AC 02 gives 0x2C + (2 << 7) =
        // 300.
        for (int shift = 0;; shift += 7) {
            const std::uint8_t byte = m_data.bytes[m_at++];
            value |= std::uint32_t(byte & 0x7F) << shift;
            if (byte < 0x80) {
                return;
            }
        }
    }
    void number(std::int32_t& value) {
        std::uint32_t coded = 0;
        number(coded);
        // Reverses the zigzag: a coded 3 is 1 with the sign bit set, and 1 XOR all ones gives -2.
        value = static_cast<std::int32_t>((coded >> 1) ^ (0u - (coded & 1)));
    }

    const RecordedPageData& m_data;
    // Offset of the next byte to read.
    size_t m_at = 0;
    bool m_zeroFields = false; // the command read holds no fields
    std::vector<POINT> m_points;
};

Pen penOf(std::int32_t style, std::int32_t width, std::uint32_t color) {
    return Pen{style, width, color};
}
Brush brushOf(std::int32_t null, std::uint32_t color) {
    return Brush{null != 0, color};
}
RECT rectOf(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
    return RECT{l, t, r, b};
}

// Replay of each command on the target's device primitives.
void play(DeviceContext& dc, const RecordedPageData&, const SetClipCmd& c, NoTail) {
    const RECT r = rectOf(c.left, c.top, c.right, c.bottom);
    // The active field tells "no clip" from a clip that is an empty rectangle at the origin, whose
    // coordinates are zero as well.
    dc.SelectClip(c.active ? &r : nullptr);
}
void play(DeviceContext& dc, const RecordedPageData&, const FillRectCmd& c, NoTail) {
    dc.PaintRect(rectOf(c.left, c.top, c.right, c.bottom), c.color);
}
void play(DeviceContext& dc, const RecordedPageData&, const PolylineCmd& c, Points t) {
    dc.PaintPolyline(t.points, t.count, penOf(c.penStyle, c.penWidth, c.penColor));
}
void play(DeviceContext& dc, const RecordedPageData&, const PolygonCmd& c, Points t) {
    dc.PaintPolygon(t.points, t.count, penOf(c.penStyle, c.penWidth, c.penColor),
                    brushOf(c.brushNull, c.brushColor));
}
void play(DeviceContext& dc, const RecordedPageData&, const EllipseCmd& c, NoTail) {
    dc.PaintEllipse(rectOf(c.left, c.top, c.right, c.bottom),
                    penOf(c.penStyle, c.penWidth, c.penColor), brushOf(c.brushNull, c.brushColor));
}
void play(DeviceContext& dc, const RecordedPageData& page, const TextCmd& c, Chars t) {
    // Turns the stored index back into the font through the page's own list, which is why every
    // play overload is handed the page.
    dc.PaintText(*page.fonts[c.font], c.x, c.baseline, t.text, c.color);
}

void dumpField(std::string& out, std::string_view name, long long value) {
    char text[48];
    // Matches both "color" and names such as "penColor", which print as hexadecimal: 255 appears
    // as "color=#0000ff", and with a COLORREF's red in the low byte that is pure red.
    const bool colour = name.ends_with("olor");
    std::snprintf(text, sizeof text, colour ? " %.*s=#%06llx" : " %.*s=%lld",
                  static_cast<int>(name.size()), name.data(), value);
    out += text;
}
void dumpTail(std::string&, NoTail) {
}
// Prints absolute coordinates, not the stored steps, as in " points=2: 100,50 103,48".
void dumpTail(std::string& out, Points t) {
    out.append(" points=").append(std::to_string(t.count)).append(":");
    for (size_t i = 0; i < t.count; ++i) {
        out.append(" ").append(std::to_string(t.points[i].x));
        out.append(",").append(std::to_string(t.points[i].y));
    }
}
// The text is not escaped, so a quote or line break inside it appears in the dump as it is.
void dumpTail(std::string& out, Chars t) {
    out += " text=\"";
    out.append(t.text);
    out += "\"";
}

// The context that records. Its Draw overrides receive device units and append to m_data, which is
// never null between calls, so a command can be written at any time.
class RecordingDevice : public DeviceContext {
public:
    // The reference must not be null and must outlive this context, which asks it for capabilities
    // on each call. The drawing state starts as a copy of stateFrom's, or of the reference's where
    // that is null.
    RecordingDevice(HDC reference, HDC stateFrom) : m_reference(reference) {
        InitState();
        CopyStateFrom(stateFrom ? *stateFrom : *reference);
        m_data = std::make_shared<RecordedPageData>();
    }

    DeviceCaps Caps() const override { return m_reference->Caps(); }
    bool IsRecording() const override { return true; }

    // Ends the page and returns it; the context can go on recording the next one.
    RecordedPage Close() {
        const DeviceCaps c = Caps();
        // The page as the layout saw it: in MM_TEXT the window extent, which
        // a layout turns for landscape sections before the printer is reset.
        const DcState& s = State();
        // Extents may be negative where an axis is flipped, hence the absolute values.
        m_data->page = s.mapMode == MM_TEXT
                           ? SIZE{std::abs(s.windowExt.cx), std::abs(s.windowExt.cy)}
                           : SIZE{c.horzRes, c.vertRes};
        m_data->dpiX = c.dpiX;
        m_data->dpiY = c.dpiY;
        // ByteSize counts capacity, so room left over from growing would otherwise be held and
        // reported.
        m_data->bytes.shrink_to_fit();
        RecordedPage page(std::move(m_data));
        // The move left m_data null, and the next drawing call would write through it.
        m_data = std::make_shared<RecordedPageData>();
        // The indexes belong to the list just handed over; kept, they would point past the end of
        // the new page's empty font list.
        m_fontIndex.clear();
        InvalidateClip(); // the next page states its clip again
        return page;
    }

protected:
    void DrawPolyline(const POINT* points, size_t count, const Pen& pen) override {
        writer().Put(PolylineCmd{pen.style, pen.width, pen.color}, Points{points, count});
    }
    void DrawPolygon(const POINT* points, size_t count, const Pen& pen,
                     const Brush& brush) override {
        writer().Put(PolygonCmd{pen.style, pen.width, pen.color, brush.null ? 1 : 0, brush.color},
                     Points{points, count});
    }
    void DrawEllipse(const RECT& b, const Pen& pen, const Brush& brush) override {
        writer().Put(EllipseCmd{b.left, b.top, b.right, b.bottom, pen.style, pen.width, pen.color,
                                brush.null ? 1 : 0, brush.color},
                     NoTail{});
    }
    void FillDeviceRect(const RECT& r, COLORREF color) override {
        writer().Put(FillRectCmd{r.left, r.top, r.right, r.bottom, color}, NoTail{});
    }
    void DrawGlyphs(const SizedFont& font, int x, int baseline, std::string_view text,
                    COLORREF color) override {
        // A font gets the next free index at its first use on the page and keeps it: fonts A, B, A
        // give 0, 1, 0. Fonts are told apart by address.
        auto [it, added] =
            m_fontIndex.try_emplace(&font, static_cast<std::uint32_t>(m_data->fonts.size()));
        if (added) {
            m_data->fonts.push_back(&font);
        }
        writer().Put(TextCmd{it->second, x, baseline, color}, Chars{text});
    }
    void ApplyClip(const RECT* clip) override {
        // Without a clip the rectangle is all zero, which lets the command shrink to its operation
        // byte.
        const RECT r = clip ? *clip : RECT{};
        writer().Put(SetClipCmd{clip ? 1 : 0, r.left, r.top, r.right, r.bottom}, NoTail{});
    }

private:
    Writer writer() { return Writer(*m_data); }

    HDC m_reference;
    std::shared_ptr<RecordedPageData> m_data;
    std::unordered_map<const SizedFont*, std::uint32_t> m_fontIndex;
};

} // namespace

// A page with nothing but clip changes does not count as empty, since those are commands too.
bool RecordedPage::IsEmpty() const {
    return !m_data || m_data->commands == 0;
}
size_t RecordedPage::CommandCount() const {
    return m_data ? m_data->commands : 0;
}
// The page's own storage, by capacity; the fonts it points to are not included.
size_t RecordedPage::ByteSize() const {
    return m_data ? sizeof(RecordedPageData) + m_data->bytes.capacity() +
                        m_data->fonts.capacity() * sizeof(const SizedFont*)
                  : 0;
}
// Builds separate data with the same size and resolution, so the original page keeps its commands.
RecordedPage RecordedPage::WithoutCommands() const {
    if (!m_data) {
        return RecordedPage();
    }
    auto data = std::make_shared<RecordedPageData>();
    data->page = m_data->page;
    data->dpiX = m_data->dpiX;
    data->dpiY = m_data->dpiY;
    return RecordedPage(std::move(data));
}
SIZE RecordedPage::PageSize() const {
    return m_data ? m_data->page : SIZE{};
}
int RecordedPage::DpiX() const {
    return m_data ? m_data->dpiX : 0;
}
int RecordedPage::DpiY() const {
    return m_data ? m_data->dpiY : 0;
}

// stateFrom may be null. The context is allocated with new and returned as a bare pointer, so its
// release is up to the caller.
HDC CreateRecordingDC(HDC reference, HDC stateFrom) {
    if (!reference) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return new RecordingDevice(reference, stateFrom);
}

bool IsRecordingDC(HDC dc) {
    return dc && dc->IsRecording();
}

// The check is what makes the cast below valid: it relies on IsRecording being true for
// RecordingDevice alone. Any other context, or null, gives a page without data.
RecordedPage CloseRecordedPage(HDC dc) {
    if (!IsRecordingDC(dc)) {
        return RecordedPage();
    }
    return static_cast<RecordingDevice*>(dc)->Close();
}

void Replay(const RecordedPage& page, HDC target) {
    const RecordedPageData* data = page.Data();
    if (!data || !target) {
        return;
    }
    // Recorded commands change the target's clip, so its state is saved here and put back after
    // the last one.
    const int saved = target->Save();
    Reader reader(*data);
    while (!reader.AtEnd()) {
        switch (reader.NextOp()) {
// The tail borrows from the reader, so play has to use it before the next command is read.
#define X(name, tail, fields)                                                                      \
    case Op::name: {                                                                               \
        name##Cmd cmd;                                                                             \
        reader.Get(cmd);                                                                           \
        tail t;                                                                                    \
        reader.GetTail(t);                                                                         \
        play(*target, *data, cmd, t);                                                              \
        break;                                                                                     \
    }
            QR_RECORDED_COMMANDS(X)
#undef X
        }
    }
    target->Restore(saved);
}

void Replay(const RecordedPage& page, CDC& target) {
    Replay(page, target.m_hDC);
}

// Writes a header line, a line per font with its index, then a line per command, such as "FillRect
// left=0 top=0 right=10 bottom=5 color=#0000ff". A page without data gives an empty string.
std::string Dump(const RecordedPage& page) {
    const RecordedPageData* data = page.Data();
    std::string out;
    if (!data) {
        return out;
    }
    out += "page " + std::to_string(data->page.cx) + "x" + std::to_string(data->page.cy) + " " +
           std::to_string(data->dpiX) + "dpi\n";
    for (size_t i = 0; i < data->fonts.size(); ++i) {
        out += "font " + std::to_string(i) + ": " + data->fonts[i]->Face().DisplayName() + " " +
               std::to_string(data->fonts[i]->Em()) + "\n";
    }
    Reader reader(*data);
    while (!reader.AtEnd()) {
        switch (reader.NextOp()) {
// Here each field of the table expands to a dumpField call, with the field's name as the label.
#define F(type, field) dumpField(out, #field, static_cast<long long>(cmd.field));
#define X(name, tail, fields)                                                                      \
    case Op::name: {                                                                               \
        name##Cmd cmd;                                                                             \
        reader.Get(cmd);                                                                           \
        tail t;                                                                                    \
        reader.GetTail(t);                                                                         \
        out += #name;                                                                              \
        fields dumpTail(out, t);                                                                   \
        out += "\n";                                                                               \
        break;                                                                                     \
    }
            QR_RECORDED_COMMANDS(X)
#undef X
#undef F
        }
    }
    return out;
}

} // namespace qr::gdi
