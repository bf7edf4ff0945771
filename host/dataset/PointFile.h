// Arrays of numbers the loader leaves in the dataset file: a chromatogram's
// points cost nothing while the report does not draw them, and are read
// back with pread from the file the loader kept open when a chart or a
// calculation asks (docs/dataset-loader.md, "Points kept in the file").
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qr::dataset {

// Where one JSON array of numbers lies in the file: its bytes from `[` to
// `]`, how many numbers it holds and a CRC-32 of those bytes, so that a
// file changed since the load is never read as points.
struct NumberRange {
    uint64_t offset = 0;
    uint64_t length = 0;
    size_t count = 0;
    uint32_t digest = 0;
};

// The CRC-32 (zlib's) of `size` bytes, continuing from `crc`.
uint32_t DigestBytes(uint32_t crc, const char* data, size_t size);

// The dataset file, open for as long as a record reads from it.
class PointFile {
public:
    // Null when the file cannot be opened.
    static std::shared_ptr<PointFile> Open(const std::string& path);
    ~PointFile();
    PointFile(const PointFile&) = delete;
    PointFile& operator=(const PointFile&) = delete;

    int Descriptor() const { return m_fd; }
    // One array to read: its range, what it is for messages ("the
    // chromatogram's times") and where its numbers go.
    struct Request {
        const NumberRange& range;
        const char* what;
        std::vector<double>& values;
    };
    // Replaces each request's values with its range's numbers, converted as
    // the parse converts them; ranges close to each other (a trace's times
    // and intensities) are read with one pread. False with a message naming
    // the file, the line and the column of the array and what it is for,
    // when the bytes are no longer the ones loaded.
    bool Read(std::initializer_list<Request> requests, std::string& error) const;

private:
    PointFile(std::string path, int fd) : m_path(std::move(path)), m_fd(fd) {}
    bool readBytes(uint64_t offset, size_t length, std::string& bytes) const;
    bool convert(const Request& request, std::string_view bytes, std::string& error) const;
    std::string place(uint64_t offset) const;

    std::string m_path;
    int m_fd;
};

} // namespace qr::dataset
