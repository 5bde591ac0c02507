#pragma once

#include "formats/nhood/swaf.h"
#include "formats/package/package_image.h"
#include "formats/package/qfs.h"
#include "sim/core/world.h"
#include "support/neighborhood_builder.h"

#include <cstdint>
#include <utility>
#include <vector>

// The images, wants and worlds the neighborhood package writers' tests share.
namespace wrn::sim::hoodfixture {

using Bytes = std::vector<std::uint8_t>;
using Keyed = std::pair<dbpf::ResourceKey, Bytes>;

constexpr std::uint32_t kOwnGroup = 0xFFFFFFFF; // the group the writers use
constexpr std::uint32_t kOtherGroup = 0x7F000001;

// Stored as storeResource decides, the data in index order.
inline dbpf::PackageImage imageOf(const std::vector<Keyed>& resources) {
    dbpf::PackageImage image;
    for (const auto& [key, bytes] : resources) {
        image.dataOrder.push_back(image.resources.size());
        image.resources.push_back(dbpf::storeResource(key, bytes));
    }
    return image;
}

// Marked compressed, but its stream stops halfway.
inline dbpf::StoredResource brokenResource(const dbpf::ResourceKey& key) {
    Bytes body(400, 'b');
    Bytes stream = qfs::compress(body);
    stream.resize(stream.size() / 2);
    return {key, stream, true, static_cast<std::uint32_t>(body.size())};
}

// A want of the current layout; instance 0 marks an empty place.
inline swaf::Want wantOf(std::uint32_t instance, std::int32_t argument = 0, std::uint8_t argumentType = 1) {
    swaf::Want want;
    want.instance = instance;
    want.argumentType = argumentType;
    want.argument = argument;
    want.numbers = {instance, 2, 3};
    return want;
}

// A World in the built neighborhood; call start() once the neighborhood holds what the test needs.
struct HoodWorld {
    test::NeighborhoodBuilder hood;
    World world;

    World& start() {
        world.setNeighborhood(hood.share());
        return world;
    }
};

} // namespace wrn::sim::hoodfixture
