/*
 * Times two benchmarks over one shared set of synthetic inputs, written to a temporary folder the
 * first time either asks for them. The helper functions make the pieces (textures, a tree model,
 * paint rules, an imposter and its cache pages), and the inputs' constructor puts them on disk in
 * the order their readers need. The build benchmark then makes a whole scene per iteration and
 * checks its counts, while the plain one walks the same package and caches. The pieces find each
 * other by name and id, so a renamed texture, page or road must change wherever it is spelled.
 */
#include "formats/nhood/nhood_lot.h"
#include "formats/nhood/nhood_objects.h"
#include "formats/nhood/nhood_terrain.h"
#include "formats/package/dbpf_package.h"
#include "scene/builder/scene_builder.h"
#include "scene/imposter/imposter_cache.h"
#include "scene/nhood/neighborhood_roads.h"
#include "scene/nhood/neighborhood_scene.h"
#include "support/imposter_package.h"
#include "support/neighborhood_package.h"
#include "support/scene_install.h"
#include "support/scene_resources.h"
#include "support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The neighborhood view's build of a 257 x 257 terrain with three paints, 300 road tiles, 12 lots whose imposters
// come from cache files of six 512 x 512 pages, and 1,500 plants. Beside it, a plain read of the same inputs: the
// package's records parsed, the 12 caches read and one pass writing a byte per vertex, with no paint, light,
// textures or scene. Target: the build under 1.5 s on one core, Release.
namespace {

namespace fs = std::filesystem;
using namespace wrn;

constexpr std::uint32_t kSide = 257;
constexpr int kLots = 12;
constexpr int kPlants = 1500;
constexpr int kRoads = 300;
constexpr std::uint32_t kPage = 512;
// Links the plant records to their model: the records carry this id, and the object types map it
// to "tree".
constexpr std::uint32_t kTree = 1;
// Each letter is used twice: as the "page" property of an imposter material and as the end of a
// cache page's name, such as "walls_A". Both sides loop over this array, so they stay in step.
const std::array<const char*, 6> kPages{"A", "B", "C", "D", "E", "F"};

// Heights lie between 20 and 102: the waves give 60 plus or minus 40 and the ripple adds 0 to 2.
// At (1, 0) that is 60 + 2.0 + 0.2 * 7, about 63.4. Staying within 0 to 255 matters to the plain
// benchmark, which casts each height to a byte.
float hills(int x, int y) {
    return 60 + 40 * std::sin(float(x) * 0.05f) * std::cos(float(y) * 0.04f) + 0.2f * float((x * 7 + y * 3) % 11);
}

test::SceneResources textures() {
    test::SceneResources all;
    // The suffix "_txtr" is added here, so callers and the paint and road tables use the bare
    // name. The sky is the one texture that asks for six faces, as a cube map needs.
    const auto add = [&](const std::string& name, std::uint32_t side, std::uint32_t faces = 1) {
        for (test::SceneResource& r :
             test::textureResources({.name = name + "_txtr", .width = side, .height = side, .faces = faces}))
            all.push_back(std::move(r));
    };
    for (const char* name : {"grass", "rock", "sand"})
        add(name, 256);
    add("road-asphalt", 128);
    add("neighborhood-water-1", 128);
    add("neighborhood-underwater-gradient", 4);
    add("neighborhood-sky2-envcube", 64, 6);
    return all;
}

// A single triangle keeps the cost of the model itself small. Its parts are chained by name:
// tree_shpe names tree_gmnd, which holds tree_gmdc, whose group "leaves" is given the material
// "bark". That material is added separately as bark_txmt.
test::SceneResources treeModel() {
    test::ModelGroup leaves{
        .name = "leaves",
        .elements = {{.kind = test::elementkind::kPositions, .floats = {1, 0, 0, 0, 1, 0, 0, 0, 3}},
                     {.kind = test::elementkind::kNormals, .floats = {1, 0, 0, 1, 0, 0, 1, 0, 0}},
                     {.kind = test::elementkind::kUvs, .floats = {0, 0, 1, 0, 0, 1}, .floatsPerEntry = 2}},
        .indices = {0, 1, 2}};
    test::ModelSpec spec{
        .name = "tree",
        .roots = {1},
        .nodes = {{.name = "root", .children = {2}, .joint = 0},
                  {.kind = test::ModelNode::Kind::shapeRef, .shapes = {0}}},
        .shapeLinks = {"tree_shpe"},
        .shapes = {{.name = "tree_shpe", .entries = {{.geometry = "tree_gmnd"}}, .parts = {{"leaves", "bark"}}}},
        .geometries = {{.name = "tree_gmnd", .meshes = {{.name = "tree_gmdc", .groups = {leaves}}}}}};
    test::SceneResources all = test::modelResources(spec);
    all.push_back(test::materialResource({.name = "bark_txmt"}));
    return all;
}

// Three paints by height band, each spreading three cells.
nhood::PaintRules paintRules() {
    nhood::PaintRules rules;
    nhood::TerrainTypeInfo& type = rules.terrainTypes["Temperate"];
    // Rows cycle through the ids 1, 2, 3, 1 and so on, so the paint map holds just the ids that
    // get a paint info below. Ids start at 1, hence the id - 1 when picking the name.
    for (std::size_t row = 0; row < type.paintMap.size(); ++row)
        type.paintMap[row].fill(std::uint8_t(1 + row % 3));
    const std::array<const char*, 3> names{"grass", "rock", "sand"};
    for (std::uint8_t id = 1; id <= 3; ++id)
        rules.paintInfos[id] = {
            .strength = 1, .firstText = names[id - 1u], .level = 1, .secondText = "", .spread = {{0, 1}, {30, 0.2f}}};
    return rules;
}

// An imposter of six wall squares, one a page.
test::ImposterPackage lotImposter() {
    std::vector<test::ImposterGroup> groups;
    std::vector<std::pair<std::string, std::string>> parts;
    test::ImposterPackage package;
    // Square i spans i to i + 1, so the six stand side by side. Group "walls0" is paired with
    // material "wallA", and the loop further down supplies "wallA_txmt"; a mismatch in either name
    // would break the chain.
    for (std::size_t i = 0; i < kPages.size(); ++i) {
        const auto f = float(i);
        groups.push_back(test::squareGroup("walls" + std::to_string(i), f, 0, f + 1, 4, 3));
        parts.emplace_back("walls" + std::to_string(i), std::string("wall") + kPages[i]);
    }
    package.mesh("Lot7!imposter_gmdc", groups).shape("Lot7!imposter_shpe", parts);
    for (const char* page : kPages)
        package.material(std::string("wall") + page + "_txmt", "ImposterWallMaterial", {{"page", page}});
    return package;
}

std::map<std::string, scene::Image> cachePages() {
    std::map<std::string, scene::Image> pages;
    for (std::size_t i = 0; i < kPages.size(); ++i) {
        // Each page stores one level, sized by the cache's own function and filled with the page's
        // index, so the bytes have the right length without a picture being compressed.
        scene::Image page{.width = kPage, .height = kPage, .format = 8};
        page.stored.emplace_back(scene::imposterCacheLevelBytes(kPage, kPage), std::uint8_t(i));
        pages.emplace(std::string("walls_") + kPages[i], std::move(page));
    }
    return pages;
}

// Member order matters: the folder and the cache path are initialized from temp, and the assets
// are made from install. Destruction runs in reverse, so temp goes after everything that uses its
// path.
struct Inputs {
    test::TempFolder temp;
    test::SceneInstall install;
    std::unique_ptr<scene::Assets> assets;
    test::NeighborhoodFolder folder{temp.path()};
    fs::path cacheFolder = temp / "cache";
    nhood::PaintRules rules = paintRules();
    scene::NeighborhoodLight light;
    std::map<std::string, std::string> roadNames;
    content::NeighborhoodObjectTypes types{{kTree, {"tree", "plant"}}};

    Inputs() {
        test::SceneResources resources = textures();
        for (test::SceneResource& r : treeModel())
            resources.push_back(std::move(r));
        // The package and the downloads come before the assets, which are made from the finished
        // install.
        install.scenePackage("The Zora 2", "neighborhood.package", resources);
        install.loadDownloads();
        assets = std::make_unique<scene::Assets>(install.install());

        folder.terrain(test::terrainRecord(kSide, kSide, hills, 30));
        nhood::ObjectsRecord objects;
        // Tiles stand 8 units apart on one line, from x = 100 to x = 100 + 8 * 299 = 2492, so no
        // two share a position.
        for (int i = 0; i < kRoads; ++i)
            objects.roads.push_back(test::roadRecord(float(100 + 8 * i), 1200, 0x10));
        // The remainders scatter the plants within 0 to 2559; plant 70 gets x = 2590 % 2560 = 30.
        // As 37 and 2560 share no factor, no two of the 1,500 have the same x.
        for (int i = 0; i < kPlants; ++i)
            objects.plants.push_back(
                test::placedRecord({float(37 * i % 2560), float(53 * i % 2560), 60}, kTree, float(i % 360)));
        folder.objects(objects);
        // Lots start at x = 20, 40 up to 240, further apart than their width of 3, and go through
        // all four rotations.
        for (int lot = 1; lot <= kLots; ++lot)
            folder.lot({.number = std::uint32_t(lot),
                        .x = std::uint32_t(20 * lot),
                        .y = 40,
                        .width = 3,
                        .depth = 3,
                        .rotation = std::uint8_t(lot % 4),
                        .elevation = 60});
        folder.write();
        const test::ImposterPackage imposter = lotImposter();
        const std::map<std::string, scene::Image> pages = cachePages();
        for (int lot = 1; lot <= kLots; ++lot) {
            const fs::path package = folder.lotPackage(std::uint32_t(lot));
            // The package must be written before its cache, because the cache key is taken from
            // that package. The dereference relies on a key coming back.
            imposter.write(package);
            if (!scene::writeImposterCache(scene::imposterCacheFile(cacheFolder, package),
                                           *scene::imposterCacheKey(package), pages))
                throw std::runtime_error("could not write a cache");
        }
        // The 0x10 here has to equal the value in the road records above, and the texture name
        // must be one that textures() makes.
        roadNames[scene::roadKey("Temperate", 0x10)] = "road-asphalt";

        // This has unit length: 0.2304 + 0.1296 + 0.64 = 1.
        light.sunDirection = {0.48f, 0.36f, 0.8f};
        light.lookup = {.width = 64, .height = 64, .pixels = std::vector<std::uint8_t>(64 * 64 * 4, 180)};
    }
};

// Built on the first call, which both benchmarks make ahead of their timed loop, so the file
// writing isn't measured. If the constructor throws, the next call tries again.
Inputs& inputs() {
    static Inputs made;
    return made;
}

void NeighborhoodBuild(benchmark::State& state) {
    Inputs& in = inputs();
    for (auto _ : state) {
        // A new builder per iteration keeps instances from piling up; the assets, by contrast, are
        // shared by all iterations.
        scene::SceneBuilder builder{.assets = *in.assets};
        scene::NeighborhoodSceneStats stats = scene::addNeighborhood(builder, in.folder.folder, in.rules, in.light,
                                                                     in.roadNames, 0, in.types, 7, in.cacheFolder);
        // all_of is true for an empty list, so the lot count has to be checked beside it.
        const bool allCached = std::all_of(stats.imposterLots.begin(), stats.imposterLots.end(),
                                           [](const auto& lot) { return lot.cacheRead; });
        // A wrong build is reported as an error instead of a time, since skipped work would look
        // like a fast result.
        if (stats.imposterLotCount != kLots || !allCached || stats.plantsPlaced != kPlants ||
            builder.scene.paintedTerrain->roadQuads.size() != kRoads ||
            builder.scene.paintedTerrain->paintTextures.size() != 3 || !in.assets->problems.empty())
            state.SkipWithError("the neighborhood built wrong");
        benchmark::DoNotOptimize(builder.scene.instances.data());
    }
}

// The floor under the build: its inputs read and parsed, and one byte written a vertex.
void NeighborhoodInputsPlain(benchmark::State& state) {
    Inputs& in = inputs();
    for (auto _ : state) {
        // Opened inside the loop so that reading the package's index is part of the floor.
        dbpf::Package package(in.folder.folder / (in.folder.name + "_Neighborhood.package"));
        std::optional<nhood::Terrain> terrain;
        nhood::Objects objects;
        std::vector<nhood::LotDescription> lots;
        for (const dbpf::IndexEntry& entry : package.entries) {
            if (entry.key.type == nhood::kTerrainType) terrain = nhood::parseTerrain(package.read(entry));
            if (entry.key.type == nhood::kObjectsType) objects = nhood::parseObjects(package.read(entry));
            if (entry.key.type == nhood::kLotDescriptionType)
                lots.push_back(nhood::parseLotDescription(package.read(entry)));
        }
        std::size_t pages = 0;
        for (const nhood::LotDescription& lot : lots) {
            const fs::path file = in.folder.lotPackage(lot.lotNumber);
            const auto read = scene::readImposterCache(scene::imposterCacheFile(in.cacheFolder, file),
                                                       *scene::imposterCacheKey(file));
            // A cache that can't be read adds 0, which leaves the total short of 12 * 6 = 72 and
            // trips the check below.
            pages += read ? read->size() : 0;
        }
        // Rows are 512 bytes apart though the terrain is only 257 wide; the last vertex lands at
        // 256 * 512 + 256, well inside. Allocating and clearing the buffer is timed too.
        std::vector<std::uint8_t> blend(std::size_t(512) * 512, 0);
        for (std::uint32_t y = 0; y < terrain->height; ++y)
            for (std::uint32_t x = 0; x < terrain->width; ++x)
                blend[std::size_t(y) * 512 + x] = std::uint8_t(terrain->heights[std::size_t(y) * terrain->width + x]);
        if (pages != kLots * kPages.size() || objects.plants.size() != kPlants)
            state.SkipWithError("the inputs read wrong");
        benchmark::DoNotOptimize(blend.data());
    }
}

BENCHMARK(NeighborhoodBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(NeighborhoodInputsPlain)->Unit(benchmark::kMillisecond);

} // namespace
