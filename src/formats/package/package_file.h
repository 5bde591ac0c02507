#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace wrn::dbpf {

// A package's file, open for reading at any offset. Only a regular file is taken: it is opened without waiting, so
// a FIFO or device at the path is refused at once instead of blocking until something writes to it.
class PackageFile {
public:
    // Throws the package reader's refusal when the path can't be opened or is no regular file.
    explicit PackageFile(const std::filesystem::path& path);
    ~PackageFile();
    PackageFile(const PackageFile&) = delete;
    PackageFile& operator=(const PackageFile&) = delete;

    std::uint64_t size() const { return bytes; }
    // Fills `into` from `offset`; false when the file ends first or a read fails.
    bool readAt(std::uint64_t offset, std::span<std::uint8_t> into) const;

private:
    int fd = -1;
    std::uint64_t bytes = 0;
};

} // namespace wrn::dbpf
