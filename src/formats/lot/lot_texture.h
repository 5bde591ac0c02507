/*
 * Holds a lot's ground texture record in memory, between the function that reads it from bytes and
 * the one that writes it.
 */
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The textures painted on a lot's ground.
namespace wrn::terrain {

constexpr std::uint32_t kLotTextureClassId = 0x4B58975B;
constexpr std::uint32_t kLotTextureVersion = 7;
// The limit the parser puts on the stored count before it makes room for the paints.
constexpr std::size_t kMaxPaints = 256;

struct LotTexture {
    std::uint32_t version = kLotTextureVersion;
    std::uint32_t word1 = 0;
    std::uint32_t word2 = 0;
    std::string firstName{};
    std::vector<std::string> paints{}; // in painting order
};

LotTexture parseLotTexture(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> writeLotTexture(const LotTexture& texture);

} // namespace wrn::terrain
