/*
 * Swaps freshly rebuilt floor, ceiling and storey grid parts into the scene on show. Old parts are
 * gathered as candidates, and each new part takes the slots of one with the same name and level or
 * is appended. Candidates left over have their meshes emptied. The rebuilt scene is used up, as
 * its meshes and instances are moved out, and the returned uploads list the slots that changed.
 */
#include "app/tools/rebuilt_floors.h"

#include <cstddef>
#include <string_view>
#include <utility>

namespace app {
namespace {

using wrn::scene::Instance;
using wrn::scene::Part;
using wrn::scene::Scene;

// Both the part kind and the name must fit, and parts of neighbouring houses or with a lot id are
// refused, so a rebuild leaves those untouched.
bool isFloorPart(const Instance& instance) {
    if (instance.neighbourHouse || instance.hasLotId) return false;
    const std::string_view name = instance.name;
    if (instance.part == Part::kFloor)
        return name == "floors" || name == "ceilings" || name == "floor edges" || name == "stage floors" ||
               name == "wall edge bands";
    if (instance.part == Part::kGridBelow || instance.part == Part::kGridLevel)
        return name == "storey grid" || name == "active storey grid";
    return false;
}

bool validMesh(int mesh, const Scene& scene) { return mesh >= 0 && std::size_t(mesh) < scene.meshes.size(); }

// Holds an index and not a pointer, because appending to the shown instances may move them in
// memory.
struct Candidate {
    std::size_t instance = 0;
    bool taken = false;
};

// An empty set of levels means all levels.
std::vector<Candidate> floorCandidates(const Scene& shown, const std::set<int>& levels) {
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < shown.instances.size(); ++i) {
        const Instance& instance = shown.instances[i];
        if (isFloorPart(instance) && (levels.empty() || levels.contains(instance.level)))
            candidates.push_back({.instance = i});
    }
    return candidates;
}

} // namespace

WallUploads putRebuiltFloors(Scene& shown, Scene& rebuilt, const std::vector<std::string>& imageKeys,
                             ImageIndexByKey& imageIndexByKey, const std::set<int>& levels) {
    WallUploads uploads;
    const std::vector<int> remap = takeMaterials(shown, rebuilt, imageKeys, imageIndexByKey);
    const wrn::scene::Transform place = shown.lotWalls ? shown.lotWalls->place : wrn::scene::Transform{};
    std::vector<Candidate> candidates = floorCandidates(shown, levels);
    for (Instance& instance : rebuilt.instances) {
        if (!isFloorPart(instance) || !validMesh(instance.mesh, rebuilt)) continue;
        wrn::scene::Mesh mesh = std::move(rebuilt.meshes[std::size_t(instance.mesh)]);
        // Material numbers still refer to the rebuilt scene's list, so they go through the remap;
        // one outside it becomes -1.
        for (wrn::scene::Primitive& primitive : mesh.primitives)
            primitive.material = primitive.material >= 0 && std::size_t(primitive.material) < remap.size()
                                     ? remap[std::size_t(primitive.material)]
                                     : -1;
        instance.transform = place * instance.transform;
        Candidate* match = nullptr;
        for (Candidate& candidate : candidates) {
            const Instance& old = shown.instances[candidate.instance];
            // Parts that share a name and level are paired in order, since a taken candidate can't
            // match twice.
            if (!candidate.taken && old.name == instance.name && old.level == instance.level) {
                match = &candidate;
                break;
            }
        }
        // A match without a usable mesh slot is left untaken and the new part is appended instead.
        if (match && validMesh(shown.instances[match->instance].mesh, shown)) {
            match->taken = true;
            const std::size_t slot = std::size_t(shown.instances[match->instance].mesh);
            shown.meshes[slot] = std::move(mesh);
            instance.mesh = int(slot);
            shown.instances[match->instance] = std::move(instance);
            uploads.meshes.push_back(slot);
            uploads.instances.push_back(match->instance);
            continue;
        }
        shown.meshes.push_back(std::move(mesh));
        instance.mesh = int(shown.meshes.size() - 1);
        shown.instances.push_back(std::move(instance));
        uploads.meshes.push_back(shown.meshes.size() - 1);
        uploads.instances.push_back(shown.instances.size() - 1);
    }
    // Emptying the mesh instead of erasing it keeps the indices held by other instances valid.
    // Meshes that are already empty are skipped, so they aren't uploaded again.
    for (const Candidate& candidate : candidates) {
        const int mesh = shown.instances[candidate.instance].mesh;
        if (candidate.taken || !validMesh(mesh, shown) || shown.meshes[std::size_t(mesh)].primitives.empty()) continue;
        shown.meshes[std::size_t(mesh)].primitives = {};
        uploads.meshes.push_back(std::size_t(mesh));
    }
    return uploads;
}

} // namespace app
