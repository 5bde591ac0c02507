/*
 * Builds a Zora's actor from its look and caches the rigs and bound animations that such actors
 * share. `buildZora` first takes the rig and idle from the RigLibrary, then copies the rig if the
 * look adjusts joints, and poses it. After that it goes through the look's parts, works out each
 * part's materials, builds its mesh and places an instance. Parts with joints are also recorded as
 * skinned, with their nodes looked up in the actor's own rig, so the rig must be final before the
 * parts are built.
 */
#include "scene/actors/zora_actors.h"

#include "scene/posing/animation_binding.h"
#include "scene/posing/posing.h"
#include "scene/posing/rig.h"
#include "scene/zora/load_animation.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <numeric>
#include <tuple>

namespace wrn::scene {

namespace {

constexpr std::uint32_t kHairPart = 1;
constexpr std::uint32_t kFacePart = 2;

// The look's materials as this part is built with them: hair over the scalp, the face under its overlays,
// clothes composited over the skin.
SceneBuilder::Overrides partOverrides(SceneBuilder& builder, const ZoraLook& look, std::size_t h,
                                      const CompositeNames& composites, const ZoraServices& services) {
    const ZoraPart& part = look.parts[h];
    SceneBuilder::Overrides overrides = part.overrides;
    // The index q has to run over the part's overrides in their own order, because the composites
    // are keyed by the pair of part index and override index.
    for (std::size_t q = 0; q < overrides.size(); ++q) {
        std::string& material = overrides[q].material;
        if (part.kind == kHairPart) {
            // The scalp skin itself is left alone: only another material on the hair subset needs
            // compositing over it.
            if (lower(overrides[q].subset) == "hair" && material != look.scalpSkin)
                material = services.hairOverScalp(builder, builder.assets, look, material);
        } else if (part.kind == kFacePart) {
            material = services.faceWithOverlays(builder, look, material);
        } else if (auto composite = composites.find({h, q}); composite != composites.end()) {
            material = composite->second;
        }
    }
    return overrides;
}

bool hasJointAdjusts(const ZoraLook& look) {
    return std::any_of(look.parts.begin(), look.parts.end(),
                       [](const ZoraPart& part) { return !part.jointAdjusts.empty(); });
}

} // namespace

bool RigLibrary::RigKey::operator<(const RigKey& other) const {
    // Comparing bits gives a strict order for every float, which the map needs; comparing the
    // floats would make a NaN equivalent to every stretch. The price is that 0.0 and -0.0 are
    // separate keys. The order of the bits carries no meaning beyond that.
    return std::tuple(skeleton, std::bit_cast<std::uint32_t>(stretch), teenArms) <
           std::tuple(other.skeleton, std::bit_cast<std::uint32_t>(other.stretch), other.teenArms);
}

bool RigLibrary::AnimationKey::operator<(const AnimationKey& other) const {
    // The rig key has only a less-than, so two tests, one each way, establish that the rigs are
    // equal before the names decide.
    if (rig < other.rig) return true;
    if (other.rig < rig) return false;
    return animation < other.animation;
}

std::shared_ptr<const Rig> RigLibrary::rig(const std::string& skeleton, float stretch, bool teenArms) {
    if (skeleton.empty()) return nullptr;
    RigKey key{skeleton, stretch, teenArms};
    if (auto known = rigs.find(key); known != rigs.end()) return known->second;
    Rig loaded = loadRig(assets, skeleton);
    // Returns before anything is stored, so a later request for this skeleton loads it again.
    if (loaded.nodes.empty()) return nullptr;
    // The arms are changed before the whole rig is stretched, so the stretch works on the altered
    // arms.
    if (teenArms) stretchTeenArms(loaded);
    auto made = std::make_shared<const Rig>(stretched(std::move(loaded), stretch));
    rigs.emplace(std::move(key), made);
    return made;
}

std::shared_ptr<const RigAnimation> RigLibrary::animation(const std::string& skeleton, float stretch,
                                                          const std::string& animation, bool teenArms) {
    AnimationKey key{{skeleton, stretch, teenArms}, animation};
    if (auto known = animations.find(key); known != animations.end()) return known->second;
    // The rig comes from the same key as the animation, so the binding is made against the very
    // object that `rig` hands out for these values.
    const std::shared_ptr<const Rig> bodyRig = rig(skeleton, stretch, teenArms);
    if (!bodyRig || animation.empty()) return nullptr;
    std::optional<anim::Animation> read = loadAnimation(assets, animation);
    if (!read) return nullptr;
    auto bound = std::make_shared<const RigAnimation>(
        bindAnimation(*bodyRig, std::make_shared<const anim::Animation>(std::move(*read)), false));
    animations.emplace(std::move(key), bound);
    return bound;
}

void wearPartJoints(Rig& rig, const ZoraLook& look) {
    std::vector<std::size_t> order(look.parts.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Indices are sorted rather than the parts, since the look is const; stability keeps parts of
    // one kind in look order. Kinds 2, 1, 2 are visited as parts 1, 0, 2.
    std::stable_sort(order.begin(), order.end(),
                     [&look](std::size_t a, std::size_t b) { return look.parts[a].kind < look.parts[b].kind; });
    for (std::size_t h : order)
        adjustJoints(rig, look.parts[h].jointAdjusts);
}

Actor buildZora(SceneBuilder& builder, RigLibrary& rigs, const ZoraLook& look, const Transform& place, int level,
                const std::string& namePrefix, const std::string& idleAnimation, std::vector<Transform>& joints,
                const ZoraServices& services) {
    // The flag goes into both library calls below; if they differed, the idle would be bound to
    // another rig than the actor's.
    const bool teenArms = look.age == 4 && look.species == 1;
    Actor actor{.age = static_cast<int>(look.age),
                .gender = look.gender,
                .rig = rigs.rig(look.skeleton, look.stretch, teenArms),
                .idle = rigs.animation(look.skeleton, look.stretch, idleAnimation, teenArms),
                .idleStart = 0.0,
                .idleSpeed = 1.0f,
                .idleLoops = true,
                .world = place,
                .root = Transform{}};
    // The copy is made only when some part adjusts a joint; otherwise the actor keeps sharing the
    // library's rig.
    if (actor.rig && hasJointAdjusts(look)) {
        // The library's rig is shared with every Zora of this skeleton; the outfit's joints change only ours.
        auto own = std::make_shared<Rig>(*actor.rig);
        wearPartJoints(*own, look);
        actor.rig = std::move(own);
    }
    // Posing comes after the adjustments, so the joints handed back include them. The idle may be
    // null here when its name is empty or can't be read.
    if (actor.rig) poseRig(*actor.rig, actor.idle.get(), 0.0f, joints);

    // Made once for the whole look, before the loop, as each part only picks its own entries out
    // of the result.
    const CompositeNames composites = services.clothesComposites(builder, builder.assets, look);
    for (std::size_t h = 0; h < look.parts.size(); ++h) {
        const ZoraPart& part = look.parts[h];
        const SceneBuilder::Overrides overrides = partOverrides(builder, look, h, composites, services);
        const scenegraph::Link* at = part.modelKey ? &*part.modelKey : nullptr;
        const bool hair = part.kind == kHairPart;
        // Without a rig there is nothing to skin to, so the part becomes a plain model from the
        // same overrides and edit.
        const int mesh = actor.rig
                             ? services.skinnedModel(builder, part.model, overrides, part.meshEdit.get(), at, hair)
                             : builder.model(part.model, overrides, part.meshEdit.get(), at, hair);
        Instance* instance = builder.place(mesh, namePrefix + " " + part.model, place, Part::kObject, level);
        // A part that couldn't be placed is dropped on its own; the others are still built.
        if (!instance) continue;
        instance->sunTest = SunTest::none;
        instance->isZora = true;
        instance->alienSkin = services.alienSkin(look.skinTone);
        const auto& meshes = builder.scene.meshes;
        // The cast turns a negative mesh number into a huge one, so -1 fails the bounds test and
        // never indexes the meshes.
        if (actor.rig && static_cast<std::size_t>(mesh) < meshes.size() && !meshes[mesh].joints.empty())
            actor.skinned.push_back(
                {.instance = builder.scene.instances.size() - 1, .nodes = skinNodes(meshes[mesh], *actor.rig)});
    }
    return actor;
}

} // namespace wrn::scene
