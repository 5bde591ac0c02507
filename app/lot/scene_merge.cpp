/*
 * Merges one scene into another by moving the source's lists onto the end of the target's and
 * rewriting the indices that link them. The sizes the target had beforehand become the offsets for
 * lists appended whole, while images go through a map, since some may already be in the target.
 * Geometry, lights and walls are multiplied into the placement on the way. Single parts such as
 * light maps or the sun shadow move over when the target has none. appendScene at the end runs the
 * steps in an order that later ones depend on.
 */
#include "app/lot/scene_merge.h"

#include "scene/lighting/object_lights.h"
#include "scene/shadows/object_shadow_picture.h"

#include <cmath>
#include <cstddef>
#include <iterator>
#include <memory>
#include <numeric>
#include <utility>

namespace app {

namespace {

using wrn::scene::Scene;
using wrn::scene::Transform;

// The target's list sizes before anything of the source is added: where the source's first entry of each lands.
struct Starts {
    std::size_t lightings = 0;
    std::size_t materials = 0;
    std::size_t meshes = 0;
    std::size_t instances = 0;
    std::size_t walls = 0;
    std::size_t envCubes = 0;
};

// Has to run before the first append. Taken later, the sizes would already count source entries
// and every shifted index would land too far along.
Starts startsOf(const Scene& target) {
    return {target.lightings.size(), target.materials.size(), target.meshes.size(),
            target.instances.size(), target.walls.size(),     target.envCubes.size()};
}

// Negative means "none" and stays as it is: with 40 meshes in the target, source mesh 2 becomes
// 42, but -1 remains -1.
int grown(int index, std::size_t by) { return index >= 0 ? index + int(by) : index; }

// For images, which don't land at one fixed offset. A negative index, or one past the map, comes
// back as -1.
int mapped(int index, const std::vector<int>& map) {
    return index < 0 || std::size_t(index) >= map.size() ? -1 : map[std::size_t(index)];
}

template <typename T> void moveAppend(std::vector<T>& to, std::vector<T>& from) {
    // An empty target takes over the whole buffer. Otherwise the elements are moved one by one and
    // `from` keeps its length with moved-from entries, so its size tells nothing reliable after
    // this call.
    if (to.empty()) {
        to = std::move(from);
        return;
    }
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// Compares exactly, without tolerance. A matrix off by mere rounding counts as a real placement
// and takes the longer path in the callers.
bool isIdentity(const Transform& transform) { return transform.m == Transform{}.m; }

// Source image i lands at map[i]: an image the target already has, or the end of the target's images.
std::vector<int> appendImages(Scene& target, std::vector<wrn::scene::Image>& images, const std::vector<int>* given) {
    std::vector<int> map(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // A given list shorter than the source's images is fine: the entries it lacks count as -1
        // and those images are appended. With 10 target images, 2 source images and a given list
        // of {3}, the map becomes {3, 10}.
        const int entry = given && i < given->size() ? (*given)[i] : -1;
        if (entry >= 0 && std::size_t(entry) < target.images.size()) {
            map[i] = entry;
            continue;
        }
        map[i] = int(target.images.size());
        target.images.push_back(std::move(images[i]));
    }
    return map;
}

void appendMaterials(Scene& target, Scene& source, const std::vector<int>& images, const Starts& starts) {
    for (wrn::scene::Material& material : source.materials) {
        // Every image index of a material has to be listed here; one left out would go on using
        // the source's numbering and show some other image of the target.
        for (int* index : {&material.texture, &material.cutout, &material.detailTexture, &material.normalMap,
                           &material.causticsTexture, &material.waterNormalMaps[0], &material.waterNormalMaps[1]})
            *index = mapped(*index, images);
        // Environment cubes are appended whole and never shared, so a plain shift is enough here.
        material.envCube = grown(material.envCube, starts.envCubes);
    }
    moveAppend(target.materials, source.materials);
}

// Relies on the source's materials being appended whole and in order, so that one offset fits
// every primitive.
void appendMeshes(Scene& target, Scene& source, const Starts& starts) {
    for (wrn::scene::Mesh& mesh : source.meshes)
        for (wrn::scene::Primitive& primitive : mesh.primitives)
            primitive.material = grown(primitive.material, starts.materials);
    moveAppend(target.meshes, source.meshes);
}

void shiftInstance(wrn::scene::Instance& instance, const std::vector<int>& images, const Starts& starts,
                   const Transform& transform) {
    instance.mesh = grown(instance.mesh, starts.meshes);
    instance.shadowMesh = grown(instance.shadowMesh, starts.meshes);
    instance.lightMap = mapped(instance.lightMap, images);
    instance.lightMapSecond = mapped(instance.lightMapSecond, images);
    // The right-hand transform applies first: the instance's own place within the source, then the
    // source's place in the target.
    instance.transform = transform * instance.transform;
    // Every entry moves, negative ones too, as the wall records are always named by a valid index.
    for (int& wall : instance.wallRecords)
        wall += int(starts.walls);
    instance.lighting = grown(instance.lighting, starts.lightings);
    for (int& lighting : instance.primitiveLightings)
        lighting = grown(lighting, starts.lightings);
}

void appendInstances(Scene& target, Scene& source, const std::vector<int>& images, const Starts& starts,
                     const Transform& transform) {
    for (wrn::scene::Instance& instance : source.instances)
        shiftInstance(instance, images, starts, transform);
    moveAppend(target.instances, source.instances);
}

// Skinned and held parts name their instances by index, shifted without a check for "none", so
// each has to hold a valid source index.
void appendActors(Scene& target, Scene& source, const Starts& starts, const Transform& transform) {
    for (wrn::scene::Actor& actor : source.actors) {
        actor.world = transform * actor.world;
        actor.root = transform * actor.root;
        for (wrn::scene::Actor::Skinned& skinned : actor.skinned)
            skinned.instance += starts.instances;
        for (wrn::scene::Actor::Held& held : actor.held)
            held.instance += starts.instances;
    }
    moveAppend(target.actors, source.actors);
}

void appendPlacedObjects(Scene& target, Scene& source, const Starts& starts, const Transform& transform) {
    for (wrn::scene::PlacedObject& placed : source.placedObjects) {
        placed.instance += int(starts.instances);
        placed.transform = transform * placed.transform;
    }
    moveAppend(target.placedObjects, source.placedObjects);
}

template <typename F> void takeIfMissing(F& target, F& source) {
    if (!target && source) target = std::move(source);
}

// Each query is decided by itself, so a target can keep its own heightAt and still take the
// source's standHeight.
void takeQueries(Scene& target, Scene& source) {
    takeIfMissing(target.heightAt, source.heightAt);
    takeIfMissing(target.standHeight, source.standHeight);
    takeIfMissing(target.floorHeight, source.floorHeight);
}

// The camera and the lot's bounds read the ground storey and the lot's size from the merged scene.
void takeLevels(Scene& target, Scene& source) {
    // A ground level of zero or less counts as not set. The top level goes with it, so both come
    // from the same scene.
    if (target.groundLevel <= 0) {
        target.groundLevel = source.groundLevel;
        target.topLevel = source.topLevel;
    }
    if (target.lotSize == std::array<float, 2>{}) target.lotSize = source.lotSize;
    if (target.drawnGround.heights.empty()) target.drawnGround = std::move(source.drawnGround);
}

void takeLightMaps(Scene& target, Scene& source, const std::vector<int>& images) {
    if (!source.lightMaps || target.lightMaps) return;
    // The maps are moved first and renumbered in place inside the target, through the same image
    // map as the instances' light map indices, which keeps the two in agreement.
    wrn::scene::LightMaps& maps = target.lightMaps.emplace(std::move(*source.lightMaps));
    for (int& index : maps.floorImages)
        index = mapped(index, images);
    for (int& index : maps.incidenceImages)
        index = mapped(index, images);
    for (int* index : {&maps.wallImage, &maps.wallIncidenceImage, &maps.groundImage})
        *index = mapped(*index, images);
}

void appendLightings(Scene& target, Scene& source, const Transform& transform) {
    if (source.lighting && !target.lighting) {
        target.lighting = std::move(source.lighting);
        wrn::scene::objectlights::placeLights(*target.lighting, transform);
    }
    // Unlike the single lighting above, these are appended even when the target has its own,
    // because the instances' lighting indices were shifted to point at them.
    for (wrn::scene::ObjectLighting& lighting : source.lightings)
        wrn::scene::objectlights::placeLights(lighting, transform);
    moveAppend(target.lightings, source.lightings);
}

// The bounce record maps world points to the lot; once the lot sits at `transform` a world point first goes back.
std::shared_ptr<const wrn::scene::LitGround> placedLitGround(std::shared_ptr<const wrn::scene::LitGround> ground,
                                                             const Transform& transform) {
    if (!ground || isIdentity(transform)) return ground;
    // The record is shared and const, so a copy is changed and other holders keep theirs unmoved.
    auto moved = std::make_shared<wrn::scene::LitGround>(*ground);
    // For a lot moved 100 along x, the world point x = 105 first goes back to 5, and the record's
    // own transform then maps that as before.
    moved->transform = ground->transform * transform.rigidInverse();
    return moved;
}

// The layout is worked out for the merged scene with the lot's own sun, the lot placed by `transform`.
void takeShadow(Scene& target, Scene& source, const Transform& transform) {
    if (source.sunShadow && !target.sunShadow) {
        // Copied before the target's direction is turned below, as the layout takes the unplaced
        // sun together with the transform.
        const std::array<float, 3> lotSun = source.sunShadow->direction;
        target.sunShadow = source.sunShadow;
        transform.apply(target.sunShadow->direction.data(), false);
        // The source's layout only tells that one is wanted; a new one is computed from the
        // target, which by now holds the source's meshes and instances.
        if (source.shadowLayout)
            target.shadowLayout = std::make_shared<const wrn::scene::objectshadow::Layout>(
                wrn::scene::objectshadow::layout(target, lotSun, transform));
    }
    if (source.litGround && !target.litGround)
        target.litGround = placedLitGround(std::move(source.litGround), transform);
}

void takeThingLights(Scene& target, Scene& source, const Transform& transform) {
    if (target.thingLights || !source.thingLights) return;
    target.thingLights = isIdentity(transform)
                             ? std::move(source.thingLights)
                             : wrn::scene::objectlights::placedThingLights(std::move(source.thingLights), transform);
}

// Wall ends are flat points: they go through the placement at height 0, and only x and y are kept.
void appendWalls(Scene& target, Scene& source, const Transform& transform) {
    for (wrn::scene::WallInfo& wall : source.walls)
        for (std::array<float, 2>* point : {&wall.start, &wall.end}) {
            std::array<float, 3> p{(*point)[0], (*point)[1], 0};
            transform.apply(p.data(), true);
            *point = {p[0], p[1]};
        }
    moveAppend(target.walls, source.walls);
}

// Index lists naming source part i as i + start, for the shared records' own remapping.
std::vector<int> shifted(std::size_t count, std::size_t start) {
    // Three parts starting at 5 give {5, 6, 7}.
    std::vector<int> moves(count);
    std::iota(moves.begin(), moves.end(), int(start));
    return moves;
}

// The counts come in as arguments because the source's mesh and instance lists have been moved
// away by now. The ground is renumbered by meshes, the walls by instances.
void takeLotShapes(Scene& target, const Scene& source, const Starts& starts, std::size_t sourceMeshes,
                   std::size_t sourceInstances, const Transform& transform) {
    if (source.lotGround && !target.lotGround)
        target.lotGround = std::make_shared<const wrn::scene::LotGround>(
            source.lotGround->remapped(shifted(sourceMeshes, starts.meshes)));
    if (source.lotWalls && !target.lotWalls) {
        wrn::scene::LotWalls walls = source.lotWalls->remapped(shifted(sourceInstances, starts.instances));
        // The same shift the instances' wall records got, so both still name the same walls.
        walls.firstWallRecord += int(starts.walls);
        walls.place = transform * walls.place;
        target.lotWalls = std::make_shared<const wrn::scene::LotWalls>(std::move(walls));
    }
}

} // namespace

void appendScene(Scene& target, Scene source, const Transform& transform, const std::vector<int>* imageMap) {
    const Starts starts = startsOf(target);
    // Both counts are read before the lists are moved, for takeLotShapes at the end.
    const std::size_t sourceMeshes = source.meshes.size();
    const std::size_t sourceInstances = source.instances.size();
    moveAppend(target.envCubes, source.envCubes);
    // Comes before materials, instances and light maps, which all translate their image indices
    // through this map.
    const std::vector<int> images = appendImages(target, source.images, imageMap);
    appendMaterials(target, source, images, starts);
    appendMeshes(target, source, starts);
    appendInstances(target, source, images, starts, transform);
    appendActors(target, source, starts, transform);
    appendPlacedObjects(target, source, starts, transform);
    takeQueries(target, source);
    takeLevels(target, source);
    takeLightMaps(target, source, images);
    appendLightings(target, source, transform);
    takeIfMissing(target.thingSun, source.thingSun);
    takeIfMissing(target.roomAt, source.roomAt);
    takeShadow(target, source, transform);
    takeThingLights(target, source, transform);
    appendWalls(target, source, transform);
    takeLotShapes(target, source, starts, sourceMeshes, sourceInstances, transform);
}

} // namespace app
