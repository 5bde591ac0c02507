#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace wrn::test {

// Seeded payloads of the kinds that stress a compressor differently.
enum class Payload { TextLike, Random, TwoSymbol, RunHeavy };

std::vector<std::uint8_t> makePayload(Payload kind, std::size_t size, std::uint32_t seed);
std::string_view payloadName(Payload kind);

} // namespace wrn::test
