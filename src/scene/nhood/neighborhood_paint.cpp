/*
 * Turns the paint ids and weights of the terrain's vertices into layers that can be drawn. A
 * layer's position in the ascending list of used ids is its index in the blend pictures, the
 * texture lists and the variant choice alike. paintLayers therefore settles that list first,
 * shortening it to the byte limit, and only then fills the weights, loads the textures and picks a
 * texture for each tile. What is left out on the way is named in the messages.
 */
#include "scene/nhood/neighborhood_paint.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>

namespace wrn::scene {

namespace {

// The paint ids any vertex uses, ascending; a vertex's slots end at its first empty one.
std::vector<std::uint8_t> usedPaints(const TerrainPaints& paints) {
    std::array<bool, 256> used{};
    for (const VertexPaints& vertex : paints.paints)
        for (std::uint8_t paint : vertex.paints) {
            // Slots {3, 7, 0, 5} mark 3 and 7 but not 5.
            if (paint == 0) break;
            used[paint] = true;
        }
    std::vector<std::uint8_t> ids;
    // Walking the flags from 1 gives each id once and in ascending order, and leaves out 0, the
    // empty slot.
    for (std::size_t id = 1; id < used.size(); ++id)
        if (used[id]) ids.push_back(static_cast<std::uint8_t>(id));
    return ids;
}

// Keeps the layers whose blend pictures fit the limit, naming the others.
void keepLayersWithin(std::vector<std::uint8_t>& layers, std::uint32_t blendSize, std::size_t limit,
                      std::vector<std::string>& messages) {
    const std::size_t picture = std::size_t(blendSize) * blendSize;
    // Each layer takes one byte per pixel: at blend size 1024 a picture is 1 MiB, so a limit of
    // 256 MiB fits 256 layers. A size of 0 would divide by zero, so it drops nothing. As the ids
    // ascend, the highest ones are dropped.
    const std::size_t fitting = picture == 0 ? layers.size() : limit / picture;
    for (std::size_t i = fitting; i < layers.size(); ++i)
        messages.push_back("too many neighborhood paint layers, skipped: " + std::to_string(layers[i]));
    if (layers.size() > fitting) layers.resize(fitting);
}

// Copies each vertex's weights into its layers' square pictures, one after another in one array.
// Needs terrain.blendSize set, and at least as large as both sides, so that a vertex stays inside
// its picture.
void fillBlendPictures(PaintedTerrain& terrain, const TerrainPaints& paints, const std::vector<std::uint8_t>& layers) {
    std::array<int, 256> layerOf{};
    // -1 marks ids without a layer, such as those the byte limit dropped; their weights are
    // skipped below.
    layerOf.fill(-1);
    for (std::size_t i = 0; i < layers.size(); ++i)
        layerOf[layers[i]] = int(i);
    const std::size_t picture = std::size_t(terrain.blendSize) * terrain.blendSize;
    terrain.blendWeights.assign(layers.size() * picture, 0);
    // Paints that don't match the terrain would be indexed wrongly, so the pictures stay at their
    // full size with all weights 0.
    if (paints.width != terrain.width || paints.height != terrain.height ||
        paints.paints.size() != std::size_t(paints.width) * paints.height)
        return;
    for (std::uint32_t y = 0; y < paints.height; ++y)
        for (std::uint32_t x = 0; x < paints.width; ++x) {
            const VertexPaints& vertex = paints.paints[std::size_t(y) * paints.width + x];
            for (std::size_t slot = 0; slot < vertex.paints.size() && vertex.paints[slot] != 0; ++slot) {
                const int layer = layerOf[vertex.paints[slot]];
                if (layer < 0) continue;
                // Rows are blendSize bytes apart, not the terrain's width. With blend size 256,
                // vertex (3, 2) of layer 1 goes to 65536 + 512 + 3 = 66051. An id repeated in one
                // vertex keeps the weight of its last slot; weights aren't added up.
                terrain.blendWeights[std::size_t(layer) * picture + std::size_t(y) * terrain.blendSize + x] =
                    static_cast<std::uint8_t>(vertex.weights[slot]);
            }
        }
}

// A level of 1 or less gives the bare name; a level of 3 gives the name with "-00", "-01" and
// "-02" appended.
std::vector<std::string> textureNames(const nhood::PaintInfo& info) {
    const int count = std::max(info.level, 1);
    if (count == 1) return {info.firstText};
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        std::array<char, 16> suffix{};
        std::snprintf(suffix.data(), suffix.size(), "-%02d", i);
        names.push_back(info.firstText + suffix.data());
    }
    return names;
}

// Each layer's indices into the paint textures, loading the layer's textures on the way.
std::vector<std::vector<std::uint8_t>> loadTextures(PaintedTerrain& terrain, const std::vector<std::uint8_t>& layers,
                                                    const nhood::PaintRules& rules, const TextureSource& textures,
                                                    std::vector<std::string>& messages) {
    std::vector<std::vector<std::uint8_t>> indices(layers.size());
    for (std::size_t layer = 0; layer < layers.size(); ++layer) {
        const auto info = rules.paintInfos.find(layers[layer]);
        // The layer keeps an empty list but also its place, so later layers' indices don't shift.
        if (info == rules.paintInfos.end()) continue;
        for (const std::string& name : textureNames(info->second)) {
            if (terrain.paintTextures.size() >= kMaxPaintTextures) {
                messages.push_back("too many neighborhood paint textures, skipped: " + name);
                // Goes on instead of stopping, so that each texture over the limit is named.
                continue;
            }
            std::optional<Image> picture = textures(name);
            if (!picture) {
                messages.push_back("neighborhood paint texture missing: " + name);
                continue;
            }
            // The first texture loaded sets the size for all later ones, whichever layer they
            // belong to.
            if (terrain.paintTextures.size() > 0) {
                const Image& first = terrain.paintTextures[0];
                if (picture->width != first.width || picture->height != first.height)
                    picture = resized(*picture, first.width, first.height);
            }
            // The index is the count before the push, so this must come first. The limit above
            // keeps it at 255 or less, which fits the byte.
            indices[layer].push_back(static_cast<std::uint8_t>(terrain.paintTextures.size()));
            terrain.paintTextures.push_back(std::move(*picture));
        }
    }
    return indices;
}

// One roll a tile from the seed, bits 40 to 47 of each step of the generator.
std::vector<std::uint8_t> variantRolls(std::uint32_t seed, std::size_t tiles) {
    std::vector<std::uint8_t> rolls(tiles);
    std::uint64_t x = seed;
    for (std::uint8_t& roll : rolls) {
        // The state stays below 2^32, so the product can't overflow 64 bits. The roll comes from
        // bits above the 32 kept as the next state. Seed 1 gives p = 1103527590 and a roll of 0,
        // then a roll of 89.
        const std::uint64_t p = x * 1103515245u + 12345u;
        roll = static_cast<std::uint8_t>(p >> 40);
        x = p & 0xFFFFFFFFu;
    }
    return rolls;
}

void chooseVariants(PaintedTerrain& terrain, const std::vector<std::vector<std::uint8_t>>& layerTextures,
                    const nhood::PaintRules& rules, std::uint32_t seed) {
    terrain.variantTile = std::uint32_t(std::max(rules.textureVariantGridSize, 1));
    const auto tilesAlong = [&](std::uint32_t vertices) {
        // Cells number one less than vertices, and a partly filled tile counts: 129 vertices in
        // tiles of 5 are 128 cells, (129 + 5 - 2) / 5 = 26 tiles.
        return std::uint32_t((std::uint64_t(vertices) + terrain.variantTile - 2) / terrain.variantTile);
    };
    terrain.variantColumns = tilesAlong(terrain.width);
    terrain.variantRows = tilesAlong(terrain.height);
    const std::size_t tiles = std::size_t(terrain.variantColumns) * terrain.variantRows;
    const std::vector<std::uint8_t> rolls = variantRolls(seed, tiles);
    terrain.variantChoice.assign(layerTextures.size() * tiles, 0);
    for (std::size_t layer = 0; layer < layerTextures.size(); ++layer) {
        const std::vector<std::uint8_t>& choices = layerTextures[layer];
        // A layer without textures keeps choice 0 in its tiles.
        if (choices.empty()) continue;
        // All layers share a tile's roll, each reducing it by its own count: a roll of 200 takes
        // entry 2 of three textures and entry 0 of four. What is stored is the index into
        // paintTextures, not the entry's position.
        for (std::size_t i = 0; i < tiles; ++i)
            terrain.variantChoice[layer * tiles + i] = choices[rolls[i] % choices.size()];
    }
}

} // namespace

Image resized(const Image& image, std::uint32_t width, std::uint32_t height) {
    Image out;
    out.width = width;
    out.height = height;
    out.pixels.assign(std::size_t(width) * height * 4, 0);
    if (image.pixels.size() != std::size_t(image.width) * image.height * 4) return out;
    for (std::uint32_t y = 0; y < height; ++y) {
        // Multiplied in 64 bits before dividing, and rounded down: from 256 rows to 100, row 99
        // reads row 253.
        const std::size_t sy = std::size_t(std::uint64_t(y) * image.height / height);
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t sx = std::size_t(std::uint64_t(x) * image.width / width);
            const std::uint8_t* from = image.pixels.data() + (sy * image.width + sx) * 4;
            std::copy(from, from + 4, out.pixels.data() + (std::size_t(y) * width + x) * 4);
        }
    }
    return out;
}

std::uint32_t blendSizeFor(std::uint32_t width, std::uint32_t height) {
    // Sides of 129 and 65 give 256, while 128 stays 128. The 1 covers a terrain without vertices.
    return std::bit_ceil(std::max({width, height, 1u}));
}

void paintLayers(PaintedTerrain& terrain, const TerrainPaints& paints, const nhood::PaintRules& rules,
                 const TextureSource& textures, std::uint32_t seed, std::vector<std::string>& messages,
                 std::size_t blendByteLimit) {
    std::vector<std::uint8_t> layers = usedPaints(paints);
    terrain.blendSize = blendSizeFor(terrain.width, terrain.height);
    keepLayersWithin(layers, terrain.blendSize, blendByteLimit, messages);
    fillBlendPictures(terrain, paints, layers);
    const std::vector<std::vector<std::uint8_t>> layerTextures =
        loadTextures(terrain, layers, rules, textures, messages);
    chooseVariants(terrain, layerTextures, rules, seed);
}

} // namespace wrn::scene
