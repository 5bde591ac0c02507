/*
 * Uses the road tiles in two ways: as a mask of the cells they cover, and as textured quads on the
 * painted terrain. For the quads, addRoads turns each road id into a layer once, going from id to
 * key, from key to texture name and from name to picture, and remembers the answer for later
 * tiles. A quad's layer is the position of its picture in terrain.roadTextures.
 */
#include "scene/nhood/neighborhood_roads.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

namespace wrn::scene {

namespace {

// World units along a cell's side, the same as the cell size the scene gives the terrain.
constexpr double kCell = 10;

// The cell index a world coordinate falls in, or nothing off the grid (NaN included).
std::optional<std::size_t> cellIndex(float world, std::uint32_t cells) {
    const double cell = std::round(double(world) / kCell);
    // Written as a negation so that NaN fails too, and done before the cast, which is undefined
    // for values out of range. 14.9 falls in cell 1, 15 in cell 2, and -5 rounds to -1, off the
    // grid.
    if (!(cell >= 0 && cell < double(cells))) return std::nullopt;
    return std::size_t(cell);
}

// The id's layer among the road textures, loaded on first need; -1 when it has none.
int layerOf(PaintedTerrain& terrain, std::uint32_t roadId, const std::string& terrainType,
            const std::map<std::string, std::string>& names, const TextureSource& textures,
            std::vector<std::string>& messages) {
    const std::string key = roadKey(terrainType, roadId);
    const auto name = names.find(key);
    // An id without a name and a texture that won't load end the same way, with a message and -1.
    std::optional<Image> picture = name == names.end() ? std::nullopt : textures(name->second);
    if (!picture) {
        messages.push_back("neighborhood road texture missing for " + key);
        return -1;
    }
    // Road pictures follow the first road texture's size, apart from the paint textures' size.
    if (terrain.roadTextures.size() > 0) {
        const Image& first = terrain.roadTextures[0];
        if (picture->width != first.width || picture->height != first.height)
            picture = resized(*picture, first.width, first.height);
    }
    const int layer = int(terrain.roadTextures.size());
    terrain.roadTextures.push_back(std::move(*picture));
    return layer;
}

PaintedTerrain::RoadQuad quadOf(const nhood::RoadTile& tile, int layer) {
    PaintedTerrain::RoadQuad quad;
    for (std::size_t corner = 0; corner < quad.corners.size(); ++corner)
        for (std::size_t value = 0; value < 5; ++value)
            quad.corners[corner][value] = tile.corners[corner * 5 + value];
    quad.layer = std::uint32_t(layer);
    quad.roadId = tile.texture;
    return quad;
}

} // namespace

std::vector<std::uint8_t> roadCells(const std::vector<nhood::RoadTile>& roads, std::uint32_t width,
                                    std::uint32_t height) {
    // Fewer than two vertices along a side make no cell, and a width of 0 would wrap around in the
    // subtraction below.
    if (width < 2 || height < 2) return {};
    const std::uint32_t columns = width - 1;
    const std::uint32_t rows = height - 1;
    std::vector<std::uint8_t> cells(std::size_t(columns) * rows, 0);
    for (const nhood::RoadTile& tile : roads) {
        const std::optional<std::size_t> x = cellIndex(tile.position[0], columns);
        const std::optional<std::size_t> y = cellIndex(tile.position[1], rows);
        if (x && y) cells[*y * columns + *x] = 1;
    }
    return cells;
}

std::string roadKey(const std::string& terrainType, std::uint32_t roadId) {
    std::array<char, kMaxRoadKey + 1> key{};
    // The id comes last, so a long type name would push it past the cut; up to 67 characters of
    // type leave all eight digits in place.
    std::snprintf(key.data(), key.size(), "neighborhood-roads-%s-%08x", terrainType.c_str(), roadId);
    return key.data();
}

void addRoads(PaintedTerrain& terrain, const std::vector<nhood::RoadTile>& roads, const std::string& terrainType,
              const std::map<std::string, std::string>& roadTextureNames, const TextureSource& textures,
              std::vector<std::string>& messages) {
    std::map<std::uint32_t, int> layers;
    for (const nhood::RoadTile& tile : roads) {
        auto found = layers.find(tile.texture);
        // A -1 is remembered as well, so an id without a texture is looked up and reported once,
        // however many tiles use it.
        if (found == layers.end())
            found = layers
                        .emplace(tile.texture,
                                 layerOf(terrain, tile.texture, terrainType, roadTextureNames, textures, messages))
                        .first;
        if (found->second >= 0) terrain.roadQuads.push_back(quadOf(tile, found->second));
    }
}

} // namespace wrn::scene
