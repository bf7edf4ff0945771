#include "host/dataset/PointFile.h"

#include "host/dataset/JsonDocument.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <libdeflate.h>
#include <unistd.h>

namespace qr::dataset {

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

bool PointFile::Read(const NumberRange& range, const char* what, std::vector<double>& values,
                     std::string& error) const {
    std::string bytes;
    if (!readBytes(range.offset, static_cast<size_t>(range.length), bytes)) {
        const int code = errno;
        error = m_path + ": " + place(range.offset) + ": cannot read " + what + ": " +
                std::strerror(code);
        return false;
    }
    if (bytes.size() != range.length ||
        DigestBytes(0, bytes.data(), bytes.size()) != range.digest ||
        !ReadNumberArray(bytes, values) || values.size() != range.count) {
        values.clear();
        error = m_path + ": " + place(range.offset) + ": " + what +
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
