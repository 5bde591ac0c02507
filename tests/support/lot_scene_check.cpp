/*
 * Checks a finished lot scene for references that lead nowhere and gathers a sentence for each
 * fault. checkLotScene starts from the list checkScene returns, then passes that same list through
 * one check for each part of the scene, and the checks only append to it. The scene is never
 * changed. A check tests an index before it uses it to look something up, so no check relies on an
 * earlier one having passed, and one run can report faults from several parts at once.
 */
#include "support/lot_scene_check.h"

#include "support/scene_check.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <fmt/format.h>
#include <set>
#include <string_view>

namespace wrn::test {

namespace {

using Faults = std::vector<std::string>;

// Valid indexes run from 0 to count - 1, so an empty list accepts none. Signed indexes use this
// overload, where a negative one fails before the cast to an unsigned type.
bool within(int index, std::size_t count) { return index >= 0 && static_cast<std::size_t>(index) < count; }
bool within(std::uint64_t index, std::size_t count) { return index < count; }

// -1 names no picture; anything else must name one.
void checkPicture(Faults& faults, const scene::Scene& scene, const std::string& where, std::string_view what,
                  int index) {
    // With 3 images, -1, 0, 1 and 2 pass, while 3 and -2 are reported. Only -1 stands for none
    // here, unlike checkJoint, which lets any negative number through.
    if (index != -1 && !within(index, scene.images.size()))
        faults.push_back(fmt::format("{}: {} {} past {} images", where, what, index, scene.images.size()));
}

std::string keyText(const scene::LightMaps::FaceKey& key) {
    return fmt::format("({}, {}, {}, {}, {})", key[0], key[1], key[2], key[3], key[4]);
}

void checkNormals(Faults& faults, const scene::Scene& scene) {
    for (std::size_t m = 0; m < scene.meshes.size(); ++m) {
        const scene::Mesh& mesh = scene.meshes[m];
        for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
            const std::vector<float>& normals = mesh.primitives[p].normals;
            // Stops at the first NaN or infinity, so a primitive adds at most one fault however
            // many floats are bad. The number reported is a position in the flat float list: at
            // three floats a normal, float 7 is the y of the third normal.
            auto bad = std::find_if(normals.begin(), normals.end(), [](float v) { return !std::isfinite(v); });
            if (bad != normals.end())
                faults.push_back(fmt::format("mesh {} ({}) primitive {}: normal float {} is not finite", m, mesh.name,
                                             p, bad - normals.begin()));
        }
    }
}

void checkInstances(Faults& faults, const scene::Scene& scene) {
    for (std::size_t i = 0; i < scene.instances.size(); ++i) {
        const scene::Instance& instance = scene.instances[i];
        const std::string where = fmt::format("instance {} ({})", i, instance.name);
        for (int record : instance.wallRecords)
            if (!within(record, scene.walls.size()))
                faults.push_back(
                    fmt::format("{}: wall record {} past {} wall records", where, record, scene.walls.size()));
        checkPicture(faults, scene, where, "light map", instance.lightMap);
        checkPicture(faults, scene, where, "second light map", instance.lightMapSecond);
    }
}

void checkLightMaps(Faults& faults, const scene::Scene& scene) {
    // Light maps are optional, and a scene without them has nothing to check here.
    if (!scene.lightMaps) return;
    const scene::LightMaps& maps = *scene.lightMaps;
    const std::string where = "light maps";
    for (int index : maps.floorImages)
        checkPicture(faults, scene, where, "floor picture", index);
    for (int index : maps.incidenceImages)
        checkPicture(faults, scene, where, "floor incidence picture", index);
    if (maps.floorImages.size() != maps.incidenceImages.size())
        faults.push_back(fmt::format("light maps: {} floor pictures but {} incidence pictures", maps.floorImages.size(),
                                     maps.incidenceImages.size()));
    checkPicture(faults, scene, where, "wall picture", maps.wallImage);
    checkPicture(faults, scene, where, "wall incidence picture", maps.wallIncidenceImage);
    checkPicture(faults, scene, where, "ground picture", maps.groundImage);
    // The picture pointer stays null when the index is -1 or out of range. Every cell in wallRects
    // is then reported, since a cell can't lie inside a picture that isn't there.
    const bool wallPicture = within(maps.wallImage, scene.images.size());
    const scene::Image* picture = wallPicture ? &scene.images[std::size_t(maps.wallImage)] : nullptr;
    for (const auto& [key, cell] : maps.wallRects) {
        // Cells are half-open: x1 and y1 lie one past the last pixel. In a picture 64 wide, x from
        // 60 to 64 fits, 60 to 65 sticks out, and 60 to 60 is empty and also a fault. The null
        // test comes first because the later terms read the picture, and the lower bounds come
        // before the casts so that no negative number reaches them.
        const bool inside = picture && cell.x0 >= 0 && cell.y0 >= 0 && cell.x0 < cell.x1 && cell.y0 < cell.y1 &&
                            std::uint32_t(cell.x1) <= picture->width && std::uint32_t(cell.y1) <= picture->height;
        if (!inside)
            faults.push_back(fmt::format("light maps: wall cell {} ({}, {}, {}, {}) outside the wall picture",
                                         keyText(key), cell.x0, cell.y0, cell.x1, cell.y1));
    }
    // An outdoor wall is only a key into wallRects, so its face must have a cell there.
    for (const scene::LightMaps::FaceKey& key : maps.outdoorWalls)
        if (!maps.wallRects.contains(key))
            faults.push_back(fmt::format("light maps: outdoor wall {} has no cell", keyText(key)));
}

void checkInstanceList(Faults& faults, const scene::Scene& scene, const std::string& where,
                       const std::vector<std::size_t>& instances) {
    for (std::size_t instance : instances)
        if (instance >= scene.instances.size())
            faults.push_back(fmt::format("{}: instance {} past {} instances", where, instance, scene.instances.size()));
}

void checkLotWalls(Faults& faults, const scene::Scene& scene) {
    if (!scene.lotWalls) return;
    const scene::LotWalls& kept = *scene.lotWalls;
    checkInstanceList(faults, scene, "lot walls", kept.instances);
    for (const scene::LotWalls::Gone& gone : kept.gone)
        checkInstanceList(faults, scene, "lot walls' gone wall", gone.instances);
    // The kept walls own a run of scene.walls starting at firstWallRecord: from 4 on, 3 walls need
    // at least 7 records. The sign is tested before the cast because -1 would wrap round, and -1
    // plus 3 walls would come out as 2 and pass. With no kept walls the start isn't looked at.
    if (!kept.walls.empty() &&
        (kept.firstWallRecord < 0 || std::size_t(kept.firstWallRecord) + kept.walls.size() > scene.walls.size()))
        faults.push_back(fmt::format("lot walls: records {} on for {} walls past {} wall records", kept.firstWallRecord,
                                     kept.walls.size(), scene.walls.size()));
    // Ceilings name roofs by bare pointer, while kept.roofs holds the owning ones. Comparing
    // addresses shows that each roof a ceiling names is kept alive by the walls themselves. Null
    // is tested separately below, since a null owner would put null in this set.
    std::set<const scene::RoofShape*> owned;
    for (const std::shared_ptr<const scene::RoofShape>& roof : kept.roofs)
        owned.insert(roof.get());
    for (std::size_t w = 0; w < kept.walls.size(); ++w)
        for (const scene::RoofShape* roof : kept.walls[w].ceiling.roofs)
            if (!roof || !owned.contains(roof))
                faults.push_back(fmt::format("lot walls: wall {}'s ceiling names a roof the walls don't keep", w));
}

void checkLotGround(Faults& faults, const scene::Scene& scene) {
    if (!scene.lotGround) return;
    for (int mesh : scene.lotGround->meshes)
        if (!within(mesh, scene.meshes.size()))
            faults.push_back(fmt::format("lot ground: mesh {} past {} meshes", mesh, scene.meshes.size()));
}

// A joint of the actor's rig, or negative for none.
void checkJoint(Faults& faults, const std::string& where, std::string_view what, int joint, std::size_t joints) {
    // Any negative joint means none and passes.
    if (joint >= 0 && std::size_t(joint) >= joints)
        faults.push_back(fmt::format("{}: {} joint {} past {} rig joints", where, what, joint, joints));
}

void checkActor(Faults& faults, const scene::Scene& scene, const scene::Actor& actor, const std::string& where) {
    // An actor without a rig counts as having no joints, so any joint it names from 0 up is a
    // fault.
    const std::size_t joints = actor.rig ? actor.rig->nodes.size() : 0;
    for (const scene::Actor::Skinned& skinned : actor.skinned) {
        if (!within(skinned.instance, scene.instances.size())) {
            faults.push_back(fmt::format("{}: skinned instance {} past {} instances", where, skinned.instance,
                                         scene.instances.size()));
            // The checks below look the instance up, so a bad index has to end this entry here.
            continue;
        }
        const scene::Instance& instance = scene.instances[skinned.instance];
        // Nodes pair one to one with the mesh's skin joints, so the counts must agree. If the
        // instance's mesh index is itself out of range there is no count to compare, but the nodes
        // are still checked against the rig.
        if (within(instance.mesh, scene.meshes.size())) {
            const std::size_t skinJoints = scene.meshes[std::size_t(instance.mesh)].joints.size();
            if (skinned.nodes.size() != skinJoints)
                faults.push_back(fmt::format("{}: skinned instance {} has {} nodes for {} skin joints", where,
                                             skinned.instance, skinned.nodes.size(), skinJoints));
        }
        for (int node : skinned.nodes)
            checkJoint(faults, where, "skin", node, joints);
    }
    for (const scene::Actor::Held& held : actor.held) {
        if (!within(held.instance, scene.instances.size()))
            faults.push_back(
                fmt::format("{}: held instance {} past {} instances", where, held.instance, scene.instances.size()));
        checkJoint(faults, where, "holding", held.joint, joints);
    }
    for (int slot : actor.slots)
        checkJoint(faults, where, "slot", slot, joints);
    // Faults from this list read the same as those from the slots above.
    for (int slot : actor.typeFourSlots)
        checkJoint(faults, where, "slot", slot, joints);
}

// Both lists get the same checks; the label tells which list a faulty actor is in.
void checkActors(Faults& faults, const scene::Scene& scene) {
    for (std::size_t a = 0; a < scene.actors.size(); ++a)
        checkActor(faults, scene, scene.actors[a], fmt::format("actor {} ({})", a, scene.actors[a].id));
    for (std::size_t a = 0; a < scene.objectActors.size(); ++a)
        checkActor(faults, scene, scene.objectActors[a],
                   fmt::format("object actor {} ({})", a, scene.objectActors[a].id));
}

void checkPlacedObjects(Faults& faults, const scene::Scene& scene) {
    for (std::size_t k = 0; k < scene.placedObjects.size(); ++k) {
        const scene::PlacedObject& placed = scene.placedObjects[k];
        const std::string where = fmt::format("placed object {} ({})", k, placed.objectId);
        // The object ids are compared only once the instance index is known to be good. A valid
        // index can still be wrong, when it leads to an instance that draws another object.
        if (!within(placed.instance, scene.instances.size()))
            faults.push_back(
                fmt::format("{}: instance {} past {} instances", where, placed.instance, scene.instances.size()));
        else if (scene.instances[std::size_t(placed.instance)].objectId != placed.objectId)
            faults.push_back(fmt::format("{}: instance {} draws object {}", where, placed.instance,
                                         scene.instances[std::size_t(placed.instance)].objectId));
    }
}

} // namespace

std::vector<std::string> checkLotScene(const scene::Scene& scene) {
    Faults faults = checkScene(scene);
    checkNormals(faults, scene);
    checkInstances(faults, scene);
    checkLightMaps(faults, scene);
    checkLotWalls(faults, scene);
    checkLotGround(faults, scene);
    checkActors(faults, scene);
    checkPlacedObjects(faults, scene);
    return faults;
}

} // namespace wrn::test
