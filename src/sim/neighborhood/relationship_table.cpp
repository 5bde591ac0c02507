#include "sim/neighborhood/relationship_table.h"

#include <algorithm>
#include <utility>

namespace wrn::sim {

std::uint32_t relationshipBucket(std::uint32_t id) {
    std::uint32_t x = id;
    x += x << 12;
    x ^= x >> 22;
    x += x << 4;
    x ^= x >> 9;
    x += x << 10;
    x ^= x >> 2;
    x += x << 7;
    x ^= x >> 12;
    return x % kRelationshipBuckets;
}

std::vector<std::uint32_t> loadedRelationshipTable(std::span<const std::uint32_t> ids) {
    if (ids.size() > kRelationshipBuckets) return {ids.begin(), ids.end()};
    // Taken backwards and sorted stably by bucket, each bucket's ids come out in the reverse of their stored
    // order: the order of a chain that takes each new id at its front.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> keyed; // bucket, id
    keyed.reserve(ids.size());
    for (auto id = ids.rbegin(); id != ids.rend(); ++id)
        keyed.emplace_back(relationshipBucket(*id), *id);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    std::vector<std::uint32_t> table;
    table.reserve(keyed.size());
    for (const auto& entry : keyed)
        table.push_back(entry.second);
    return table;
}

void addToRelationshipTable(std::vector<std::uint32_t>& table, std::uint32_t id) {
    if (table.size() >= kRelationshipBuckets) {
        table.push_back(id);
        return;
    }
    std::uint32_t bucket = relationshipBucket(id);
    auto place = std::find_if(table.begin(), table.end(),
                              [bucket](std::uint32_t entry) { return relationshipBucket(entry) >= bucket; });
    table.insert(place, id);
}

std::vector<std::uint32_t> savedRelationshipList(std::span<const std::uint32_t> kept,
                                                 std::span<const std::uint32_t> current,
                                                 std::span<const std::uint32_t> created) {
    auto holds = [](const auto& ids, std::uint32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    std::vector<std::uint32_t> stillKept;
    for (std::uint32_t id : kept)
        if (holds(current, id)) stillKept.push_back(id);
    std::vector<std::uint32_t> added;
    for (std::uint32_t id : created)
        if (!holds(stillKept, id) && !holds(added, id)) added.push_back(id);

    std::vector<std::uint32_t> list = std::move(stillKept);
    if (list.size() + added.size() > kRelationshipBuckets) {
        list.insert(list.end(), added.begin(), added.end());
        return list;
    }
    // Kept ids go to the back of their bucket, created ones to its front; a stable sort by bucket of the created
    // ids reversed, then the kept ones, lays out exactly those chains.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> keyed; // bucket, id
    keyed.reserve(list.size() + added.size());
    for (auto id = added.rbegin(); id != added.rend(); ++id)
        keyed.emplace_back(relationshipBucket(*id), *id);
    for (std::uint32_t id : list)
        keyed.emplace_back(relationshipBucket(id), id);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    list.clear();
    for (const auto& entry : keyed)
        list.push_back(entry.second);
    return list;
}

} // namespace wrn::sim
