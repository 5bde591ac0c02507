#pragma once

#include "render/interface/renderer.h"
#include "scene/model/scene.h"
#include "scene/model/transform.h"
#include "scene/nhood/painted_terrain.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wrn::scene {
struct Assets;
}

namespace app {

// One neighbour house built off the main thread, handed back whole through its task's future.
struct NeighborBuilt {
    std::int32_t lot = 0;
    wrn::scene::Scene scene{};
    std::vector<std::string> imageNames{}; // per image of the scene, empty for one without a key
    std::vector<int> sharedIndexes{};      // per image: the lot-view image of the same name in the task's table, or -1
    std::unique_ptr<wrn::render::IRenderer::AdditionBase> prepared{};
    std::shared_ptr<wrn::scene::Assets> assets{}; // given back to the worker that built it
    std::uint64_t worker = 0;
    bool failed = false;
    std::string lightState{};
    bool relight = false; // only the light maps of a house already shown are renewed
};

// Everything a house build reads, copied when it starts; the painted terrain is the shown neighborhood's, which
// doesn't change while a lot is shown.
struct NeighborTaskInputs {
    std::filesystem::path install{};
    std::shared_ptr<wrn::scene::Assets> assets{}; // none: the task opens its own
    std::filesystem::path lotFile{};
    std::int32_t lot = 0;
    std::uint64_t worker = 0;
    std::map<std::string, std::uint64_t> sharedImages{};
    const wrn::render::IRenderer* renderer = nullptr; // only when the upload may be prepared on the task's thread
    bool poolStylePonds = false;
    const wrn::scene::PaintedTerrain* paintedTerrain = nullptr;
    wrn::scene::Transform placement{};              // house lot to neighborhood coordinates
    std::vector<std::array<float, 4>> takenTiles{}; // x from, y from, x to, y to: ground another lot keeps
    std::string lightState{};
    bool relight = false;
};

// Builds one house: read, built, lit, joined to the ground around it, trimmed where another lot lies, cut to what
// a full view shows, merged and, with a renderer, prepared. A build that fails comes back with `failed` set.
NeighborBuilt neighborHouseTask(NeighborTaskInputs inputs);

// Per image of `count`: the table's index for its name, else -1.
std::vector<int> sharedImageIndexes(const std::vector<std::string>& names,
                                    const std::map<std::string, std::uint64_t>& table, std::size_t count);

// Drops the triangles of the scene's "terrain" whose centre, placed in the neighborhood, lies strictly inside one of
// the rectangles (x from, y from, x to, y to).
void trimGround(wrn::scene::Scene& scene, const wrn::scene::Transform& placement,
                const std::vector<std::array<float, 4>>& taken);

// Walls the gap between the house lot's own ground edge and the neighborhood terrain below it, both faces.
void closeGroundEdge(wrn::scene::Scene& scene, const wrn::scene::PaintedTerrain& terrain,
                     const wrn::scene::Transform& placement);

// The neighborhood terrain's height at a world point; 0 on a terrain without a usable grid.
float paintedGroundHeight(const wrn::scene::PaintedTerrain& terrain, float x, float y);

} // namespace app
