/*
 * Settles which clips a Zora walks with. Walk lines are found first, then expanded with the Zora's
 * age, sex and species into a set of clips that turn choice and loop speed draw on. Without lines,
 * or when the set comes out empty, turns go by age and loop speed by age and sex. The shared lines
 * are read from the global texts once and kept on the World, where later calls find them.
 */
#include <algorithm>

#include "sim/core/code_source.h"
#include "sim/core/person_data.h"
#include "sim/core/world.h"
#include "sim/primitives/routing/walk_legs.h"
#include "sim/vm/vm.h"
#include "sim/walking/walk_rules.h"

// The clips a Zora walks with: its walk lines, the walk set they make, and the clip lookups walking shares.
namespace wrn::sim {

namespace {

constexpr std::size_t kSharedLinesFirst = 6; // entries 6, 7 and 8 of the global list
constexpr float kPlainWalkSpeed = 0.00175f;  // tiles per ms, when no loop clip has a speed

float speedOf(const std::optional<LocoClip>& clip) { return clip ? clip->speed : 0.0f; }

} // namespace

namespace vm_detail {

const WalkRules& Execution::walkRules() {
    World& lot = world();
    // Stopping the run here lets callers use the reference without testing for rules themselves.
    if (!lot.walkRules) stop(Outcome::unsupported, "walk planning not implemented");
    return *lot.walkRules;
}

// Null means the Zora has no lines at all. Without a World the last entry of its walk sets counts,
// and the shared lines are not tried.
const WalkSetLines* Execution::walkLines(const SimObject& zora) {
    if (!worldOrNull) return zora.walkSets.empty() ? nullptr : &zora.walkSets.back().first;
    World& lot = *worldOrNull;
    // A text that is missing becomes an empty line, so the shared set is stored either way and the
    // list is not read again.
    if (zora.walkSets.empty() && !lot.sharedWalkSet) {
        WalkSetLines shared;
        for (std::size_t i = 0; i < shared.size(); ++i)
            shared[i] = code.string(kGlobalGroup, kWalkSetTexts, kSharedLinesFirst + i).value_or("");
        lot.sharedWalkSet = std::move(shared);
    }
    return lot.walkLinesOf(zora);
}

std::vector<LocoClip> Execution::pushedWalkSet(const SimObject& zora) {
    const WalkSetLines* lines = walkLines(zora);
    if (!lines) return {};
    const ClipLookup lookup = worldOrNull ? worldOrNull->clips.loco : ClipLookup{};
    return walkSetClips(*lines, personDataValue(zora, kWalkerAge), personDataValue(zora, kWalkerSex), lookup,
                        personDataValue(zora, kWalkerSpecies));
}

std::string Execution::walkPoseFor(const SimObject& zora) {
    const ClipLookup lookup = worldOrNull ? worldOrNull->clips.loco : ClipLookup{};
    return settlePose(walkLines(zora), personDataValue(zora, kWalkerAge), personDataValue(zora, kWalkerSex), lookup,
                      personDataValue(zora, kWalkerSpecies));
}

// The exact name is tried before its adult form. An empty name gives none, so callers may pass the
// unset names of a clip choice.
std::optional<LocoClip> Execution::locoClip(const std::string& name) {
    if (name.empty() || !worldOrNull || !worldOrNull->clips.loco) return std::nullopt;
    const ClipLookup& lookup = worldOrNull->clips.loco;
    if (std::optional<LocoClip> found = lookup(name)) return found;
    const std::string adult = adultClipFor(name);
    if (adult.empty()) return std::nullopt;
    return lookup(adult);
}

// The pair's first clip is filled whenever a pair is returned: the short clip if known, else the
// long one moves up and the second stays empty.
std::optional<LocoPair> Execution::locoPair(const std::optional<WalkTurnClips>& choice) {
    if (!choice) return std::nullopt;
    std::optional<LocoClip> shortClip = locoClip(choice->shortClip);
    std::optional<LocoClip> clip = locoClip(choice->clip);
    if (!shortClip && !clip) return std::nullopt;
    LocoPair pair;
    pair.mirror = choice->mirror;
    if (shortClip) {
        pair.clip = std::move(*shortClip);
        pair.second = std::move(clip);
    } else {
        pair.clip = std::move(*clip);
    }
    return pair;
}

std::optional<TurnClip> Execution::turnClipFor(const SimObject& zora, float from, float to) {
    if (walkLines(zora)) {
        std::vector<LocoClip> set = pushedWalkSet(zora);
        // A set with clips has the last word: if it has no fitting turn, the choice by age is not
        // tried.
        if (!set.empty()) return walkSetTurn(set, from, to);
    }
    return turnClip(from, to, personDataValue(zora, kWalkerAge));
}

float Execution::loopSpeed(const SimObject& zora, const std::vector<LocoClip>& set) {
    float speed = 0.0f;
    if (!set.empty()) {
        speed = std::max(speedOf(walkSetClip(set, kLocoLoop)), speedOf(walkSetLongClip(set, kLocoLoop)));
    } else {
        const int age = personDataValue(zora, kWalkerAge);
        const int sex = personDataValue(zora, kWalkerSex);
        speed = std::max(speedOf(locoClip(walkShortClip(age, sex))), speedOf(locoClip(walkClip(age, sex))));
    }
    // Missing clips count as speed 0, so the faster known clip wins; with none known the result is
    // 0.00175, never zero.
    return speed > 0.0f ? speed : kPlainWalkSpeed;
}

} // namespace vm_detail

} // namespace wrn::sim
