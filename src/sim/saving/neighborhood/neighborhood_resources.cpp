/*
 * Unpacks stored resources and appends new ones to an image for the record writers.
 */
#include "sim/saving/neighborhood/neighborhood_resources.h"

#include "sim/saving/lot/lot_save_state.h"

namespace wrn::sim::hoodsave {

std::vector<std::uint8_t> bodyOf(const dbpf::StoredResource& resource) { return lot_save_detail::plainBytes(resource); }

void append(dbpf::PackageImage& image, const dbpf::ResourceKey& key, std::span<const std::uint8_t> bytes) {
    image.resources.push_back(dbpf::storeResource(key, bytes));
    // Taken after the push, so it is the new resource's own index.
    image.dataOrder.push_back(image.resources.size() - 1);
}

} // namespace wrn::sim::hoodsave
