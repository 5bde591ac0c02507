#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace wrn::scenegraph {

// Texture format codes as stored in cImageData records.
enum TextureFormat : std::uint32_t {
    kFormatBgra = 1,
    kFormatBgr = 2,
    kFormatAlpha = 3,
    kFormatDxt1 = 4,
    kFormatDxt3 = 5,
    kFormatGrey = 6,
    kFormatTwoBytes = 7, // only sized, never decoded
    kFormatDxt5 = 8,
    kFormatBgrOld = 9, // only sized here; the float codec reads it like kFormatBgr
};

// One stored mip level: its bytes, or the name of the LIFO resource that holds them.
struct MipLevel {
    std::vector<std::uint8_t> bytes;
    std::string lifo;
};

// A TXTR resource. Level lists are smallest first: the last entry is the full-size level.
struct Image {
    std::uint32_t version = 0;
    std::string name;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t format = 0;
    std::vector<MipLevel> levels;                // copy of the first texture's levels
    std::vector<std::vector<MipLevel>> textures; // every texture (e.g. cube faces) in stored order
    std::optional<std::uint32_t> trailingWord;   // versions 8 and 9 only
};

// A LIFO resource: one level kept apart from its TXTR record, in that record's format.
struct LevelInfo {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> bytes;
};

Image parseImage(std::span<const std::uint8_t> bytes);
LevelInfo parseLevelInfo(std::span<const std::uint8_t> bytes);

// Byte size of one level; throws for the formats that can't be decoded (7, 9 and unknown codes).
std::uint64_t textureBytes(std::uint32_t width, std::uint32_t height, std::uint32_t format);

// One level to width * height * 4 RGBA bytes, rows from the top.
std::vector<std::uint8_t> decodeRgba(std::span<const std::uint8_t> bytes, std::uint32_t width, std::uint32_t height,
                                     std::uint32_t format);

} // namespace wrn::scenegraph
