#pragma once

#include "formats/binary_reader.h"
#include "formats/picture/texture.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// TXTR and LIFO resources laid out field by field, for the texture tests and the fuzzers' seeds.
namespace wrn::test {

struct TextureHead {
    std::uint32_t version = 9;
    std::uint32_t width = 4;
    std::uint32_t height = 4;
    std::uint32_t format = scenegraph::kFormatBgra;
    std::uint32_t levelCount = 1;
    std::uint32_t textureCount = 1;
    std::string name = "wall_txtr";
};

// A TXTR resource up to where the textures' level data starts.
BinaryWriter textureRecord(const TextureHead& head);

// A version 9 level stored in the record: `size` bytes of `fill`.
void storedLevel(BinaryWriter& writer, std::size_t size, std::uint8_t fill);

// A whole LIFO resource holding one level.
BinaryWriter levelInfoRecord(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& bytes);

} // namespace wrn::test
