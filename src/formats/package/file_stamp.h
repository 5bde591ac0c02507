#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>

namespace wrn::dbpf {

// What a package file looked like when its index was read: a changed stamp means the index's offsets may no
// longer point at the resources.
struct FileStamp {
    std::uint64_t size = 0;     // bytes
    std::int64_t writeTime = 0; // last-write time, nanoseconds since 1970-01-01 UTC

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

FileStamp stampFrom(const struct stat& info);

// The file's stamp, links followed; none when its status can't be read.
std::optional<FileStamp> stampOf(const std::filesystem::path& path);

} // namespace wrn::dbpf
