#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <span>
#include <streambuf>
#include <system_error>

namespace wrn::content {

// A stream buffer over a file descriptor that it does not own; seekable, so a package writer can go back to
// its header. Keeps the first system error of a write or seek.
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd);
    const std::error_code& error() const { return failure; }

protected:
    int_type overflow(int_type ch) override;
    int sync() override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

private:
    bool drain();

    int fd;
    std::error_code failure;
    std::array<char, 64 * 1024> buffer{};
};

// A file that this call creates: opened with O_CREAT|O_EXCL|O_NOFOLLOW, so a file or link planted at its
// name makes the open fail instead of redirecting the write.
class ExclusiveFile {
public:
    explicit ExclusiveFile(const std::filesystem::path& path);
    ~ExclusiveFile();
    ExclusiveFile(const ExclusiveFile&) = delete;
    ExclusiveFile& operator=(const ExclusiveFile&) = delete;

    bool isOpen() const { return fd >= 0; }
    std::ostream& stream() { return out; }
    bool write(std::span<const std::uint8_t> bytes);
    // Flushes, syncs the bytes to the disk and closes, so a file renamed into place afterwards survives a crash
    // whole; false when any write, seek, the sync or the close failed.
    bool close();
    // Why the open, a write or the close failed.
    std::error_code error() const;

private:
    int fd = -1;
    std::error_code openFailure;
    std::error_code closeFailure;
    DescriptorBuffer buffer;
    std::ostream out;
};

} // namespace wrn::content
