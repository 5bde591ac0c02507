#pragma once

#include "formats/binary_reader.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What every lean scene-graph parser shares: the container head, the block search, class records and
// counted lists. Lean parsers keep only what drawing needs and accept any class version unless they say so.
namespace wrn::scenegraph {

struct Link {
    std::uint32_t type = 0;
    std::uint32_t group = 0;
    std::uint32_t instance = 0;
    std::uint32_t instanceHigh = 0; // 0 unless the container is versioned
};

struct Container {
    std::vector<Link> links{};
    std::vector<std::uint32_t> blockTypes{};
};

// Only the container head.
Container parseContainer(std::span<const std::uint8_t> bytes);

struct ClassRecord {
    std::string name{};
    std::uint32_t typeId = 0;
    std::uint32_t version = 0;
};

inline constexpr std::size_t kMaxLinks = 4096;
inline constexpr std::uint32_t kMaxCount = 0x100000;

[[noreturn]] void fail(const std::string& reason);
// Leaves the reader just after the block type list.
Container readContainer(BinaryReader& reader);
// Where a block of `typeId` starts at or after `from`, found by its class name and the type id after it.
std::optional<std::size_t> findBlock(std::span<const std::uint8_t> bytes, std::size_t from, std::uint32_t typeId);
// Refuses another class name; the version is the caller's to test.
ClassRecord blockHeader(BinaryReader& reader, std::string_view expectedName);
std::uint32_t count(BinaryReader& reader, std::size_t minimumBytes);
// A list of block references (two bytes and a block number each), read for their numbers.
std::vector<std::uint32_t> blockRefs(BinaryReader& reader);
void skipBlockRefs(BinaryReader& reader);
void skipTexts(BinaryReader& reader);

} // namespace wrn::scenegraph
