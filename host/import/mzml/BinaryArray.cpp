/*
 * Turns the base64 text of one array into doubles, whatever number type it was written in.
 * ApplyEncodingTerm builds up an ArrayEncoding from accessions; DecodeBinaryArray then undoes the
 * layers from the outside in: base64, zlib where set, and last either numpress or plain values of
 * fixed width. The expected count limits the inflating and is passed on to numpress, but for plain
 * values the length of the result comes from the bytes alone.
 */
#include "host/import/mzml/BinaryArray.h"

#include "host/import/mzml/Base64.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace qr::mzml {
namespace {

std::size_t widthOf(ValueType type) {
    switch (type) {
    case ValueType::Float32:
    case ValueType::Int32:
        return 4;
    case ValueType::Float64:
    case ValueType::Int64:
        return 8;
    case ValueType::Unknown:
    case ValueType::Text:
        break;
    }
    return 1;
}

// Inflates into out, at most limit bytes: a stream that would give more is
// refused rather than followed. The buffer grows with what the stream
// gives, so a false length costs nothing until the data bear it out.
bool inflateBytes(const std::vector<std::uint8_t>& in, std::size_t limit,
                  std::vector<std::uint8_t>& out, std::string& error) {
    // Zeroed, so that zlib uses its own allocation functions and sees no input yet.
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        error = "zlib: cannot start inflating";
        return false;
    }
    // zlib's input pointer is not const by default, though inflate does not write through it.
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    // The byte past the limit is there to show that a stream gives too much. With 500 bytes in and
    // a limit of 8016, the buffer starts at 4096 bytes and then grows to 8017, not 8192.
    out.resize(std::min(limit + 1, std::max<std::size_t>(in.size() * 4, 4096)));
    int rc = Z_OK;
    while (true) {
        // Set anew in each round, because the resize may have moved the buffer; total_out tells
        // where the output goes on.
        stream.next_out = out.data() + stream.total_out;
        stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
        rc = inflate(&stream, Z_FINISH);
        // Another round makes sense only when the buffer is full and may still grow. Room left
        // over without the end of the stream means that the input ran out, which is reported as
        // truncated.
        if ((rc != Z_OK && rc != Z_BUF_ERROR) || stream.avail_out != 0 || out.size() > limit) {
            break;
        }
        out.resize(std::min(limit + 1, out.size() * 2));
    }
    const std::size_t produced = stream.total_out;
    inflateEnd(&stream);
    if (rc != Z_STREAM_END) {
        error = produced > limit ? "zlib: the data inflate to more than the " +
                                       std::to_string(limit) + " bytes the array's length allows"
                : rc == Z_DATA_ERROR || rc == Z_NEED_DICT ? std::string("zlib: corrupt data")
                                                          : std::string("zlib: truncated data");
        return false;
    }
    out.resize(produced);
    return true;
}

template <typename T>
void widen(const std::vector<std::uint8_t>& bytes, std::vector<double>& values) {
    const std::size_t n = bytes.size() / sizeof(T);
    values.resize(n);
    const std::uint8_t* p = bytes.data();
    for (std::size_t i = 0; i < n; ++i, p += sizeof(T)) {
        T v;
        // p need not be aligned for T, hence the copy. The bytes are taken in the host's own
        // order.
        std::memcpy(&v, p, sizeof v);
        // A 64-bit integer beyond 2^53 may be rounded here, as a double cannot hold each of them.
        values[i] = static_cast<double>(v);
    }
}

} // namespace

// Terms add up, since each sets only its own fields: a zlib term and a numpress term given apart
// lead to the same encoding as the combined term. Of two terms for one field the later wins. An
// accession that is not in the table leaves encoding unchanged and gives false.
bool ApplyEncodingTerm(std::string_view accession, ArrayEncoding& encoding) {
    struct Term {
        std::string_view accession;
        void (*apply)(ArrayEncoding&);
    };
    static constexpr Term kTerms[] = {
        {"MS:1000521", [](ArrayEncoding& e) { e.type = ValueType::Float32; }},
        {"MS:1000523", [](ArrayEncoding& e) { e.type = ValueType::Float64; }},
        {"MS:1000519", [](ArrayEncoding& e) { e.type = ValueType::Int32; }},
        {"MS:1000522", [](ArrayEncoding& e) { e.type = ValueType::Int64; }},
        {"MS:1001479", [](ArrayEncoding& e) { e.type = ValueType::Text; }},
        {"MS:1000576", [](ArrayEncoding& e) { e.zlib = false; }},
        {"MS:1000574", [](ArrayEncoding& e) { e.zlib = true; }},
        {"MS:1002312", [](ArrayEncoding& e) { e.numpress = NumpressKind::Linear; }},
        {"MS:1002313", [](ArrayEncoding& e) { e.numpress = NumpressKind::Pic; }},
        {"MS:1002314", [](ArrayEncoding& e) { e.numpress = NumpressKind::Slof; }},
        {"MS:1002746",
         [](ArrayEncoding& e) {
             e.numpress = NumpressKind::Linear;
             e.zlib = true;
         }},
        {"MS:1002747",
         [](ArrayEncoding& e) {
             e.numpress = NumpressKind::Pic;
             e.zlib = true;
         }},
        {"MS:1002748",
         [](ArrayEncoding& e) {
             e.numpress = NumpressKind::Slof;
             e.zlib = true;
         }},
    };
    for (const Term& term : kTerms) {
        if (term.accession == accession) {
            term.apply(encoding);
            return true;
        }
    }
    return false;
}

bool DecodeBinaryArray(std::string_view base64, const ArrayEncoding& encoding, std::size_t expected,
                       std::vector<double>& values, std::string& error) {
    values.clear();
    // The value type matters only without numpress, whose decoder is chosen by its kind and is not
    // given the type.
    if (!encoding.numpress &&
        (encoding.type == ValueType::Unknown || encoding.type == ValueType::Text)) {
        error = encoding.type == ValueType::Text ? "a text array holds no numbers"
                                                 : "the array names no value type";
        return false;
    }
    std::vector<std::uint8_t> bytes;
    if (!DecodeBase64(base64, bytes, error)) {
        return false;
    }
    // Numpress needs at most 9 bytes a value before zlib (a full half-byte
    // code and its head), plus the fixed point and the two first values.
    const std::size_t width = encoding.numpress ? 9 : widthOf(encoding.type);
    if (encoding.zlib) {
        std::vector<std::uint8_t> inflated;
        // The limit follows from the expected count: 1000 Float64 values allow 1000 * 8 + 16 =
        // 8016 bytes.
        if (!inflateBytes(bytes, expected * width + 16, inflated, error)) {
            return false;
        }
        bytes.swap(inflated);
    }
    if (encoding.numpress) {
        return DecodeNumpress(*encoding.numpress, bytes, expected, values, error);
    }
    // widen() divides by the width and would silently drop a remainder, so 10 bytes of Float32 are
    // refused here.
    if (bytes.size() % width != 0) {
        error = std::to_string(bytes.size()) + " bytes are not a whole number of " +
                std::to_string(width) + "-byte values";
        return false;
    }
    switch (encoding.type) {
    case ValueType::Float32:
        widen<float>(bytes, values);
        break;
    case ValueType::Float64:
        widen<double>(bytes, values);
        break;
    case ValueType::Int32:
        widen<std::int32_t>(bytes, values);
        break;
    case ValueType::Int64:
        widen<std::int64_t>(bytes, values);
        break;
    // Both were refused at the top for arrays without numpress; they are listed so that the switch
    // covers the whole enum.
    case ValueType::Unknown:
    case ValueType::Text:
        break;
    }
    return true;
}

} // namespace qr::mzml
