#pragma once

#include "scene/imposter/imposter_pictures.h"
#include "scene/model/image.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>

// One baked lot's compressed imposter pages, kept in the program's own file beside the lot's other caches.
namespace wrn::scene {

// The lot file's state the pages were baked from; a lot saved again no longer matches.
struct ImposterCacheKey {
    std::uint64_t size = 0;     // the lot file's size in bytes
    std::int64_t writeTime = 0; // its last-write time on the file clock, in nanoseconds

    friend bool operator==(const ImposterCacheKey&, const ImposterCacheKey&) = default;
};

inline constexpr std::uint32_t kImposterCacheVersion = 6;
inline constexpr std::size_t kMaxImposterCachePictures = 512;
inline constexpr std::size_t kMaxImposterCacheName = 64;
inline constexpr int kImposterCacheFormat = 8; // DXT5

// The bytes of one DXT5 level of a picture: 16 for each 4 x 4 block.
std::size_t imposterCacheLevelBytes(std::uint32_t width, std::uint32_t height);

// The largest file a valid cache can be: the file's head, then the most pictures, each of the longest name and the
// largest side. A larger file is refused before anything is read.
inline constexpr std::uint64_t kImposterCacheHeadBytes = 8 + 4 + 8 + 8 + 4;
inline constexpr std::uint64_t kImposterCachePictureHeadBytes = 1 + kMaxImposterCacheName + 4 * 4;
inline constexpr std::uint64_t kMaxImposterCacheBytes =
    kImposterCacheHeadBytes +
    kMaxImposterCachePictures *
        (kImposterCachePictureHeadBytes + std::uint64_t(kMaxImposterPictureSide) * kMaxImposterPictureSide);

// Nothing when the file's size or write time can't be read.
std::optional<ImposterCacheKey> imposterCacheKey(const std::filesystem::path& lotFile);
// `folder` / (the lot file's stem + ".zelimposter").
std::filesystem::path imposterCacheFile(const std::filesystem::path& folder, const std::filesystem::path& lotFile);

// The pictures by page name (empty for a file without any), or nothing when the bytes are refused or belong to
// another key. Never throws.
std::optional<std::map<std::string, Image>> readImposterCache(std::span<const std::uint8_t> bytes,
                                                              const ImposterCacheKey& key);
// The same over a file; a missing or unreadable file gives nothing.
std::optional<std::map<std::string, Image>> readImposterCache(const std::filesystem::path& file,
                                                              const ImposterCacheKey& key);

// Writes the pictures under a temporary name of this process and renames it over `file`, so readers (in any
// process) see the old file or the whole new one. False, leaving no file, when a picture can't be stored or a
// step failed.
bool writeImposterCache(const std::filesystem::path& file, const ImposterCacheKey& key,
                        const std::map<std::string, Image>& pictures);

} // namespace wrn::scene
