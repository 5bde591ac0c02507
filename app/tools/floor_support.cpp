/*
 * Gathers what can hold a floor up and hands it to the simulation's FloorSupport. Wall styles,
 * fences and column definitions are answered by guid through callbacks, while columns standing in
 * a live world are collected as tiles by columnTiles and set afterwards. Both ways judge a column
 * by the same definition words.
 */
#include "app/tools/floor_support.h"

#include "content/lot/storey_levels.h"
#include "scene/assets/assets.h"
#include "sim/core/world.h"

#include <cstdint>
#include <optional>

namespace app {
namespace {

constexpr std::size_t kKindWord = 9;
constexpr std::uint16_t kColumnKind = 5;
constexpr std::size_t kColumnWord = 74;
constexpr std::uint16_t kMarkedColumn = 8;
constexpr std::int32_t kOffTiles = -65536;

// The column value of a definition of the column kind; none for any other.
std::optional<std::uint16_t> columnValue(const wrn::objd::ObjectDefinition* definition) {
    if (!definition || definition->words.size() <= kKindWord || definition->words[kKindWord] != kColumnKind)
        return std::nullopt;
    // A definition too short to hold the column word still counts as a column, with value 0.
    return definition->words.size() > kColumnWord ? definition->words[kColumnWord] : std::uint16_t{0};
}

// Positions are fixed point with 16 fraction bits: 0x38000 is 3.5 and off the grid, 0x30000 is 3
// and on it.
bool offGrid(std::int32_t fixed) { return (fixed & 0xFFFF) != 0; }

} // namespace

std::optional<wrn::sim::PartitionSupport> partitionSupportOf(const wrn::scene::Assets& assets, unsigned guid) {
    const auto& styles = assets.buildScripts.wallStyles;
    // Wall styles are asked first, so a guid known as both counts as a wall style. The second
    // value is 0 for a wall style and 1 for a fence.
    if (const auto style = styles.find(guid); style != styles.end())
        return wrn::sim::PartitionSupport{style->second.bearsLoad, 0};
    if (const wrn::scene::Assets::Fence* fence = assets.fence(guid))
        return wrn::sim::PartitionSupport{fence->bearsLoad, 1};
    return std::nullopt;
}

std::vector<wrn::sim::FloorSupport::ColumnTile> columnTiles(const wrn::content::Lot& lot, wrn::scene::Assets& assets,
                                                            const wrn::sim::World& world,
                                                            const std::function<bool(short)>& skip) {
    std::vector<wrn::sim::FloorSupport::ColumnTile> tiles;
    for (const auto& [id, object] : world.objects) {
        // An object counts as off the lot only when both coordinates are -1 in fixed point.
        if (object->removed || (object->x == kOffTiles && object->y == kOffTiles)) continue;
        if (skip && skip(id)) continue;
        const std::optional<std::uint16_t> value = columnValue(assets.objectDefinition(object->definition.guid()));
        if (!value) continue;
        // A column standing on whole coordinates is listed only if it has the marked value; one
        // off the grid on either axis is listed whatever its value.
        if (!offGrid(object->x) && !offGrid(object->y) && *value != kMarkedColumn) continue;
        // The route plane has the grids' two coordinates swapped.
        tiles.push_back({wrn::content::gridLevel(lot, object->level), object->y >> 16, object->x >> 16});
    }
    return tiles;
}

wrn::sim::FloorSupport floorSupport(const wrn::content::Lot& lot, wrn::scene::Assets& assets,
                                    const wrn::sim::World* world, const std::function<bool(short)>& skip) {
    // Both callbacks refer to the assets rather than copy them, so they can be called only while
    // the assets exist.
    const auto partition = [&assets](unsigned guid) { return partitionSupportOf(assets, guid); };
    const auto column = [&assets](unsigned guid) -> std::optional<unsigned short> {
        return columnValue(assets.objectDefinition(guid));
    };
    wrn::sim::FloorSupport support(lot, partition, column);
    if (world) support.setColumns(columnTiles(lot, assets, *world, skip));
    return support;
}

} // namespace app
