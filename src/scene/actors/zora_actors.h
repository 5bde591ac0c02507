#pragma once

#include "scene/actors/zora_services.h"
#include "scene/builder/scene_builder.h"
#include "scene/model/actor.h"
#include "scene/model/transform.h"
#include "scene/rig/rig.h"
#include "scene/zora/zora_look.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wrn::scene {

struct Assets;

// One building task's skeletons and bound animations, handed out as shared pointers to const. Not shared
// between threads; what it hands out outlives it.
struct RigLibrary {
    // Stretches are keyed by their bits, so any float (even one that isn't a number) keys soundly.
    struct RigKey {
        std::string skeleton{};
        float stretch = 1;
        bool teenArms = false;
        bool operator<(const RigKey& other) const;
    };
    struct AnimationKey {
        RigKey rig{};
        std::string animation{};
        bool operator<(const AnimationKey& other) const;
    };

    explicit RigLibrary(Assets& assets) : assets(assets) {}

    // Null for an empty name or a skeleton without joints; only a rig with joints is kept.
    std::shared_ptr<const Rig> rig(const std::string& skeleton, float stretch, bool teenArms);
    // Bound unmirrored to `rig` of the same key; null, not kept, without rig, name or readable animation.
    std::shared_ptr<const RigAnimation> animation(const std::string& skeleton, float stretch,
                                                  const std::string& animation, bool teenArms);

    Assets& assets;
    std::map<RigKey, std::shared_ptr<const Rig>> rigs{};
    std::map<AnimationKey, std::shared_ptr<const RigAnimation>> animations{};
};

// Every part's joint adjustments, by part kind (unsigned, ascending) and then look order, so the higher kind
// decides a joint both adjust.
void wearPartJoints(Rig& rig, const ZoraLook& look);

// The look's parts built and placed in the builder's scene as one actor: its rig (a private copy when parts
// adjust joints), its idle bound to the library's rig, and the skinned instances. `joints` gets the rig posed by
// the idle at time 0 and stays as it was without a rig.
Actor buildZora(SceneBuilder& builder, RigLibrary& rigs, const ZoraLook& look, const Transform& place, int level,
                const std::string& namePrefix, const std::string& idleAnimation, std::vector<Transform>& joints,
                const ZoraServices& services = landedZoraServices());

} // namespace wrn::scene
