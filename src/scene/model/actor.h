#pragma once

#include "formats/scene/cobject.h"
#include "scene/model/transform.h"
#include "scene/posing/head_aim.h"
#include "scene/rig/rig.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wrn::scene {

// An animated figure: a Zora, or a lot object that plays an animation. Posing reads and writes it.
struct Actor {
    using Clip = ActorClip;
    using Skinned = ActorSkinned;

    // An instance the actor carries.
    struct Held {
        std::uint64_t instance = 0;
        int joint = -1;    // the carrying joint; negative for the actor's own place
        Transform place{}; // relative to that joint
    };

    int id = 0; // the object id of what it draws; object actors are found by it
    int age = 0;
    unsigned gender = 0;
    std::shared_ptr<const Rig> rig{};
    std::shared_ptr<const RigAnimation> idle{};
    double idleStart = 0; // seconds
    float idleSpeed = 1.0f;
    bool idleLoops = false;
    std::vector<Clip> clips{};
    std::string standingPose{}; // the standing pose animation's name
    std::vector<Skinned> skinned{};
    std::vector<Held> held{};
    Transform world{};
    Transform root{};
    std::function<float(int level, float x, float y)> heightAt{}; // a copy of the scene's
    std::vector<int> slots{};                                     // rig joint of each slot, -1 for a slot without one
    std::vector<cobject::SavedBlend> savedBlends{};
    int holder = 0;                   // the actor whose joint carries this one, 0 none
    std::uint64_t holderSlot = 0;     // index into the holder's slots
    std::vector<int> typeFourSlots{}; // as slots, for a Zora's slots of type 4
    std::function<std::optional<HeadLook>(const HeadPlace&)> headLook{}; // may be empty
};

} // namespace wrn::scene
