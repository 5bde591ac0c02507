#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Object script resources: a name and a compiled Lua 5.0 chunk, compiled by the game with 4-byte string lengths.
namespace wrn::luascript {

struct Script {
    std::uint32_t header = 0; // the resource's first word, as stored
    std::string name;
    std::vector<std::uint8_t> chunk; // starts with ESC "Lua"
};

Script parse(std::span<const std::uint8_t> bytes);

// The chunk with 8-byte string lengths, which the runtime loads; every other byte is copied unchanged.
std::vector<std::uint8_t> nativeChunk(std::span<const std::uint8_t> chunk);
// The same into `out`, whose capacity a caller converting many chunks keeps from one to the next.
void nativeChunk(std::span<const std::uint8_t> chunk, std::vector<std::uint8_t>& out);

} // namespace wrn::luascript
