/*
 * Picks the names of the idle and the neutral pose for a character standing still, and separately
 * turns an animation into joint placements. Both name searches build a candidate from age and
 * species and end in the same existence test, so a name that comes back had its resource at that
 * moment and an empty one means there is nothing to play. The posing part shares no state with
 * them: it loads the rig, binds the animation if there is one, and files the result by joint name.
 */
#include "scene/zora/standing_poses.h"

#include "content/catalog/animation_names.h"
#include "scene/assets/assets.h"
#include "scene/posing/animation_binding.h"
#include "scene/posing/posing.h"
#include "scene/posing/rig.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace wrn::scene {

namespace {

constexpr std::uint32_t kPeopleIdles = 0x7F05CC2C;
constexpr std::uint32_t kAdultIdles = 129;
constexpr std::size_t kIdleString = 37;
constexpr const char* kAdultPose = "a-pose-neutral-stand";

// An empty name is refused first, since it would otherwise ask for a resource called just "_anim".
bool available(Assets& assets, const std::string& name) {
    if (name.empty()) return false;
    try {
        return assets.byName(anim::kResourceType, name + "_anim").has_value();
    } catch (const std::exception&) {
        return false; // a package that can't give the bytes has no such animation for us
    }
}

// Compares whole values, not bits: a mix of flags such as 6 is no pet and takes the path for
// people.
bool isPet(unsigned species) { return species == 2 || species == 4 || species == 8; }
bool isYoung(unsigned age) { return age == 1 || age == 2 || age == 4 || age == 32; }

std::string idleFrom(Assets& assets, std::uint32_t group, std::uint32_t instance) {
    const std::optional<std::string> text = assets.objectString(group, instance, kIdleString);
    if (!text) return {};
    std::string name = content::animationName(*text);
    return available(assets, name) ? name : std::string{};
}

struct PetIdles {
    std::uint32_t group;
    std::uint32_t young;
    std::uint32_t older;
};

// Callers test isPet first, so the last row is species 8 by elimination.
PetIdles petIdles(unsigned species) {
    if (species == 2) return {0x7F4C1DD2, 0x99, 0x8D};
    if (species == 4) return {0x7F820EC2, 0x99, 0x9B};
    return {0x7FE9E283, 0x9A, 0x8C};
}

// Age 16 has no pose for pets and skips the lookup. Species 4 at age 2 asks for
// "w-pose-neutral-stand", at age 8 for "l-pose-neutral-stand"; there is no second choice when that
// one is missing.
std::string petPose(Assets& assets, unsigned age, unsigned species) {
    if (age == 16) return {};
    const bool young = isYoung(age);
    const char* prefix = species == 2   ? (young ? "w-" : "d-")
                         : species == 4 ? (young ? "w-" : "l-")
                                        : (young ? "k-" : "f-");
    std::string name = std::string(prefix) + "pose-neutral-stand";
    return available(assets, name) ? name : std::string{};
}

// Null for age 32 means no pose at all, unlike the default, which is the adult one. It must be
// tested before a string is made from it.
const char* personPose(unsigned age) {
    switch (age) {
    case 1:
        return "p-sitPose-slotRigged";
    case 2:
        return "c-pose-neutral-stand";
    case 4:
        return "t-pose-neutral-stand";
    case 16:
        return "e-pose-neutral-stand";
    case 32:
        return nullptr;
    default:
        return kAdultPose;
    }
}

} // namespace

std::string standingIdle(Assets& assets, unsigned age, unsigned species) {
    if (isPet(species)) {
        const PetIdles idles = petIdles(species);
        return idleFrom(assets, idles.group, isYoung(age) ? idles.young : idles.older);
    }
    // People try the list for their own age first and fall back to the adult list if that gives no
    // existing animation; pets have only the one list chosen above.
    const std::uint8_t list = content::ageAnimationList(kAdultIdles, content::ageValue(age));
    if (std::string name = idleFrom(assets, kPeopleIdles, list); !name.empty()) return name;
    return idleFrom(assets, kPeopleIdles, kAdultIdles);
}

std::string standingPose(Assets& assets, unsigned age, unsigned species) {
    if (isPet(species)) return petPose(assets, age, species);
    const char* own = personPose(age);
    if (!own) return {};
    if (available(assets, own)) return own;
    return available(assets, kAdultPose) ? kAdultPose : std::string{};
}

std::map<std::string, Transform> posedSkeleton(Assets& assets, const std::string& skeleton,
                                               const anim::Animation* animation, float time) {
    const Rig rig = loadRig(assets, skeleton);
    std::optional<RigAnimation> bound;
    // Borrowed: the shared pointer owns nothing and lives no longer than this call.
    if (animation)
        bound = bindAnimation(rig, std::shared_ptr<const anim::Animation>(std::shared_ptr<void>{}, animation), false);
    std::vector<Transform> posed;
    // The pointer reaches into the optional, which has to stay alive until the posing is done.
    poseRig(rig, bound ? &*bound : nullptr, time, posed);
    std::map<std::string, Transform> joints;
    // Both sizes bound the loop, so a shorter pose gives fewer joints instead of a read past its
    // end. Unnamed nodes are left out because nothing could look them up.
    for (std::size_t i = 0; i < rig.nodes.size() && i < posed.size(); ++i)
        if (!rig.nodes[i].name.empty()) joints.emplace(rig.nodes[i].name, posed[i]);
    return joints;
}

} // namespace wrn::scene
