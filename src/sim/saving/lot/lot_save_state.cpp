/*
 * Answers small lookups shared by the other save steps, over the world's relationships and the
 * image's resources, and changes neither.
 */
#include "sim/saving/lot/lot_save_state.h"

#include "formats/package/qfs.h"

#include <utility>

namespace wrn::sim {

std::vector<std::uint32_t> savedRelationships(const World& world, const SimObject& object) {
    std::vector<std::uint32_t> saved;
    for (std::uint32_t entry : object.relationshipTable) {
        // The cast keeps the low 16 bits: entry 0x00010005 looks up target 5, yet the whole entry
        // is returned. A pair held with no values counts as absent.
        auto values = world.objectRelationships.find({object.id, static_cast<std::int16_t>(entry)});
        if (values != world.objectRelationships.end() && !values->second.empty()) saved.push_back(entry);
    }
    return saved;
}

namespace lot_save_detail {

// Bytes 78 56 34 12 give 0x12345678. The offset must be at most 4, or the loop reads past the
// array.
std::uint32_t littleEndianWord(const std::array<std::uint8_t, 8>& bytes, std::size_t offset) {
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < 4; ++i)
        word |= std::uint32_t{bytes[offset + i]} << (8 * i);
    return word;
}

std::vector<std::uint8_t> plainBytes(const dbpf::StoredResource& resource) {
    if (resource.compressed) return qfs::decompress(resource.bytes);
    return resource.bytes;
}

std::optional<objt::ObjectTypeTable> typesOf(const dbpf::PackageImage& image) {
    for (std::size_t place : image.dataOrder) {
        const dbpf::StoredResource& resource = image.resources[place];
        if (resource.key.type == objt::kResourceType) return objt::parse(plainBytes(resource));
    }
    return std::nullopt;
}

} // namespace lot_save_detail
} // namespace wrn::sim
