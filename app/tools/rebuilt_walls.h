#pragma once

#include "scene/lot/lot_walls.h"
#include "scene/model/scene.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Merging a scene that holds only the lot's rebuilt walls into the lot scene on screen, so that a build change
// sends the renderer only what changed instead of the whole lot again.
namespace app {

// What a walls or floors merge asks the renderer to take again. The lists may hold repeats.
struct WallUploads {
    std::vector<std::size_t> meshes{};    // meshes whose contents changed
    std::vector<std::size_t> instances{}; // instances whose state changed
    std::vector<int> images{};            // images whose pixels changed
};

// The shown scene's pictures by key, as scene indexes: the game's one table of them, which the merges extend.
using ImageIndexByKey = std::map<std::string, std::uint64_t>;

// Whether the object an instance draws stands: true when it stands or the instance is no object's, false when it
// was removed but is still known, none when it is neither live nor among the removed.
using StandingTest = std::function<std::optional<bool>(std::size_t instance)>;

// For each material of `rebuilt`, the shown material to use: the shown one of the same name, else a copy appended
// to `shown` with its pictures carried over and no environment cube; -1 where none. `imageKeys` holds the key of
// each rebuilt image (empty for none); a picture with a key is copied once, then found in `imageIndexByKey`.
std::vector<int> takeMaterials(wrn::scene::Scene& shown, const wrn::scene::Scene& rebuilt,
                               const std::vector<std::string>& imageKeys, ImageIndexByKey& imageIndexByKey);

// Merges the rebuilt walls into the shown scene: unchanged wall meshes are kept, the wall instances are filled in
// place, the lot's wall records replaced, and the cut lists of doors and windows follow the walls that now exist.
// The rebuilt scene's meshes and instances are moved out. Nothing happens unless both scenes hold lot walls.
WallUploads putRebuiltWalls(wrn::scene::Scene& shown, wrn::scene::Scene& rebuilt,
                            const std::vector<std::string>& imageKeys, ImageIndexByKey& imageIndexByKey,
                            const StandingTest& standing);

// Empties the cut-out texts that objects no longer standing made in the walls; a removed object (false) also
// keeps its wall as a gone record, so that bringing it back can cut the hole again. The instances' cut lists stay.
void forgetCutsOfObjectsAway(wrn::scene::Scene& shown, const StandingTest& standing);

// The gone records at least one of whose objects stands, copied whole.
std::vector<wrn::scene::LotWalls::Gone> goneWithObjectsStanding(const wrn::scene::LotWalls& walls,
                                                                const StandingTest& standing);

} // namespace app
