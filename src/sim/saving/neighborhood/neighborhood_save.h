#pragma once

#include "formats/package/package_image.h"
#include "sim/core/world.h"

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

// What happened on a played lot, written into its neighborhood's package image: descriptions, relationships,
// families, the records the World keeps, and the lot's description. Records change in their slots, new ones go to
// the end, and every other resource stays as it was read.
namespace wrn::sim {

// Whether the Zora made or born this run go into the package.
enum class NewNeighbors : std::uint8_t { leaveOut = 0, save = 1 };

struct NeighborhoodSaveCounts {
    std::uint32_t descriptions = 0; // rewritten, new ones not counted
    bool lotDescription = false;
    bool householdFundsSaved = false;
    std::optional<std::pair<std::uint32_t, std::int32_t>> household; // family id, funds written
    std::uint32_t relationships = 0;                                 // rewritten plus appended
    std::uint32_t newDescriptions = 0;
    std::uint32_t newDna = 0;
    std::uint32_t memberLists = 0;
    bool familyTies = false;       // of the last family ties record handled
    bool neighborCounter = false;  // of the last counter record handled
    std::uint32_t inventories = 0; // of the last neighborhood record handled
    std::uint32_t wants = 0;

    bool operator==(const NeighborhoodSaveCounts&) const = default;
};

// The writers' errors pass out; the caller then drops the image and writes nothing.
NeighborhoodSaveCounts fillNeighborhoodPackage(dbpf::PackageImage& image, const dbpf::PackageImage& lotImage,
                                               std::uint32_t lotInstance, const World& world,
                                               std::span<const std::int16_t> globals, NewNeighbors newNeighbors);

} // namespace wrn::sim
