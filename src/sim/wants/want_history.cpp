/*
 * Holds the histories of fulfilled wants in the world's wants state, keyed by neighbor id.
 * wantHistory loads or makes one at its first use, and addWantHistory goes through it, so a
 * history has its anchor and its clock reading before anything is recorded. Stamps come from the
 * history's own running time, which grows by differences of the want clock and is not the clock's
 * value.
 */
#include "sim/wants/want_history.h"

#include <algorithm>
#include <numeric>

#include "diag/log.h"
#include "sim/core/world.h"

namespace wrn::sim {
namespace {

constexpr std::uint32_t kWantVersion = 10;

bool ignored(const swaf::Want& want) { return (want.closingByte & want_flags::kIgnored) != 0; }

// The history's time moves on by the want clock's advance since it was last brought forward, at least 1.
void bringForward(WantHistory& history, std::int32_t clock) {
    // The subtraction is done in 64 bits so that distant clock values can't overflow. From a
    // reading of 100, a clock of 106 adds 6, while 100, 101 or an earlier clock adds 1, so two
    // records made in one tick still get different stamps.
    const std::int64_t advance = std::int64_t{clock} - history.stampedAt;
    history.lastStamp = static_cast<std::int32_t>(history.lastStamp + (advance < 2 ? 1 : advance));
    history.stampedAt = clock;
}

WantHistory savedHistory(const World& world, std::int16_t neighbor) {
    WantHistory history;
    if (!world.neighborhood) return history;
    auto saved = world.neighborhood->wantHistories.find(neighbor);
    if (saved == world.neighborhood->wantHistories.end()) return history;
    history.lastStamp = saved->second.lastStamp;
    history.groups = saved->second.groups;
    // A group whose want is gone no longer unlocks anything; it stays, empty, for the save.
    const content::WantDefinitions* definitions = world.wantDefinitions.get();
    // The anchor's group is treated like the others: without a definition of its id it is emptied
    // too, and wantHistory then adds a new anchor.
    for (auto& [want, entries] : history.groups)
        if (!definitions || !definitions->definitions.count(want)) entries.clear();
    return history;
}

swaf::Want anchorEntry(std::int16_t neighbor, std::int32_t stamp) {
    swaf::Want anchor;
    anchor.version = kWantVersion;
    anchor.id = neighbor;
    anchor.instance = kAnchorWant;
    anchor.numbers = {static_cast<std::uint32_t>(stamp), 0, 0};
    return anchor;
}

std::size_t entryCount(const WantHistory& history) {
    return std::accumulate(history.groups.begin(), history.groups.end(), std::size_t{0},
                           [](std::size_t sum, const auto& group) { return sum + group.second.size(); });
}

} // namespace

WantHistory& wantHistory(World& world, std::int16_t neighbor) {
    WantsState& state = world.wantsState;
    auto found = state.histories.find(neighbor);
    if (found != state.histories.end()) return found->second;
    WantHistory& history = state.histories.emplace(neighbor, savedHistory(world, neighbor)).first->second;
    // The reading has to be set before bringForward, which would otherwise count the advance from
    // a clock value this history never saw.
    history.stampedAt = state.wantClock;
    if (auto anchors = history.groups.find(kAnchorWant); anchors != history.groups.end())
        if (std::any_of(anchors->second.begin(), anchors->second.end(),
                        [](const swaf::Want& entry) { return !ignored(entry); }))
            return history;
    bringForward(history, state.wantClock);
    history.groups[kAnchorWant].push_back(anchorEntry(neighbor, history.lastStamp));
    return history;
}

void addWantHistory(World& world, std::int16_t neighbor, swaf::Want want) {
    WantHistory& history = wantHistory(world, neighbor);
    if (want.numbers.empty()) want.numbers.push_back(0);
    if (want.numbers.front() != 0) {
        // A want that brings its own stamp keeps it. The history's time may only move up to it,
        // never back, so later stamps don't fall below earlier ones.
        history.lastStamp = std::max(history.lastStamp, static_cast<std::int32_t>(want.numbers.front()));
    } else {
        bringForward(history, world.wantsState.wantClock);
        want.numbers.front() = static_cast<std::uint32_t>(history.lastStamp);
    }
    // The limit is judged over all groups together, but the entry dropped comes from this want's
    // group. A want whose group is empty is therefore still added to a full history.
    const bool full = entryCount(history) > kMostHistoryEntries;
    std::vector<swaf::Want>& group = history.groups[want.instance];
    if (full && !group.empty()) {
        WRN_WARN_ONCE("wants: a Zora's history is past its limit and drops its oldest records");
        group.erase(group.begin());
    }
    group.push_back(std::move(want));
}

void forgetWantPlace(World& world, std::int16_t neighbor, std::uint64_t slot, bool fear) {
    auto places = world.wantsState.wantPlaces.find(neighbor);
    if (places != world.wantsState.wantPlaces.end()) places->second.erase(fear ? slot + kFearSlotKeys : slot);
}

} // namespace wrn::sim
