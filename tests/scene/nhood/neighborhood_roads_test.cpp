/*
 * Checks both things a road tile does: it marks a cell of the terrain for the road paint, and it
 * becomes a textured quad. The first is read back from the blend weights of a terrain where only
 * the marked cells can take that paint. The second is read from the terrain's quads and road
 * textures, with names looked up by a key made of the terrain type and the road id.
 */
#include "scene/nhood/neighborhood_roads.h"

#include "scene/nhood/neighborhood_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

// Must stay above the open paint's number: layers are in ascending order, and roadVertices() reads
// the road paint from the second one.
constexpr std::uint8_t kRoadPaint = 9;
constexpr std::uint8_t kOpenPaint = 5;

class NeighborhoodRoads : public NeighborhoodScene {
protected:
    void SetUp() override {
        // Flat ground: the first corner of a road cell takes the road paint, every other vertex the open one.
        rules = paintByHeight({});
        rules.maxRoadProximityValue = 1;
        // Row 31 is the one for height 0, the height of the whole terrain here. Its columns stand
        // for the distance to a road, the first being on it, so the fill has to come before column
        // 0 is overwritten.
        std::array<std::uint8_t, 16>& row = rules.terrainTypes["Temperate"].paintMap[31];
        row.fill(kOpenPaint);
        row[0] = kRoadPaint;
        rules.paintInfos[kRoadPaint] = paintInfo("road-paint");
        rules.paintInfos[kOpenPaint] = paintInfo("open-paint");
    }

    // The vertices (x, y) the road paint covers on a 5 x 4 terrain with these tiles.
    std::vector<std::array<std::uint32_t, 2>> roadVertices(const std::vector<std::array<float, 2>>& tiles) {
        // A new folder for each call keeps the tiles of earlier calls out. It then replaces the
        // fixture's folder, since that is the one build() writes and reads.
        NeighborhoodFolder hood(temp.path(), "N" + std::to_string(++built));
        hood.terrain(terrainRecord(5, 4, [](int, int) { return kFlat; }));
        nhood::ObjectsRecord objects;
        for (const auto& [x, y] : tiles)
            objects.roads.push_back(roadRecord(x, y, 1));
        hood.objects(objects);
        folder = hood;
        build();
        const scene::PaintedTerrain& t = terrain();
        std::vector<std::array<std::uint32_t, 2>> found;
        // If no cell is marked, only the open paint is used and there is one layer where two are
        // expected. On 5 x 4 vertices the blend side is 8, so a layer is 64 bytes and the road
        // weights start at index 64.
        if (t.blendWeights.size() != 2u * t.blendSize * t.blendSize) return found; // no road layer at all
        for (std::uint32_t y = 0; y < 4; ++y)
            for (std::uint32_t x = 0; x < 5; ++x)
                if (t.blendWeights[t.blendSize * t.blendSize + y * t.blendSize + x] != 0) found.push_back({x, y});
        return found;
    }

    int built = 0;
};

// Places are divided by 10 and rounded: 14.9 gives 1, 15 gives 2, -4.9 gives 0, and -5 gives -1,
// which is outside. The 5 x 4 vertices make 4 x 3 cells, so 35 rounds to column 4 and 25 to row 3,
// both one too far. A place that isn't a number or is far too large must be dropped before it is
// turned into an index.
TEST_F(NeighborhoodRoads, aTileMarksTheCellItsPlaceRoundsToHalvesAwayFromZero) {
    struct Case {
        const char* name;
        std::array<float, 2> tile;
        std::optional<std::array<std::uint32_t, 2>> cell;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"below a half", {14.9f, 24.9f}, std::array<std::uint32_t, 2>{1, 2}},
        {"a half up", {15, 5}, std::array<std::uint32_t, 2>{2, 1}},
        {"just below zero", {-4.9f, 0}, std::array<std::uint32_t, 2>{0, 0}},
        {"a half below zero", {-5, 0}, std::nullopt},
        {"the last cell", {34.9f, 0}, std::array<std::uint32_t, 2>{3, 0}},
        {"past the last cell", {35, 0}, std::nullopt},
        {"past the last row", {0, 25}, std::nullopt},
        {"not a number", {nan, 0}, std::nullopt},
        {"far off", {1e30f, -1e30f}, std::nullopt},
    };
    // Opened once for all cases; each call builds into the same builder again.
    openInstall(textures({"road-paint", "open-paint"}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = roadVertices({c.tile});
        if (c.cell)
            EXPECT_EQ(found, (std::vector<std::array<std::uint32_t, 2>>{*c.cell}));
        else
            EXPECT_TRUE(found.empty());
    }
}

// Of five tiles, the two with id 0x21 have no name and give no quad. Layers are numbered as the
// ids first appear, so 0x22 is 0, 0x23 is 1, and the last tile reuses 0.
TEST_F(NeighborhoodRoads, quadsKeepTheRecordOrderAndEachIdLoadsItsTextureOnce) {
    roadNames = {{scene::roadKey("Temperate", 0x22), "road-a"}, {scene::roadKey("Temperate", 0x23), "road-b"}};
    SceneResources both = textures({"road-a", "road-paint", "open-paint"});
    append(both, texture("road-b", 8, 2));
    openInstall(std::move(both));
    folder.terrain(terrainRecord(5, 4, [](int, int) { return kFlat; }));
    nhood::ObjectsRecord objects;
    objects.roads = {roadRecord(10, 10, 0x22), roadRecord(20, 10, 0x21), roadRecord(30, 10, 0x23),
                     roadRecord(40, 10, 0x21), roadRecord(10, 20, 0x22)};
    folder.objects(objects);
    build();
    const scene::PaintedTerrain& t = terrain();
    ASSERT_EQ(t.roadQuads.size(), 3u);
    const std::array<std::uint32_t, 3> layers{0, 1, 0};
    const std::array<std::uint32_t, 3> ids{0x22, 0x23, 0x22};
    const std::array<std::array<float, 2>, 3> places{{{10, 10}, {30, 10}, {10, 20}}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t.roadQuads[i].layer, layers[i]);
        EXPECT_EQ(t.roadQuads[i].roadId, ids[i]);
        for (std::size_t corner = 0; corner < 4; ++corner) {
            const auto f = float(corner);
            // Every value of a corner changes at its own rate, so swapped fields or corners would
            // show. Corner 2 of the second quad is {32, 14, 6, 2, -2}.
            EXPECT_EQ(t.roadQuads[i].corners[corner],
                      (std::array<float, 5>{places[i][0] + f, places[i][1] + 2 * f, 3 * f, f, -f}));
        }
    }
    ASSERT_EQ(t.roadTextures.size(), 2u);
    EXPECT_EQ(t.roadTextures[0].pixels, assets->texture("road-a")->pixels);
    EXPECT_EQ(t.roadTextures[1].width, 4u); // resized to the first
    EXPECT_EQ(t.roadTextures[1].height, 4u);
    EXPECT_EQ(t.roadTextures[1].pixels, scene::resized(*assets->texture("road-b"), 4, 4).pixels);
    // The unmapped id is named once for its two tiles.
    EXPECT_EQ(
        neighborhoodProblems(),
        (std::vector<std::string>{"neighborhood road texture missing for neighborhood-roads-Temperate-00000021"}));
}

// The message gives the lookup key with the id as eight hex digits, not the name the key was
// mapped to.
TEST_F(NeighborhoodRoads, aMappedNameWhoseTextureIsMissingCountsAsMissing) {
    roadNames = {{scene::roadKey("Temperate", 5), "road-gone"}};
    openInstall();
    folder.terrain(terrainRecord(2, 2, [](int, int) { return kFlat; }));
    nhood::ObjectsRecord objects;
    objects.roads = {roadRecord(0, 0, 5)};
    folder.objects(objects);
    build();
    EXPECT_TRUE(terrain().roadQuads.empty());
    EXPECT_EQ(problemsWith("neighborhood road texture missing for neighborhood-roads-Temperate-00000005"), 1u);
}

TEST_F(NeighborhoodRoads, aLongTerrainTypeNameCutsTheKeyAtNinetyFiveCharacters) {
    const std::string type(200, 'q');
    // The fixed start is 19 characters long, so 76 of the 200 letters fit and the id is cut off
    // entirely. With "Temperate" the key has only 37 characters and keeps its id.
    const std::string key = ("neighborhood-roads-" + type).substr(0, 95);
    EXPECT_EQ(scene::roadKey(type, 0xABCDEF12), key);
    EXPECT_EQ(scene::roadKey("Temperate", 0xABCDEF12), "neighborhood-roads-Temperate-abcdef12");

    openInstall(texture("road-a"));
    folder.terrain(terrainRecord(
        2, 2, [](int, int) { return kFlat; }, 0, type));
    nhood::ObjectsRecord objects;
    objects.roads = {roadRecord(0, 0, 0xABCDEF12), roadRecord(0, 0, 7)};
    folder.objects(objects);
    roadNames = {{key, "road-a"}};
    build();
    // Both ids cut to the same key, so both find the texture.
    EXPECT_EQ(terrain().roadQuads.size(), 2u);
    // The paint rules have no entry for this terrain type either, and that passes without a
    // message too.
    EXPECT_TRUE(neighborhoodProblems().empty());
}

} // namespace
} // namespace wrn::test
