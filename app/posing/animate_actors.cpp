/*
 * Poses the scene's actors into the caller's pose each frame and passes the result to the
 * renderer, one kind of data at a time. The posing has to come first, since the hand-over loops
 * and the shadows all read what it left in the pose. The shadows come last: zoraShadows copies the
 * scene-wide sun values, then asks casterOf about each posed actor.
 */
#include "app/posing/animate_actors.h"

#include "scene/bounce/lit_ground.h"
#include "scene/bounce/zora_balls.h"
#include "scene/lighting/object_lights.h"

#include <optional>

namespace app {
namespace {

using wrn::scene::Actor;
using wrn::scene::Scene;
using wrn::scene::Transform;

// The caster of one posed actor, or none for an actor that casts no shadow.
std::optional<wrn::render::ShadowCaster> casterOf(const Scene& scene, std::uint64_t index,
                                                  const std::vector<Transform>& posed) {
    if (index >= scene.actors.size()) return std::nullopt;
    const Actor& actor = scene.actors[index];
    if (!actor.rig || actor.skinned.empty() || actor.skinned.front().instance >= scene.instances.size())
        return std::nullopt;
    const int root = actor.rig->find("root_trans");
    // The index is negative when the rig lacks the joint, and the pose may hold fewer joints than
    // the rig; either way the actor gets no caster, so posed isn't read outside its range.
    if (root < 0 || static_cast<std::size_t>(root) >= posed.size()) return std::nullopt;

    // The actor's placement in the frame of its root.
    const Transform placed = actor.root.rigidInverse() * actor.world;
    // Levels count from the scene's ground level, storeys from 0. With ground level -1 and an
    // instance on level 0, lightStorey is given 1; if it answers 1, the caster's storey is -1 + 1
    // = 0 again.
    const int firstLevel = scene.instances[actor.skinned.front().instance].level;
    const int storey = wrn::scene::objectlights::lightStorey(scene.heightAt, placed, firstLevel - scene.groundLevel);

    wrn::render::ShadowCaster caster;
    caster.instances.reserve(actor.skinned.size());
    for (const Actor::Skinned& skinned : actor.skinned)
        caster.instances.push_back(skinned.instance);
    // The posed root joint is used, not just the actor's placement, so the shadow follows an
    // animation that moves the body away from its origin.
    const Transform rootJoint = actor.world * posed[static_cast<std::size_t>(root)];
    caster.position = {rootJoint.m[3], rootJoint.m[7], rootJoint.m[11]};
    caster.storey = scene.groundLevel + storey;
    // Indoors the shadow lies at the actor's own height, facing along its y axis.
    if (scene.roomAt(storey, placed.m[3], placed.m[7]) != 0) {
        caster.indoors = true;
        caster.position[2] = actor.world.m[11];
        caster.facing = {actor.world.m[1], actor.world.m[5], actor.world.m[9]};
    }
    return caster;
}

} // namespace

void animateActors(const Scene& scene, double seconds, wrn::render::IRenderer& renderer, wrn::scene::ScenePose& pose) {
    renderer.setLotTime(seconds);
    wrn::scene::poseActors(scene, seconds, pose);
    for (const auto& [instance, joints] : pose.skins)
        renderer.setJoints(instance, joints);
    for (const auto& [instance, weights] : pose.morphWeights)
        renderer.setMorphWeights(instance, weights);
    for (const auto& [instance, eyes] : pose.eyes)
        renderer.setEyes(instance, eyes);
    for (const auto& [instance, place] : pose.places)
        renderer.setPlace(instance, place);
    if (renderer.capabilities().drawsShadows) renderer.setShadows(zoraShadows(scene, pose));
}

wrn::render::Shadows zoraShadows(const Scene& scene, const wrn::scene::ScenePose& pose) {
    wrn::render::Shadows shadows;
    // casterOf calls roomAt without a test of its own, so this return must stay ahead of the loop.
    if (!scene.sunShadow || !scene.roomAt) return shadows;
    shadows.sunDirection = scene.sunShadow->direction;
    shadows.shade = scene.sunShadow->shade;
    shadows.lowestStorey = scene.groundLevel;
    shadows.layout = scene.shadowLayout;
    shadows.litGround = scene.litGround;
    // Actors without a caster are left out, so a position in casters says nothing about the
    // actor's index.
    for (const auto& [index, posed] : pose.actorJoints)
        if (auto caster = casterOf(scene, index, posed)) shadows.casters.push_back(std::move(*caster));
    // This is the process-wide setting that "--bounce-light" turns on.
    if (wrn::scene::litground::on()) wrn::scene::litground::zoraBalls(scene, pose, shadows.zoraBalls);
    return shadows;
}

} // namespace app
