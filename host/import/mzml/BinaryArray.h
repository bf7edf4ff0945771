// One binaryDataArray of mzML: how its bytes are encoded (from its
// cvParams) and the decoding of its base64 text into numbers.
#pragma once

#include "host/import/mzml/Numpress.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qr::mzml {

enum class ValueType { Unknown, Float32, Float64, Int32, Int64, Text };

struct ArrayEncoding {
    ValueType type = ValueType::Unknown;
    bool zlib = false;
    std::optional<NumpressKind> numpress;
};

// Takes a cvParam accession of a binaryDataArray into the encoding; true
// when the accession was one of the encoding terms (type, compression).
bool ApplyEncodingTerm(std::string_view accession, ArrayEncoding& encoding);

// Decodes base64 text into values. expected is the array's declared length
// (defaultArrayLength or arrayLength); it bounds what zlib may inflate and
// the values a Numpress code may yield, so a small file cannot claim
// gigabytes. False with error set on any fault of the encoding.
bool DecodeBinaryArray(std::string_view base64, const ArrayEncoding& encoding, std::size_t expected,
                       std::vector<double>& values, std::string& error);

} // namespace qr::mzml
