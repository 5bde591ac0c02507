#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The order of an object's or a Zora's relationship table: ids listed bucket by bucket of a 193-bucket chained
// hash, an id that joins a bucket going to the front of its chain. Past 193 ids the order is the stored one.
namespace wrn::sim {

inline constexpr std::size_t kRelationshipBuckets = 193;

std::uint32_t relationshipBucket(std::uint32_t id);

// Repeats stay; a list of more than 193 ids comes back as stored.
std::vector<std::uint32_t> loadedRelationshipTable(std::span<const std::uint32_t> ids);

// Adds the id even when the table already holds it.
void addToRelationshipTable(std::vector<std::uint32_t>& table, std::uint32_t id);

// The list a save stores: the kept ids that are still current, in their order, and the created ids not among
// them, each in front of its bucket; kept and created ids of more than 193 together keep that order unbucketed.
std::vector<std::uint32_t> savedRelationshipList(std::span<const std::uint32_t> kept,
                                                 std::span<const std::uint32_t> current,
                                                 std::span<const std::uint32_t> created);

} // namespace wrn::sim
