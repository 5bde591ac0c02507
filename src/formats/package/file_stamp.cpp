/*
 * Turns a file status, given or fetched by path, into a stamp whose write time is one count of
 * nanoseconds: 2 s and 5 ns become 2,000,000,005.
 */
#include "formats/package/file_stamp.h"

namespace wrn::dbpf {

FileStamp stampFrom(const struct stat& info) {
    constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
    return {static_cast<std::uint64_t>(info.st_size),
            std::int64_t(info.st_mtim.tv_sec) * kNanosecondsPerSecond + info.st_mtim.tv_nsec};
}

std::optional<FileStamp> stampOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return stampFrom(info);
}

} // namespace wrn::dbpf
