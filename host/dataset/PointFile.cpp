/*
 * Reads number arrays back from the open dataset file and refuses them when their bytes have
 * changed. Read fetches the bytes through readBytes, in one stretch when the ranges lie close
 * together, and convert checks length, digest and count before the numbers are accepted. A failure
 * in either step gets its line and column from place, which scans the file from its start.
 */
#include "host/dataset/PointFile.h"

#include "host/dataset/JsonDocument.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <libdeflate.h>
#include <unistd.h>

namespace qr::dataset {

namespace {

// Bytes between two ranges read through rather than by a second pread.
constexpr uint64_t kGapReadThrough = 4096;

} // namespace

uint32_t DigestBytes(uint32_t crc, const char* data, size_t size) {
    return libdeflate_crc32(crc, data, size);
}

std::shared_ptr<PointFile> PointFile::Open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    return std::shared_ptr<PointFile>(new PointFile(path, fd));
}

PointFile::~PointFile() {
    ::close(m_fd);
}

bool PointFile::Read(std::initializer_list<Request> requests, std::string& error) const {
    uint64_t begin = UINT64_MAX;
    uint64_t end = 0;
    uint64_t total = 0;
    for (const Request& r : requests) {
        begin = std::min(begin, r.range.offset);
        end = std::max(end, r.range.offset + r.range.length);
        total += r.range.length;
    }
    // Ranges at 1000 and 1600, each 500 long, span 1100 bytes against a total of 1000, so one
    // pread serves both and the second array starts 600 bytes into the buffer. An empty list reads
    // nothing and succeeds.
    const bool together = requests.size() > 0 && end - begin <= total + kGapReadThrough;
    std::string bytes;
    for (const Request& r : requests) {
        const uint64_t at = together ? begin : r.range.offset;
        if ((!together || bytes.empty()) &&
            !readBytes(at, static_cast<size_t>(together ? end - begin : r.range.length), bytes)) {
            // Saved first, because place reads the file again and can overwrite errno.
            const int code = errno;
            error = m_path + ": " + place(r.range.offset) + ": cannot read " + r.what + ": " +
                    std::strerror(code);
            return false;
        }
        const std::string_view all(bytes);
        const uint64_t skip = r.range.offset - at;
        // substr throws for a start beyond the end, so a shortened file passes an empty view
        // instead, which fails convert's length check.
        if (!convert(r, skip <= all.size() ? all.substr(skip, r.range.length) : "", error)) {
            return false;
        }
    }
    return true;
}

bool PointFile::convert(const Request& request, std::string_view bytes, std::string& error) const {
    const NumberRange& range = request.range;
    request.values.reserve(range.count);
    if (bytes.size() != range.length ||
        DigestBytes(0, bytes.data(), bytes.size()) != range.digest ||
        !ReadNumberArray(bytes, request.values) || request.values.size() != range.count) {
        request.values.clear();
        error = m_path + ": " + place(range.offset) + ": " + request.what +
                " changed since the file was loaded; load it again";
        return false;
    }
    return true;
}

// Reads up to `length` bytes, fewer only where the file now ends.
bool PointFile::readBytes(uint64_t offset, size_t length, std::string& bytes) const {
    bytes.resize(length);
    size_t done = 0;
    while (done < length) {
        const ssize_t n =
            ::pread(m_fd, bytes.data() + done, length - done, static_cast<off_t>(offset + done));
        // An interrupted pread has moved nothing, so the same request is repeated.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return true;
}

// "line L, column C" of a byte offset, as the file now reads.
std::string PointFile::place(uint64_t offset) const {
    uint64_t line = 1;
    uint64_t column = 1;
    std::string chunk;
    for (uint64_t at = 0; at < offset;) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(offset - at, 1 << 16));
        if (!readBytes(at, want, chunk) || chunk.empty()) {
            break;
        }
        for (const char c : chunk) {
            line += c == '\n' ? 1 : 0;
            column = c == '\n' ? 1 : column + 1;
        }
        at += chunk.size();
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

} // namespace qr::dataset
