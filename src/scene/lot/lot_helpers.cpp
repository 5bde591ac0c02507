/*
 * Answers small questions about a lot's objects and surface grid, and rebuilds wall material
 * names. Both surface tests end in surfaceCellOpen, where a cell off the grid counts as not open;
 * surfaceOpen first turns a point into a tile and a quarter. The object and material helpers stand
 * alone.
 */
#include "scene/lot/lot_helpers.h"

#include "scene/assets/assets.h"
#include "scene/model/transform.h"

#include <array>
#include <cmath>

namespace wrn::scene {

namespace {

constexpr std::size_t kGroupWord = 10;     // non-zero in a definition of a multi-tile object's part
constexpr std::size_t kLeadWord = 11;      // 0xFFFF in a lead's own definition
constexpr std::size_t kSavedLeadData = 19; // the saved multi-tile lead's id
constexpr std::uint16_t kNoLead = 0xFFFF;
constexpr std::size_t kSurfaceCell = 4;
constexpr std::size_t kQuarters = 4;
constexpr std::string_view kCutout = "-cutout-";

bool surfaceCellOpen(const array3d::Array3D& surface, int g, int x, int y, std::size_t quarter) {
    if (surface.cellSize != kSurfaceCell || quarter >= kQuarters) return false;
    std::span<const std::uint8_t> cell = surface.at(g, x, y);
    return !cell.empty() && cell[quarter] == 0;
}

// The quarter against the nearest tile edge: x = 0, y = 1, x = 1, y = 0 in turn, a later one only when nearer.
std::size_t nearestQuarter(float fx, float fy) {
    // For fractions 0.2 and 0.9 the distances are 0.2, 0.1, 0.8 and 0.9, so quarter 1 wins; the
    // tile's centre, a tie, gives quarter 0.
    const std::array<float, kQuarters> distances{fx, 1 - fy, 1 - fx, fy};
    std::size_t nearest = 0;
    for (std::size_t k = 1; k < distances.size(); ++k)
        if (distances[k] < distances[nearest]) nearest = k;
    return nearest;
}

} // namespace

bool isExtraTile(Assets& assets, const content::LotObject& object) {
    if (!object.type) return false;
    const objd::ObjectDefinition* definition = assets.objectDefinition(object.type->guid);
    // The size is tested before each word is read; a definition too short for the lead word goes
    // on to the saved lead.
    if (!definition || definition->words.size() <= kGroupWord || definition->words[kGroupWord] == 0) return false;
    if (definition->words.size() > kLeadWord && definition->words[kLeadWord] == kNoLead) return false;
    std::int16_t lead = object.saved.data[kSavedLeadData];
    return lead > 0 && std::uint32_t(lead) != object.instance;
}

bool surfaceOpen(const array3d::Array3D& surface, int g, float x, float y) {
    // Written as negated comparisons so that NaN is refused along with points off the grid, before
    // anything is converted to int.
    if (!(x >= 0) || !(y >= 0) || surface.cellSize != kSurfaceCell) return false;
    if (!(x < float(surface.sizeX)) || !(y < float(surface.sizeY))) return false;
    float tileX = std::trunc(x);
    float tileY = std::trunc(y);
    return surfaceCellOpen(surface, g, int(tileX), int(tileY), nearestQuarter(x - tileX, y - tileY));
}

bool surfaceQuarterOpen(const array3d::Array3D& surface, int g, int x, int y, std::size_t quarter) {
    return surfaceCellOpen(surface, g, x, y, quarter);
}

std::string withSavedCutout(const std::string& material, const std::string& subset,
                            const std::vector<scenegraph::MaterialOverride>& overrides) {
    if (subset.empty()) return material;
    const std::string wanted = lower(subset);
    const scenegraph::MaterialOverride* match = nullptr;
    for (const scenegraph::MaterialOverride& override : overrides)
        if (lower(override.subset) == wanted) match = &override;
    if (!match) return material;
    std::size_t tail = lower(match->material).find(kCutout);
    if (tail == std::string::npos) return material;
    // With wall-cutout-a as the material and brick-Cutout-B saved, the result is wall-Cutout-B;
    // for a material without a tail, find gives npos and substr keeps the whole name.
    return material.substr(0, material.find(kCutout)) + match->material.substr(tail);
}

} // namespace wrn::scene
