/*
 * Opens a regular file for reading, takes its size once, and fills buffers from any offset without
 * moving a file position, closing the file at the end.
 */
#include "formats/package/package_file.h"

#include "formats/package/dbpf_failure.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace wrn::dbpf {

PackageFile::PackageFile(const std::filesystem::path& path) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) fail("cannot open " + path.string());
    struct stat info {};
    // A constructor that throws doesn't get its destructor run, so the descriptor is closed here
    // first.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        ::close(fd);
        fail("cannot open " + path.string() + ": not a regular file");
    }
    bytes = static_cast<std::uint64_t>(info.st_size);
}

PackageFile::~PackageFile() { ::close(fd); }

bool PackageFile::readAt(std::uint64_t offset, std::span<std::uint8_t> into) const {
    std::size_t filled = 0;
    while (filled < into.size()) {
        const ssize_t got =
            ::pread(fd, into.data() + filled, into.size() - filled, static_cast<off_t>(offset + filled));
        if (got < 0 && errno == EINTR) continue;
        // Zero means the file ended before the buffer was full.
        if (got <= 0) return false;
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace wrn::dbpf
