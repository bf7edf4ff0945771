// The shared mzML data set and small mzML documents the tests build.
#pragma once

#include "host/import/mzml/Base64.h"
#include "host/import/mzml/MzmlReader.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

namespace qr::mzml::test {

// Supplies the reader tests with input and gathers what the reader delivers. DataFile puts a name
// behind QR_MZML_DATA, which the build must define as a string. For built documents, numbers pass
// through BytesOf, optionally Zlib, then Base64Of, and the text is wrapped by ArrayXml,
// ChromatogramXml and MzmlAround. These helpers paste strings without escaping, so callers can
// insert markup, even broken markup.
inline std::string DataFile(const std::string& name) {
    return std::string(QR_MZML_DATA) + "/" + name;
}

// Chromatograms delivered before a failure stay in the vector, so check result before relying on
// it.
struct ReadAll {
    MzmlReadResult result;
    std::vector<MzmlChromatogram> chromatograms;
};

inline ReadAll ReadAllOf(const std::string& path) {
    ReadAll all;
    // Returning true asks the reader to go on; each chromatogram is moved out of the callback's
    // argument.
    all.result = ReadMzml(path, [&](MzmlChromatogram&& c, std::string&) {
        all.chromatograms.push_back(std::move(c));
        return true;
    });
    return all;
}

inline ReadAll ReadAllText(const std::string& text) {
    ReadAll all;
    // Errors begin with this name, and expectPosition searches for it, so the two must change
    // together.
    all.result = ReadMzmlText(text, "test.mzML", [&](MzmlChromatogram&& c, std::string&) {
        all.chromatograms.push_back(std::move(c));
        return true;
    });
    return all;
}

// An mzML document around the given chromatograms.
inline std::string MzmlAround(const std::string& chromatograms, int count) {
    // The count is written as given and is not checked against the chromatograms. No index is
    // written.
    return "<?xml version=\"1.0\"?>\n<mzML xmlns=\"http://psi.hupo.org/ms/mzml\" "
           "version=\"1.1.0\">\n<run id=\"r\">\n<chromatogramList count=\"" +
           std::to_string(count) + "\">\n" + chromatograms +
           "</chromatogramList>\n</run>\n</mzML>\n";
}

inline std::string Base64Of(const std::vector<std::uint8_t>& bytes) {
    return qr::mzml::EncodeBase64(bytes.data(), bytes.size());
}

// Casts each number to T and copies its bytes in the machine's order, which matches mzML's
// little-endian arrays on a little-endian host.
template <typename T>
std::vector<std::uint8_t> BytesOf(const std::vector<double>& values) {
    std::vector<std::uint8_t> bytes(values.size() * sizeof(T));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const T v = static_cast<T>(values[i]);
        std::memcpy(bytes.data() + i * sizeof(T), &v, sizeof v);
    }
    return bytes;
}

inline std::vector<std::uint8_t> Zlib(const std::vector<std::uint8_t>& bytes) {
    // compress needs room for the worst case and sets size to the length used, to which the buffer
    // is then cut.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<std::uint8_t> out(size);
    compress(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()));
    out.resize(size);
    return out;
}

inline std::string Cv(const std::string& accession, const std::string& value = "",
                      const std::string& unit = "") {
    // An empty unit drops the attribute altogether, while an empty value is still written.
    return "<cvParam cvRef=\"MS\" accession=\"" + accession + "\" value=\"" + value + "\"" +
           (unit.empty() ? "" : " unitAccession=\"" + unit + "\"") + "/>\n";
}

inline std::string ArrayXml(const std::string& params, const std::string& base64) {
    return "<binaryDataArray encodedLength=\"" + std::to_string(base64.size()) + "\">\n" + params +
           "<binary>" + base64 + "</binary>\n</binaryDataArray>\n";
}

// A 64-bit time array in seconds and a 32-bit intensity array.
inline std::string PlainArrays(const std::vector<double>& times,
                               const std::vector<double>& intensities) {
    // Intensities pass through float, so choose values it holds exactly if they are to be compared
    // for equality.
    return ArrayXml(Cv("MS:1000523") + Cv("MS:1000576") + Cv("MS:1000595", "", "UO:0000010"),
                    Base64Of(BytesOf<double>(times))) +
           ArrayXml(Cv("MS:1000521") + Cv("MS:1000576") + Cv("MS:1000515"),
                    Base64Of(BytesOf<float>(intensities)));
}

inline std::string ChromatogramXml(const std::string& id, std::size_t length,
                                   const std::string& inner, const std::string& arrays) {
    // The length is free to disagree with the arrays; index 0 and the array count 2 are fixed.
    return "<chromatogram index=\"0\" id=\"" + id + "\" defaultArrayLength=\"" +
           std::to_string(length) + "\">\n" + inner + "<binaryDataArrayList count=\"2\">\n" +
           arrays + "</binaryDataArrayList>\n</chromatogram>\n";
}

} // namespace qr::mzml::test
