/*
 * Opens a picture cache, decodes single entries and appends new ones. Opening and reading turn
 * exceptions into an empty result, while a failed append throws to the caller.
 */
#include "content/catalog/thumbnail_cache.h"

#include "formats/package/package_append.h"
#include "formats/picture/picture.h"

#include <stdexcept>
#include <system_error>
#include <utility>

namespace wrn::content::detail {

namespace fs = std::filesystem;

bool isRegularFile(const fs::path& path) {
    std::error_code error;
    // With the error code, a path that can't be examined counts as no regular file instead of
    // throwing.
    return !path.empty() && fs::is_regular_file(fs::status(path, error));
}

std::optional<dbpf::Package> openCache(const fs::path& path) {
    if (!isRegularFile(path)) return std::nullopt;
    try {
        return dbpf::Package(path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<tga::Pixels> readPicture(dbpf::Package& package, std::size_t entry, std::uint32_t maxSide) {
    try {
        // at() checks the position, so one beyond the index also ends as an empty result.
        return image::decode(package.read(package.entries.at(entry)), maxSide);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void appendPicture(const fs::path& path, std::optional<dbpf::Package>& package, const dbpf::ResourceKey& key,
                   std::vector<std::uint8_t> jpeg) {
    dbpf::StoredResource resource{key, std::move(jpeg), false, 0};
    // Taken from the resource because `jpeg` has already been moved from.
    resource.decompressedSize = static_cast<std::uint32_t>(resource.bytes.size());
    // The append rewrites the file's header, so the package must not hold the file open meanwhile.
    if (package) package->close();
    dbpf::appendToPackage(path, std::span<const dbpf::StoredResource>(&resource, 1));
}

} // namespace wrn::content::detail
