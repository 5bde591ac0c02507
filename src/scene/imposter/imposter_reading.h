#pragma once

#include "formats/package/dbpf_package.h"
#include "scene/model/transform.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wrn::scene {

// The low-detail model a lot package carries for the neighborhood view: its parts in the lot's own frame (one
// unit a lot tile, z up), each textured by one picture page. The pictures themselves are looked up by page later.
struct LotImposter {
    enum Kind : std::uint8_t { terrain = 0, walls = 1, slices = 2, roofs = 3 };

    struct Part {
        std::uint8_t kind = walls;
        std::string page{};                         // "terrain", "roofs", "walls_" + page, "slices_" + page
        std::string lightMap{};                     // "terrainLmap" for a lit terrain part, else empty
        std::array<float, 3> lightMapTint{1, 1, 1}; // the light map's scale (first two) and weight (third)
        std::vector<float> vertices{};              // x, y, z, u, v, second u, second v
        std::vector<std::uint32_t> indices{};       // a triangle list, every index below the vertex count
    };

    std::string name{}; // the geometry's name up to and including its first "!"
    std::vector<Part> parts{};
};

// One object standing on a lot's imposter.
struct ImposterObject {
    std::string name{};                                             // the object's model name
    std::vector<std::pair<std::string, std::string>> designModes{}; // (value, the item that gave it)
    Transform placement{};
};

inline constexpr std::size_t kFloatsPerImposterVertex = 7;
inline constexpr std::size_t kMaxImposterObjects = 4096;

// The lot's imposter, or nothing when the package holds no imposter geometry or shape. A resource that can't be
// read costs one warning and is passed over; only a material that reads once and then fails on its second read
// throws.
std::optional<LotImposter> readImposter(dbpf::Package& package, std::vector<std::string>& warnings);

// The objects of the lot's imposter scene graph in the order met, at most kMaxImposterObjects. Never throws for
// bad data: each unreadable scene graph is one warning.
std::vector<ImposterObject> readImposterObjects(dbpf::Package& package, std::vector<std::string>& warnings);

} // namespace wrn::scene
