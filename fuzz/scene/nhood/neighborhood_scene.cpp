/*
 * Splits the input into three pieces, puts the first two on disk as packages and parses the third
 * as text, then has the scene builder make a neighborhood of them. The install, its assets and the
 * folder live in one static object that successive inputs share, while the package files are
 * replaced before each build. A runtime error ends the run quietly; otherwise the finished scene
 * goes through the shared reference check first and then, if it has a painted terrain, through the
 * terrain checks here.
 */
#include "scene/nhood/neighborhood_scene.h"
#include "formats/nhood/nhood_paint_rules.h"
#include "scene/builder/scene_builder.h"
#include "scene/imposter/imposter_reading.h"
#include "support/lot_scene_install.h"
#include "support/scene_check.h"

#include "fuzz_target.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

// The input as three pieces: a neighborhood package, the package of its lot 1 (an imposter) and the paint rules'
// text. The neighborhood is built over one small install: it returns or throws a runtime error, and what it adds
// holds together: the scene's references, the painted terrain's per-vertex and per-cell lists, and the road and
// imposter parts' pictures.
namespace {

namespace fs = std::filesystem;

// Members initialize in declaration order: the assets open from the install above them, and the
// folder's path needs the root. The process id keeps fuzzers running side by side out of one
// another's files.
struct NeighborhoodProcess {
    wrn::test::LotSceneInstall files;
    std::unique_ptr<wrn::scene::Assets> assets = files.open();
    fs::path root = fs::temp_directory_path() / ("wrn-fuzz-neighborhood_scene-" + std::to_string(getpid()));
    fs::path folder = root / "N001"; // the package takes the folder's name

    NeighborhoodProcess() { fs::create_directories(folder / "Lots"); }
    // The error code overload keeps a failed removal from throwing out of the destructor.
    ~NeighborhoodProcess() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

// An empty piece leaves no file, so the build also meets missing packages. Removing first keeps
// the previous input's package from standing in for it.
void writeOrRemove(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::error_code ignored;
    fs::remove(file, ignored);
    if (bytes.empty()) return;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// For 5 by 4 vertices this wants 20 heights, 60 normals or none, and 12 hidden cells or none.
void checkTerrain(const wrn::scene::PaintedTerrain& terrain) {
    const std::size_t vertices = std::size_t(terrain.width) * terrain.height;
    wrn::fuzz::require(terrain.heights.size() == vertices, "the terrain's heights aren't one a vertex");
    wrn::fuzz::require(terrain.normals.empty() || terrain.normals.size() == 3 * vertices,
                       "the terrain's normals aren't three a vertex");
    // Without the test for 0, one less than an empty side would turn into a huge size_t.
    const std::size_t cells =
        terrain.width > 0 && terrain.height > 0 ? std::size_t(terrain.width - 1) * (terrain.height - 1) : 0;
    wrn::fuzz::require(terrain.hiddenCells.empty() || terrain.hiddenCells.size() == cells,
                       "the hidden cells aren't one a cell");
    for (const wrn::scene::PaintedTerrain::RoadQuad& quad : terrain.roadQuads)
        wrn::fuzz::require(quad.layer < terrain.roadTextures.size(), "a road quad names a missing texture");
    for (const wrn::scene::PaintedTerrain::ImposterPart& part : terrain.imposterParts) {
        wrn::fuzz::require(part.image < terrain.imposterImages.size(), "an imposter part names a missing picture");
        // A negative index means no light map, so the sign is tested before the cast.
        wrn::fuzz::require(part.secondImage < 0 || std::size_t(part.secondImage) < terrain.imposterImages.size(),
                           "an imposter part names a missing light map");
        // The division rounds down, so an index to a partly stored last vertex fails too.
        const std::size_t count = part.vertices.size() / wrn::scene::kFloatsPerImposterVertex;
        for (std::uint32_t index : part.indices)
            wrn::fuzz::require(index < count, "an imposter index points past its vertices");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static NeighborhoodProcess process;
    const std::vector<std::vector<std::uint8_t>> pieces = wrn::fuzz::lengthPrefixedPieces({data, size}, 3);
    writeOrRemove(process.folder / "N001_Neighborhood.package", pieces[0]);
    writeOrRemove(process.folder / "Lots" / "N001_Lot1.package", pieces[1]);
    // Parsed outside the try: an exception from the rules' text isn't accepted as a refusal.
    const wrn::nhood::PaintRules rules =
        wrn::nhood::parsePaintRules({reinterpret_cast<const char*>(pieces[2].data()), pieces[2].size()});
    wrn::scene::SceneBuilder builder{.assets = *process.assets};
    try {
        wrn::scene::addNeighborhood(builder, process.folder, rules, {},
                                    {{"neighborhood-roads-Temperate-00000001", "lottexture-grass"}}, 0.5f, {}, 7, {});
    } catch (const std::runtime_error&) {
        return 0;
    }
    const std::vector<std::string> faults = wrn::test::checkScene(builder.scene);
    // Printed because the message below is the same whatever the fault.
    if (!faults.empty()) std::fprintf(stderr, "fuzz: %s\n", faults.front().c_str());
    wrn::fuzz::require(faults.empty(), "the neighborhood scene's references don't hold");
    if (builder.scene.paintedTerrain) checkTerrain(*builder.scene.paintedTerrain);
    return 0;
}
