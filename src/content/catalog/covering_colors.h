#pragma once

#include "content/catalog/covering_catalog.h"
#include "formats/package/dbpf_package.h"
#include "formats/picture/pixels.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>

// The save folder's "Thumbnails"/"BuildModeThumbnails.package": catalog pictures of coverings (by name), fences,
// fence arches, fireplaces, staircases and platforms (by id), and the average colour of each covering.
namespace wrn::content {

inline constexpr std::uint32_t kFloorPictureType = 0x8C311262;
inline constexpr std::uint32_t kWallPictureType = 0x8C31125E;
inline constexpr std::uint32_t kFencePictureType = 0xCC30CDF8;
inline constexpr std::uint32_t kFenceArchPictureType = 0x2C30E040;
inline constexpr std::uint32_t kFireplacePictureType = 0xCC48C51F;
inline constexpr std::uint32_t kStaircasePictureType = 0xCC44B5EC;
inline constexpr std::uint32_t kPlatformPictureType = 0x2C43CBD4;
inline constexpr std::uint32_t kDrawnPictureGroup = 0xFFFFFFFF;
inline constexpr std::uint32_t kColourPictureSide = 16384;

struct Color {
    float red = 0; // 0..1
    float green = 0;
    float blue = 0;

    friend bool operator==(const Color&, const Color&) = default;
};

// CRC-32/MPEG-2 and CRC-24 of the name lower-cased in ASCII: a covering picture's instance and instance-high.
std::uint32_t nameHash32(const std::string& text);
std::uint32_t nameHash24(const std::string& text);

// The mean colour of the whole pixels whose alpha is not 0; black when there is none.
Color averageColor(std::span<const std::uint8_t> rgba);

// The 128 × 128 catalog picture of a covering drawn from its texture: 109 × 109 inside a transparent frame.
tga::Pixels coveringThumbnail(const tga::Pixels& texture, CoveringKind kind);

std::uint32_t coveringPictureType(CoveringKind kind);

class CoveringColors {
public:
    // Never throws: a missing or unreadable file gives an empty cache.
    explicit CoveringColors(std::filesystem::path path);

    std::optional<Color> color(CoveringKind kind, const std::string& name);
    std::optional<Color> read(std::uint32_t type, const std::string& name, std::uint32_t hash);
    std::optional<tga::Pixels> image(std::uint32_t type, const std::string& name, std::uint32_t hash,
                                     std::uint32_t maxSide);
    std::optional<tga::Pixels> picture(CoveringKind kind, const std::string& name, std::uint32_t maxSide);
    // Instance in the low 32 bits, instance-high in the high 32 bits.
    std::optional<tga::Pixels> cached(std::uint32_t type, std::uint64_t instance, std::uint32_t maxSide);

    std::optional<tga::Pixels> fencePicture(std::uint32_t id, std::uint32_t maxSide);
    std::optional<tga::Pixels> fenceArchPicture(std::uint32_t id, std::uint32_t maxSide);
    std::optional<tga::Pixels> fireplacePicture(std::int32_t id, std::uint32_t maxSide);
    std::optional<tga::Pixels> staircasePicture(std::int32_t id, std::uint32_t maxSide);
    std::optional<tga::Pixels> platformPicture(std::int32_t id, std::uint32_t maxSide);

    // Appends a drawn covering picture to the file (never created here) and reopens it; false when not kept.
    bool store(CoveringKind kind, const std::string& name, const tga::Pixels& picture);
    // Whether the file's write time or size differs from when it was opened.
    bool changedOnDisk() const;

    std::filesystem::path path;
    std::filesystem::file_time_type writeTime{};
    std::uint64_t fileSize = 0;
    std::optional<dbpf::Package> package;
    std::map<std::pair<std::uint32_t, std::uint64_t>, std::size_t> entries; // (type, instance) to index entry
    std::map<std::uint32_t, Color> colours;                                 // by nameHash32
    std::set<std::pair<std::uint32_t, std::uint32_t>> misses;               // (type, nameHash32)
};

} // namespace wrn::content
