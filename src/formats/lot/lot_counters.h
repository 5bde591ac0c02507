#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Neighborhood records without a name header, kept whole like the other keyed lot records: the DNA index, the
// neighbor and archive counters and the neighborhood info.
namespace wrn::lotrecords {

constexpr std::uint32_t kDnaIndexType = 0x2C310F46;
constexpr std::uint32_t kNeighborCounterType = 0xCC2A6A34;

struct NeighborhoodInfo {
    std::string firstText;
    std::uint32_t valueA = 0;
    std::uint32_t valueB = 0;
    std::string secondText;
    std::uint32_t valueC = 0;
    std::uint32_t valueD = 0;
    std::uint32_t valueE = 0;
    std::uint32_t valueF = 0;
    std::array<std::uint8_t, 4> bytes{};
};

// Instances in strictly ascending order; the writer refuses any other order.
std::optional<std::vector<std::uint32_t>> readDnaIndex(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> writeDnaIndex(const std::vector<std::uint32_t>& instances);

// The neighbor counter.
std::optional<std::uint16_t> readShortRecord(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> writeShortRecord(std::uint16_t value);

std::optional<std::uint32_t> readArchiveCounter(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> writeArchiveCounter(std::uint32_t value);

std::optional<NeighborhoodInfo> readNeighborhoodInfo(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> writeNeighborhoodInfo(const NeighborhoodInfo& info);

} // namespace wrn::lotrecords
